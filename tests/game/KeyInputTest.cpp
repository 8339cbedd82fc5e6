// The key handler: what game behaviours and Lua "keyEvent" handlers receive
// for keys, text and controllers, a handler consuming the event, the
// cutscene skip on Escape's release, and the key actions' text and cutscene
// rules.
#include <SDL.h>

#include "InputTestSupport.h"
#include "entry/MainLoop.h"
#include "game/InputRouter.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/texts/TextsAndDialogs.h"

using namespace input_test;
namespace F = SchemaId;

namespace {

// Feeds key, text and controller events into the input router and checks who receives them and
// which key actions start. An event reaches the game's behaviours, recorded in nemra, and the Lua
// handler onKey, recorded in the Lua table calls; the handler's answer then decides whether key
// actions and the cutscene skip still see it. The Lua global consume controls that answer. Actions
// carrying this part are the ones the tests allow to run while a modal text is shown in a
// cutscene.
constexpr int kSkipTextPart = 107;

class KeyInputTest : public InputTest {
 protected:
  // The base set-up has to come first, because the Lua state and the control used here come from
  // it.
  void SetUp() override {
    InputTest::SetUp();
    // The global consume is not set here, and nil == true is false in Lua, so the handler lets
    // events pass until a test sets it to true.
    Lua("calls = {} function onKey(kind, text, code, mods, rep)\n"
        "  calls[#calls + 1] = kind .. ' ' .. text .. ' ' .. code .. ' ' .. mods .. ' ' .. tostring(rep)\n"
        "  return consume == true end");
    // The handler is registered by its global name, and the same name removes it again.
    m_control->HandlerLists().AddKeyEventHandler(u"onKey");
  }
  // The Lua handler's calls, one line each.
  std::vector<std::string> LuaCalls() {
    // The table stays on the Lua stack during the loop, with each element pushed above it and
    // popped again. The string is copied before the pop, since Lua guarantees the pointer just
    // while the value is on the stack.
    std::vector<std::string> lines;
    lua_State* L = GetLuaState();
    lua_getglobal(L, "calls");
    const int count = static_cast<int>(luaL_len(L, -1));
    for (int i = 1; i <= count; ++i) {
      lua_rawgeti(L, -1, i);
      lines.emplace_back(lua_tostring(L, -1));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return lines;
  }
  // The braces zero the whole event, so the button number is the one field that carries
  // information.
  static SDL_ControllerButtonEvent Button(Uint8 button) {
    SDL_ControllerButtonEvent event{};
    event.button = button;
    return event;
  }
};

TEST_F(KeyInputTest, KeysAndTextReachBehavioursAndLuaHandlers) {
  AttachGameBehaviour("game");
  // No text is passed for the two keys, so the texts A and Return in the expected lines are
  // derived from the key codes. Text input works the other way round: it brings its own text and
  // has key code 0.
  m_control->Input().KeyEventHandler(TKeyKind::KeyDown, WString(), SDLK_a, KMOD_LSHIFT, true, 0);
  m_control->Input().KeyEventHandler(TKeyKind::KeyUp, WString(), SDLK_RETURN, 0, false, 0);
  m_control->Input().KeyEventHandler(TKeyKind::KeyTextInput, u"\u00E4", 0, 0, false, 0);
  const std::string slot = std::to_string(kGameBehaviourKeyboardEvent);
  // Behaviours and Lua number the same event differently: a key press is 9 here and 1 for Lua, a
  // release 10 and 2, text input 19 and 3. The umlaut arrives as the two UTF-8 bytes C3 A4.
  EXPECT_EQ(nemra.log, (std::vector<std::string>{slot + ":game key 9 97 A 1", slot + ":game key 10 13 Return 0",
                                                 slot + ":game key 19 0 \xC3\xA4 0"}));
  EXPECT_EQ(LuaCalls(), (std::vector<std::string>{"1 A 97 1 true", "2 Return 13 0 false", "3 \xC3\xA4 0 0 false"}));
}

// Controller input travels through the key event path: the button becomes a key code starting at
// 1000001, and the device number takes the place of the modifiers. For behaviours the button
// number is recovered from the code.
TEST_F(KeyInputTest, ControllerButtonsAndAxesBecomeKeyEvents) {
  AttachGameBehaviour("game");
  m_control->Input().ControllerButtonDown(Button(0), 42);
  m_control->Input().ControllerButtonUp(Button(3), 42);
  ASSERT_EQ(nemra.controllerEvents.size(), 2u);
  EXPECT_EQ(nemra.controllerEvents[0].type, int32_t(TBehaviourEventType::ControllerDown));
  EXPECT_EQ(nemra.controllerEvents[0].button, 0);
  EXPECT_EQ(nemra.controllerEvents[0].device, 42);
  // The value is the key code divided by 100: button 0 has code 1000001, which gives 10000.01.
  EXPECT_FLOAT_EQ(nemra.controllerEvents[0].value, 10000.01f);
  EXPECT_EQ(nemra.controllerEvents[1].type, int32_t(TBehaviourEventType::ControllerUp));
  EXPECT_EQ(nemra.controllerEvents[1].button, 3);

  struct TAxisCase {
    int axis;
    int value;
    const char* line;
  };
  // Raw axis values are scaled to whole percentages: -32768 gives -100, 32767 gives 100, 16384
  // gives 50, and -1 is too small to count and gives 0.
  const TAxisCase cases[] = {{0, -32768, "6 LEFTX -100 7 false"},
                             {1, 32767, "6 LEFTY 100 7 false"},
                             {5, 16384, "6 TRIGGERRIGHT 50 7 false"},
                             {2, -1, "6 RIGHTX 0 7 false"}};
  for (const TAxisCase& c : cases) m_control->Input().ControllerAxisEvent(c.axis, c.value, 7);
  m_control->Input().ControllerAxisEvent(6, 1000, 7);  // no such axis: dropped
  m_control->Input().ControllerAxisEvent(-1, 1000, 7);
  // The text of a button is what SDL names its key code.
  std::vector<std::string> want = {std::string("4 ") + SDL_GetKeyName(1000001) + " 1000001 42 false",
                                   std::string("5 ") + SDL_GetKeyName(1000004) + " 1000004 42 false"};
  for (const TAxisCase& c : cases) want.push_back(c.line);
  EXPECT_EQ(LuaCalls(), want);
  // Two buttons and four valid axes make six; the two dropped axis events reached neither side.
  ASSERT_EQ(nemra.controllerEvents.size(), 6u);
  EXPECT_EQ(nemra.controllerEvents[2].type, int32_t(TBehaviourEventType::ControllerAxis));
  EXPECT_EQ(nemra.controllerEvents[2].axis, 0);
  // Behaviours get the percentage divided by 100, so -100 arrives as -1.0.
  EXPECT_FLOAT_EQ(nemra.controllerEvents[2].value, -1.0f);
  // Index 4 is the third axis case, after the two button events.
  EXPECT_EQ(nemra.controllerEvents[4].axis, 5);
}

TEST_F(KeyInputTest, BehavioursSeeEventsWithoutLuaHandlersAndAFailingOneEndsOnlyItself) {
  m_control->HandlerLists().RemoveKeyEventHandler(u"onKey");
  AttachGameBehaviour("first");
  AttachGameBehaviour("second");
  // The failure hits the behaviour called first, so its line is missing from the log while the
  // second one still gets the event.
  scripts.failNext = true;
  m_control->Input().ControllerButtonDown(Button(1), 3);
  const std::string slot = std::to_string(kGameBehaviourControllerEvent);
  EXPECT_EQ(nemra.log, std::vector<std::string>{slot + ":second controller 11"});
}

TEST_F(KeyInputTest, ControllerConnectionsReachBehaviours) {
  AttachGameBehaviour("game");
  // As with buttons, the device number 5 is passed where a key event has its modifiers.
  m_control->Input().KeyEventHandler(TKeyKind::ControllerConnected, WString(), 0, 5, false, 0);
  m_control->Input().KeyEventHandler(TKeyKind::ControllerDisconnected, WString(), 0, 5, false, 0);
  m_control->Input().KeyEventHandler(TKeyKind::ControllerRemapped, WString(), 0, 5, false, 0);
  ASSERT_EQ(nemra.controllerEvents.size(), 3u);
  EXPECT_EQ(nemra.controllerEvents[0].type, int32_t(TBehaviourEventType::ControllerConnected));
  EXPECT_EQ(nemra.controllerEvents[0].device, 5);
  EXPECT_EQ(nemra.controllerEvents[1].type, int32_t(TBehaviourEventType::ControllerDisconnected));
  EXPECT_EQ(nemra.controllerEvents[2].type, int32_t(TBehaviourEventType::ControllerDown));
  // A remapped controller arrives as a button press with key code 0, so the same conversion gives
  // 0 - 1000001 = -1000001 as the button and 0 / 100 = 0 as the value.
  EXPECT_EQ(nemra.controllerEvents[2].button, -1000001);
  EXPECT_FLOAT_EQ(nemra.controllerEvents[2].value, 0.0f);
}

TEST_F(KeyInputTest, ALuaHandlerReturningTrueConsumesTheEvent) {
  const TCorObjRef action = game.AddAction("k", 'k');
  // The key actions are built after the action has been added, so that its key is known when the
  // event arrives.
  m_control->BuildKeyActions();
  Lua("consume = true");
  m_control->Input().KeyEventHandler(TKeyKind::KeyDown, WString(), 'k', 0, false, 0);
  EXPECT_FALSE(Runs(action));
  Lua("consume = false");
  m_control->Input().KeyEventHandler(TKeyKind::KeyDown, WString(), 'k', 0, false, 0);
  EXPECT_TRUE(Runs(action));
}

TEST_F(KeyInputTest, EscapeReleasedSkipsTheCutscene) {
  const TCorObjRef cutscene = game.AddAction("cutscene", 0);
  // The link alone marks a running cutscene, and a skip is visible as this link being emptied.
  game.Game().SetLink(F::GameCutsceneAction, cutscene, false);
  m_control->Input().KeyEventHandler(TKeyKind::KeyDown, WString(), SDLK_ESCAPE, 0, false, 0);
  EXPECT_FALSE(game.Game().GetLink(F::GameCutsceneAction).IsEmpty()) << "pressing alone skips nothing";
  Lua("consume = true");
  m_control->Input().KeyEventHandler(TKeyKind::KeyUp, WString(), SDLK_ESCAPE, 0, false, 0);
  EXPECT_FALSE(game.Game().GetLink(F::GameCutsceneAction).IsEmpty()) << "the handler took the release";
  Lua("consume = false");
  // Through the main loop's event handling, as the player presses it.
  SDL_Event release{};
  release.type = SDL_KEYUP;
  release.key.keysym.sym = SDLK_ESCAPE;
  HandleMainLoopEvent(release);
  EXPECT_TRUE(game.Game().GetLink(F::GameCutsceneAction).IsEmpty());
}

TEST_F(KeyInputTest, KeyActionsDuringACutsceneOrAHiddenCursorNeedATextToSkip) {
  const TCorObjRef skip = game.AddAction("skip", 'q', {kSkipTextPart});
  const TCorObjRef plain = game.AddAction("plain", 'p');
  m_control->BuildKeyActions();
  // The hidden cursor alone is enough to hold key actions back; no cutscene is set in this test.
  // The skip setting is on, so the missing text is what stops the skip action.
  game.Game().SetBool(F::GameHideCursor, true);
  game.Game().SetBool(F::GameAlwaysAllowSkipText, true);
  m_control->Input().KeyEventHandler(TKeyKind::KeyDown, WString(), 'p', 0, false, 0);
  m_control->Input().KeyEventHandler(TKeyKind::KeyDown, WString(), 'q', 0, false, 0);
  EXPECT_FALSE(Runs(plain));
  EXPECT_FALSE(Runs(skip)) << "no modal text is shown";
  game.Game().SetBool(F::GameHideCursor, false);
  m_control->Input().KeyEventHandler(TKeyKind::KeyDown, WString(), 'p', 0, false, 0);
  // The action is bound to the press of its key, so a release does not start it even with the
  // cursor visible again.
  m_control->Input().KeyEventHandler(TKeyKind::KeyUp, WString(), 'q', 0, false, 0);  // another kind
  EXPECT_TRUE(Runs(plain));
  EXPECT_FALSE(Runs(skip));
}

}  // namespace

namespace {

TEST_F(KeyInputTest, AModalTextHoldsBackPlainKeyActionsAndLetsTheSkipKeyRunInACutscene) {
  const TCorObjRef skip = game.AddAction("skip", 'q', {kSkipTextPart});
  const TCorObjRef plain = game.AddAction("plain", 'p');
  m_control->BuildKeyActions();
  m_control->Texts().ShowCharacterText(MakeText("Hello"), nullptr, 0, TCorObjRef(), TPoint());
  // The checks below mean something only if the text is modal, hence the assertion.
  ASSERT_NE(m_control->Texts().GetModalText(), nullptr);
  m_control->Input().KeyEventHandler(TKeyKind::KeyDown, WString(), 'p', 0, false, 0);
  EXPECT_FALSE(Runs(plain));
  const TCorObjRef cutscene = game.AddAction("cutscene", 0);
  game.Game().SetLink(F::GameCutsceneAction, cutscene, false);
  m_control->Input().KeyEventHandler(TKeyKind::KeyDown, WString(), 'q', 0, false, 0);
  EXPECT_FALSE(Runs(skip)) << "GameAlwaysAllowSkipText is off";
  // This setting is the one thing that changes between the two presses of q, so it decides whether
  // the skip action may run in the cutscene.
  game.Game().SetBool(F::GameAlwaysAllowSkipText, true);
  m_control->Input().KeyEventHandler(TKeyKind::KeyDown, WString(), 'q', 0, false, 0);
  EXPECT_TRUE(Runs(skip));
}

}  // namespace
