// The upgrade rules of game data from version 113 up to 172: interfaces move
// from the characters to the game and get classes, action-part settings
// change form, new outfit, font and mouse settings get their start values,
// old key codes become those of SDL 2 and text languages move into texts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "base/Log.h"
#include "data/TTable.h"
#include "data/TTextEntry.h"
#include "data/schema/SchemaValues.h"
#include "data/schema/UpgradeSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using C = TActionCommand;

namespace upgrade_detail {
namespace {

// ---- below 114: interfaces move to the game and get classes --------------

// The position of target in list, or -1.
int PositionOf(const std::vector<TCorObjRef>& list, const TCorObjRef& target) {
  // An empty target counts as not found, so an empty link is never matched with an empty entry of
  // the list.
  if (target.IsEmpty()) return -1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].Equals(target)) return static_cast<int>(i);
  }
  return -1;
}

// The children of an interface that references may name, by sorted position.
struct TInterfaceLists {
  std::vector<TCorObjRef> buttons, conditions, values;
  explicit TInterfaceLists(const TCorObjRef& i)
      : buttons(SortedLinks(i, F::InterfaceButtons)),
        conditions(SortedLinks(i, F::InterfaceConditions)),
        values(SortedLinks(i, F::InterfaceValues)) {}
};

// The counterpart of target in to when target lies in from at a position
// that to also has; empty otherwise. inFrom tells whether target was in from.
TCorObjRef Counterpart(const std::vector<TCorObjRef>& from, const std::vector<TCorObjRef>& to,
                       const TCorObjRef& target, bool* inFrom = nullptr) {
  const int position = PositionOf(from, target);
  // The result is empty in two cases: the target is foreign, or it belongs to the list but has no
  // partner. The flag lets the caller tell them apart.
  if (inFrom) *inFrom = position >= 0;
  if (position < 0 || position >= static_cast<int>(to.size())) return TCorObjRef();
  return to[static_cast<size_t>(position)];
}

// Relinks field of object from a child of I to J's child at the same
// position; references beyond J's list stay as they were.
void Relink(TCorObjRef object, int field, const std::vector<TCorObjRef>& from,
            const std::vector<TCorObjRef>& to) {
  TCorObjRef mapped = Counterpart(from, to, object.GetLink(field));
  if (!mapped.IsEmpty()) object.SetLink(field, mapped, false);
}

// Points references to an interface and its children at the copy. It has to run while the original
// still exists, since the match compares the links with the original's children; Below114 removes
// the original only afterwards.
void RedirectReferences(TCorvantine& registry, const TCorObjRef& from, const TCorObjRef& to) {
  const TInterfaceLists a(from), b(to);
  std::vector<TCorObjRef> parts = TableObjects(registry, T::ActionParts);
  for (TCorObjRef& p : parts) {
    const TActionCommand kind = p.GetIntAs<TActionCommand>(F::ActionPartCommand);
    if ((kind == C::ShowHideInterface || kind == C::ChangeInterface || kind == C::FadeInterface) &&
        p.GetLink(F::ActionPartLink).Equals(from)) {
      p.SetLink(F::ActionPartLink, to, false);
    }
  }
  for (TCorObjRef& p : parts) {
    const TActionCommand kind = p.GetIntAs<TActionCommand>(F::ActionPartCommand);
    // Links to buttons are changed in parts of these three kinds only, whereas conditions and
    // values are looked up further down in both links of each part, whatever its kind.
    if (kind == C::SetCommand || kind == C::IfCommand || kind == C::SetActiveSprite) {
      Relink(p, F::ActionPartLink, a.buttons, b.buttons);
    }
  }
  for (TCorObjRef& action : TableObjects(registry, T::Actions)) {
    Relink(action, F::ActionCommand, a.buttons, b.buttons);
  }
  for (TCorObjRef& i : TableObjects(registry, T::Interfaces)) {
    Relink(i, F::InterfaceStandardCommand, a.buttons, b.buttons);
  }
  for (TCorObjRef& p : parts) {
    for (int field : {F::ActionPartLink, F::ActionPartAltLink}) {
      TCorObjRef target = p.GetLink(field);
      bool isCondition = false;
      TCorObjRef mapped = Counterpart(a.conditions, b.conditions, target, &isCondition);
      // A target found among the conditions is not looked up among the values, even if it has no
      // counterpart there.
      if (!isCondition) mapped = Counterpart(a.values, b.values, target);
      if (!mapped.IsEmpty()) p.SetLink(field, mapped, false);
    }
  }
  for (TCorObjRef& o : TableObjects(registry, T::Objects)) Relink(o, F::ObjectCondition, a.conditions, b.conditions);
  std::vector<TCorObjRef> buttons = TableObjects(registry, T::Buttons);
  for (TCorObjRef& button : buttons) Relink(button, F::ButtonCondition, a.conditions, b.conditions);
  for (TCorObjRef& button : buttons) {
    // Rebuilds the group in its order: foreign members stay, members of the old interface become
    // their counterparts, and those without one are dropped. A group of a foreign button and old
    // buttons 0 and 5, with three buttons in the copy, ends as the foreign button and new button
    // 0.
    std::vector<TCorObjRef> group = SortedLinks(button, F::ButtonGroup);
    if (group.empty()) continue;
    std::vector<TCorObjRef> replaced;
    bool touched = false;
    for (TCorObjRef& member : group) {
      bool inFrom = false;
      TCorObjRef mapped = Counterpart(a.buttons, b.buttons, member, &inFrom);
      if (!inFrom) {
        replaced.push_back(member);
        continue;
      }
      touched = true;
      if (!mapped.IsEmpty()) replaced.push_back(mapped);
    }
    // Groups without a button of the old interface are not written. A group that owns one of its
    // members is left alone too, because replacing an owning list removes what it owns.
    if (touched && !OwnsAnyOf(button, F::ButtonGroup, group)) button.SetLinks(F::ButtonGroup, replaced, false);
  }
}

// Creates five interface classes, moves the interfaces from the characters to the game and gives
// each a class by its position, then changes the action parts from interfaces to classes. The
// parts come last because they read the class that the move has assigned, and because
// RedirectReferences still needs to find interfaces in their links.
void Below114(TCorvantine& registry) {
  TCorObjRef game = registry.GetGameObjectRef();
  TCorObjRef main, inventory, misc;
  for (const char16_t* name : {u"MainInterface", u"Inventory", u"SecondaryInterface", u"OptionsInterface",
                               u"Miscellaneous"}) {
    TCorObjRef c = CreateUnder(registry, T::InterfaceClasses, game, F::GameInterfaceClasses);
    c.SetString(F::InterfaceClassName, name, kNotify);
    const WString n(name);
    // Only these three classes are assigned below; the other two are created and stay without
    // interfaces here.
    if (n == u"MainInterface") main = c;
    if (n == u"Inventory") inventory = c;
    if (n == u"Miscellaneous") misc = c;
  }
  for (TCorObjRef& character : TableObjects(registry, T::Characters)) {
    std::vector<TCorObjRef> interfaces = SortedLinks(character, F::CharacterInterfaces);
    std::vector<TCorObjRef> list;
    bool allMoved = true;
    int k = 0;
    for (TCorObjRef i : interfaces) {
      // Counted before the empty entries are skipped, so an interface keeps the class of its
      // original position: the first gets the main class, the second the inventory and the rest
      // the miscellaneous one.
      ++k;
      if (i.IsEmpty()) continue;  // removed as the copy of an earlier character's list
      // Only an interface that lies under a character is copied. One that already belongs
      // elsewhere is linked as it is.
      const bool owned = ParentTable(i) == T::Characters;
      TCorObjRef j = owned ? registry.DeepCopyObject(i, game, F::GameInterfaces) : i;
      const bool copied = owned && !j.IsEmpty();
      if (owned && !copied) {
        // The copy refused (a damaged tree): the interface stays where it is.
        LOG_ERR(u"The interface '%s' (id: %d) could not be moved to the game", i.GetName(), i.GetKey().objectId);
        allMoved = false;
        j = i;
      }
      list.push_back(j);
      j.SetLink(F::InterfaceInterfaceClass, k == 1 ? main : (k == 2 ? inventory : misc), false);
      if (copied) {
        // The references must be moved before the original is removed, as its children are needed
        // to recognise them.
        RedirectReferences(registry, i, j);
        i.RemoveObject();
      }
    }
    if (allMoved) {
      // Only links to interfaces of the game are left: replacing them removes nothing.
      character.SetLinks(F::CharacterInterfaces, list, false);
    } else {
      // Replacing the list would remove the interfaces it still owns.
      for (const TCorObjRef& j : list) {
        if (ParentTable(j) != T::Characters) character.SetLink(F::CharacterInterfaces, j, false);
      }
    }
  }
  for (TCorObjRef& p : TableObjects(registry, T::ActionParts)) {
    const TActionCommand kind = p.GetIntAs<TActionCommand>(F::ActionPartCommand);
    if (kind == C::ShowHideInterface || kind == C::FadeInterface) {
      // The three numbers are read first because they move down one field. A fade without a link
      // and with 2, 5 and 300 is linked to the inventory class and then holds 5, 300 and 0. For
      // showing and hiding, the second number becomes 0.
      const int i = p.GetInt(F::ActionPartInt);
      const int a = p.GetInt(F::ActionPartAltInt);
      const int a2 = p.GetInt(F::ActionPartAltInt2);
      TCorObjRef linked = p.GetLink(F::ActionPartLink);
      TCorObjRef chosen;
      if (linked.IsEmpty()) {
        // Without a link the old number chose the interface: 1 the main one, 2 the inventory,
        // anything else the miscellaneous class.
        chosen = i == 1 ? main : (i == 2 ? inventory : misc);
      } else {
        chosen = linked.GetLink(F::InterfaceInterfaceClass);
        // An interface that was in no character's list has received no class above and counts as
        // miscellaneous.
        if (chosen.IsEmpty()) chosen = misc;
      }
      p.SetLink(F::ActionPartLink, chosen, false);
      p.SetInt(F::ActionPartInt, a, kQuiet);
      p.SetInt(F::ActionPartAltInt, kind == C::FadeInterface ? a2 : 0, kQuiet);
      p.SetInt(F::ActionPartAltInt2, 0, kQuiet);
    } else if (kind == C::ChangeInterface) {
      // This kind keeps its link to the interface itself, not to a class, and loses only the
      // second link and the number.
      p.ClearLink(F::ActionPartAltLink, false);
      p.SetInt(F::ActionPartInt, 0, kQuiet);
    }
  }
}

// ---- below 115 to below 164 ---------------------------------------------------

void Below115(TCorvantine& r) {
  for (TCorObjRef& c : TableObjects(r, T::Characters)) c.SetInt(F::CharacterTint, -1, kQuiet);
}
void Below118(TCorvantine& r) { r.GetGameObjectRef().SetInt(F::GamePictureCacheSize, 40, kQuiet); }
void Below119(TCorvantine& r) { r.GetGameObjectRef().SetInt(F::GameInterfaceComposedFiles, 0, kQuiet); }
void Below121(TCorvantine& r) { r.GetGameObjectRef().SetInt(F::GameGameComposedFiles, 0, kQuiet); }

void Below122(TCorvantine& r) {
  for (TCorObjRef& p : TableObjects(r, T::ActionParts)) {
    // Below123 runs next on the same parts and adds 1 to positive numbers, so an old 5 becomes 2
    // here and ends as 3, while 0 remains 0 through both rules.
    if (p.GetIntAs<TActionCommand>(F::ActionPartCommand) == C::IfSavegameExists && p.GetInt(F::ActionPartInt) != 0) {
      p.SetInt(F::ActionPartInt, 2, kQuiet);
    }
  }
}

void Below123(TCorvantine& r) {
  for (TCorObjRef& p : TableObjects(r, T::ActionParts)) {
    const int i = p.GetInt(F::ActionPartInt);
    // The largest int has no successor: it stays.
    if (p.GetIntAs<TActionCommand>(F::ActionPartCommand) == C::IfSavegameExists && i > 0 && i < INT32_MAX) {
      p.SetInt(F::ActionPartInt, i + 1, kQuiet);
    }
  }
}

void Below124(TCorvantine& r) {
  for (TCorObjRef& p : TableObjects(r, T::ActionParts)) {
    if (p.GetIntAs<TActionCommand>(F::ActionPartCommand) != C::IfCurrentObject) continue;
    const int i = p.GetInt(F::ActionPartInt);
    const int a = p.GetInt(F::ActionPartAltInt);
    p.SetInt(F::ActionPartAltInt, 0, kQuiet);  // for every setting, an unknown one included
    if (i < 0 || i > 2) continue;
    const bool oneToThree = a >= 1 && a <= 3;
    int value = 0;
    bool invalid = false;
    // Merges two numbers into one. With 0, a second number of 1 to 3 gives 2 to 4 and others give
    // -1 with a warning. With 1, the same range gives 2 to 4 and others give 0. With 2, that range
    // gives -1 with a warning and others give 1. The pair 1, 2 thus becomes 3.
    if (i == 0) {
      value = oneToThree ? a + 1 : -1;
      invalid = !oneToThree;
    } else if (i == 1) {
      value = oneToThree ? a + 1 : 0;
    } else {
      value = oneToThree ? -1 : 1;
      invalid = oneToThree;
    }
    p.SetInt(F::ActionPartInt, value, kQuiet);
    if (invalid) {
      TCorObjRef action = p.GetParent();
      TCorObjRef holder = action.GetParent();
      // The holder may be empty; the table name is then looked up with -2 instead of the index of
      // a real table.
      const WString holderTable = Utf8StdStringToWString(
          r.GetTableSingularName(holder.IsEmpty() ? -2 : holder.GetKey().tableIndex, false));
      LOG_WARN(u"IF_CURRENT_OBJECT action part (id: %d) of action '%s' (id: %d) contains invalid settings. Action "
               u"is stored in '%s' (id %d, table: %s). Please correct this settings.",
               p.GetKey().objectId, action.GetName(), action.GetKey().objectId, holder.GetName(),
               holder.GetKey().objectId, holderTable);
    }
  }
}

void Below127(TCorvantine& r) {
  for (TCorObjRef& point : TableObjects(r, T::Points)) {
    // The stored count is taken before filtering, so that dropped entries show up as a difference
    // below. With the relations B, B and an object from another table, it is 3 while one entry is
    // kept, and the list is written. A list without duplicates or foreign targets is left alone.
    const int before = point.GetListCount(F::PointRelations);
    std::vector<TCorObjRef> kept;
    std::unordered_set<TObjectKey, TObjectKeyHash> seen;
    std::vector<TCorObjRef> relations = StoredLinks(point, F::PointRelations);
    // Writing a shorter list to a field that owns its targets would remove them, so such a point
    // is skipped.
    if (OwnsAnyOf(point, F::PointRelations, relations)) continue;
    for (TCorObjRef& target : relations) {
      if (target.IsEmpty() || target.GetKey().tableIndex != T::Points) continue;
      if (seen.insert(target.GetKey()).second) kept.push_back(target);
    }
    if (static_cast<int>(kept.size()) < before) point.SetLinks(F::PointRelations, kept, false);
  }
  r.PostLoad();
}

void Below129(TCorvantine& r, int version) {
  // Older data has already had its PostLoad in Below127, so only versions 127 and 128 get it here.
  if (version >= 127) r.PostLoad();
}

void Below131(TCorvantine& r) {
  for (TCorObjRef a : TableObjects(r, T::Animations)) {
    // The references were collected before the first removal, so an entry may have become empty by
    // the time it is reached.
    if (!a.IsEmpty() && a.GetNameBuffer().ToWString() == u"<TempMirroredAnimation>") a.RemoveObject();
  }
}

void Below134(TCorvantine& r) { r.GetGameObjectRef().SetBool(F::GameVideosEncrypted, true, kQuiet); }

void Below135(TCorvantine& r) {
  for (TCorObjRef& a : TableObjects(r, T::Animations)) {
    if (a.IsEmpty()) continue;
    const int sprites = a.GetListCount(F::AnimationSprites);
    for (TCorObjRef frame : StoredLinks(a, F::AnimationPropertyFrames)) {
      const int index = frame.GetInt(F::AnimationFrameIndex);
      // Removes frames that name no existing sprite: with four sprites the indexes 0 to 3 stay,
      // and without sprites all frames of the animation go.
      if (index < 0 || index >= sprites) frame.RemoveObject();
    }
  }
}

void Below137(TCorvantine& r) { r.GetGameObjectRef().SetInt(F::GameObjectTextOutput, 0, kQuiet); }

void Below140(TCorvantine& r) {
  for (TCorObjRef& o : TableObjects(r, T::Outfits)) {
    o.SetInt(F::OutfitCameraHeight, 0, kNotify);
    o.SetInt(F::OutfitCameraAngle, 0, kNotify);
    o.SetFloat(F::OutfitLightPosX, 1.0f, kNotify);
    o.SetFloat(F::OutfitLightPosY, 1.0f, kNotify);
    o.SetFloat(F::OutfitLightPosZ, 1.0f, kNotify);
    o.SetInt(F::OutfitLightColor, 0x99998E, kNotify);
  }
}

void Below142(TCorvantine& r) {
  for (TCorObjRef& o : TableObjects(r, T::Outfits)) {
    o.SetInt(F::OutfitModelScaleFactor, 100, kNotify);
    o.SetBool(F::OutfitModelUseToonShading, false, kNotify);
    o.SetInt(F::OutfitModelToonNuances, 3, kNotify);
    o.SetBool(F::OutfitModelShowOutline, false, kNotify);
    o.SetInt(F::OutfitModelOutlineColor, 0, kNotify);
    o.SetInt(F::OutfitModelOutlineWidth, 20, kNotify);
  }
}

void Below144(TCorvantine& r) {
  for (TCorObjRef& o : TableObjects(r, T::Outfits)) o.SetInt(F::OutfitAmbientLightColor, 0x7F7F66, kQuiet);
}

void Below147(TCorvantine& r) {
  TCorObjRef game = r.GetGameObjectRef();
  game.SetInt(F::GamePreloadPicThreads, 3, kQuiet);
  game.SetInt(F::GamePreloadedPicBufferSize, 16384, kQuiet);
  game.SetInt(F::GamePicBufferSize, 120000, kQuiet);
}

void Below149(TCorvantine& r) {
  for (TCorObjRef& c : TableObjects(r, T::Characters)) {
    c.SetPoint(F::CharacterActionDestPosition, TPoint(-1, -1), kQuiet);
  }
}

// A float taken toward zero, kept within the int range (NaN gives 0).
int TruncateToInt(float value) {
  if (!(value == value)) return 0;
  // The float literal rounds up to 2147483648, so the comparison catches each value that an int
  // cannot hold at the upper end. The limits must be checked before the cast, which is undefined
  // for values out of range.
  if (value >= 2147483647.0f) return 2147483647;
  if (value <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(std::trunc(value));
}

void Below152(TCorvantine& r) {
  for (TCorObjRef& p : TableObjects(r, T::Particles)) {
    // Fractions are cut and not rounded: 3.7 becomes 3 and -3.7 becomes -3.
    p.SetInt(F::ParticlePosX, TruncateToInt(p.GetFloat(F::ParticleXPos)), kQuiet);
    p.SetInt(F::ParticlePosY, TruncateToInt(p.GetFloat(F::ParticleYPos)), kQuiet);
  }
}

void Versions151To153(TCorvantine& r) {
  TCorObjRef game = r.GetGameObjectRef();
  // Added in 64 bits, because the sum of two ints can exceed the int range before it is clamped.
  const int64_t sum =
      int64_t(game.GetInt(F::GamePreallocatedTextures4Bpt)) + game.GetInt(F::GamePreallocatedTextures3Bpt);
  // Two counts near the int limit must not add up to a negative count.
  game.SetInt(F::GamePreallocatedTextures, static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)), kQuiet);
}

void Below159(TCorvantine& r) {
  for (TCorObjRef& p : TableObjects(r, T::ActionParts)) {
    if (p.GetIntAs<TActionCommand>(F::ActionPartCommand) == C::PlayVideo && p.GetInt(F::ActionPartAltInt) == 2) {
      p.SetInt(F::ActionPartAltInt, 3, kQuiet);
    }
  }
}

void Below160(TCorvantine& r, int version) {
  for (TCorObjRef& o : TableObjects(r, T::Outfits)) {
    // Translucency becomes its opposite: 30 gives a visibility of 70, and a number outside 0 to
    // 100 gives -1. Up to version 142 the old field is not read at all, and the 0 used in its
    // place gives full visibility, 100.
    const int s = version > 142 ? IntIfPresent(o, F::OutfitModelShadowTranslucency) : 0;
    o.SetInt(F::OutfitModelShadowVisibility, (s >= 0 && s <= 100) ? 100 - s : -1, kQuiet);
    o.SetInt(F::OutfitModelShadow, 2, kQuiet);
    o.SetInt(F::OutfitModelAmbientOcclusion, 50, kQuiet);
  }
}

void Below163(TCorvantine& r) {
  for (TCorObjRef& o : TableObjects(r, T::Outfits)) {
    o.SetInt(F::OutfitRandomMinTime, 10000, kNotify);
    o.SetInt(F::OutfitRandomMaxTime, 30000, kNotify);
  }
}

void Below164(TCorvantine& r) { r.GetGameObjectRef().SetInt(F::SpeakerSoundPanFactor, 8, kQuiet); }

// ---- below 165 to below 173 ---------------------------------------------------

// The SDL 2 code of an SDL 1.2 key code; other values stay.
int Sdl2KeyCode(int code) {
  // The function keys lie in one unbroken run in both versions, so one offset fits them all: 282
  // becomes 0x4000003A and 293 becomes 0x40000045. The arrow keys are ordered differently in SDL 2
  // and need a case each.
  if (code >= 282 && code <= 293) return code + 0x3FFFFF20;  // F1 to F12
  switch (code) {
    case 273: return 0x40000052;  // up
    case 274: return 0x40000051;  // down
    case 275: return 0x4000004F;  // right
    case 276: return 0x40000050;  // left
    default: return code;
  }
}

void Below165(TCorvantine& r) {
  // Only the actions directly under the game object are converted. Elsewhere the same field holds
  // execution types, such as the 5 and 17 that Below104 and Below103 write.
  for (TCorObjRef& action : SortedLinks(r.GetGameObjectRef(), F::GameActions)) {
    action.SetInt(F::ActionExecutionType, Sdl2KeyCode(action.GetInt(F::ActionExecutionType)), kNotify);
  }
}

void Below167(TCorvantine& r) {
  for (TCorObjRef& text : TableObjects(r, T::Texts)) {
    std::vector<TTextEntry> entries;
    // Starts from the entries the text already has, so the converted languages are appended and
    // replace nothing.
    text.CopyTexts(F::TextTextLanguages, entries);
    bool added = false;
    for (TCorObjRef& language : StoredLinks(text, F::TextAll)) {
      TTextEntry entry;
      entry.text = language.GetStr(F::TextLanguageText);
      entry.soundFile = TUtf8Buffer(language.GetPath(F::TextLanguageSound));
      // A language with neither text nor sound gives no entry. If a text gains none, it is not
      // written again.
      if (!entry.text.IsSet() && !entry.soundFile.IsSet()) continue;
      TCorObjRef target = language.GetLink(F::TextLanguageLanguage);
      // The entry stores the number of the language object instead of a link, with -1 when no
      // language was linked.
      entry.languageId = target.IsEmpty() ? -1 : target.GetKey().objectId;
      entries.push_back(std::move(entry));
      added = true;
    }
    if (added) text.SetTexts(F::TextTextLanguages, entries, kQuiet);
  }
  // The whole table goes: the texts now hold the languages' values.
  if (TTable* table = r.GetTable(T::TextLanguages)) table->Clear();
}

void Below168(TCorvantine& r) {
  for (TCorObjRef& o : TableObjects(r, T::Outfits)) o.SetBool(F::OutfitSlideWalkAnimation, true, kNotify);
}

bool IsThreeOrFour(int value) { return value == 3 || value == 4; }

void Below171(TCorvantine& r) {
  for (TCorObjRef& f : TableObjects(r, T::Fonts)) {
    f.SetBool(F::FontTrueTypeFont, false, kQuiet);
    f.SetFloat(F::FontSize, 12.0f, kQuiet);
    f.SetFloat(F::FontBorderSize, 2.0f, kQuiet);
  }
  for (TCorObjRef& p : TableObjects(r, T::ActionParts)) {
    // Has to run before the right-click part is created below, as it would otherwise reset the
    // number of that new part to 0.
    if (p.GetIntAs<TActionCommand>(F::ActionPartCommand) == C::SetCommand) p.SetInt(F::ActionPartInt, 0, kQuiet);
  }
  TCorObjRef game = r.GetGameObjectRef();
  // A click action is kept only if its old mouse setting was 3 or 4. The same test is repeated for
  // the other mouse settings below.
  if (!IsThreeOrFour(IntIfPresent(game, F::GameLeftMouseClick))) game.ClearLink(F::GameLeftClickAction, false);
  const int right = IntIfPresent(game, F::GameRightMouseClick);
  if (!IsThreeOrFour(right)) {
    game.ClearLink(F::GameRightClickAction, false);
    // The settings 1 and 2 had no action of their own, so one is built: a right click setting of 2
    // becomes an action with a single SetCommand part holding 2. The link was cleared just before,
    // so the new action does not meet an old one.
    if (right == 1 || right == 2) {
      TCorObjRef action = CreateUnder(r, T::Actions, game, F::GameRightClickAction);
      TCorObjRef part = CreateUnder(r, T::ActionParts, action, F::ActionActionParts);
      part.SetInt(F::ActionPartCommand, C::SetCommand, kQuiet);
      part.SetInt(F::ActionPartInt, right, kQuiet);
    }
  }
  if (!IsThreeOrFour(IntIfPresent(game, F::GameLeftMouseDblClick))) game.ClearLink(F::GameLeftDblClickAction, false);
  if (!IsThreeOrFour(IntIfPresent(game, F::GameLeftMouseHold))) game.ClearLink(F::GameLeftHoldAction, false);
  if (!IsThreeOrFour(IntIfPresent(game, F::GameLeftMouseHolding))) game.ClearLink(F::GameLeftHoldingAction, false);
  for (TCorObjRef& o : TableObjects(r, T::Objects)) {
    TCorObjRef sprite = o.GetLink(F::ObjectSprite);
    // A sprite object that holds no picture is removed, not merely unlinked from its object.
    if (!sprite.IsEmpty() && sprite.GetSprite(F::SpriteSprite).IsEmpty()) sprite.RemoveObject();
  }
}

void Below173(TCorvantine& r) {
  TCorObjRef game = r.GetGameObjectRef();
  game.SetInt(F::GameLeftHoldBehaviour, 0, kQuiet);
  game.SetInt(F::GameMiddleClickBehaviour, 0, kQuiet);
  game.SetInt(F::GameRightClickBehaviour, 0, kQuiet);
}

}  // namespace

// The tables are split so that the rules between them keep their place in the ascending order. A
// new rule has to be placed by its bound, and one that needs the version must be called directly,
// since a table entry receives the registry alone.
void RunRulesBelow114To173(TCorvantine& r, int version) {
  static constexpr TRule kUpTo127[] = {
      {114, Below114}, {115, Below115}, {118, Below118}, {119, Below119}, {121, Below121},
      {122, Below122}, {123, Below123}, {124, Below124}, {127, Below127},
  };
  static constexpr TRule kUpTo152[] = {
      {131, Below131}, {134, Below134}, {135, Below135}, {137, Below137}, {140, Below140},
      {142, Below142}, {144, Below144}, {147, Below147}, {149, Below149}, {152, Below152},
  };
  static constexpr TRule kFrom159[] = {
      {163, Below163}, {164, Below164}, {165, Below165}, {167, Below167},
      {168, Below168}, {171, Below171}, {173, Below173},
  };
  // The rules that need the version itself run between the tables.
  RunRules(r, version, kUpTo127);
  if (version < 129) Below129(r, version);
  RunRules(r, version, kUpTo152);
  // The one rule with a lower bound: data older than 151 does not get it, although it passes
  // through the rules before and after. Version 150 runs Below152 and then goes on with Below159.
  if (version >= 151 && version <= 153) Versions151To153(r);
  // Called on its own so that it still comes before Below160, which cannot be in a table because
  // it takes the version.
  if (version < 159) Below159(r);
  if (version < 160) Below160(r, version);
  RunRules(r, version, kFrom159);
}

}  // namespace upgrade_detail
