// The story of the demo: the key on the hall's floor, the hero's inventory,
// the locked door behind the rug and the study beyond it. Everything here
// is game data an author clicks together in the editor: conditions that
// say what is shown, actions on objects for a verb (and an item), and the
// action parts the engine runs one after the other.
//
// [SECTION] Action parts
// [SECTION] The inventory
// [SECTION] The key
// [SECTION] The door
// [SECTION] The study
#include <vector>

#include "data/schema/TCorvantineGame.h"
#include "DemoBuild.h"
#include "files/TUtf8Buffer.h"

namespace {

constexpr bool kNotify = false;

// ---------------------------------------------------------------------------
// [SECTION] Action parts
// ---------------------------------------------------------------------------

// "Change condition" sets true with 0, false with 1.
constexpr int kConditionTrue = 0;
constexpr int kConditionFalse = 1;
// "Add/remove item": 0 adds, and the alternative 1 scrolls the inventory to it.
constexpr int kItemAdd = 0;
constexpr int kScrollToItem = 1;
// "Walk to point" and "Play sound" wait for their end with this alternative,
// "Walk to object" with this value.
constexpr int kWaitForEnd = 1;
// "Pause" in milliseconds.
constexpr int kPauseMs = 400;
// "Character speaks" with 0 holds the action until the line is over.
constexpr int kSpeakAndWait = 0;
// "Character to object's scene": no fade.
constexpr int kNoFade = 0;

// Use joins an item with what it is used on ("Use key on door").
constexpr int kCombinedCommand = 1;

// The action of an object for a verb; with an item it runs only when that
// item is used on the object.
TCorObjRef ObjectAction(TDemoRows& rows, TCorObjRef& object, const char* name, const TCorObjRef& verb,
                        const TCorObjRef& item = TCorObjRef()) {
  TCorObjRef action = AddAction(rows.registry, object, F::ObjectActions, name, TExecutionType::ActionCommand);
  action.SetLink(F::ActionCommand, verb, kNotify);
  if (!item.IsEmpty()) action.SetLink(F::ActionFixture, item, kNotify);
  return action;
}

// The current character says a line: a text of the part's own, named so
// the game's scripts (and its tests) can tell the lines apart.
void Say(TDemoRows& rows, TCorObjRef& action, const char* name, const TDemoText& line) {
  TCorObjRef part = AddPart(rows.registry, action, TActionCommand::ShowText);
  part.SetInt(F::ActionPartInt, kSpeakAndWait);
  TCorObjRef text = Add(rows.registry, T::Texts, part, F::ActionPartLink, name);
  SetTextEntries(rows, text, line);
}

void ChangeCondition(TDemoRows& rows, TCorObjRef& action, const TCorObjRef& condition, int value) {
  TCorObjRef part = AddPart(rows.registry, action, TActionCommand::SetCondition);
  part.SetLink(F::ActionPartLink, condition, kNotify);
  part.SetInt(F::ActionPartInt, value);
}

// A condition of the scene that objects are shown by.
TCorObjRef Condition(TDemoRows& rows, TCorObjRef& scene, const char* name, bool value) {
  TCorObjRef condition = Add(rows.registry, T::Conditions, scene, F::SceneConditions, name);
  condition.SetBool(F::ConditionValue, value);
  return condition;
}

TCorObjRef Verb(const TDemoRows& rows, const char16_t* name) {
  std::vector<TCorObjRef> buttons;
  rows.verbs.GetLinks(F::InterfaceButtons, TLinkOrder::Stored, buttons);
  for (const TCorObjRef& button : buttons) {
    if (button.GetName() == name) return button;
  }
  return TCorObjRef();
}

std::vector<TPoint> Box(int left, int top, int right, int bottom) {
  return {TPoint(left, top), TPoint(right, top), TPoint(right, bottom), TPoint(left, bottom)};
}

// Where the hero stands to open the door, and the doorway he walks into.
constexpr TPoint kBeforeDoor(530, 322);
constexpr TPoint kDoorway(530, 313);

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The inventory
// ---------------------------------------------------------------------------

// A second interface of the hero, at the top right under the title: two
// slots that show what he carries (his CharacterItems), in the order he
// took them.
void BuildDemoInventory(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  constexpr TPoint kPanel(496, 40);
  TCorObjRef& inventory = rows.inventory;
  inventory = Add(registry, T::Interfaces, rows.game, F::GameInterfaces, "Inventory");
  inventory.SetSprite(F::InterfaceSprite, Sprite("pictures/story-inventory.png", kPanel));
  inventory.SetBool(F::InterfaceShowAlways, true);
  inventory.SetInt(F::InterfaceDisplacement, TInterfaceDisplacement::Absolute);
  const char* slots[] = {"Slot1", "Slot2"};
  for (int i = 0; i < 2; ++i) {
    TCorObjRef slot = Add(registry, T::Buttons, inventory, F::InterfaceButtons, slots[i]);
    slot.SetInt(F::ButtonType, TButtonType::Placeholder);
    const int left = kPanel.x + 4 + i * 68;
    slot.SetPoints(F::ButtonPolygon, Box(left, kPanel.y + 4, left + 60, kPanel.y + 52));
  }
  std::vector<TCorObjRef> interfaces;
  rows.hero.GetLinks(F::CharacterInterfaces, TLinkOrder::Stored, interfaces);
  interfaces.push_back(inventory);
  rows.hero.SetLinks(F::CharacterInterfaces, interfaces, kNotify);

  // Use takes an item first and then what it is used on.
  TCorObjRef use = Verb(rows, u"Use");
  use.SetInt(F::ButtonCommandType, kCombinedCommand);
  SetShownName(rows, use, F::ButtonConjunction, {"on", "mit"});
}

// ---------------------------------------------------------------------------
// [SECTION] The key
// ---------------------------------------------------------------------------

// The key lies on the floor while "KeyOnFloor" holds. Taking it: the hero
// walks to it, it leaves the floor, goes into his pocket with a chime.
void BuildDemoKey(TDemoRows& rows) {
  TCorObjRef& key = rows.key;
  const TCorObjRef onFloor = Condition(rows, rows.hall, "KeyOnFloor", true);
  key.SetLink(F::ObjectCondition, onFloor, kNotify);

  // The key is an item, so the action itself walks the hero there first.
  TCorObjRef take = ObjectAction(rows, key, "TakeKey", Verb(rows, u"Take"));
  TCorObjRef walk = AddPart(rows.registry, take, TActionCommand::CharacterGoto);
  walk.SetLink(F::ActionPartAltLink, key, kNotify);
  walk.SetInt(F::ActionPartInt, kWaitForEnd);
  ChangeCondition(rows, take, onFloor, kConditionFalse);
  TCorObjRef add = AddPart(rows.registry, take, TActionCommand::AddRemoveItem);
  add.SetLink(F::ActionPartLink, key, kNotify);
  add.SetInt(F::ActionPartInt, kItemAdd);
  add.SetInt(F::ActionPartAltInt, kScrollToItem);
  TCorObjRef chime = AddPart(rows.registry, take, TActionCommand::PlaySound);
  chime.SetPath(F::ActionPartPath, GamePath("sounds/pickup.wav"));

  TCorObjRef look = ObjectAction(rows, key, "LookAtKey", Verb(rows, u"Look"));
  Say(rows, look, "KeyLine", {"A small brass key.", "Ein kleiner Messingschlüssel."});
}

// ---------------------------------------------------------------------------
// [SECTION] The door
// ---------------------------------------------------------------------------

// The door at the back of the hall, behind the rug. Its shut picture is the
// hall's background; the open one is an object of its own shown while
// "DoorOpen" holds. Using the key on it opens it and the hero walks through
// into the study; without the key it stays locked.
void BuildDemoDoor(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& hall = rows.hall;
  const TCorObjRef doorOpen = Condition(rows, hall, "DoorOpen", false);

  TCorObjRef open = Add(registry, T::Objects, hall, F::SceneObjects, "OpenDoor");
  open.SetPoint(F::ObjectPosition, TPoint(470, 110));
  TCorObjRef openSprite = Add(registry, T::Sprites, open, F::ObjectSprite, nullptr);
  openSprite.SetSprite(F::SpriteSprite, Sprite("pictures/story-door-open.png", TPoint(470, 110)));
  open.SetLink(F::ObjectCondition, doorOpen, kNotify);
  // Drawn behind whoever stands on the floor.
  open.SetInt(F::ObjectCenter, 300);

  // The door's position is where the hero stands to open it, facing it.
  TCorObjRef& door = rows.door;
  door = Add(registry, T::Objects, hall, F::SceneObjects, "Door");
  door.SetPoint(F::ObjectPosition, kBeforeDoor);
  door.SetInt(F::ObjectDirection, 90);
  door.SetPoints(F::ObjectPolygon, Box(470, 110, 590, 300));
  SetShownName(rows, door, F::ObjectName, {"door", "Tür"});

  const TCorObjRef use = Verb(rows, u"Use");
  TCorObjRef locked = ObjectAction(rows, door, "UseDoor", use);
  Say(rows, locked, "LockedLine", {"It is locked.", "Sie ist verschlossen."});

  // Use key on door: only with the key in his pocket (Use can also pick it
  // off the floor).
  TCorObjRef unlock = ObjectAction(rows, door, "UseKeyOnDoor", use, rows.key);
  TCorObjRef hasKey = AddPart(rows.registry, unlock, TActionCommand::IfCharacterHasItem);
  hasKey.SetLink(F::ActionPartAltLink, rows.key, kNotify);
  ChangeCondition(rows, unlock, doorOpen, kConditionTrue);
  // The store's achievement (Steam, GOG Galaxy or Epic when their library
  // lies beside the player; nothing happens without one).
  AddPart(rows.registry, unlock, TActionCommand::ExecuteScript)
      .SetString(F::ActionPartString, u"setGameClientAchievement('OPEN_THE_DOOR')");
  AddPart(rows.registry, unlock, TActionCommand::MakePause).SetInt(F::ActionPartInt, kPauseMs);
  TCorObjRef through = AddPart(rows.registry, unlock, TActionCommand::CharacterGotoXy);
  through.SetInt(F::ActionPartInt, kDoorway.x);
  through.SetInt(F::ActionPartAltInt, kDoorway.y);
  through.SetInt(F::ActionPartAltInt2, kWaitForEnd);
  TCorObjRef enter = AddPart(rows.registry, unlock, TActionCommand::ChangeScene);
  enter.SetLink(F::ActionPartLink, rows.studyEntry, kNotify);
  enter.SetInt(F::ActionPartInt, kNoFade);
  enter.SetInt(F::ActionPartAltInt, kFacingPlayer);
  AddPart(rows.registry, unlock, TActionCommand::Else);
  Say(rows, unlock, "KeyFirstLine", {"I should pick it up first.", "Den sollte ich erst aufheben."});
  AddPart(rows.registry, unlock, TActionCommand::Endif);
}

// ---------------------------------------------------------------------------
// [SECTION] The study
// ---------------------------------------------------------------------------

// A small room behind the hall's door: its background, its floor (the same
// depth as the hall's, so the hero keeps his size) and the spot inside the
// door where he arrives.
void BuildDemoStudy(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& study = rows.study;
  study = Add(registry, T::Scenes, rows.game, F::GameSceneLinks, "Study");
  study.SetSprite(F::SceneSprite, Sprite("pictures/story-study.png"));

  TCorObjRef& entry = rows.studyEntry;
  entry = Add(registry, T::Objects, study, F::SceneObjects, "StudyEntry");
  entry.SetPoint(F::ObjectPosition, TPoint(480, 330));
  entry.SetInt(F::ObjectDirection, kFacingPlayer);

  TCorObjRef floor = Add(registry, T::WaySystems, study, F::SceneWaySystems, "StudyFloor");
  floor.SetPoints(F::WaySystemBorder, Box(10, 312, 630, 420));
  // Every walk on this floor goes straight; only a click on the wall or on
  // the floor's very edge, which no walk reaches, ends on the way point
  // nearest to it: a row of them along the back and one along the front.
  // Back and Front are the scale points.
  AddWayPoints(rows, floor,
               {{"Back40", TPoint(40, 316)}, {"Back120", TPoint(120, 316)}, {"Back200", TPoint(200, 316)},
                {"Back", TPoint(320, 316), 80}, {"Back440", TPoint(440, 316)}, {"Back520", TPoint(520, 316)},
                {"Back600", TPoint(600, 316)}, {"Front40", TPoint(40, 416)}, {"Front120", TPoint(120, 416)},
                {"Front200", TPoint(200, 416)}, {"Front", TPoint(320, 416), 100}, {"Front440", TPoint(440, 416)},
                {"Front520", TPoint(520, 416)}, {"Front600", TPoint(600, 416)}},
               {{"Back40", "Back120"}, {"Back120", "Back200"}, {"Back200", "Back"}, {"Back", "Back440"},
                {"Back440", "Back520"}, {"Back520", "Back600"}, {"Front40", "Front120"}, {"Front120", "Front200"},
                {"Front200", "Front"}, {"Front", "Front440"}, {"Front440", "Front520"}, {"Front520", "Front600"},
                {"Back", "Front"}});
  study.SetLink(F::SceneCurrentWaySystem, floor, kNotify);
}
