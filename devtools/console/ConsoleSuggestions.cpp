// The candidates that the suggestion box offers for the word at the caret:
// per token position a kind, and per kind a fixed list of words or the
// names of game objects (sorted by the bytes of their UTF-8 names).
#include <algorithm>
#include <cstring>

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/console/ConsoleGame.h"
#include "devtools/console/DevConsole.h"
#include "runtime/AnimationLookups.h"
#include "runtime/RunningActions.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// The suggestion kinds.
enum : int {
  // BuildTokenKinds writes this kind and the next as plain 0 and 1 in its lists, so their values
  // cannot change without changing those lists.
  kSuggestVerbs = 0,
  kSuggestObjects = 1,
  kSuggestTrueFalse = 3,
  kSuggestOnOff = 4,
  kSuggestCharacters = 5,
  kSuggestScenes = 6,
  kSuggestAllObjects = 7,
  kSuggestSceneObjects = 8,
  kSuggestAnimatedSceneObjects = 9,
  kSuggestConditions = 10,
  kSuggestValues = 11,
  kSuggestAnimations = 12,
  kSuggestCharacterAnimations = 13,
  kSuggestObjectAnimations = 14,
  kSuggestActions = 15,
  kSuggestItems = 16,
  kSuggestRunningActions = 17,
  kSuggestRunningAnimations = 18,
  kSuggestOutfits = 20,
  kSuggestTraceKinds = 21,
  kSuggestLogTrace = 22,
  kSuggestPercentages = 23,
  kSuggestColours = 24,
  kSuggestNothing = 25,
};

// The order is the order shown. FilterSuggestions shows a single unbroken run of matches, so words
// with a common beginning must stand together, as SET, SHOW and SAVE do.
const std::vector<WString> kVerbList = {u"ADD",    u"CHANGE", u"CLEAR", u"EXEC", u"HELP", u"PRINT",
                                        u"REMOVE", u"SET",    u"SHOW",  u"SAVE", u"LOAD"};

// Gives an empty reference without a game or for an empty name. Callers pass the result straight
// to Links, which turns an empty reference into an empty list, so neither case needs a check of
// its own.
TCorObjRef FindInTable(int table, const WString& name) {
  TCorObjRef found;
  if (TCorvantineGame* registry = ConsoleRegistry(); registry != nullptr && !name.empty()) {
    registry->FindObjectByName(table, name, found);
  }
  return found;
}

// The objects' names, sorted by their UTF-8 bytes.
void AppendSortedNames(std::vector<TCorObjRef> objects, std::vector<WString>& out) {
  // Comparing bytes puts all ASCII capitals before small letters, so "Zoe" comes before "anna".
  // The sort is stable, so objects with equal names keep the order they came in.
  std::stable_sort(objects.begin(), objects.end(), [](const TCorObjRef& a, const TCorObjRef& b) {
    return std::strcmp(a.GetNameBuffer().CStr(), b.GetNameBuffer().CStr()) < 0;
  });
  for (const TCorObjRef& object : objects) out.push_back(object.GetName());
}

// The list is empty while there is no game, and the box then has nothing to offer.
std::vector<TCorObjRef> TableObjects(int table) {
  std::vector<TCorObjRef> objects;
  if (TCorvantineGame* registry = ConsoleRegistry()) registry->GetTableObjects(table, objects, false);
  return objects;
}

// The guard lets lookups be chained: a scene or character that was not found simply has no links.
std::vector<TCorObjRef> Links(const TCorObjRef& object, int field) {
  std::vector<TCorObjRef> links;
  if (!object.IsEmpty()) object.GetLinks(field, TLinkOrder::Stored, links);
  return links;
}

// Fills the list for the token after the verb. Most cases assign and so replace the list, which
// works because BuildSuggestions has just emptied it.
void AppendObjectWords(int verb, bool viewer, std::vector<WString>& out) {
  switch (verb) {
    case kVerbChange: out = {u"CHARACTER", u"SCENE"}; break;
    case kVerbSet:
      out = {u"CHARACTERTOOBJECT",    u"CHARACTERTOSCENE", u"CHARACTERTOSCENEOBJECT", u"CONDITION",
             u"CONSOLEALPHA",         u"CONSOLEBGCOLOR",   u"CONSOLEBGALPHA",         u"CONSOLECOMMANDBGCOLOR",
             u"CONSOLECOMMANDBGALPHA", u"CONSOLEFONT",     u"CONSOLETEXTWRAP",        u"OUTFIT",
             u"TRACE",                u"VALUE"};
      break;
    case kVerbPrint:
      out = {u"ANIMATIONS", u"ACTIONS",  u"CACHE",  u"CHARACTERS", u"CONDITIONS", u"LOG",
             u"PRELOADEDANIMATIONS",     u"SCENES", u"SOUNDS",     u"TEXTURES",   u"VALUES"};
      break;
    case kVerbShow:
      out = {u"ANIMATIONDETAILS"};
      // While a viewer is open only the two words that switch viewers are offered. The other four
      // go in between them, which keeps the full list alphabetical.
      if (!viewer) out.insert(out.end(), {u"CHARACTER", u"CHARACTERANIMATION", u"OBJECTANIMATION", u"SCENE"});
      out.push_back(u"TEXTURES");
      break;
    case kVerbClear: out = {u"LOG", u"TRACE"}; break;
    case kVerbAdd: out = {u"ITEM"}; break;
    case kVerbRemove: out = {u"ACTION", u"ANIMATION", u"ITEM"}; break;
    case kVerbLoad:
    case kVerbSave:
      for (const char16_t* prefix : {u"B0", u"S0"}) {
        // Builds B00 to B08 and then S00 to S08, the names offered after LOAD and SAVE.
        for (int i = 0; i <= 8; ++i) out.push_back(prefix + WString(1, char16_t(u'0' + i)));
      }
      break;
    default: break;
  }
}

}  // namespace

// Lists the suggestion kind for each token position, from the verb and object of the last parse,
// so ParseCommandLine has to run first. The position is the index that FindTokenAtCaret reports:
// after SET VALUE, position 2 offers values and position 3 percentages. Positions beyond the list
// have no kind.
void TDevConsole::BuildTokenKinds() {
  std::vector<int> kinds;
  switch (m_verb) {
    case kVerbChange:
      if (m_object == kObjCharacter) {
        kinds = {0, 1, kSuggestCharacters};
      } else if (m_object == kObjScene) {
        kinds = {0, 1, kSuggestScenes, kSuggestSceneObjects};
        // Records which of m_arguments holds the typed scene name, so that the objects offered
        // next belong to that scene and not to the one on display. For CHANGE SCENE it is the
        // first name.
        m_sceneArgumentSlot = 0;
      } else {
        kinds = {0, 1};
      }
      break;
    case kVerbSet:
      switch (m_object) {
        case kObjCondition: kinds = {0, 1, kSuggestConditions, kSuggestTrueFalse}; break;
        case kObjValue: kinds = {0, 1, kSuggestValues, kSuggestPercentages}; break;
        case kObjCharacterToObject: kinds = {0, 1, kSuggestCharacters, kSuggestAllObjects}; break;
        case kObjCharacterToScene: kinds = {0, 1, kSuggestCharacters, kSuggestScenes}; break;
        case kObjCharacterToSceneObject:
          kinds = {0, 1, kSuggestCharacters, kSuggestScenes, kSuggestSceneObjects};
          // Here the character comes first, so the scene is the second name.
          m_sceneArgumentSlot = 1;
          break;
        case kObjOutfit: kinds = {0, 1, kSuggestCharacters, kSuggestOutfits}; break;
        case kObjTrace: kinds = {0, 1, kSuggestTraceKinds, kSuggestOnOff}; break;
        case kObjConsoleAlpha:
        case kObjConsoleBgAlpha:
        case kObjConsoleCommandBgAlpha: kinds = {0, 1, kSuggestPercentages}; break;
        // A font number is expected but nothing is offered for it; this kind falls to the default
        // in BuildSuggestions and leaves the list empty.
        case kObjConsoleFont: kinds = {0, 1, kSuggestNothing}; break;
        case kObjConsoleBgColor:
        case kObjConsoleCommandBgColor: kinds = {0, 1, kSuggestColours}; break;
        case kObjConsoleTextWrap: kinds = {0, 1, kSuggestOnOff}; break;
        default: kinds = {0, 1}; break;
      }
      break;
    case kVerbPrint:
    case kVerbLoad:
    case kVerbSave: kinds = {0, 1}; break;
    case kVerbShow:
      switch (m_object) {
        case kObjCharacterAnimation: kinds = {0, 1, kSuggestCharacters, kSuggestCharacterAnimations}; break;
        case kObjObjectAnimation: kinds = {0, 1, kSuggestAnimatedSceneObjects, kSuggestObjectAnimations}; break;
        case kObjScene: kinds = {0, 1, kSuggestScenes}; break;
        case kObjCharacter: kinds = {0, 1, kSuggestCharacters}; break;
        case kObjTextures:
        case kObjAnimationDetails: kinds = {0, 1, kSuggestOnOff}; break;
        default: kinds = {0, 1}; break;
      }
      break;
    case kVerbClear:
      // The vector type is spelt out because the conditional operator does not accept bare brace
      // lists. The trace kinds are added only once the object word is TRACE, since LOG takes
      // nothing more.
      kinds = m_object == kObjTrace ? std::vector<int>{0, kSuggestLogTrace, kSuggestTraceKinds}
                                    : std::vector<int>{0, kSuggestLogTrace};
      break;
    case kVerbAdd: kinds = {0, 1, kSuggestItems}; break;
    case kVerbRemove:
      switch (m_object) {
        case kObjItem: kinds = {0, 1, kSuggestItems}; break;
        case kObjAction: kinds = {0, 1, kSuggestRunningActions}; break;
        case kObjAnimation: kinds = {0, 1, kSuggestRunningAnimations}; break;
        default: kinds = {0, 1}; break;
      }
      break;
    // EXEC, HELP and a verb not yet recognised offer only verbs at the first token. The text after
    // EXEC is free script and gets no kinds.
    default: kinds = {0}; break;
  }
  m_tokenKinds = std::move(kinds);
}

// Builds the complete list for one kind and marks all of it as shown; FilterSuggestions then
// narrows the shown part to the typed token without removing entries. Kinds that depend on earlier
// words read them from m_arguments, so these must be from the current line.
void TDevConsole::BuildSuggestions(int kind) {
  m_suggestions.clear();
  m_selectedRow = 0;
  m_shownCount = 0;
  m_firstShown = 0;
  std::vector<WString>& out = m_suggestions;
  const bool viewer = m_viewerMode != kViewerOutput;
  switch (kind) {
    case kSuggestVerbs:
      // With a viewer open, SHOW is the only verb offered; it is the one that can switch the
      // viewer off again.
      if (viewer) {
        out = {u"SHOW"};
      } else {
        out = kVerbList;
      }
      break;
    case kSuggestObjects: AppendObjectWords(m_verb, viewer, out); break;
    case 2: out = {u"NO", u"YES"}; break;
    case kSuggestTrueFalse: out = {u"FALSE", u"TRUE"}; break;
    case kSuggestOnOff: out = {u"OFF", u"ON"}; break;
    case kSuggestCharacters: AppendSortedNames(TableObjects(T::Characters), out); break;
    case kSuggestScenes: AppendSortedNames(TableObjects(T::Scenes), out); break;
    case kSuggestAllObjects: AppendSortedNames(TableObjects(T::Objects), out); break;
    case kSuggestSceneObjects: {
      // The slot is checked against the three argument slots before it is used as an index.
      // Without a valid slot the current scene is used. With a valid slot but a name that is
      // empty, the list is empty too; it does not fall back to the current scene.
      const bool named = m_sceneArgumentSlot >= 0 && m_sceneArgumentSlot <= 2;
      const TCorObjRef scene = named ? FindInTable(T::Scenes, m_arguments[size_t(m_sceneArgumentSlot)]) : ConsoleCurrentScene();
      AppendSortedNames(Links(scene, F::SceneObjects), out);
      break;
    }
    case kSuggestAnimatedSceneObjects: {
      std::vector<TCorObjRef> animated;
      for (const TCorObjRef& object : Links(ConsoleCurrentScene(), F::SceneObjects)) {
        // Objects without an animation are left out, because SHOW OBJECTANIMATION would have
        // nothing to offer for its second name.
        if (!Links(object, F::ObjectAnimations).empty()) animated.push_back(object);
      }
      AppendSortedNames(std::move(animated), out);
      break;
    }
    case kSuggestConditions: AppendSortedNames(TableObjects(T::Conditions), out); break;
    case kSuggestValues: AppendSortedNames(TableObjects(T::Values), out); break;
    case kSuggestAnimations: AppendSortedNames(TableObjects(T::Animations), out); break;
    case kSuggestCharacterAnimations: {
      std::vector<TCorObjRef> animations;
      // A character has no animations directly: they are collected from each of its outfits,
      // through four link fields per outfit. An unknown character gives no outfits and so an empty
      // list.
      for (const TCorObjRef& outfit : Links(FindInTable(T::Characters, m_arguments[0]), F::CharacterOutfits)) {
        for (int field : {F::OutfitRandomAnimations, F::OutfitStandingAnimations, F::OutfitTalkAnimations,
                          F::OutfitWalkAnimations}) {
          for (const TCorObjRef& animation : Links(outfit, field)) animations.push_back(animation);
        }
      }
      AppendSortedNames(std::move(animations), out);
      break;
    }
    case kSuggestObjectAnimations: {
      // The typed name is converted once and then compared with the stored UTF-8 names byte for
      // byte, so upper and lower case must agree here.
      const std::string name = WStringToUtf8(m_arguments[0]);
      for (const TCorObjRef& object : Links(ConsoleCurrentScene(), F::SceneObjects)) {
        if (name == object.GetNameBuffer().CStr()) {
          AppendSortedNames(Links(object, F::ObjectAnimations), out);
          // Leaves the loop and not the switch: the first object of that name decides.
          break;
        }
      }
      break;
    }
    case kSuggestActions: AppendSortedNames(TableObjects(T::Actions), out); break;
    case kSuggestItems: {
      std::vector<TCorObjRef> items;
      for (const TCorObjRef& object : TableObjects(T::Objects)) {
        // Items have no table of their own here; they are the objects that carry this flag.
        if (object.GetBool(F::ObjectIsItem)) items.push_back(object);
      }
      AppendSortedNames(std::move(items), out);
      break;
    }
    case kSuggestRunningActions: {
      std::vector<TCorObjRef> actions;
      // Unlike the kind before, which offers the whole Actions table, this offers only what is
      // running, since that is what REMOVE ACTION can act on.
      GetRunningActiveObjects(actions);
      AppendSortedNames(std::move(actions), out);
      break;
    }
    case kSuggestRunningAnimations: {
      std::vector<TCorObjRef> animations;
      ListRunningAnimationObjects(animations);
      AppendSortedNames(std::move(animations), out);
      break;
    }
    case kSuggestOutfits:
      // Outfits are those of the character typed as the first name, so this stays empty until that
      // name is found.
      AppendSortedNames(Links(FindInTable(T::Characters, m_arguments[0]), F::CharacterOutfits), out);
      break;
    case kSuggestTraceKinds: out = {u"ACTION", u"ANIMATION"}; break;
    case kSuggestLogTrace: out = {u"LOG", u"TRACE"}; break;
    case kSuggestPercentages: out = {u"0", u"20", u"40", u"60", u"80", u"100"}; break;
    case kSuggestColours:
      out = {u"BLACK", u"BLUE",      u"CYAN",    u"GRAY",   u"GREEN", u"DARKBLUE",
             u"DARKGREEN", u"DARKRED", u"PURPLE", u"RED",   u"WHITE", u"YELLOW"};
      break;
    default: break;
  }
  m_shownCount = m_suggestions.size();
}

// Shows the first unbroken run of entries that begin with the token, in any case, as m_firstShown
// and m_shownCount. With the verb list and "s" the run starts at 7 and holds 3 entries. An empty
// token shows everything. A complete word still gets a box when longer ones follow: CHARACTER
// after SHOW also matches CHARACTERANIMATION, so the count is 2.
void TDevConsole::FilterSuggestions(const WString& token) {
  m_shownCount = 0;
  m_firstShown = 0;
  if (token.empty()) {
    m_shownCount = m_suggestions.size();
    return;
  }
  const size_t n = token.size();
  size_t i = 0;
  // An entry shorter than the token is compared whole and so cannot match.
  auto matches = [&](const WString& entry) { return WStringCompareNoCase(entry.substr(0, n), token) == 0; };
  while (i < m_suggestions.size() && !matches(m_suggestions[i])) ++i;
  // Without a match this is the size of the list and the count below becomes 0, so m_firstShown
  // may be used as an index only when something is shown.
  m_firstShown = i;
  while (i < m_suggestions.size() && matches(m_suggestions[i])) ++i;
  m_shownCount = i - m_firstShown;
  m_selectedRow = 0;
  // A word already complete gets no box.
  if (m_shownCount == 1 && WStringCompareNoCase(m_suggestions[m_firstShown], token) == 0) m_shownCount = 0;
}
