// The mouse dispatch and the click reaction: what game behaviours and Lua
// "mouseEvent" handlers receive, the game's mouse actions, the right click
// with a held item, walking to the clicked point or a walkable object, the
// interaction blocked by an animation, the modal text and dialog choices
// taking clicks, and the hover while the player may not interact.
#include <SDL.h>

#include <type_traits>

#include "InputTestSupport.h"
#include "entity/TEntityRegistry.h"
#include "entry/MainLoop.h"
#include "game/InputRouter.h"
#include "lua/api/SystemFlags.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/CommandState.h"
#include "scene/TCursorControl.h"
#include "support/ScopedHooks.h"

using namespace input_test;
namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Records the mouse records of behaviours as "<slot>:<name> <type> <button>
// <entity> <x>,<y>".
class TMouseNemra : public TInputNemra {
 public:
  // The fixture installs this object in place of the base fixture's nemra, so mouse records end up
  // in this object's log and tests have to read mouse.log.
  void CallBehaviourMouseEvent(const TScriptRef& behaviour, int slot, const TBehaviourMouseEvent& event) override {
    log.push_back(std::to_string(slot) + ":" + Name(behaviour) + " " + std::to_string(event.kind) + " " +
                  std::to_string(event.button) + " " + std::to_string(event.entity) + " " +
                  std::to_string(event.position.x) + "," + std::to_string(event.position.y));
  }
};

class MouseInputTest : public InputTest {
 protected:
  // Leaves every test with the hero as a built character standing in the shown hall and the engine
  // running. Without a shown scene or with a paused engine, walking clicks would have nothing to
  // act on.
  void SetUp() override {
    InputTest::SetUp();
    // The base set-up has installed its own runtime hooks by now, so these have to be installed
    // after it to take effect.
    m_mouseHooks = std::make_unique<TScopedHooks>(&InstallNemraRuntimeHooks, &mouse);
    ASSERT_TRUE(m_control->BuildCharacters());
    hero().SetLink(F::CharacterScene, game.hall, false);
    m_control->GetSceneControl()->SetSceneObject(game.hall);
    // The flag is a global that other code may have left set, and a paused engine ignores clicks
    // that would make the hero walk.
    g_pauseEngineUpdate = false;
  }
  // Undoes the set-up in reverse order: the entities and the mouse hooks go before the base
  // fixture is torn down. The entity registry is shared beyond one test, so entities left in it
  // would reach the next.
  void TearDown() override {
    for (uint32_t entity : m_entities) GetEntityRegistry().DestroyEntity(entity);
    m_mouseHooks.reset();
    InputTest::TearDown();
  }
  // Returns a reference by value, but it still names the hero's row, so setting a field on the
  // temporary changes the row itself.
  TCorObjRef hero() { return game.hero; }
  // Makes a new action without a key and links it to the given field of the game, for example the
  // left click action. Calling it again for the same field replaces the link.
  TCorObjRef GameLink(int field, const char* name) {
    const TCorObjRef action = game.AddAction(name, 0);
    game.Game().SetLink(field, action, false);
    return action;
  }
  // An entity showing the data object, made the object under the cursor.
  uint32_t HoverOver(const TCorObjRef& object) {
    // The entity carries a pointer to the data object, which is how the hover finds the row behind
    // it. It is remembered for destruction in TearDown.
    const uint32_t entity = GetEntityRegistry().CreateEntity();
    GetEntityRegistry().Emplace<TCorvantineObject*>(entity, object.Get());
    m_entities.push_back(entity);
    // The command state keeps a registry handle, not the plain entity number. A later mouse move
    // with interaction allowed determines the object anew and overwrites this one.
    m_control->GetCommandState()->currentObject = GetEntityRegistry().GetHandle(entity);
    return entity;
  }
  void Dispatch(TMouseKind kind, const TPoint& position = TPoint(100, 200)) {
    m_control->Input().MouseEventDispatch(kind, position);
  }

  // Declared before the hooks that point to it, so it is destroyed after them.
  TMouseNemra mouse;

 private:
  std::vector<uint32_t> m_entities;
  std::unique_ptr<TScopedHooks> m_mouseHooks;
};

// Behaviours receive every kind in the table, while the Lua handler receives just the kinds it was
// registered for.
TEST_F(MouseInputTest, GameBehavioursAndLuaHandlersSeeTheirKinds) {
  AttachGameBehaviour("game");
  Lua("seen = {} function onMouse(kind, p) seen[#seen + 1] = kind .. '@' .. p.x .. ',' .. p.y end");
  // The left button's release is listed twice on purpose, to show that a repeated kind does not
  // double the call.
  m_control->HandlerLists().AddMouseEventHandler(
      u"onMouse", {int(TMouseKind::LeftButtonUp), int(TMouseKind::WheelDown), int(TMouseKind::LeftButtonUp)});
  struct TCase {
    TMouseKind kind;
    TBehaviourEventType type;
    int button;
  };
  // Several kinds share an event type: a hold is reported as a release, and holding, the right
  // double click and touch moves fall back to MouseOut. Kinds without a button of their own, such
  // as moves and wheels, report the left button.
  const TCase cases[] = {{TMouseKind::Move, TBehaviourEventType::MouseMove, kMouseButtonLeft},
                         {TMouseKind::LeftButtonDoubleClick, TBehaviourEventType::MouseDouble, kMouseButtonLeft},
                         {TMouseKind::LeftButtonDown, TBehaviourEventType::MouseDown, kMouseButtonLeft},
                         {TMouseKind::LeftButtonUp, TBehaviourEventType::MouseUp, kMouseButtonLeft},
                         {TMouseKind::LeftButtonHold, TBehaviourEventType::MouseUp, kMouseButtonLeft},
                         {TMouseKind::LeftButtonHolding, TBehaviourEventType::MouseOut, kMouseButtonLeft},
                         {TMouseKind::RightButtonDoubleClick, TBehaviourEventType::MouseOut, kMouseButtonLeft},
                         {TMouseKind::RightButtonUp, TBehaviourEventType::MouseUp, kMouseButtonRight},
                         {TMouseKind::MiddleButtonDown, TBehaviourEventType::MouseDown, kMouseButtonMiddle},
                         {TMouseKind::WheelDown, TBehaviourEventType::WheelDown, kMouseButtonLeft},
                         {TMouseKind::TouchMove, TBehaviourEventType::MouseOut, kMouseButtonLeft}};
  for (const TCase& c : cases) {
    // The log is emptied in each round, so that the first record belongs to this kind.
    mouse.log.clear();
    Dispatch(c.kind, TPoint(3, 4));
    // The 0 is the entity, as no object lies under the cursor here.
    const std::string want = std::to_string(kGameBehaviourMouseEvent) + ":game " + std::to_string(int(c.type)) + " " +
                             std::to_string(c.button) + " 0 3,4";
    ASSERT_FALSE(mouse.log.empty()) << int(c.kind);
    // Just the first record is compared, so further records of the same dispatch would not fail
    // the test.
    EXPECT_EQ(mouse.log.front(), want) << "kind " << int(c.kind);
  }
  lua_State* L = GetLuaState();
  ASSERT_EQ(luaL_dostring(L, "return table.concat(seen, ' ')"), LUA_OK);
  // The two numbers are the kinds of the left release and the wheel down, in the order of the
  // table above; the other nine dispatches left no entry.
  EXPECT_STREQ(lua_tostring(L, -1), "4@3,4 13@3,4") << "once per dispatch, however often the kind is listed";
  lua_pop(L, 1);
}

// The crossings between the kinds are the named functions; a kind of one
// vocabulary is no argument for the other's entries.
TEST(MouseKinds, CrossOnlyThroughTheirFunctions) {
  // These checks are made by the compiler, so a function that starts to accept a foreign kind
  // breaks the build and not a test run. Plain int is refused too, because a scoped enumeration
  // has no implicit conversion from it.
  static_assert(std::is_invocable_v<decltype(CommandEventOfMouseKind), TMouseKind>);
  static_assert(!std::is_invocable_v<decltype(CommandEventOfMouseKind), TInteractionKind>);
  static_assert(!std::is_invocable_v<decltype(CommandEventOfMouseKind), int>);
  static_assert(std::is_invocable_v<decltype(MouseKindToInteraction), TMouseKind>);
  static_assert(!std::is_invocable_v<decltype(MouseKindToInteraction), TKeyKind>);
  static_assert(std::is_invocable_v<decltype(ExecuteActiveCommand), TCommandState&, TInteractionKind>);
  static_assert(!std::is_invocable_v<decltype(ExecuteActiveCommand), TCommandState&, TMouseKind>);
  // For a member function pointer the first argument is the object, here the router, and the
  // event's own arguments follow.
  static_assert(!std::is_invocable_v<decltype(&TInputRouter::MouseEventDispatch), TInputRouter&, TInteractionKind,
                                     const TPoint&>);
  static_assert(!std::is_invocable_v<decltype(&TInputRouter::KeyEventHandler), TInputRouter&, TMouseKind,
                                     const WString&, int, uint16_t, bool, int>);
  SUCCEED();
}

TEST(MouseKinds, CommandEvents) {
  EXPECT_EQ(CommandEventOfMouseKind(TMouseKind::LeftButtonDoubleClick), TInteractionKind::DoubleClick);
  EXPECT_EQ(CommandEventOfMouseKind(TMouseKind::LeftButtonHold), TInteractionKind::Hold);
  EXPECT_EQ(CommandEventOfMouseKind(TMouseKind::RightButtonUp), TInteractionKind::RightClick);
  EXPECT_EQ(CommandEventOfMouseKind(TMouseKind::MiddleButtonUp), TInteractionKind::MiddleClick);
  EXPECT_EQ(CommandEventOfMouseKind(TMouseKind::WheelUp), TInteractionKind::WheelUp);
  // Holding has no command event, so the conversion answers with the zero value.
  EXPECT_EQ(CommandEventOfMouseKind(TMouseKind::LeftButtonHolding), TInteractionKind{});
}

// Each kind starts the action linked to its own field. Links of earlier rounds stay in place,
// which also exercises the kinds next to each other.
TEST_F(MouseInputTest, ClicksStartTheGamesMouseActions) {
  struct TCase {
    TMouseKind kind;
    int field;
  };
  const TCase cases[] = {{TMouseKind::LeftButtonUp, F::GameLeftClickAction},
                         {TMouseKind::LeftButtonDoubleClick, F::GameLeftDblClickAction},
                         {TMouseKind::LeftButtonHold, F::GameLeftHoldAction},
                         {TMouseKind::RightButtonUp, F::GameRightClickAction},
                         {TMouseKind::MiddleButtonUp, F::GameMiddleClickAction},
                         {TMouseKind::WheelUp, F::GameMouseWheelUpAction},
                         {TMouseKind::WheelDown, F::GameMouseWheelDownAction},
                         {TMouseKind::LeftButtonHolding, F::GameLeftHoldingAction}};
  for (const TCase& c : cases) {
    const TCorObjRef action = GameLink(c.field, "mouse action");
    Dispatch(c.kind);
    EXPECT_TRUE(Runs(action)) << "kind " << int(c.kind);
    // The running actions are cleared so that each round starts with none left over from the one
    // before.
    ClearRunningActions();
  }
  // Pressing alone starts nothing.
  const TCorObjRef click = GameLink(F::GameLeftClickAction, "click");
  Dispatch(TMouseKind::LeftButtonDown);
  EXPECT_FALSE(Runs(click));
}

TEST_F(MouseInputTest, ARightClickWithAHeldItemDropsItInsteadOfStartingTheAction) {
  const TCorObjRef right = GameLink(F::GameRightClickAction, "right");
  const TCorObjRef item = game.Add(T::Objects, game.hall, F::SceneObjects, "Key");
  // The held item is recorded twice, in the game's row and in the cursor, and both are set here to
  // match the state during play.
  SetUsedItem(item, true);
  m_control->GetCursorControl()->SetHeldItem(item);
  // The first right click is used up by dropping the item: the game's used item is emptied and the
  // action does not start. The second finds nothing held and starts it.
  Dispatch(TMouseKind::RightButtonUp);
  EXPECT_FALSE(Runs(right));
  EXPECT_TRUE(game.Game().GetLink(F::GameUsedItem).IsEmpty());
  Dispatch(TMouseKind::RightButtonUp);
  EXPECT_TRUE(Runs(right)) << "nothing is held any more";
}

TEST_F(MouseInputTest, AClickOnEmptyGroundWalksOnlyInWalkMode1) {
  // The point (-1, -1) marks that no walk was ordered; any walk would replace it with the clicked
  // position.
  hero().SetPoint(F::CharacterDestination, TPoint(-1, -1));
  for (int mode : {0, 2}) {
    game.Game().SetInt(F::GameLeftClickBehaviour, mode);
    Dispatch(TMouseKind::LeftButtonUp, TPoint(300, 200));
    EXPECT_EQ(hero().GetPoint(F::CharacterDestination), TPoint(-1, -1)) << "mode " << mode;
  }
  game.Game().SetInt(F::GameLeftClickBehaviour, 1);
  // Mode 1 is already on here, so the kind of event is what prevents the walk.
  Dispatch(TMouseKind::WheelUp, TPoint(300, 200));
  EXPECT_EQ(hero().GetPoint(F::CharacterDestination), TPoint(-1, -1)) << "a wheel never walks";
  // The pause surrounds this one dispatch and is lifted before the check, so that a failure cannot
  // leave the global set for later steps. The same click without the pause walks below.
  g_pauseEngineUpdate = true;
  Dispatch(TMouseKind::LeftButtonUp, TPoint(300, 200));
  g_pauseEngineUpdate = false;
  EXPECT_EQ(hero().GetPoint(F::CharacterDestination), TPoint(-1, -1)) << "the engine is paused";
  Dispatch(TMouseKind::LeftButtonUp, TPoint(300, 200));
  // The clicked point becomes the destination unchanged.
  EXPECT_EQ(hero().GetPoint(F::CharacterDestination), TPoint(300, 200));
}

TEST_F(MouseInputTest, AWalkableObjectUnderTheStandardCommandWalksInAnyMode) {
  TCorObjRef interfaceRow = game.Add(T::Interfaces, game.Game(), F::GameInterfaces, "Verbs");
  const TCorObjRef walk = game.Add(T::Buttons, interfaceRow, F::InterfaceButtons, "Walk");
  // Walking onto the object depends on the active command being its interface's standard command,
  // so both links point to Walk.
  interfaceRow.SetLink(F::InterfaceStandardCommand, walk, false);
  game.Game().SetLink(F::GameActiveCommand, walk, false);
  TCorObjRef path = game.Add(T::Objects, game.hall, F::SceneObjects, "Path");
  // The object has to be marked walkable and lie under the cursor; with the click mode at 0, a
  // click on empty ground would not walk, as the test before shows.
  path.SetBool(F::ObjectIsWalkable, true);
  HoverOver(path);
  game.Game().SetInt(F::GameLeftClickBehaviour, 0);
  hero().SetPoint(F::CharacterDestination, TPoint(-1, -1));
  Dispatch(TMouseKind::LeftButtonUp, TPoint(50, 60));
  EXPECT_EQ(hero().GetPoint(F::CharacterDestination), TPoint(50, 60));
}

TEST_F(MouseInputTest, ACharacterAnimationBlocksClicksButNotBehaviours) {
  AttachGameBehaviour("game");
  const TCorObjRef click = GameLink(F::GameLeftClickAction, "click");
  // With setting 2 the hero's animation state keeps the click from starting the action, but the
  // behaviours are told before that decision and still have a record.
  game.Game().SetInt(F::GameDisableInteractionDuringAnim, 2);
  hero().SetInt(F::CharacterAnimState, 5);
  Dispatch(TMouseKind::LeftButtonUp);
  EXPECT_FALSE(Runs(click));
  EXPECT_FALSE(mouse.log.empty());
  // The animation state stays as it was, so the changed setting alone lets the second click
  // through.
  game.Game().SetInt(F::GameDisableInteractionDuringAnim, 1);
  Dispatch(TMouseKind::LeftButtonUp);
  EXPECT_TRUE(Runs(click)) << "mode 1 blocks only the character animation";
}

TEST_F(MouseInputTest, WithoutInteractionClicksOnlySkipTheModalTextAndMovesKeepTheObject) {
  // The tag splits the text into two parts, so two clicks are needed: the first turns to the
  // second part and the second one ends the text.
  const TCorObjRef text = MakeText("One<p>Two");
  m_control->Texts().ShowCharacterText(text, m_control->GetCurrentCharacter(), 0, TCorObjRef(), TPoint());
  ASSERT_FALSE(game.Game().GetLink(F::GameCurrentText).IsEmpty());
  const TCorObjRef click = GameLink(F::GameLeftClickAction, "click");
  const uint32_t door = HoverOver(game.door);
  // From here on the player may not interact. Clicks still move the text on, but they do not reach
  // the left click action.
  m_control->GetCursorControl()->SetInteractive(false);
  Dispatch(TMouseKind::Move, TPoint(7, 8));
  // The move does not look for a new object, so the door stays current although the cursor's
  // position is updated.
  EXPECT_EQ(CurrentObjectEntity(*m_control->GetCommandState()), door);
  EXPECT_EQ(m_control->Input().GetLastHoverPosition(), TPoint(7, 8)) << "the position is kept";
  Dispatch(TMouseKind::LeftButtonUp);
  EXPECT_FALSE(Runs(click));
  EXPECT_FALSE(game.Game().GetLink(F::GameCurrentText).IsEmpty()) << "the second part shows";
  Dispatch(TMouseKind::LeftButtonUp);
  // The text is gone when the game's link is empty, which is the state after the last part.
  EXPECT_TRUE(game.Game().GetLink(F::GameCurrentText).IsEmpty());
  // With interaction back, the same move at the same position determines the object again and
  // drops the door.
  m_control->GetCursorControl()->SetInteractive(true);
  Dispatch(TMouseKind::Move, TPoint(7, 8));
  EXPECT_EQ(CurrentObjectEntity(*m_control->GetCommandState()), kNoEntity) << "no scene: nothing is under the cursor";
}

}  // namespace
