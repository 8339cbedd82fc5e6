// The event and hook commands: the SDL events createEvent queues (read back
// whole from SDL's queue), the game controller's axis moves, a refused push,
// and the handler lists and hook names the registrations fill.
#include "commands/EventCommands.h"

#include <SDL.h>

#include <climits>
#include <cstring>
#include <vector>

#include "CommandTestSupport.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/ScriptHookNames.h"
#include "runtime/TGameController.h"

using namespace command_test;

namespace {

// Holds SDL's event subsystem for one test and puts shared state back. The eight names reset in
// the destructor are set through free functions and do not live in gameControl, so without the
// reset a handler registered in one test would still be set in the next.
class EventCommandsTest : public TCommandTest {
 protected:
  EventCommandsTest() {
    // The result is kept and not asserted here, because a fatal gtest assertion cannot be used in
    // a constructor; SetUp checks it.
    m_events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    // SDL has one queue for the whole process. Anything left in it would be counted by
    // ExpectOneEvent.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  ~EventCommandsTest() override {
    // SDL counts the starts of a subsystem, so a quit without a successful start would take away a
    // reference held elsewhere.
    if (m_events) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    for (auto setter : {SetAnimationStartedHandler, SetAnimationStoppedHandler, SetTextStartedHandler,
                        SetTextStoppedHandler, SetTextPositionHook, SetTextRenderHook, SetTextTextHook,
                        SetCharacterDirectionHook}) {
      setter(WString());
    }
  }
  // A fatal failure in SetUp keeps the test body from running, so no test works on a queue that
  // never started.
  void SetUp() override { ASSERT_TRUE(m_events) << SDL_GetError(); }

  // Every queued event, taken from the queue, but for the audio device's
  // own: the sound manager opens the device on its thread, and SDL queues
  // SDL_AUDIODEVICEADDED whenever that happens to be.
  std::vector<SDL_Event> TakeEvents() {
    // One call takes at most 64 events; more than that would stay queued for the next call. The
    // tests here read after each command, so they stay far below it.
    std::vector<SDL_Event> events(64);
    // SDL_GETEVENT removes what it returns, and SDL_PeepEvents does not pump the system for new
    // input. It returns a negative number on error, which becomes an empty list below.
    const int n = SDL_PeepEvents(events.data(), int(events.size()), SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    events.resize(size_t(n < 0 ? 0 : n));
    std::erase_if(events, [](const SDL_Event& event) {
      return event.type == SDL_AUDIODEVICEADDED || event.type == SDL_AUDIODEVICEREMOVED;
    });
    return events;
  }
  // An event of the type with every byte zero.
  static SDL_Event Zeroed(uint32_t type) {
    SDL_Event event;
    // The comparison with memcmp reads padding and the bytes past the union member in use, so all
    // of them must be zero, not just the named fields.
    std::memset(&event, 0, sizeof(event));
    event.type = type;
    return event;
  }
  // The one queued event equals want in every byte but the time stamp.
  void ExpectOneEvent(const SDL_Event& want) {
    const std::vector<SDL_Event> events = TakeEvents();
    // The assertion leaves only this helper, not the calling test; it protects the access to
    // events[0].
    ASSERT_EQ(events.size(), 1u);
    SDL_Event got = events[0];
    // SDL_PushEvent stamps the event with the current time, while want keeps 0 there.
    got.common.timestamp = 0;
    // Comparing the whole union also catches a field the command should have left alone, such as a
    // stray position in a button event.
    EXPECT_EQ(std::memcmp(&got, &want, sizeof(SDL_Event)), 0) << "type 0x" << std::hex << got.type;
  }
  bool Result(const std::string& call) {
    // An empty stack makes index -1 the call's own result, whatever earlier chunks left behind.
    lua_settop(L, 0);
    // EXPECT and not ASSERT, since a fatal assertion needs a function returning void.
    EXPECT_EQ(luaL_dostring(L, ("return " + call).c_str()), LUA_OK) << lua_tostring(L, -1);
    const bool value = lua_toboolean(L, -1) != 0;
    lua_settop(L, 0);
    return value;
  }
  TGameController& Controller() { return *gameControl.GetGameController(); }

 private:
  bool m_events = false;
};

TEST_F(EventCommandsTest, MouseButtonsAndWheel) {
  const struct {
    const char* name;
    uint32_t type;
    uint8_t button;
  } buttons[] = {
      {"eEvtMouseLeftButtonDown", SDL_MOUSEBUTTONDOWN, 1},   {"eEvtMouseLeftButtonUp", SDL_MOUSEBUTTONUP, 1},
      {"eEvtMouseMiddleButtonDown", SDL_MOUSEBUTTONDOWN, 2}, {"eEvtMouseMiddleButtonUp", SDL_MOUSEBUTTONUP, 2},
      {"eEvtMouseRightButtonDown", SDL_MOUSEBUTTONDOWN, 3},  {"eEvtMouseRightButtonUp", SDL_MOUSEBUTTONUP, 3},
  };
  // Each round takes its event out again, so the next one starts with an empty queue.
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.name);
    EXPECT_TRUE(Result(std::string("createEvent('") + b.name + "')"));
    SDL_Event want = Zeroed(b.type);
    want.button.button = b.button;
    // Position, state and mouse id are expected to be 0 even for a button down, so only the type
    // tells down from up.
    want.button.clicks = 1;
    ExpectOneEvent(want);
  }
  // Pins the numbers behind the names: the comparisons above use the same constants on both sides
  // and would not notice a changed value.
  EXPECT_EQ(SDL_MOUSEBUTTONDOWN, 0x401u);
  EXPECT_EQ(SDL_MOUSEBUTTONUP, 0x402u);

  EXPECT_TRUE(Result("createEvent('eEvtMouseWheelUp')"));
  SDL_Event up = Zeroed(SDL_MOUSEWHEEL);
  up.wheel.y = 1;
  ExpectOneEvent(up);
  EXPECT_TRUE(Result("createEvent('eEvtMouseWheelDown')"));
  SDL_Event down = Zeroed(SDL_MOUSEWHEEL);
  // The direction of the wheel is carried by the sign of y alone; both cases have the same type
  // and x = 0.
  down.wheel.y = -1;
  ExpectOneEvent(down);
  EXPECT_EQ(SDL_MOUSEWHEEL, 0x403u);
}

TEST_F(EventCommandsTest, KeysAndControllerEvents) {
  // Keys: the threshold argument is the key code, the acceleration the
  // modifiers (16 bits).
  EXPECT_TRUE(Result("createEvent('eEvtKeyDown', {x=0, y=0}, 27)"));
  // With the fourth argument left out the modifiers are 0. The scan code stays 0 as well, so only
  // sym identifies the key.
  SDL_Event escape = Zeroed(SDL_KEYDOWN);
  escape.key.keysym.sym = 27;
  ExpectOneEvent(escape);
  EXPECT_TRUE(Result("createEvent('eEvtKeyUp', {x=0, y=0}, 97, 0x12345)"));
  SDL_Event a = Zeroed(SDL_KEYUP);
  a.key.keysym.sym = 97;
  // The modifier field has 16 bits: 0x12345 loses its top digit and becomes 0x2345.
  a.key.keysym.mod = 0x2345;
  ExpectOneEvent(a);
  EXPECT_EQ(SDL_KEYDOWN, 0x300u);
  EXPECT_EQ(SDL_KEYUP, 0x301u);

  // Controller buttons: the button (8 bits) and the joystick.
  EXPECT_TRUE(Result("createEvent('eEvtControllerKeyDown', {x=0, y=0}, 0x101, 3)"));
  SDL_Event button = Zeroed(SDL_CONTROLLERBUTTONDOWN);
  button.cbutton.which = 3;
  // The button field has 8 bits: 0x101 is 257, and 257 - 256 leaves 1. The joystick id 3 arrives
  // unchanged.
  button.cbutton.button = 1;
  ExpectOneEvent(button);
  EXPECT_TRUE(Result("createEvent('eEvtControllerKeyUp', {x=0, y=0}, 4, 0)"));
  SDL_Event release = Zeroed(SDL_CONTROLLERBUTTONUP);
  release.cbutton.button = 4;
  ExpectOneEvent(release);

  // An axis: its value is the low 16 bits of the position's x.
  EXPECT_TRUE(Result("createEvent('eEvtControllerAxis', {x=-32768, y=0}, 2, 0)"));
  SDL_Event axis = Zeroed(SDL_CONTROLLERAXISMOTION);
  axis.caxis.axis = 2;
  axis.caxis.value = -32768;
  ExpectOneEvent(axis);
  EXPECT_TRUE(Result("createEvent('eEvtControllerAxis', {x=0x18000, y=0}, 1, 5)"));
  SDL_Event wrapped = Zeroed(SDL_CONTROLLERAXISMOTION);
  wrapped.caxis.which = 5;
  wrapped.caxis.axis = 1;
  // 0x18000 cut to 16 bits is 0x8000, which reads as -32768 in the signed field; the value wraps
  // and is not held at 32767.
  wrapped.caxis.value = -32768;
  ExpectOneEvent(wrapped);
  EXPECT_EQ(SDL_CONTROLLERAXISMOTION, 0x650u);
}

TEST_F(EventCommandsTest, AxisMovesSetTheController) {
  EXPECT_TRUE(Result("createEvent('eEvtControllerAxisMouseMove', {x=100, y=-5}, 19, 9)"));
  // A component larger in size than the threshold is divided by threshold minus acceleration: 100
  // / (19 - 9) = 10.
  EXPECT_EQ(Controller().GetMouseSpeed(), TPoint(10, 0));  // |-5| is not above 19
  // This event name changes the controller directly and answers true without queuing anything in
  // SDL.
  EXPECT_TRUE(TakeEvents().empty());
  EXPECT_TRUE(Result("createEvent('eEvtControllerAxisMouseMove', {x=-95, y=60}, 19, 9)"));
  // -95 / 10 is -9.5 and 60 / 10 is 6; rounding down would have given -10 for x.
  EXPECT_EQ(Controller().GetMouseSpeed(), TPoint(-9, 6));  // toward zero
  // A threshold equal to the acceleration divides by nothing: speed 0.
  EXPECT_TRUE(Result("createEvent('eEvtControllerAxisMouseMove', {x=100, y=100}, 9, 9)"));
  EXPECT_EQ(Controller().GetMouseSpeed(), TPoint(0, 0));
  // The extreme quotient is held at the int range.
  EXPECT_TRUE(Result("createEvent('eEvtControllerAxisMouseMove', {x=-2147483648, y=0}, -5, -4)"));
  // The divisor is -5 - (-4) = -1, so the quotient is 2147483648, one more than an int32_t can
  // hold.
  EXPECT_EQ(Controller().GetMouseSpeed().x, INT32_MAX);

  EXPECT_TRUE(Result("createEvent('eEvtControllerAxisCharacterMove', {x=40, y=10}, 25)"));
  // Walk values are not scaled: 40 passes the threshold 25 and is kept as it is, 10 does not and
  // becomes 0.
  EXPECT_EQ(Controller().GetWalkValues(), TPoint(40, 0));
  EXPECT_FALSE(Controller().IsWalkStopRequested());
  // The stick back in the middle: the horizontal walk stops.
  EXPECT_TRUE(Result("createEvent('eEvtControllerAxisCharacterMove', {x=3, y=-2}, 25)"));
  EXPECT_EQ(Controller().GetWalkValues(), TPoint(0, 0));
  EXPECT_TRUE(Controller().IsWalkStopRequested());
  // Lowers the request from the step above, so the flag read at the end can only come from the two
  // moves that follow.
  Controller().ClearWalkStop();
  // Moving on diagonally and then only vertically raises no stop.
  EXPECT_TRUE(Result("createEvent('eEvtControllerAxisCharacterMove', {x=30, y=30}, 25)"));
  EXPECT_TRUE(Result("createEvent('eEvtControllerAxisCharacterMove', {x=0, y=30}, 25)"));
  EXPECT_EQ(Controller().GetWalkValues(), TPoint(0, 30));
  // x fell from 30 to 0 as in the stopping case, but y is still 30, so the character keeps
  // walking.
  EXPECT_FALSE(Controller().IsWalkStopRequested());
}

TEST_F(EventCommandsTest, UnknownEventNames) {
  // Names are matched with their case. eEvtMouseMove is a code a mouse handler can register for,
  // yet createEvent does not accept it.
  for (const char* name : {"eevtmouseleftbuttondown", "eEvtMouseMove", ""}) {
    SCOPED_TRACE(name);
    TLogCapture log;
    // The Lua error names only the command; the reason goes to the log, so both are checked.
    ExpectError(std::string("createEvent('") + name + "')", "test:1: Failed to execute command createEvent");
    EXPECT_TRUE(log.Contains(std::string("Unsupported event '") + name + "'.")) << log.Text();
  }
  EXPECT_TRUE(TakeEvents().empty());
  // Called directly with a code outside the known ones, the function answers false and throws
  // nothing into Lua.
  EXPECT_FALSE(PushSyntheticEvent(15, TPoint(), 0, 0));
  EXPECT_FALSE(PushSyntheticEvent(-1, TPoint(), 0, 0));
}

TEST_F(EventCommandsTest, ARefusedPushIsFalse) {
  // A full queue refuses the next event.
  SDL_Event filler = Zeroed(SDL_USEREVENT);
  // SDL copies the event, so one filler serves for all pushes. The loop ends at the first push
  // that does not return 1, which is how the full queue shows.
  while (SDL_PushEvent(&filler) == 1) {
  }
  TLogCapture log;
  // Unlike an unknown name, a refused push is no Lua error: the script goes on with false.
  EXPECT_FALSE(Result("createEvent('eEvtMouseLeftButtonDown')"));
  EXPECT_TRUE(log.Contains("Event can't be pushed: ")) << log.Text();
  // Leaves no fillers behind for whatever reads the shared queue next.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(EventCommandsTest, HandlerLists) {
  Expect("registerEventHandler('mainLoop', 'f') registerEventHandler('mainLoop', 'f') "
         "registerEventHandler('mainLoop', 'g')");
  // The repeated 'f' is dropped and the order of registration is kept.
  EXPECT_EQ(gameControl.HandlerLists().GetMainLoopHandlers(), (std::vector<std::string>{"f", "g"}));
  Expect("unregisterEventHandler('mainLoop', 'f') unregisterEventHandler('mainLoop', 'nothing')");
  // Removing a name that was not registered is no error; Expect would have failed on one.
  EXPECT_EQ(gameControl.HandlerLists().GetMainLoopHandlers(), (std::vector<std::string>{"g"}));

  // Mouse handlers keep the codes of their first registration; all 18
  // codes when none are given.
  Expect("registerEventHandler('mouseEvent', 'f', {eEvtMouseWheelUp})");
  Expect("registerEventHandler('mouseEvent', 'f', {eEvtMouseMove, eEvtMouseLeftButtonDown})");
  Expect("registerEventHandler('mouseEvent', 'all')");
  const auto& mouse = gameControl.HandlerLists().GetMouseEventHandlers();
  ASSERT_EQ(mouse.size(), 2u);
  EXPECT_EQ(mouse[0].name, u"f");
  // The second registration of 'f' neither adds an entry nor changes the codes: 12 is
  // eEvtMouseWheelUp from the first.
  EXPECT_EQ(mouse[0].codes, (std::vector<int32_t>{12}));
  std::vector<int32_t> all;
  for (int32_t code = 1; code <= 18; ++code) all.push_back(code);
  EXPECT_EQ(mouse[1].codes, all);
  Expect("unregisterEventHandler('mouseEvent', 'f')");
  ASSERT_EQ(gameControl.HandlerLists().GetMouseEventHandlers().size(), 1u);
  EXPECT_EQ(gameControl.HandlerLists().GetMouseEventHandlers()[0].name, u"all");

  Expect("registerEventHandler('keyEvent', 'k') registerEventHandler('engineEvent', 'e') "
         "registerEventHandler('actionArea', 'a') registerEventHandler('keyEvent', 'k')");
  // 'k' was registered twice, with other lists filled in between, and is still held once.
  EXPECT_EQ(gameControl.HandlerLists().GetKeyEventHandlers(), (std::vector<WString>{u"k"}));
  EXPECT_EQ(gameControl.HandlerLists().GetEngineEventHandlers(), (std::vector<std::string>{"e"}));
  EXPECT_EQ(gameControl.HandlerLists().GetActionAreaHandlers(), (std::vector<std::string>{"a"}));
  Expect("unregisterEventHandler('keyEvent', 'k') unregisterEventHandler('engineEvent', 'e') "
         "unregisterEventHandler('actionArea', 'a')");
  EXPECT_TRUE(gameControl.HandlerLists().GetKeyEventHandlers().empty());
  EXPECT_TRUE(gameControl.HandlerLists().GetEngineEventHandlers().empty());
  EXPECT_TRUE(gameControl.HandlerLists().GetActionAreaHandlers().empty());
}

TEST_F(EventCommandsTest, SingleHandlersAndHooks) {
  Expect("registerEventHandler('animationStarted', 'a1') registerEventHandler('animationStopped', 'a2') "
         "registerEventHandler('textStarted', 't1') registerEventHandler('textStopped', 't2')");
  EXPECT_EQ(GetAnimationStartedHandler(), u"a1");
  EXPECT_EQ(GetAnimationStoppedHandler(), u"a2");
  EXPECT_EQ(GetTextStartedHandler(), u"t1");
  EXPECT_EQ(GetTextStoppedHandler(), u"t2");
  // A second registration replaces the name; an empty one clears it.
  Expect("registerEventHandler('textStarted', 'other') registerEventHandler('animationStarted', '')");
  EXPECT_EQ(GetTextStartedHandler(), u"other");
  // Registering the empty name is the way to clear such a handler; unregisterEventHandler refuses
  // these events, as RegistrationFailures shows.
  EXPECT_EQ(GetAnimationStartedHandler(), u"");

  Expect("registerHookFunction('setTextPosition', 'p') registerHookFunction('getActionText', 'at') "
         "registerHookFunction('getCharacterAnimationIndex', 'dir') registerHookFunction('textRender', 'r') "
         "registerHookFunction('textText', 'tt')");
  EXPECT_EQ(GetTextPositionHook(), u"p");
  // This name lives in the command state of gameControl and goes away with it, so the fixture's
  // destructor has no setter for it.
  EXPECT_EQ(gameControl.GetCommandState()->actionTextHook, u"at");
  // The script's name for this hook, getCharacterAnimationIndex, differs from the one in the
  // getter.
  EXPECT_EQ(GetCharacterDirectionHook(), u"dir");
  EXPECT_EQ(GetTextRenderHook(), u"r");
  EXPECT_EQ(GetTextTextHook(), u"tt");
}

TEST_F(EventCommandsTest, RegistrationFailures) {
  const struct {
    const char* code;
    const char* command;
    const char* warning;
  } cases[] = {
      {"registerEventHandler('mainLoop', 'f', {1})", "registerEventHandler",
       "The parameter \"eventFlags\" cannot be specified for the event 'mainLoop'."},
      {"registerEventHandler('MainLoop', 'f')", "registerEventHandler", "Unsupported event 'MainLoop'."},
      {"unregisterEventHandler('textStarted', 'f')", "unregisterEventHandler", "Unsupported event 'textStarted'."},
      {"registerHookFunction('getWalkAnimationIndex', 'f')", "registerHookFunction",
       "Unsupported hook 'getWalkAnimationIndex'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // A new capture for each row, so a warning from an earlier row cannot satisfy the check.
    TLogCapture log;
    ExpectError(c.code, std::string("test:1: Failed to execute command ") + c.command);
    EXPECT_TRUE(log.Contains(c.warning)) << log.Text();
  }
  // The first row names a valid event and handler, but its flags are refused before 'f' gets into
  // the list.
  EXPECT_TRUE(gameControl.HandlerLists().GetMainLoopHandlers().empty());
  EXPECT_TRUE(GetCharacterDirectionHook().empty());
}

}  // namespace
