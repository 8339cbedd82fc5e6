// The console's executor: the dispatch by verb and object word, and the
// commands that change the running game (items, running actions and
// animations, the current character, scenes, conditions, values, places
// and outfits, the SHOW commands that change the scene or start an
// animation, and the savegame slots). Names are the objects' own names,
// byte for byte in UTF-8.
#include <cctype>
#include <cstdio>

#include "data/schema/CharacterItems.h"
#include "data/schema/ConditionEvaluation.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/console/ConsoleDrawing.h"
#include "devtools/console/ConsoleGame.h"
#include "devtools/console/ConsoleNumbers.h"
#include "devtools/console/DevConsole.h"

#include "runtime/ActionParts.h"
#include "runtime/AnimationLookups.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "runtime/characters/SceneCharacters.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/TGScene.h"
#include "scene/savegames/TMSavegame.h"
#include "scene/TSceneControl.h"
#include "scene/savegames/TMSavegame.h"
#include "world/WorldSavegames.h"
#include "world/WorldScene.h"
#include "world/WorldState.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// A parsed command, held in the verb, object, argument, switch and value fields, becomes changes
// to the running game and reply lines. ExecuteCommand empties the output, picks a handler by verb
// and, for verbs with a second word, by object, then wraps the reply if text wrap is on. Handlers
// that take names resolve them before they change anything, and return at the first name that
// fails. The lookups by name give an empty reference on a miss, which is what the handlers test.
TCorObjRef CurrentCharacter() {
  return GetWorldScene() != nullptr ? GetWorldScene()->GetCurrentCharacterObject() : TCorObjRef();
}

// The first linked object of that name.
TCorObjRef FindLinked(const TCorObjRef& owner, int field, const WString& name) {
  std::vector<TCorObjRef> links;
  // An empty owner or a failed link read gives the same empty result as an unknown name, so
  // callers have one case to test.
  if (owner.IsEmpty() || !owner.GetLinks(field, TLinkOrder::Stored, links)) return TCorObjRef();
  // Converted once before the loop, because stored names are compared as UTF-8 bytes. The match is
  // exact: "door" does not find "Door".
  const std::string utf8 = WStringToUtf8(name);
  for (const TCorObjRef& link : links) {
    if (utf8 == link.GetNameBuffer().CStr()) return link;
  }
  return TCorObjRef();
}

// The first item of the Objects table of that name.
TCorObjRef FindItem(const WString& name) {
  std::vector<TCorObjRef> objects;
  TCorvantineGame* registry = ConsoleRegistry();
  if (registry == nullptr) return TCorObjRef();
  registry->GetTableObjects(T::Objects, objects, false);
  const std::string utf8 = WStringToUtf8(name);
  for (const TCorObjRef& object : objects) {
    // An object with the right name that is no item is passed over and the search goes on, so an
    // item later in the table can still match.
    if (object.GetBool(F::ObjectIsItem) && utf8 == object.GetNameBuffer().CStr()) return object;
  }
  return TCorObjRef();
}

// Prints nothing itself, so a SHOW command that reaches it leaves an empty output. Without a world
// scene it does nothing.
void ChangeToScene(const TCorObjRef& scene) {
  if (GetWorldScene() != nullptr) GetWorldScene()->GetSceneControl()->ChangeScene(scene, TSceneChange::None);
}

}  // namespace

void TDevConsole::ReplyObjectNotFound(const WString& name) {
  AddOutputLine(FormatWString(u"Object %s Not Found", name));
}

// Replies on a miss itself, so callers just return on an empty result; a second reply there would
// print the message twice. A missing registry reads as a missing object.
TCorObjRef TDevConsole::FindNamed(int table, const WString& name) {
  TCorObjRef found;
  if (TCorvantineGame* registry = ConsoleRegistry()) registry->FindObjectByName(table, name, found);
  if (found.IsEmpty()) ReplyObjectNotFound(name);
  return found;
}

namespace {

// Lists the verbs for which a missing object word counts as an unknown word. ExecuteCommand uses
// it to decide which complaint goes first, so a new verb with object words of its own belongs here
// too.
bool VerbTakesObjectWord(int verb) {
  switch (verb) {
    case kVerbChange:
    case kVerbSet:
    case kVerbPrint:
    case kVerbShow:
    case kVerbClear:
    case kVerbAdd:
    case kVerbRemove:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TDevConsole::ExecuteCommand() {
  m_output.clear();
  // The rule of the replies is at ExecuteCommand in DevConsole.h.
  const bool unknownWord = m_verb == -1 || (VerbTakesObjectWord(m_verb) && m_object == -1);
  // An unknown word outranks surplus arguments. CHANGE with an unrecognised object word and too
  // many arguments still goes to DispatchChange, which answers that the argument is invalid.
  if (m_tooManyArguments && !unknownWord) {
    ReplyTooManyArguments();
  } else {
    switch (m_verb) {
      case -1: ReplyInvalidCommand(); break;
      case kVerbChange: DispatchChange(); break;
      case kVerbSet: DispatchSet(); break;
      case kVerbPrint: PrintListing(); break;
      case kVerbShow: DispatchShow(); break;
      case kVerbClear:
        if (m_object == kObjLog) {
          ClearLog();
        } else if (m_object == kObjTrace) {
          ClearTrace();
        } else {
          ReplyInvalidArgument();
        }
        break;
      // ADD and REMOVE act on the object words tested here and give no reply for others, unlike
      // CHANGE, SET and SHOW, whose default case answers.
      case kVerbAdd:
        if (m_object == kObjItem) AddItem();
        break;
      case kVerbRemove:
        if (m_object == kObjItem) RemoveItem();
        if (m_object == kObjAction) RemoveAction();
        if (m_object == kObjAnimation) RemoveAnimation();
        break;
      case kVerbExec: ExecuteScript(); break;
      case kVerbHelp: PrintHelp(); break;
      case kVerbLoad:
      // Both verbs share one handler, which reads m_verb again to tell them apart.
      case kVerbSave: LoadOrSave(); break;
      default: break;
    }
  }
  // Done after the dispatch so that error replies and listings are wrapped alike.
  if (m_textWrap) WrapOutput();
}

// Breaks the output at the game width less the margin: 1280 with a margin of 10 gives 1270. The
// font is selected first because WrapLines is given none. Without a world state there is no width
// to use, and the lines stay as they are.
void TDevConsole::WrapOutput() {
  if (GetWorldState() == nullptr) return;
  const int width = GetWorldState()->GetGameSize().x;
  TConsoleCanvas& canvas = GetConsoleCanvas();
  canvas.SelectFont(m_fontIndex);
  canvas.WrapLines(m_output, width - m_margin);
}

void TDevConsole::DispatchChange() {
  switch (m_object) {
    case kObjCharacter: ChangeCharacter(); break;
    case kObjScene: ChangeScene(); break;
    default: ReplyInvalidArgument(); break;
  }
}

void TDevConsole::DispatchSet() {
  switch (m_object) {
    case kObjCondition: SetCondition(); break;
    case kObjValue: SetValue(); break;
    case kObjCharacterToObject: SetCharacterToObject(); break;
    case kObjCharacterToScene: SetCharacterToScene(); break;
    case kObjCharacterToSceneObject: SetCharacterToSceneObject(); break;
    case kObjOutfit: SetOutfit(); break;
    case kObjTrace: SetTrace(); break;
    // These words share one handler. An appearance word without a case here would fall to the
    // invalid-argument reply.
    case kObjConsoleAlpha:
    case kObjConsoleFont:
    case kObjConsoleBgColor:
    case kObjConsoleBgAlpha:
    case kObjConsoleCommandBgColor:
    case kObjConsoleCommandBgAlpha:
    case kObjConsoleTextWrap: SetAppearance(); break;
    default: ReplyInvalidArgument(); break;
  }
}

void TDevConsole::DispatchShow() {
  switch (m_object) {
    case kObjCharacterAnimation: ShowCharacterAnimation(); break;
    case kObjObjectAnimation: ShowObjectAnimation(); break;
    case kObjScene: ShowScene(); break;
    case kObjCharacter: ShowCharacter(); break;
    case kObjTextures:
    case kObjAnimationDetails: SetViewer(); break;
    default: ReplyInvalidArgument(); break;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Items, running actions and animations

void TDevConsole::AddItem() {
  // FindItem rather than FindNamed, so that a plain object of the same name is not handed to the
  // character. It prints nothing on a miss, hence the reply below.
  const TCorObjRef item = FindItem(m_arguments[0]);
  if (item.IsEmpty()) return ReplyObjectNotFound(m_arguments[0]);
  AddOutputLine(CharacterAddItem(CurrentCharacter(), item, true) ? u"Item Added" : u"Item Already Exists");
}

void TDevConsole::RemoveItem() {
  const TCorObjRef item = FindItem(m_arguments[0]);
  if (item.IsEmpty()) return ReplyObjectNotFound(m_arguments[0]);
  AddOutputLine(CharacterRemoveItem(CurrentCharacter(), item) ? u"Item Removed" : u"Item Does Not Exist");
}

// The argument is tried as a name first and as an active id second, so for "12" an action named
// "12" wins over the one with id 12. Text that is no number leaves the result empty and ends in
// the not-found reply.
void TDevConsole::RemoveAction() {
  TCorObjRef active = FindRunningActionByName(m_arguments[0]);
  int id = 0;
  if (active.IsEmpty() && ReadConsoleNumber(m_arguments[0], 10, id)) active = FindRunningActionByActiveId(id);
  if (active.IsEmpty()) return ReplyObjectNotFound(m_arguments[0]);
  StopRunningAction(active, false);
  AddOutputLine(u"Action Removed");
}

// Looks up by name, then by data id, as RemoveAction does. The entry found is then followed to its
// running animation and that one's data object, since unloading and hiding both take the data
// object.
void TDevConsole::RemoveAnimation() {
  TCorObjRef active = FindActiveAnimationByName(WStringToUtf8(m_arguments[0]).c_str());
  int id = 0;
  if (active.IsEmpty() && ReadConsoleNumber(m_arguments[0], 10, id)) active = FindActiveAnimationByDataId(id);
  if (active.IsEmpty()) return ReplyObjectNotFound(m_arguments[0]);
  const TGAnimation* owner = FindRunningAnimation(active);
  const TCorObjRef data = owner != nullptr ? owner->GetDataObject() : TCorObjRef();
  const TGAnimation* running = data.IsEmpty() ? nullptr : FindRunningAnimationByData(data);
  // A missing owner and an empty data object both arrive here as null, and are answered with an
  // empty line.
  if (running == nullptr) return AddOutputLine(WString());
  // A preloaded animation is unloaded, another one is hidden; the reply tells which of the two
  // happened.
  if (running->IsPreloaded()) {
    UnloadAnimation(data);
    AddOutputLine(u"Animation Unloaded");
  } else {
    HideAnimationObject(data);
    AddOutputLine(u"Animation Stopped");
  }
}

// ---------------------------------------------------------------------------
// [SECTION] The current character, scenes, conditions and values

void TDevConsole::ChangeCharacter() {
  const TCorObjRef character = FindNamed(T::Characters, m_arguments[0]);
  if (character.IsEmpty()) return;
  GetWorldScene()->SetCurrentCharacter(character, false, TCorObjRef());
  AddOutputLine(u"Current Character Changed");
}

void TDevConsole::ChangeScene() {
  const TCorObjRef scene = FindNamed(T::Scenes, m_arguments[0]);
  if (scene.IsEmpty()) return;
  TCorObjRef target;
  // A named object must belong to the scene. If it does not, the command ends with a reply and
  // does not fall back to the search below.
  if (!m_arguments[1].empty()) {
    target = FindLinked(scene, F::SceneObjects, m_arguments[1]);
    if (target.IsEmpty()) return ReplyObjectNotFound(m_arguments[1]);
  } else {
    std::vector<TCorObjRef> objects;
    scene.GetLinks(F::SceneObjects, TLinkOrder::Stored, objects);
    for (const TCorObjRef& object : objects) {
      const TPoint position = object.GetPoint(F::ObjectPosition);
      // Both coordinates must be above zero: an object at (0, 240) is skipped, one at (15, 240) is
      // taken. The first match in stored order wins.
      if (position.x > 0 && position.y > 0) {
        target = object;
        break;
      }
    }
    if (target.IsEmpty()) return AddOutputLine(FormatWString(u"The Scene %s Has No Objects", m_arguments[0]));
  }
  // The scene is not switched directly. The current character is queued to an object inside it,
  // which is why a target had to be found first.
  GetWorldScene()->GetSceneControl()->QueueCharacterToObject(CurrentCharacter(), target, false, -1);
}

void TDevConsole::SetCondition() {
  // Checked before the name, so a missing true or false is reported even when the condition does
  // not exist either.
  if (m_switch != kSwitchTrue && m_switch != kSwitchFalse) return ReplyInvalidArgument();
  const TCorObjRef condition = FindNamed(T::Conditions, m_arguments[0]);
  if (condition.IsEmpty()) return;
  const bool changed = SetConditionValue(condition, m_switch == kSwitchTrue);
  AddOutputLine(changed ? u"Condition Changed" : u"Condition Not Changed");
}

void TDevConsole::SetValue() {
  int number = 0;
  // The number is read before the lookup, so bad text gives one reply and leaves the value alone.
  if (!ReadConsoleNumber(m_valueText, 10, number)) return ReplyInvalidValue();
  TCorObjRef value = FindNamed(T::Values, m_arguments[0]);
  if (value.IsEmpty()) return;
  // An equal number is not written at all, so SetInt runs only for a real change.
  if (value.GetInt(F::ValueInt) == number) return AddOutputLine(u"Value Not Changed");
  value.SetInt(F::ValueInt, number, kSetAlways);
  AddOutputLine(u"Value Changed");
}

// ---------------------------------------------------------------------------
// [SECTION] Placing characters and their outfits

void TDevConsole::SetCharacterToObject() {
  const TCorObjRef character = FindNamed(T::Characters, m_arguments[0]);
  if (character.IsEmpty()) return;
  // The current scene's own objects come first, so among equal names the one in view wins.
  // FindLinked is silent on a miss; only the table search that follows replies.
  TCorObjRef object = FindLinked(ConsoleCurrentScene(), F::SceneObjects, m_arguments[1]);
  if (object.IsEmpty()) object = FindNamed(T::Objects, m_arguments[1]);
  if (object.IsEmpty()) return;
  PlaceCharacterAtObject(ConsoleRuntimeScene(), character, object, -1);
  AddOutputLine(u"Character Set To Object");
}

void TDevConsole::SetCharacterToScene() {
  const TCorObjRef character = FindNamed(T::Characters, m_arguments[0]);
  if (character.IsEmpty()) return;
  const TCorObjRef scene = FindNamed(T::Scenes, m_arguments[1]);
  if (scene.IsEmpty()) return;
  if (scene.GetBool(F::SceneIsMenu)) return AddOutputLine(u"Scene Is Not A Playable Scene");
  std::vector<TCorObjRef> objects;
  scene.GetLinks(F::SceneObjects, TLinkOrder::Stored, objects);
  // Must come before front(), which is undefined on an empty vector.
  if (objects.empty()) return AddOutputLine(u"Scene Has No Objects");
  // The link itself can be empty. There is no name to report then, so a quoted placeholder fills
  // the message.
  if (objects.front().IsEmpty()) return ReplyObjectNotFound(u"\"Scene Object\"");
  PlaceCharacterAtObject(ConsoleRuntimeScene(), character, objects.front(), -1);
  AddOutputLine(u"Character Set To Object");
}

void TDevConsole::SetCharacterToSceneObject() {
  const TCorObjRef character = FindNamed(T::Characters, m_arguments[0]);
  if (character.IsEmpty()) return;
  const TCorObjRef scene = FindNamed(T::Scenes, m_arguments[1]);
  if (scene.IsEmpty()) return;
  // Only the named scene is searched. There is no fallback to the whole table as in
  // SetCharacterToObject, since an object elsewhere would contradict the scene argument.
  const TCorObjRef object = FindLinked(scene, F::SceneObjects, m_arguments[2]);
  if (object.IsEmpty()) return ReplyObjectNotFound(m_arguments[2]);
  PlaceCharacterAtObject(ConsoleRuntimeScene(), character, object, -1);
  AddOutputLine(u"Character Set To Object");
}

void TDevConsole::SetOutfit() {
  TCorObjRef character = FindNamed(T::Characters, m_arguments[0]);
  if (character.IsEmpty()) return;
  const TCorObjRef outfit = FindNamed(T::Outfits, m_arguments[1]);
  if (outfit.IsEmpty()) return;
  // The outfit was found by name across the whole table, so it may be another character's. Without
  // this test that one would become the current outfit.
  if (!outfit.GetParent().Equals(character)) return AddOutputLine(u"Outfit Does Not Belong To Character");
  character.SetLink(F::CharacterCurrentOutfit, outfit, true);
  AddOutputLine(u"Outfit Changed");
}

// ---------------------------------------------------------------------------
// [SECTION] SHOW: scenes and animations

void TDevConsole::ShowScene() {
  const TCorObjRef scene = FindNamed(T::Scenes, m_arguments[0]);
  if (!scene.IsEmpty()) ChangeToScene(scene);
}

void TDevConsole::ShowCharacter() {
  const TCorObjRef character = FindNamed(T::Characters, m_arguments[0]);
  if (character.IsEmpty()) return;
  const TGCharacter* runtime = GetWorldScene()->FindCharacterOrCurrent(character);
  if (runtime == nullptr) return;
  ChangeToScene(TCorObjRef(*runtime).GetLink(F::CharacterScene));
}

void TDevConsole::ShowCharacterAnimation() {
  const TCorObjRef character = FindNamed(T::Characters, m_arguments[0]);
  if (character.IsEmpty()) return;
  const TCorObjRef animation = FindCharacterAnimationByName(character, m_arguments[1]);
  if (animation.IsEmpty()) return ReplyObjectNotFound(m_arguments[1]);
  StartAnimation(animation, false);
}

void TDevConsole::ShowObjectAnimation() {
  // The first argument names the object, the second the animation, and only the current scene is
  // searched. The reply names the animation even when it was the object that did not match.
  const TCorObjRef animation = FindSceneObjectAnimationByName(ConsoleCurrentScene(), m_arguments[0], m_arguments[1]);
  if (animation.IsEmpty()) return ReplyObjectNotFound(m_arguments[1]);
  StartAnimation(animation, false);
}

// ---------------------------------------------------------------------------
// [SECTION] LOAD and SAVE: "B" and two characters a bookmark, "S" a savegame

void TDevConsole::LoadOrSave() {
  // Exactly one letter and two more characters are accepted; another length, or no savegame store,
  // ends without a reply.
  if (m_valueText.size() != 3 || GetWorldSavegames() == nullptr) return;
  // toupper is defined only for unsigned char values and EOF, so units from 128 up are turned into
  // 0, which matches neither letter.
  const char16_t kind = char16_t(std::toupper(m_valueText[0] < 128 ? int(m_valueText[0]) : 0));
  int number = 0;
  // "B07" gives 7, and "B1x" gives 1 because sscanf stops at the first non-digit. Text with no
  // leading number, such as "Bxy", gives 0.
  if (std::sscanf(WStringToUtf8(m_valueText.substr(1)).c_str(), "%d", &number) != 1) number = 0;
  if (m_verb == kVerbLoad && kind == u'B') {
    GetWorldSavegames()->LoadSavegameNumber(number);
  } else if (m_verb == kVerbLoad && kind == u'S') {
    TMSavegame savegame(false, number, 0, 0, ConsoleRegistry());
    GetWorldSavegames()->LoadSavegame(savegame);
  } else if (m_verb == kVerbSave && kind == u'B') {
    // SAVE knows only the bookmark form: "S12" matches no branch here and ends silently.
    GetWorldSavegames()->SaveSavegameNumber(number);
  }
}
