// The object interaction and the command state: one table of interactions
// (kind, command, used item, the target's action) over the three passes,
// then walking first, facing, the pending arrival, picking items up,
// giving, commenting, the command reset, menus, scroll buttons, the object
// under the cursor and the action text with its hook.
#include <gtest/gtest.h>

#include "data/PolygonGeometry.h"
#include "data/hooks/TextLanguageHooks.h"
#include "data/schema/CharacterItems.h"
#include "lua/host/LuaRun.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/CommandState.h"
#include "scene/SceneGameFixture.h"
#include "support/ScopedHooks.h"

using namespace scene_test;

namespace {

// Texts read as the internal name of their Texts row.
class TNamedTexts : public TTextLanguageHooks {
 public:
  // A row that still has the name "Unnamed" reads as empty text, so a text the test has not named
  // adds nothing to what is built from it. BuildActionText depends on this for commands without a
  // conjunction.
  WString TextInCurrentLanguage(const TCorObjRef& text) override {
    const WString name = text.GetNameBuffer().ToWString();
    return name == u"Unnamed" ? WString() : name;
  }
};

// What SetCommand puts in the game's used item. Key and PickedKey link the same key; they differ
// only in the GameUsedItemPicked flag.
enum class TItem { None, Key, PickedKey };

// The text starts as "stale", so a BuildActionText that left its output alone or appended to it
// would show up in the comparison.
WString Text(TCommandState& state) {
  WString text = u"stale";
  BuildActionText(state, text);
  return text;
}
// What an action asks for as its fixture: nothing, the key itself, or the any-object reference
// that stands for whatever item is used.
enum class TFixture { None, Key, Any };

class TCommandStateTest : public TSceneGameTest {
 protected:
  // The hero at (10,10) is out of reach of the door at (300,200), so by default an interaction has
  // to choose between running at once and walking. Tests that need the hero in reach move him to
  // the door's position.
  TCommandStateTest() : room(NewScene("room")), door(NewObject(room, "door")), marker(NewValue(0)) {
    door.SetPoint(F::ObjectPosition, TPoint(300, 200));
    door.SetInt(F::ObjectDirection, -1);
    hero = NewCharacter("hero");
    hero.SetLink(F::CharacterScene, room, false);
    hero.SetPoint(F::CharacterPosition, TPoint(10, 10));
    Game().SetLink(F::GameCurrentCharacter, hero, false);
    // With 1 in these fields an interaction out of reach sends the hero to the target.
    // WithoutSendingTheClickDoesNothingOutOfReach sets the left click back to 0 to show the other
    // case.
    for (int field : {F::GameLeftClickBehaviour, F::GameRightClickBehaviour, F::GameLeftHoldBehaviour,
                      F::GameMiddleClickBehaviour}) {
      Game().SetInt(field, 1);
    }
    Game().SetInt(F::GameCommandBehaviour, kCommandResetNever);
    panel = game.CreateObject(T::Interfaces, Game(), F::GameInterfaces, false);
    walk = Button("walk", TButtonType::Command);
    use = Button("use", TButtonType::Command);
    look = Button("look", TButtonType::Command);
    give = Button("give", TButtonType::Command);
    give.SetInt(F::ButtonCommandType, kCommandGive);
    // The standard command is the one the panel's active command returns to on a reset, so walk is
    // the expected value in the reset tests.
    panel.SetLink(F::InterfaceStandardCommand, walk, false);
    key = LooseObject("key");
    key.SetBool(F::ObjectIsItem, true);
    // The hero has to carry the key from the start: the giving test checks that it leaves his
    // items and arrives in bob's.
    hero.SetLinks(F::CharacterItems, {key}, false);
  }

  // The name is given twice, to the button row and to the Texts row behind ButtonName. Only the
  // second reaches the action text, through TNamedTexts.
  TCorObjRef Button(const char* name, TButtonType type) {
    TCorObjRef button = game.CreateObject(T::Buttons, panel, F::InterfaceButtons, false);
    button.SetName(TUtf8Buffer(name));
    button.SetInt(F::ButtonType, type);
    button.GetLink(F::ButtonName).SetName(TUtf8Buffer(name));
    return button;
  }
  // An action of the target that sets the marker to mark when it runs.
  TCorObjRef Action(TCorObjRef& target, int type, const TCorObjRef& command, const TCorObjRef& fixture, int mark) {
    // Each table keeps its actions in its own list field, so the field is chosen by the target's
    // table. Everything that is neither a character nor a button counts as a scene object.
    const int list = target.GetKey().tableIndex == T::Characters ? F::CharacterActions
                     : target.GetKey().tableIndex == T::Buttons  ? F::ButtonActions
                                                                  : F::ObjectActions;
    TCorObjRef action = AddAction(target, list, type, {{70, 0, mark, 0, marker}});
    // An empty command leaves the link unset, which is how the cases describe an action that is
    // not tied to a command.
    if (!command.IsEmpty()) action.SetLink(F::ActionCommand, command, false);
    // The any-object reference is no row to link to; it is stored through its own setter and
    // therefore sorted out before the ordinary link.
    if (fixture.IsAnyObject()) {
      action.SetAnyObjectLink(F::ActionFixture, false);
    } else if (!fixture.IsEmpty()) {
      action.SetLink(F::ActionFixture, fixture, false);
    }
    return action;
  }
  TCorObjRef Fixture(TFixture fixture) {
    if (fixture == TFixture::Key) return key;
    if (fixture == TFixture::Any) return game.GetAnyObjectRef();
    return TCorObjRef();
  }
  // Enters the room first and then adds the runtime hero, whose pointer is null until this has
  // run. StandAtDoor and each direct use of runtimeHero need a Show before them.
  THScene& Show() {
    THScene& scene = EnterScene(room);
    runtimeHero = &AddRuntimeCharacter(hero);
    return scene;
  }
  // Writes the command, the used item and the picked flag straight into the game row, without
  // going through SetUsedItem. All three are set on each call, so nothing of an earlier command is
  // left over.
  void SetCommand(const TCorObjRef& command, TItem item) {
    Game().SetLink(F::GameActiveCommand, command, false);
    if (item == TItem::None) {
      Game().ClearLink(F::GameUsedItem, false);
    } else {
      Game().SetLink(F::GameUsedItem, key, false);
    }
    Game().SetBool(F::GameUsedItemPicked, item == TItem::PickedKey, kSetQuiet);
  }
  // The interaction on the entity, then one frame of the running actions;
  // the marker tells which action ran (0: none).
  int Interact(uint32_t entity, TInteractionKind kind) {
    TCommandState& state = *control.GetCommandState();
    // The handle is set directly and not through SetCurrentObject, so no enter or leave action
    // starts and the marker shows the interaction alone.
    state.currentObject = registry.GetHandle(entity);
    ExecuteActiveCommand(state, kind);
    // ExecuteActiveCommand only starts the action; its part that sets the marker runs in this
    // call. Reading the marker before it would give 0 even for a match.
    ExecuteRunningActions(0, false);
    RemoveFinishedActions();
    const int ran = marker.GetInt(F::ValueInt);
    // Back to 0, so that the next call does not report this action again. Tests that run actions
    // without Interact have to reset the marker themselves.
    marker.SetInt(F::ValueInt, 0, kSetQuiet);
    return ran;
  }
  // Looks the entity up in the current scene on each call, so a scene must have been entered
  // before.
  uint32_t DoorEntity() { return CurrentScene()->FindObjectEntity(door); }
  void StandAtDoor() { runtimeHero->StandAt(TPoint(300, 200)); }
  // Judges by the stored destination, not by movement: it is true as soon as the hero has been
  // sent to the door, and it says nothing about other targets.
  bool Walking() { return hero.GetLink(F::CharacterDestinationObject).Equals(door); }

  TCorObjRef room;
  TCorObjRef door;
  TCorObjRef marker;
  TCorObjRef hero;
  TCorObjRef panel;
  TCorObjRef walk;
  TCorObjRef use;
  TCorObjRef look;
  TCorObjRef give;
  TCorObjRef key;
  TTestCharacter* runtimeHero = nullptr;

 private:
  TNamedTexts m_texts;
  // Declared after m_texts because members are built in this order and destroyed in reverse: the
  // hooks object exists before it is installed and outlives the installation. Both are ready
  // before the constructor's body runs.
  TScopedHooks m_installedTexts{&InstallTextLanguageHooks, &m_texts};
};

TEST_F(TCommandStateTest, InteractionsMatchTheTargetsActions) {
  struct TCase {
    const char* name;
    // The number is cast to TInteractionKind, and the same number is expected in
    // GameDestinationEvent when the hero is sent off.
    int kind;
    const char* command;  // "walk" (standard), "use", "look"
    TItem item;
    int type;
    const char* actionCommand;  // "" for none, "group" for a group holding use
    TFixture fixture;
    bool atTarget;
    // Kept apart from walks because both can be false: at the target without the needed item
    // nothing runs and there is nowhere to walk, and a wheel turn that finds no action sends
    // nobody.
    bool ran;
    bool walks;
  };
  // Many action types come in pairs, one that needs the hero at the target and one that runs from
  // anywhere: 6 and 17 for a command, 3 and 20 for a dropped item, 21 and 22 for any object, 0 and
  // 16 for a right click, 33 and 34 for a middle click. For example, type 6 with "use" from
  // (10,10) gives walks, from (300,200) it gives ran, and type 17 gives ran from (10,10).
  const TCase cases[] = {
      {"click runs an immediate action", 1, "walk", TItem::None, 7, "", TFixture::None, false, true, false},
      {"click walks to a command action", 1, "use", TItem::None, 6, "use", TFixture::None, false, false, true},
      {"click at the target runs it", 1, "use", TItem::None, 6, "use", TFixture::None, true, true, false},
      {"type 17 runs without walking", 1, "use", TItem::None, 17, "use", TFixture::None, false, true, false},
      {"another command matches nothing", 1, "use", TItem::None, 6, "look", TFixture::None, false, false, true},
      {"a group holds the command", 1, "use", TItem::None, 6, "group", TFixture::None, false, false, true},
      {"a fixture needs the item", 1, "use", TItem::None, 6, "use", TFixture::Key, true, false, false},
      {"use an item: walk first", 1, "use", TItem::Key, 6, "use", TFixture::Key, false, false, true},
      {"use an item at once", 1, "use", TItem::Key, 17, "use", TFixture::Key, false, true, false},
      {"an item needs a fixture", 1, "use", TItem::Key, 17, "use", TFixture::None, false, false, true},
      {"a dropped item walks first", 1, "use", TItem::PickedKey, 3, "", TFixture::Key, false, false, true},
      {"a dropped item at once", 1, "use", TItem::PickedKey, 20, "", TFixture::Key, false, true, false},
      {"any object walks on", 1, "use", TItem::Key, 21, "use", TFixture::Any, false, false, true},
      {"any object at once", 1, "use", TItem::Key, 22, "use", TFixture::Any, false, true, false},
      {"right click walks first", 2, "walk", TItem::None, 0, "", TFixture::None, false, false, true},
      {"right click at once", 2, "walk", TItem::None, 16, "", TFixture::None, false, true, false},
      {"double click as a click", 3, "walk", TItem::None, 7, "", TFixture::None, false, true, false},
      {"double click at once", 3, "walk", TItem::None, 13, "", TFixture::None, false, true, false},
      {"hold at the target", 4, "walk", TItem::None, 14, "", TFixture::None, true, true, false},
      {"hold at once", 4, "walk", TItem::None, 15, "", TFixture::None, false, true, false},
      {"middle click walks first", 7, "walk", TItem::None, 33, "", TFixture::None, false, false, true},
      {"middle click at once", 7, "walk", TItem::None, 34, "", TFixture::None, false, true, false},
      {"wheel up", 8, "walk", TItem::None, 35, "", TFixture::None, false, true, false},
      {"wheel down", 9, "walk", TItem::None, 36, "", TFixture::None, false, true, false},
      {"wheel up is no wheel down", 8, "walk", TItem::None, 36, "", TFixture::None, false, false, false},
      {"a click finds no right click", 1, "walk", TItem::None, 16, "", TFixture::None, false, false, true},
  };
  TCorObjRef group = Button("group", TButtonType::CommandGroup);
  group.SetLinks(F::ButtonGroup, {look, use}, false);
  Show();
  // Each case gets a target of its own, so the actions of earlier cases cannot match. The targets
  // all stand at (300,200); Interact picks one by its entity, so the overlap does not matter.
  for (const TCase& c : cases) {
    TCorObjRef target = NewObject(room, c.name);
    target.SetPoint(F::ObjectPosition, TPoint(300, 200));
    // The room is already shown when the target is added. The scene has to hear of the changed
    // object list before FindObjectEntity is asked for the new target below.
    room.NotifyFieldChanged(F::SceneObjects);
    // An actionCommand of "" ends in an empty reference, and Action then leaves the command link
    // unset.
    const TCorObjRef actionCommand = std::string(c.actionCommand) == "use"     ? use
                                     : std::string(c.actionCommand) == "look"  ? look
                                     : std::string(c.actionCommand) == "group" ? group
                                                                               : TCorObjRef();
    Action(target, c.type, actionCommand, Fixture(c.fixture), 7);
    const TCorObjRef command = std::string(c.command) == "use" ? use : std::string(c.command) == "look" ? look : walk;
    SetCommand(command, c.item);
    // The hero's place and destination are set anew for each case, since a case that walks leaves
    // its target in the destination link.
    hero.SetPoint(F::CharacterPosition, c.atTarget ? TPoint(300, 200) : TPoint(10, 10), kSetQuiet);
    hero.ClearLink(F::CharacterDestinationObject, false);
    // The mark is 7 for each case, so the result is compared with 7 to get the yes or no of the
    // table.
    EXPECT_EQ(Interact(CurrentScene()->FindObjectEntity(target), TInteractionKind(c.kind)) == 7, c.ran) << c.name;
    EXPECT_EQ(hero.GetLink(F::CharacterDestinationObject).Equals(target), c.walks) << c.name;
    // The kind kept for the arrival is that of the interaction, not the type of the action: the
    // middle click on an action of type 33 stores 7.
    if (c.walks) { EXPECT_EQ(Game().GetInt(F::GameDestinationEvent), c.kind) << c.name; }
  }
}

// The same action and command as "click walks to a command action" in the table, with the left
// click's behaviour at 0. The action still needs the hero at the door, so it does not run, and now
// he is not sent there either.
TEST_F(TCommandStateTest, WithoutSendingTheClickDoesNothingOutOfReach) {
  Action(door, 6, use, TCorObjRef(), 1);
  Game().SetInt(F::GameLeftClickBehaviour, 0);
  Show();
  SetCommand(use, TItem::None);
  EXPECT_EQ(Interact(DoorEntity(), TInteractionKind::LeftClick), 0);
  EXPECT_FALSE(Walking());
}

// Calls the arrival directly instead of letting the hero walk, to check what was stored at the
// click: the kind, the command and the target.
TEST_F(TCommandStateTest, TheArrivalRunsTheStoredCommand) {
  Action(door, 6, use, TCorObjRef(), 4);
  Show();
  SetCommand(use, TItem::None);
  EXPECT_EQ(Interact(DoorEntity(), TInteractionKind::DoubleClick), 0);
  ASSERT_TRUE(Walking());
  EXPECT_EQ(Game().GetIntAs<TInteractionKind>(F::GameDestinationEvent), TInteractionKind::DoubleClick)
      << "the stored kind stays 3";
  EXPECT_TRUE(Game().GetLink(F::GameDestinationCommand).Equals(use));
  // The command changes meanwhile; the stored one runs on arrival.
  SetCommand(look, TItem::None);
  // The hero is put at the door first, since type 6 runs only at the target. By now the active
  // command is look, which matches nothing on the door, so a mark of 4 can come only from the
  // stored use.
  StandAtDoor();
  ExecuteDestinationCommandOnArrival(*control.GetCommandState(), runtimeHero, door);
  ExecuteRunningActions(0, false);
  // Interact is not used here, so the marker keeps its 4 and must be put back to 0 by hand before
  // the second arrival.
  EXPECT_EQ(marker.GetInt(F::ValueInt), 4);
  // Another character's arrival runs nothing.
  marker.SetInt(F::ValueInt, 0);
  TTestCharacter& other = AddRuntimeCharacter(NewCharacter("other"));
  ExecuteDestinationCommandOnArrival(*control.GetCommandState(), &other, door);
  ExecuteRunningActions(0, false);
  EXPECT_EQ(marker.GetInt(F::ValueInt), 0);
}

TEST_F(TCommandStateTest, TheItemsActionAnswersTheUseOfTheItemWithTheTarget) {
  // Pass 3: the key's action names the door; the door's own action for the
  // key of the item-only kind is never asked for.
  Action(key, 23, use, door, 3);
  // The mark 9 would betray this action if it ran. The click below has to give 3, the mark of the
  // key's own action that names the door as its fixture.
  Action(door, 23, use, key, 9);
  Show();
  SetCommand(use, TItem::Key);
  StandAtDoor();
  EXPECT_EQ(Interact(DoorEntity(), TInteractionKind::LeftClick), 3);
}

// Three cases in a row: a target with a direction of its own, a hero who is still turning, and a
// character as the target.
TEST_F(TCommandStateTest, TheCharacterFacesTheTargetAndATurnDefersTheCommand) {
  door.SetInt(F::ObjectDirection, 90);
  Action(door, 6, use, TCorObjRef(), 5);
  Show();
  SetCommand(use, TItem::None);
  StandAtDoor();
  EXPECT_EQ(Interact(DoorEntity(), TInteractionKind::LeftClick), 5);
  // The hero stands on the door's own position, where no direction between the two exists; he
  // takes the 90 from the door's ObjectDirection.
  EXPECT_EQ(hero.GetInt(F::CharacterDirection), 90);

  // Still turning: the interaction waits for the end of the turn.
  door.SetInt(F::ObjectDirection, 180);
  // With the hero in this state the click runs nothing although he is in reach. It is stored like
  // a click from afar, with the door as destination and LeftClick as its kind, and the arrival is
  // marked as pending.
  runtimeHero->SetState(TCharacterState::Turning);
  EXPECT_EQ(Interact(DoorEntity(), TInteractionKind::LeftClick), 0);
  EXPECT_TRUE(runtimeHero->IsArrivalPending());
  EXPECT_TRUE(Walking());
  EXPECT_EQ(Game().GetIntAs<TInteractionKind>(F::GameDestinationEvent), TInteractionKind::LeftClick);

  // A character target: the acting character faces it.
  runtimeHero->SetState(TCharacterState::Standing);
  TCorObjRef bob = NewCharacter("bob");
  bob.SetLink(F::CharacterScene, room, false);
  bob.SetPoint(F::CharacterPosition, TPoint(300, 240));
  TTestCharacter& runtimeBob = AddRuntimeCharacter(bob);
  runtimeBob.StandAt(TPoint(300, 240));
  // Bob has no actions, so nothing runs, but the hero turns all the same. From (300,200) to
  // (300,240) the difference is (0,40), which gives the expected angle.
  EXPECT_EQ(Interact(runtimeBob.GetEntity(), TInteractionKind::LeftClick), 0);
  EXPECT_EQ(hero.GetInt(F::CharacterDirection), DirectionToAngle(0.0f, 40.0f));
}

// Type 16 runs from where the hero stands, at (10,10), so the angle comes from the way to the
// door: 300 - 10 = 290 and 200 - 10 = 190. The door's direction is still -1 and is not what he
// takes over.
TEST_F(TCommandStateTest, ImmediateActionsTurnTheCharacterWhenTheGameAsks) {
  Game().SetBool(F::GameAlignCharacterOnImExecution, true);
  Action(door, 16, TCorObjRef(), TCorObjRef(), 6);
  Show();
  SetCommand(walk, TItem::None);
  EXPECT_EQ(Interact(DoorEntity(), TInteractionKind::RightClick), 6);
  EXPECT_EQ(hero.GetInt(F::CharacterDirection), DirectionToAngle(290.0f, 190.0f));
}

// One coin under three commands in turn: look leaves it alone, give makes it the used item, and
// the draggable command also puts it on the cursor.
TEST_F(TCommandStateTest, ItemsInTheSceneArePickedUp) {
  TCorObjRef coin = NewObject(room, "coin");
  coin.SetBool(F::ObjectIsItem, true);
  TCorObjRef drag = Button("drag", TButtonType::Command);
  // The button has to be draggable as well as the game's items; the last part of the test sets
  // both before the coin reaches the cursor.
  drag.SetBool(F::ButtonDraggable, true);
  Show();
  const uint32_t entity = CurrentScene()->FindObjectEntity(coin);
  // A plain command picks nothing up.
  SetCommand(look, TItem::None);
  Interact(entity, TInteractionKind::LeftClick);
  EXPECT_TRUE(Game().GetLink(F::GameUsedItem).IsEmpty());
  // A give command makes it the used item, not picked.
  SetCommand(give, TItem::None);
  Interact(entity, TInteractionKind::LeftClick);
  EXPECT_TRUE(Game().GetLink(F::GameUsedItem).Equals(coin));
  EXPECT_FALSE(Game().GetBool(F::GameUsedItemPicked));
  EXPECT_TRUE(control.GetCursorControl()->GetHeldItem().IsEmpty());
  // A draggable command with draggable items puts it on the cursor.
  Game().SetBool(F::GameDraggableItems, true);
  SetCommand(drag, TItem::None);
  // A hold picks the item up here, while the give command above did so with a left click.
  Interact(entity, TInteractionKind::Hold);
  EXPECT_TRUE(Game().GetLink(F::GameUsedItem).Equals(coin));
  EXPECT_TRUE(Game().GetBool(F::GameUsedItemPicked));
  EXPECT_TRUE(control.GetCursorControl()->GetHeldItem().Equals(coin));
  EXPECT_FALSE(Walking()) << "items are not walked to";
}

TEST_F(TCommandStateTest, GivingHandsTheItemToAnotherCharacter) {
  TCorObjRef bob = NewCharacter("bob");
  bob.SetLink(F::CharacterScene, room, false);
  // Bob stands ten units from the hero, at (20,10) against (10,10), and the item changes hands
  // without a walk in between.
  bob.SetPoint(F::CharacterPosition, TPoint(20, 10));
  Show();
  TTestCharacter& runtimeBob = AddRuntimeCharacter(bob);
  SetCommand(give, TItem::Key);
  // Without interfaces bob carries nothing: the hero keeps the key.
  Interact(runtimeBob.GetEntity(), TInteractionKind::LeftClick);
  EXPECT_TRUE(CharacterHasItem(hero, key));
  // The one change between the two attempts: bob now has an interface, and with it the key can go
  // over to him.
  bob.SetLinks(F::CharacterInterfaces, {panel}, false);
  // Command and key are set again, because the used item is not kept over an interaction that ends
  // at its target.
  SetCommand(give, TItem::Key);
  Interact(runtimeBob.GetEntity(), TInteractionKind::LeftClick);
  // Both sides are checked, so a key that was copied to bob or lost on the way would fail.
  EXPECT_FALSE(CharacterHasItem(hero, key));
  EXPECT_TRUE(CharacterHasItem(bob, key));
}

// The only action on the door is for use with the key. Case by case the hero stands at the door:
// with use the action runs, with look it does not match. OnSuccess therefore resets to walk after
// use and keeps look, while Always resets after both.
TEST_F(TCommandStateTest, TheCommandReturnsToTheStandardCommandAsTheGameSays) {
  struct TCase {
    int behaviour;
    bool actionRuns;  // a walk-first action at the target, else a comment
    bool reset;
  } cases[] = {{kCommandResetNever, true, false},     {kCommandResetNever, false, false},
               {kCommandResetOnSuccess, true, true},  {kCommandResetOnSuccess, false, false},
               {kCommandResetAlways, true, true},     {kCommandResetAlways, false, true}};
  Action(door, 6, use, key, 2);
  Show();
  StandAtDoor();
  for (const TCase& c : cases) {
    Game().SetInt(F::GameCommandBehaviour, c.behaviour);
    // The reset shows in the panel's active command, while the interaction works with the game's.
    // Both are set to the same command so that each case starts from a consistent state.
    panel.SetLink(F::InterfaceActiveCommand, c.actionRuns ? use : look, false);
    SetCommand(c.actionRuns ? use : look, TItem::Key);
    Interact(DoorEntity(), TInteractionKind::LeftClick);
    const TCorObjRef expected = c.reset ? walk : (c.actionRuns ? use : look);
    EXPECT_TRUE(panel.GetLink(F::InterfaceActiveCommand).Equals(expected)) << c.behaviour << " " << c.actionRuns;
    // The used item goes in either case.
    EXPECT_TRUE(Game().GetLink(F::GameUsedItem).IsEmpty()) << c.behaviour << " " << c.actionRuns;
  }
  // An immediate action out of reach resets nothing.
  hero.SetPoint(F::CharacterPosition, TPoint(10, 10), kSetQuiet);
  Game().SetInt(F::GameCommandBehaviour, kCommandResetAlways);
  // Type 7 runs from (10,10). With no item used, the older action for use with the key does not
  // match, so the 8 comes from this one.
  Action(door, 7, TCorObjRef(), TCorObjRef(), 8);
  panel.SetLink(F::InterfaceActiveCommand, use, false);
  SetCommand(use, TItem::None);
  EXPECT_EQ(Interact(DoorEntity(), TInteractionKind::LeftClick), 8);
  // Even with kCommandResetAlways the command stays, since the hero never got to the door.
  EXPECT_TRUE(panel.GetLink(F::InterfaceActiveCommand).Equals(use));
}

// In a menu the types that need the hero at the target, 6 and 0, neither run nor send him off.
// Type 7, which runs at once, still works. The command is not reset in either case, although the
// game says kCommandResetAlways.
TEST_F(TCommandStateTest, MenusRequestOnlyImmediateKindsAndSendNobody) {
  room.SetBool(F::SceneIsMenu, true);
  Game().SetInt(F::GameCommandBehaviour, kCommandResetAlways);
  Action(door, 6, use, TCorObjRef(), 1);
  Action(door, 0, TCorObjRef(), TCorObjRef(), 2);
  Show();
  panel.SetLink(F::InterfaceActiveCommand, use, false);
  SetCommand(use, TItem::None);
  EXPECT_EQ(Interact(DoorEntity(), TInteractionKind::LeftClick), 0);
  EXPECT_EQ(Interact(DoorEntity(), TInteractionKind::RightClick), 0);
  EXPECT_FALSE(Walking());
  EXPECT_TRUE(panel.GetLink(F::InterfaceActiveCommand).Equals(use));
  Action(door, 7, TCorObjRef(), TCorObjRef(), 3);
  EXPECT_EQ(Interact(DoorEntity(), TInteractionKind::LeftClick), 3);
  EXPECT_TRUE(panel.GetLink(F::InterfaceActiveCommand).Equals(use));
}

// The up button has an action of type 7 that would answer a click on another object. The click has
// to give 0 and move the scroll position instead.
TEST_F(TCommandStateTest, ScrollButtonsScrollAndRunNoActionsForClicks) {
  TCorObjRef up = Button("up", TButtonType::ScrollUp);
  TCorObjRef down = Button("down", TButtonType::ScrollDown);
  panel.SetInt(F::InterfaceScrollStepSize, 3);
  panel.SetInt(F::InterfaceItemsScrollPosition, 5);
  Action(up, 7, TCorObjRef(), TCorObjRef(), 1);
  Action(down, 1, TCorObjRef(), TCorObjRef(), 2);
  Show();
  // The button gets an entity made by hand that carries its data object, which is enough for the
  // interaction to find the button. The test has to destroy such entities itself.
  const uint32_t upEntity = registry.CreateEntity();
  registry.Emplace<TCorvantineObject*>(upEntity, up.Get());
  const uint32_t downEntity = registry.CreateEntity();
  registry.Emplace<TCorvantineObject*>(downEntity, down.Get());
  SetCommand(walk, TItem::None);
  EXPECT_EQ(Interact(upEntity, TInteractionKind::LeftClick), 0);
  // One step of 3 from 5 gives 2. The hold then goes on to -1, and the double click on the down
  // button comes back to 2, so the three kinds all scroll by the same step.
  EXPECT_EQ(panel.GetInt(F::InterfaceItemsScrollPosition), 2);
  Interact(upEntity, TInteractionKind::Hold);
  EXPECT_EQ(panel.GetInt(F::InterfaceItemsScrollPosition), -1) << "no bound here";
  Interact(downEntity, TInteractionKind::DoubleClick);
  EXPECT_EQ(panel.GetInt(F::InterfaceItemsScrollPosition), 2);
  // Entering a scroll button matches like any other button.
  control.GetCommandState()->currentObject = TEntityHandle{};
  // This goes through SetCurrentObject because only the change of the current object starts the
  // enter action, type 1, on the down button. The handle was emptied before, so the entity counts
  // as new.
  SetCurrentObject(*control.GetCommandState(), downEntity);
  ExecuteRunningActions(0, false);
  EXPECT_EQ(marker.GetInt(F::ValueInt), 2);
  registry.DestroyEntity(upEntity);
  registry.DestroyEntity(downEntity);
  // The handle still names a destroyed entity; it is emptied so that nothing later works with it.
  control.GetCommandState()->currentObject = TEntityHandle{};
}

// The click on the look button changes the panel's active command from the button alone, with no
// action on it, and gives the hero no destination.
TEST_F(TCommandStateTest, CommandButtonsBecomeTheActiveCommand) {
  Show();
  const uint32_t entity = registry.CreateEntity();
  registry.Emplace<TCorvantineObject*>(entity, look.Get());
  SetCommand(walk, TItem::None);
  Interact(entity, TInteractionKind::LeftClick);
  EXPECT_TRUE(panel.GetLink(F::InterfaceActiveCommand).Equals(look));
  EXPECT_FALSE(Walking());
  registry.DestroyEntity(entity);
  control.GetCommandState()->currentObject = TEntityHandle{};
}

// Type 1 answers entering and type 2 leaving. The object's behaviour hears of both as well, so the
// test follows the marker and the recorded calls side by side.
TEST_F(TCommandStateTest, TheObjectUnderTheCursorGetsEnterAndLeave) {
  Action(door, 1, TCorObjRef(), TCorObjRef(), 1);
  Action(door, 2, TCorObjRef(), TCorObjRef(), 2);
  behaviours.classes = {"Glow"};
  AddComponent(door, TComponentType::Behaviour, "{'sh':'Glow'}");
  Show();
  TCommandState& state = *control.GetCommandState();
  // Drops what was recorded while the scene was entered, so that the list below holds only the
  // calls for the mouse.
  behaviours.calls.clear();
  SetCurrentObject(state, DoorEntity());
  EXPECT_EQ(CurrentObjectEntity(state), DoorEntity());
  EXPECT_TRUE(Game().GetLink(F::GameCurrentObject).Equals(door));
  ExecuteRunningActions(0, false);
  EXPECT_EQ(marker.GetInt(F::ValueInt), 1);
  SetCurrentObject(state, DoorEntity());  // the same entity: nothing
  SetCurrentObject(state, kNoEntity);
  EXPECT_TRUE(Game().GetLink(F::GameCurrentObject).IsEmpty());
  ExecuteRunningActions(0, false);
  EXPECT_EQ(marker.GetInt(F::ValueInt), 2);
  const std::string mouse = "Glow:" + std::to_string(kObjectBehaviourMouseEvent) + " mouse ";
  // Entering gives "mouse 0" and leaving "mouse 1". Exactly two calls also prove that setting the
  // same entity a second time sent nothing.
  EXPECT_EQ(behaviours.calls, (std::vector<std::string>{mouse + "0", mouse + "1"}));

  // Saving and making the saved object current again.
  SetCurrentObject(state, DoorEntity());
  SaveCurrentObject(state);
  EXPECT_EQ(SavedObjectEntity(state), DoorEntity());
  EXPECT_TRUE(Game().GetLink(F::GameSavedObject).Equals(door));
  SetCurrentObject(state, kNoEntity);
  MakeSavedObjectCurrent(state);
  EXPECT_EQ(CurrentObjectEntity(state), DoorEntity());
  EXPECT_FALSE(HasNoCurrentObject(state));
  // Only the handle is emptied. The game's GameSavedObject link, checked above, is left as it was,
  // and RestoreSavedObject has to bring the handle back to the door's entity.
  state.savedObject = TEntityHandle{};
  RestoreSavedObject(state);
  EXPECT_EQ(SavedObjectEntity(state), DoorEntity());
  ClearCurrentObject(state);
  EXPECT_TRUE(HasNoCurrentObject(state));
}

// A walkable object counts as plain only with the standard command and no item on the cursor. Each
// of the two conditions is broken once, by use and by the picked key.
TEST_F(TCommandStateTest, PlainWalkableObjectsAreWalkedTo) {
  door.SetBool(F::ObjectIsWalkable, true);
  Show();
  TCommandState& state = *control.GetCommandState();
  state.currentObject = registry.GetHandle(DoorEntity());
  SetCommand(walk, TItem::None);
  EXPECT_TRUE(IsCurrentObjectPlainWalkable(state));
  SetCommand(use, TItem::None);
  EXPECT_FALSE(IsCurrentObjectPlainWalkable(state));
  SetCommand(walk, TItem::PickedKey);
  EXPECT_FALSE(IsCurrentObjectPlainWalkable(state));
  EXPECT_FALSE(IsObjectIdUsable(kNoEntity));
  EXPECT_TRUE(IsObjectIdUsable(DoorEntity()));
  state.currentObject = TEntityHandle{};
}

TEST_F(TCommandStateTest, TheUsedItemGoesOnAndOffTheCursor) {
  Show();
  SetUsedItem(key, true);
  EXPECT_TRUE(Game().GetBool(F::GameUsedItemPicked));
  EXPECT_TRUE(control.GetCursorControl()->GetHeldItem().Equals(key));
  // The used item is the key, not the door, so this releases nothing.
  ReleaseUsedItemIf(door);
  EXPECT_TRUE(Game().GetLink(F::GameUsedItem).Equals(key));
  ReleaseUsedItem(true);
  EXPECT_TRUE(Game().GetLink(F::GameUsedItem).IsEmpty());
  EXPECT_FALSE(Game().GetBool(F::GameUsedItemPicked));
  EXPECT_TRUE(control.GetCursorControl()->GetHeldItem().IsEmpty());
  SetUsedItem(key, false);
  // Here the key is used but not picked, and the same call that emptied the used item above leaves
  // it in place. ClearUsedItem then removes it regardless of the flag.
  ReleaseUsedItem(true);
  EXPECT_TRUE(Game().GetLink(F::GameUsedItem).Equals(key)) << "not on the cursor: kept";
  ClearUsedItem();
  EXPECT_TRUE(Game().GetLink(F::GameUsedItem).IsEmpty());
}

// The text is put together as command, item, conjunction and target. Only use gets a conjunction;
// that of look stays "Unnamed", reads as empty through TNamedTexts, and so "look door" drops the
// key.
TEST_F(TCommandStateTest, TheActionTextNamesCommandItemAndTarget) {
  use.GetLink(F::ButtonConjunction).SetName(TUtf8Buffer("with"));
  door.GetLink(F::ObjectName).SetName(TUtf8Buffer("door"));
  key.GetLink(F::ObjectName).SetName(TUtf8Buffer("key"));
  // Created before Show so that the scene has an entity for it, which the saved object's handle
  // needs.
  TCorObjRef window = NewObject(room, "window");
  window.GetLink(F::ObjectName).SetName(TUtf8Buffer("window"));
  Show();
  TCommandState& state = *control.GetCommandState();
  state.currentObject = registry.GetHandle(DoorEntity());
  SetCommand(use, TItem::Key);
  EXPECT_EQ(Text(state), u"use key with door");
  SetCommand(look, TItem::Key);
  EXPECT_EQ(Text(state), u"look door") << "without a conjunction the item is left out";
  state.savedObject = registry.GetHandle(CurrentScene()->FindObjectEntity(window));
  EXPECT_EQ(Text(state), u"look window") << "the saved object is named";
  state.savedObject = TEntityHandle{};

  // The hook is a Lua function called with the cursor position and the finished text; what it
  // returns replaces the text. With the cursor at (12,34), p.x is 12 and "look door" becomes "look
  // door@12".
  ASSERT_TRUE(RunLuaString("function caption(p, t) return t .. '@' .. p.x end", "test"));
  state.actionTextHook = u"caption";
  control.SetCursorPosition(TPoint(12, 34));
  EXPECT_EQ(Text(state), u"look door@12");
  ASSERT_TRUE(RunLuaString("function caption() return {} end", "test"));
  EXPECT_EQ(Text(state), u"look door") << "a wrong result keeps the text";
  // A menu shows only what the hook makes of nothing.
  room.SetBool(F::SceneIsMenu, true);
  ASSERT_TRUE(RunLuaString("function caption(p, t) return '[' .. t .. ']' end", "test"));
  // In a menu the hook receives an empty text although look and the door are still set, hence the
  // brackets with nothing between them.
  EXPECT_EQ(Text(state), u"[]");
  state.actionTextHook.clear();
  state.currentObject = TEntityHandle{};
}

// Without a command the hit test looks at areas and not at pictures; with a command for characters
// it is the reverse. The same filter object is used throughout, so each call must overwrite the
// values of the one before.
TEST_F(TCommandStateTest, TheFilterOfTheHitTestFollowsTheCommand) {
  Show();
  TCommandState& state = *control.GetCommandState();
  TInteractionFilter filter;
  Game().ClearLink(F::GameActiveCommand, false);
  GetInteractionFilter(state, filter);
  EXPECT_TRUE(filter.testAreas);
  EXPECT_FALSE(filter.testPictures);
  use.SetInt(F::ButtonUse, kUseOnCharacters);
  SetCommand(use, TItem::None);
  GetInteractionFilter(state, filter);
  EXPECT_FALSE(filter.testAreas);
  EXPECT_TRUE(filter.testPictures);
  // The acting character is left out of the hit test so that he does not cover other targets,
  // until the command allows its use on the current character.
  EXPECT_EQ(filter.skipEntity, runtimeHero->GetEntity());
  use.SetBool(F::ButtonUseOnCurrentCharacter, true);
  GetInteractionFilter(state, filter);
  EXPECT_EQ(filter.skipEntity, kNoEntity);
}

}  // namespace

namespace {

// The whole way of a click with a real character: the click stores the
// command and sends the character off, the walk ends at the door, and the
// arrival runs the stored command once.
TEST_F(TCommandStateTest, AClickSendsTheCharacterAndItsArrivalRunsTheCommand) {
  Action(door, 6, use, TCorObjRef(), 4);
  // Enters the scene without Show, because a real THCharacter takes the place of the test
  // character. runtimeHero stays null here, so StandAtDoor cannot be used.
  EnterScene(room);
  hero.SetFloat(F::CharacterSize, 100.0f);
  TCorObjRef outfit = game.CreateObject(T::Outfits, hero, F::CharacterOutfits, false);
  outfit.SetInt(F::OutfitCharacterSpeed, 100);
  // The outfit with its speed has to be the current one before ApplyOutfit is called on the
  // walker.
  hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  auto* walker = new THCharacter(hero, room);
  // The character is handed to the control, and the test does not delete it.
  control.AddCharacter(walker);
  walker->ApplyOutfit();
  walker->SetScenePosition(room, TPoint(10, 10), 90);
  SetCommand(use, TItem::None);

  EXPECT_EQ(Interact(DoorEntity(), TInteractionKind::LeftClick), 0);
  ASSERT_TRUE(Walking());
  EXPECT_EQ(walker->GetState(), TCharacterState::Walking);
  int ran = 0;
  int runs = 0;
  // Stops at the first frame in which the marker is set. The limit of 400 updates of 50 each keeps
  // a walk that never arrives from hanging the test; it then fails at the check for 4.
  for (int frame = 0; frame < 400 && runs == 0; ++frame) {
    walker->Update(50);
    ExecuteRunningActions(0, false);
    RemoveFinishedActions();
    ran = marker.GetInt(F::ValueInt);
    runs += ran != 0;
  }
  EXPECT_EQ(ran, 4);
  EXPECT_EQ(walker->GetPosition(), TPoint(300, 200));
  EXPECT_EQ(walker->GetState(), TCharacterState::Standing);
  // The arrival empties the destination, which keeps the stored command from running again. The
  // ten further frames below confirm it with the marker.
  EXPECT_FALSE(Walking());
  // Nothing runs a second time.
  marker.SetInt(F::ValueInt, 0, kSetQuiet);
  for (int frame = 0; frame < 10; ++frame) {
    walker->Update(50);
    ExecuteRunningActions(0, false);
  }
  EXPECT_EQ(marker.GetInt(F::ValueInt), 0);
}

}  // namespace
