// The per-frame update: the frame time and its stall rule (and the first
// frame of each game control), the held update,
// what pauseEngineUpdate leaves out, the order of the steps, the Lua
// main-loop handlers as the list changes, the store step, the screen shake
// and the signals that run a frame.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <climits>

#include "FrameTestSupport.h"
#include "GameControlTestSupport.h"
#include "TestGame.h"
#include "data/hooks/LuaState.h"
#include "lua/api/SystemFlags.h"
#include "platforms/TGameClientSDK.h"
#include "runtime/RunningActions.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/Tweens.h"

using namespace frame_test;
namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Where Lua's record() and the store fakes below write. SetUp points it at nemra.log, which the
// script recorder fills too, so Lua handlers, script calls and store calls land in one list and a
// test can compare their order. TearDown sets it back to null before the fixture's log goes.
std::vector<std::string>* g_record = nullptr;

// Lua: record(text) appends to the test's log.
int LuaRecord(lua_State* L) {
  if (g_record != nullptr) g_record->push_back(luaL_checkstring(L, 1));
  return 0;
}
// Lua: dropMainLoop(name) takes the handler out of the game control's list.
int LuaDropMainLoop(lua_State* L) {
  if (g_gameControl != nullptr) g_gameControl->HandlerLists().RemoveMainLoopHandler(luaL_checkstring(L, 1));
  return 0;
}

// The behaviours' fixed updates (slot 3) come with the physics steps, as
// many as the frame time holds.
std::vector<std::string> WithoutFixedUpdates(std::vector<std::string> log) {
  // rfind with start position 0 can match at the very beginning only, so this is a starts-with
  // test: "3:game" goes, "4:game" and "value:scriptTween=0.010000" stay. Without it the expected
  // lists would depend on how many physics steps a frame holds.
  std::erase_if(log, [](const std::string& line) { return line.rfind("3:", 0) == 0; });
  return log;
}

// Runs frames of the game control on a clock the test moves by hand. Lua, the script recorder and
// the store fakes share one log, and a tween on one integer field shows how many milliseconds the
// world has advanced.
class FrameUpdateTest : public GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    // The registry is a member of this fixture, so the control just borrows it. TearDown sets it
    // to null before the base class takes the control's registry and destroys it.
    m_control->SetGameRegistry(&game.registry);
    InitLuaState(&game.registry, m_temp.Path("config"), m_temp.Path(""));
    lua_State* L = GetLuaState();
    lua_register(L, "record", LuaRecord);
    lua_register(L, "dropMainLoop", LuaDropMainLoop);
    g_record = &nemra.log;
    value = game.registry.CreateObject(T::Values, TCorObjRef(), -1, true);
    g_pauseEngineUpdate = false;
    g_pauseMainLoops = false;
    Frame(0);  // the update's own clock starts here
    nemra.log.clear();
  }
  void TearDown() override {
    g_record = nullptr;
    g_pauseEngineUpdate = false;
    g_pauseMainLoops = false;
    ClearRunningActions();
    m_control->SetGameRegistry(nullptr);
    GameControlTest::TearDown();
  }
  void Frame(int milliseconds) {
    time.Advance(static_cast<uint64_t>(milliseconds));
    m_control->MainLoop();
  }
  // ASSERT_EQ returns from this helper alone: a script that fails marks the test as failed, but
  // the test goes on.
  void Lua(const std::string& code) { ASSERT_EQ(luaL_dostring(GetLuaState(), code.c_str()), LUA_OK); }
  // ValueInt of the value row eased from 0 to 65536 over 65536 ms (exact in
  // binary): the value is the time the tween has run.
  void StartClockTween() {
    value.SetInt(F::ValueInt, 0);
    TFieldTween tween;
    tween.x = TTween(0, 65536, 65536, &Easing::LinearInOut);
    tween.target = value;
    tween.fieldId = F::ValueInt;
    m_control->Tweens().AddObjectTween(tween);
  }
  int TweenedTime() const { return value.GetInt(F::ValueInt); }

  TScopedClock time;
  TRecordingNemra nemra;
  TTestGame game;
  TCorObjRef value;
};

// A stall is replaced, not clamped, so a gap of 300 ms moves the game less than one of 299. The
// tween adds up 299, then 299 + 50 = 349, 349 + 50 = 399 and 399 + 16 = 415; the last step shows
// that a stall leaves nothing behind for the next frame.
TEST_F(FrameUpdateTest, AGapOf300MsOrMoreCountsAs50) {
  StartClockTween();
  Frame(299);
  EXPECT_EQ(TweenedTime(), 299);
  Frame(300);
  EXPECT_EQ(TweenedTime(), 349);
  Frame(5000);
  EXPECT_EQ(TweenedTime(), 399);
  Frame(16);
  EXPECT_EQ(TweenedTime(), 415);
}

// The previous frame's time belongs to its game control: the first frame of
// a game control made after another one (tests, benchmarks) is 0 ms, as the
// first one's was, not the time since the other one's last frame.
TEST_F(FrameUpdateTest, TheFirstFrameOfASecondGameControlIsZeroMs) {
  Frame(16);
  // 200 ms is below the stall limit, so a previous time kept from the old control would show up as
  // 200 in the tween instead of being hidden by the 50 ms rule.
  time.Advance(200);
  // The borrowed registry is taken away before DeleteControl, which destroys the registry the
  // control holds; the fixture's game and its value row have to survive into the second control.
  m_control->SetGameRegistry(nullptr);
  DeleteControl();
  m_control = std::make_unique<TGameControl>();
  m_control->SetGameRegistry(&game.registry);
  StartClockTween();
  Frame(0);
  EXPECT_EQ(TweenedTime(), 0);
  Frame(16);
  EXPECT_EQ(TweenedTime(), 16);
}

TEST_F(FrameUpdateTest, AHeldUpdateKeepsEventsQueuedAndAdvancesNothing) {
  Lua("function onEvent(name, data) record('event ' .. name .. ' ' .. data) end");
  m_control->HandlerLists().AddEngineEventHandler(u"onEvent");
  StartClockTween();
  PushEngineEvent("Held", "1");
  m_control->HoldUpdateUntilPainted();
  Frame(20);
  EXPECT_EQ(TweenedTime(), 0);
  EXPECT_EQ(PeekEngineEvents().size(), 1u);
  EXPECT_TRUE(nemra.log.empty());
  // The first normally painted frame releases the update.
  m_control->Paint(false);
  EXPECT_FALSE(m_control->IsUpdateHeld());
  Frame(20);
  // The held frame's time is dropped, not saved up: after the release the tween stands at 20 and
  // not at 40.
  EXPECT_EQ(TweenedTime(), 20);
  EXPECT_EQ(nemra.log, std::vector<std::string>{"event Held 1"});
  EXPECT_TRUE(PeekEngineEvents().empty());
}

TEST_F(FrameUpdateTest, PauseEngineUpdateStopsOnlyTheWorldSteps) {
  Lua("function onEvent(name, data) record('event') end function onFrame() record('mainLoop') end");
  m_control->HandlerLists().AddEngineEventHandler(u"onEvent");
  m_control->HandlerLists().AddMainLoopHandler("onFrame");
  std::string behaviour = "game";
  // The script object here is the address of a local string whose text appears in the log as
  // "4:game". The string has to stay alive while the behaviour is attached, so the test removes
  // the behaviour before it returns.
  m_control->AttachGameBehaviour(TScriptRef::Retain(&behaviour));
  std::string timer = "timer";
  // Due at once with its delay of 0, so if it is still listed after a 20 ms frame, the timers were
  // not run.
  m_control->Tweens().AddNemraTimer(0, TScriptRef::Retain(&timer));
  StartClockTween();
  TCorObjRef quit = game.AddAction("Quit", 0, {55});
  AddRunningAction(quit);
  PushEngineEvent("Paused", "");
  nemra.log.clear();

  g_pauseEngineUpdate = true;
  Frame(20);
  EXPECT_EQ(TweenedTime(), 0) << "tweens wait";
  EXPECT_EQ(m_control->Tweens().GetNemraTimers().size(), 1u) << "timers wait";
  EXPECT_TRUE(m_control->IsQuitRequested()) << "running actions go on";
  EXPECT_EQ(WithoutFixedUpdates(nemra.log), (std::vector<std::string>{"event", "mainLoop", "4:game"}))
      << "events, main-loop handlers and behaviours go on";

  nemra.log.clear();
  g_pauseEngineUpdate = false;
  g_pauseMainLoops = true;
  Frame(20);
  // 20, not 40: the paused frame's time is not made up. The event is missing from the log because
  // the paused frame already delivered it, and the timer that waited now fires.
  EXPECT_EQ(TweenedTime(), 20);
  EXPECT_EQ(WithoutFixedUpdates(nemra.log), (std::vector<std::string>{"call:timer", "4:game"}))
      << "pauseMainLoops stops only the handlers";
  m_control->RemoveGameBehaviour(TScriptRef::Retain(&behaviour));
}

TEST_F(FrameUpdateTest, TheStepsRunInTheirOrder) {
  Lua("function onEvent(name, data) record('event') end\n"
      "function onFrame() record('mainLoop') end\n"
      "function onTween(v) record('luaTween') end\n");
  m_control->HandlerLists().AddEngineEventHandler(u"onEvent");
  m_control->HandlerLists().AddMainLoopHandler("onFrame");
  lua_State* L = GetLuaState();
  // lua_getglobal pushes the function and luaL_ref pops it again, leaving a registry reference for
  // the tween, so the Lua stack ends balanced.
  lua_getglobal(L, "onTween");
  m_control->Tweens().AddLuaFunctionTween(TTween(0, 1, 1000, &Easing::LinearInOut), luaL_ref(L, LUA_REGISTRYINDEX));
  std::string scriptTween = "scriptTween";
  std::string scriptTimer = "scriptTimer";
  std::string behaviour = "game";
  // A tween from 0 to 1 over 1000 ms stands at 10 / 1000 = 0.01 after the 10 ms frame, which the
  // recorder prints with six decimals.
  m_control->Tweens().AddNemraTween(TTween(0, 1, 1000, &Easing::LinearInOut), TScriptRef::Retain(&scriptTween));
  m_control->Tweens().AddLuaCodeTimer(0, "record('luaTimer')");
  m_control->Tweens().AddNemraTimer(0, TScriptRef::Retain(&scriptTimer));
  Lua("function onDelay() record('luaFunctionTimer') end");
  lua_getglobal(L, "onDelay");
  m_control->Tweens().AddLuaFunctionTimer(0, luaL_ref(L, LUA_REGISTRYINDEX));
  m_control->AttachGameBehaviour(TScriptRef::Retain(&behaviour));
  PushEngineEvent("Order", "");
  nemra.log.clear();
  Frame(10);
  const std::vector<std::string> expected = {"event",       "luaTween",         "value:scriptTween=0.010000",
                                             "luaTimer",    "call:scriptTimer", "luaFunctionTimer",
                                             "mainLoop",    "4:game"};
  EXPECT_EQ(WithoutFixedUpdates(nemra.log), expected);
  m_control->RemoveGameBehaviour(TScriptRef::Retain(&behaviour));
}

// The frame walks the list by position. A at 0 runs and removes itself, B slides to 0, and
// position 1 is now C, so B is left out until the next frame, where it is first in the list.
TEST_F(FrameUpdateTest, AMainLoopHandlerThatRemovesItselfMovesTheNextToTheNextFrame) {
  Lua("function A() record('A') dropMainLoop('A') end\n"
      "function B() record('B') end\n"
      "function C() record('C') end\n");
  for (const char* name : {"A", "B", "C"}) m_control->HandlerLists().AddMainLoopHandler(name);
  m_control->HandlerLists().AddMainLoopHandler("A");
  Frame(10);
  EXPECT_EQ(nemra.log, (std::vector<std::string>{"A", "C"}));
  nemra.log.clear();
  Frame(10);
  EXPECT_EQ(nemra.log, (std::vector<std::string>{"B", "C"}));
  // A missing function is reported by the Lua host and the next one runs.
  m_control->HandlerLists().AddMainLoopHandler("NoSuchFunction");
  m_control->HandlerLists().AddMainLoopHandler("A");
  nemra.log.clear();
  TLogCapture log;
  Frame(10);
  EXPECT_EQ(nemra.log, (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(FrameUpdateTest, TheScreenShakesWithinItsForces) {
  TCorObjRef g = game.Game();
  g.SetBool(F::GameQuake, true);
  g.SetInt(F::GameQuakeSpeed, 100);
  g.SetInt(F::GameQuakeForceX, 0);
  g.SetInt(F::GameQuakeForceY, 5);
  Frame(60);
  EXPECT_EQ(m_control->GetQuakeOffset(), TPoint(0, 0)) << "not yet more than 100 ms";
  int low = INT_MAX;
  int high = INT_MIN;
  // Each frame of 101 ms is just over the speed of 100, so it picks a new offset. A force of 5
  // gives the ten values -5 to 4, the upper end being excluded; with even draws the chance that
  // 2000 frames miss a given end is 0.9^2000, practically zero.
  for (int i = 0; i < 2000; ++i) {
    Frame(101);
    const TPoint offset = m_control->GetQuakeOffset();
    ASSERT_EQ(offset.x, 0);
    ASSERT_GE(offset.y, -5);
    ASSERT_LE(offset.y, 4);
    low = std::min(low, offset.y);
    high = std::max(high, offset.y);
  }
  EXPECT_EQ(low, -5);
  EXPECT_EQ(high, 4);
  // Forces beyond 2^30: twice the force does not fit 32 bits.
  const int force = 0x50000000;
  g.SetInt(F::GameQuakeForceX, force);
  Frame(101);
  // 0x50000000 is 1342177280 and twice that, 2684354560, is over the 32-bit limit of 2147483647.
  // The offset has to stay within 32767 above -force rather than come out of a wrapped range.
  EXPECT_LE(m_control->GetQuakeOffset().x, -force + 32767);
  EXPECT_GE(m_control->GetQuakeOffset().x, -force);
  g.SetBool(F::GameQuake, false);
  Frame(10);
  EXPECT_EQ(m_control->GetQuakeOffset(), TPoint(0, 0));
}

// Store wrappers that say whether they are usable and record their frame
// calls.
class TFrameSteam : public TSteamSDK {
 public:
  explicit TFrameSteam(bool usable) : m_usable(usable) {}
  bool IsActive() override { return m_usable; }
  void RunFrame() override { g_record->push_back("steam RunFrame"); }

 private:
  bool m_usable;
};
class TFrameGalaxy : public TGalaxySDK {
 public:
  explicit TFrameGalaxy(bool usable) : m_usable(usable) {}
  bool IsLoaded() override { return m_usable; }
  void ProcessData() override { g_record->push_back("galaxy ProcessData"); }

 private:
  bool m_usable;
};
class TFrameEos : public TEosSDK {
 public:
  explicit TFrameEos(bool usable) : m_usable(usable) {}
  bool IsLoaded() override { return m_usable; }
  void Tick() override { g_record->push_back("eos Tick"); }

 private:
  bool m_usable;
};

// After the main-loop handlers and plug-ins, before the behaviours: the
// usable platforms' frame calls, Steam, Galaxy, EOS.
TEST_F(FrameUpdateTest, TheStoreStepCallsTheUsablePlatformsOnly) {
  Lua("function onFrame() record('mainLoop') end");
  m_control->HandlerLists().AddMainLoopHandler("onFrame");
  std::string behaviour = "game";
  m_control->AttachGameBehaviour(TScriptRef::Retain(&behaviour));
  const struct {
    bool steam, galaxy, eos;
    std::vector<std::string> calls;
  } cases[] = {
      {true, true, true, {"steam RunFrame", "galaxy ProcessData", "eos Tick"}},
      {false, true, false, {"galaxy ProcessData"}},
      {true, false, true, {"steam RunFrame", "eos Tick"}},
      {false, false, false, {}},
  };
  // The third case leaves out the platform in the middle and the other two keep their order; with
  // none usable the behaviours follow the handlers directly.
  for (const auto& c : cases) {
    TGameClientSDK& sdk = *m_control->GetGameClientSDK();
    sdk.SetSteam(std::make_unique<TFrameSteam>(c.steam));
    sdk.SetGalaxy(std::make_unique<TFrameGalaxy>(c.galaxy));
    sdk.SetEos(std::make_unique<TFrameEos>(c.eos));
    nemra.log.clear();
    Frame(10);
    std::vector<std::string> expected = {"mainLoop"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    expected.push_back("4:game");
    EXPECT_EQ(WithoutFixedUpdates(nemra.log), expected);
  }
  m_control->RemoveGameBehaviour(TScriptRef::Retain(&behaviour));
}

TEST_F(FrameUpdateTest, TheSignalsRunAFrameAndPaintOne) {
  Lua("function onEvent(name, data) record(name) end");
  m_control->HandlerLists().AddEngineEventHandler(u"onEvent");
  PushEngineEvent("BySignal", "");
  TSignalMessage message;
  TSignalMessage reply;
  message.code = kSignalFrameUpdate;
  // Starts at a value other than 0, so the check below proves that HandleSignal wrote the answer.
  reply.code = 5;
  m_control->HandleSignal(message, reply);
  EXPECT_EQ(reply.code, 0);
  EXPECT_EQ(nemra.log, std::vector<std::string>{"BySignal"});
  m_control->HoldUpdateUntilPainted();
  message.code = kSignalPaintInto;
  m_control->HandleSignal(message, reply);
  EXPECT_FALSE(m_control->IsUpdateHeld());
}

}  // namespace
