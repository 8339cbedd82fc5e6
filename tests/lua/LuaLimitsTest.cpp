// What scripts may take: memory past the limit gives "not enough memory"
// with one warning and is collected; a pending quit interrupts endless
// loops, also those a script's pcall, xpcall or coroutine would keep going,
// and lets the next call run once it is cleared; a long call is warned
// about and goes on; the quit probe is asked during a long call; a runaway
// recursion ends with "stack overflow" near the call-depth limit; and a
// debugger's hook chains into the one hook.

#include "lua/host/LuaLimits.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "LuaTestSupport.h"
#include "lua/host/LuaHookCalls.h"
#include "lua/host/LuaRun.h"

using namespace lua_test;

namespace {

// The time a quit leaves a running script in these tests: an endless one
// ends soon.
constexpr uint64_t kTestQuitGraceMs = 20;

class LuaLimitsTest : public TLuaTest {
 protected:
  LuaLimitsTest() { SetLuaQuitGrace(kTestQuitGraceMs); }
  ~LuaLimitsTest() override {
    ClearLuaInterrupt();
    SetLuaQuitGrace(kLuaQuitGraceMs);
    SetLuaMemoryLimit(kDefaultLuaMemoryLimit);
    SetLuaQuitProbe(nullptr);
    SetLuaLongCallWarning(kLuaLongCallMs);
    SetLuaDebugHook(nullptr, 0);
    SetLuaCallDepthLimit(kDefaultLuaCallDepthLimit);
  }
  lua_Integer Global(const char* name) {
    lua_getglobal(L, name);
    const lua_Integer value = lua_tointeger(L, -1);
    lua_pop(L, 1);
    return value;
  }
  // The state can still run a script and give its result.
  void ExpectTheNextCallRuns() {
    ASSERT_TRUE(RunLuaString("after = 0 for i = 1, 100000 do after = after + 1 end", "next.lua"));
    lua_getglobal(L, "after");
    EXPECT_EQ(lua_tointeger(L, -1), 100000);
    lua_pop(L, 1);
  }
};

TEST_F(LuaLimitsTest, MemoryPastTheLimitGivesNotEnoughMemoryAndIsReleased) {
  constexpr size_t kRoom = size_t{16} << 20;
  const size_t before = GetLuaMemoryInUse();
  SetLuaMemoryLimit(before + kRoom);
  const char* hungry = "local kept = {} while true do kept[#kept + 1] = string.rep('x', 1 << 20) .. #kept end";
  {
    TLogCapture log;
    EXPECT_TRUE(RunLuaString(hungry, "hungry.lua"));
    EXPECT_EQ(log.Count("Failed to run string in Lua: not enough memory"), 1) << log.Text();
    EXPECT_EQ(log.Count("Lua script '[string \"hungry.lua\"]' asked for more than the "), 1) << log.Text();
    EXPECT_LE(GetLuaMemoryInUse(), before + (size_t{2} << 20)) << "the strings were collected";
    ExpectTheNextCallRuns();
  }
  // A hook meets the limit the same way and names itself; the warning about
  // the script came already.
  ASSERT_TRUE(RunLuaString(std::string("function grow() ") + hungry + " end", "hooks.lua"));
  TLogCapture log;
  EXPECT_FALSE(CallLuaHook("grow", {}, {}));
  EXPECT_TRUE(log.Contains("Failed to execute hook function 'grow': not enough memory")) << log.Text();
  EXPECT_EQ(log.Count("asked for more than the 16"), 1) << log.Text();
  ExpectTheNextCallRuns();
}

// Each endless script ends with "execution interrupted" once a quit is
// pending: the plain loop, and those a pcall, xpcall, coroutine.wrap or a
// resume loop would keep alive. Once the quit is cleared, scripts run.
TEST_F(LuaLimitsTest, APendingQuitInterruptsEndlessScripts) {
  const char* scripts[] = {
      "while true do end",
      "while true do pcall(function() while true do end end) end",
      "while true do xpcall(function() while true do end end, function(e) return e end) end",
      "coroutine.wrap(function() while true do end end)()",
      "local co = coroutine.create(function() while true do end end) while true do coroutine.resume(co) end",
      "local t = {} while true do t[#t % 100 + 1] = {} end",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    TLogCapture log;
    // As a signal comes: from elsewhere, while the script runs.
    std::thread quit([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      RequestLuaInterrupt();
    });
    EXPECT_TRUE(RunLuaString(script, "endless.lua"));
    quit.join();
    EXPECT_EQ(log.Count("Failed to run string in Lua: "), 1) << log.Text();
    EXPECT_TRUE(log.Contains("[string \"endless.lua\"]:1: execution interrupted")) << log.Text();
    EXPECT_FALSE(log.Contains("error in error handling")) << log.Text();
    ClearLuaInterrupt();
    ExpectTheNextCallRuns();
  }
}

// A quit lets the scripts of the frame it comes in finish: the one that
// runs when it comes, and those that run after it, as long as each ends
// within the quit's grace (kLuaQuitGraceMs). Nothing is logged of them.
TEST_F(LuaLimitsTest, AQuitLetsTheRunningScriptsFinish) {
  SetLuaQuitGrace(kLuaQuitGraceMs);
  ASSERT_TRUE(RunLuaString("function draw() local n = 0 for i = 1, 100000 do n = n + i end drawn = n end", "defs.lua"));
  TLogCapture log(LOG_INFO);
  std::thread quit([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    RequestLuaInterrupt();
  });
  // 200 ms of work, the quit coming after 20 ms of them.
  EXPECT_TRUE(RunLuaString("local t = os.clock() while os.clock() - t < 0.2 do end finished = 1", "frame.lua"));
  quit.join();
  ASSERT_TRUE(IsLuaInterruptRequested());
  // The rest of the frame: a hook and a draw string.
  EXPECT_TRUE(CallLuaHook("draw", {}, {}));
  EXPECT_TRUE(RunLuaString("draw() drawnTwice = drawn * 2", "drawFunc"));
  EXPECT_EQ(Global("finished"), 1);
  EXPECT_EQ(Global("drawn"), lua_Integer{100000} * 100001 / 2);
  EXPECT_EQ(Global("drawnTwice"), lua_Integer{100000} * 100001);
  EXPECT_EQ(log.Text(), "");
}

// A script still running when the quit's grace has passed is a runaway: it
// is interrupted, and that is one line at warning level that says the quit
// ended it, with the script, its line and "execution interrupted"; no
// failure and no traceback at info level or above. Further calls of the
// same quit are interrupted without a line; once the quit is cleared,
// scripts run, and the next quit says so again.
TEST_F(LuaLimitsTest, AScriptStillRunningAfterTheGraceIsEndedByTheQuitInOneLine) {
  SetLuaQuitGrace(100);
  ASSERT_TRUE(RunLuaString("function spin() while true do end end", "defs.lua"));
  std::string infoAndAbove;
  std::string warnings;
  {
    TLogCapture info(LOG_INFO);
    static std::chrono::steady_clock::time_point requested;
    std::thread quit([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      requested = std::chrono::steady_clock::now();
      RequestLuaInterrupt();
    });
    EXPECT_TRUE(RunLuaString("while true do end", "runaway.lua"));
    const auto ended = std::chrono::steady_clock::now();
    quit.join();
    // The grace is counted on the engine's clock, in whole milliseconds.
    EXPECT_GE(ended - requested, std::chrono::milliseconds(95)) << "it ran on for the grace";
    // A hook of the same quit, past its grace: interrupted at once, no line.
    EXPECT_FALSE(CallLuaHook("spin", {}, {}));
    infoAndAbove = info.Text();
  }
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> all;
    for (size_t at = 0, nl; (nl = infoAndAbove.find('\n', at)) != std::string::npos; at = nl + 1) {
      all.push_back(infoAndAbove.substr(at, nl - at));
    }
    return all;
  }();
  ASSERT_EQ(lines.size(), 1u) << infoAndAbove;
  EXPECT_NE(lines[0].find("The quit ends Lua script [string \"runaway.lua\"]:1: execution interrupted"),
            std::string::npos)
      << lines[0];
  {
    TLogCapture warning(LOG_WARNING);
    RequestLuaInterrupt();
    EXPECT_FALSE(CallLuaHook("spin", {}, {}));
    warnings = warning.Text();
  }
  EXPECT_EQ(warnings, "") << "the same quit: no second line";
  ClearLuaInterrupt();
  ExpectTheNextCallRuns();
  TLogCapture again(LOG_WARNING);
  RequestLuaInterrupt();
  EXPECT_FALSE(CallLuaHook("spin", {}, {}));
  EXPECT_EQ(again.Count("The quit ends Lua script [string \"defs.lua\"]:1: execution interrupted"), 1)
      << again.Text();
  EXPECT_EQ(again.Lines().size(), 1u) << again.Text();
}

// A script that a quit ends did nothing wrong: its failure is no error (the
// quit's own line says what happened). A script's own failure, with no quit
// pending, is still an error. Strings and hook functions alike.
TEST_F(LuaLimitsTest, AScriptAQuitEndsLogsNoErrorAndAScriptsOwnFailureAnError) {
  ASSERT_TRUE(RunLuaString("function spin() while true do end end function fail() error('broken') end", "defs.lua"));
  const struct {
    const char* what;
    bool quit;
    bool (*run)();
    const char* line;
  } cases[] = {
      {"string ended by the quit", true, [] { return RunLuaString("while true do end", "drawFunc"); },
       "Failed to run string in Lua: "},
      {"hook ended by the quit", true, [] { return CallLuaHook("spin", {}, {}); },
       "Failed to execute hook function 'spin': "},
      {"string that fails", false, [] { return RunLuaString("error('broken')", "drawFunc"); },
       "Failed to run string in Lua: "},
      {"hook that fails", false, [] { return CallLuaHook("fail", {}, {}); },
       "Failed to execute hook function 'fail': "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.quit) RequestLuaInterrupt();
    std::string errors;
    std::string all;
    {
      TLogCapture errorLevel(LOG_ERROR);
      c.run();
      errors = errorLevel.Text();
    }
    if (c.quit) RequestLuaInterrupt();
    {
      TLogCapture everything;
      c.run();
      all = everything.Text();
    }
    ClearLuaInterrupt();
    EXPECT_NE(all.find(c.line), std::string::npos) << all;
    EXPECT_EQ(errors.find(c.line) != std::string::npos, !c.quit) << errors;
    ExpectTheNextCallRuns();
  }
}

// A call that runs past the limit goes on to its end, with one warning
// naming the script.
TEST_F(LuaLimitsTest, ALongCallIsWarnedAboutOnceAndGoesOn) {
  SetLuaLongCallWarning(100);
  TLogCapture log;
  ASSERT_TRUE(RunLuaString("local t = os.clock() while os.clock() - t < 0.4 do end done = true", "slow.lua"));
  EXPECT_EQ(log.Count("Lua script '[string \"slow.lua\"]' has run for "), 1) << log.Text();
  EXPECT_TRUE(log.Contains("in one call (now at line 1); it goes on")) << log.Text();
  lua_getglobal(L, "done");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_pop(L, 1);
}

// The probe (the game's look at its window) is asked while a call runs
// long; a close it finds interrupts the script.
TEST_F(LuaLimitsTest, TheQuitProbeIsAskedDuringALongCall) {
  static int asked = 0;
  asked = 0;
  SetLuaQuitProbe([] {
    if (++asked == 3) RequestLuaInterrupt();
  });
  ASSERT_TRUE(RunLuaString("x = 0 for i = 1, 100 do x = x + 1 end", "short.lua"));
  EXPECT_EQ(asked, 0) << "a short call does not ask";
  TLogCapture log;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(RunLuaString("while true do end", "window.lua"));
  EXPECT_EQ(asked, 3);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(log.Contains("execution interrupted")) << log.Text();
}

// A recursion that never ends stops within one count interval (1000
// instructions, so at most 1000 calls) past the limit, whatever path it
// takes: a plain call, a method, two functions in turn, inside a coroutine
// or a pcall. "deepest" is the depth it reached.
TEST_F(LuaLimitsTest, ARunawayRecursionEndsWithStackOverflowNearTheLimit) {
  const char* scripts[] = {
      "local function down(n) deepest = n return down(n + 1) + 1 end down(1)",
      "local t = {} function t:down(n) deepest = n return self:down(n + 1) + 1 end t:down(1)",
      "local ping, pong function ping(n) deepest = n return pong(n + 1) + 1 end "
      "function pong(n) deepest = n return ping(n + 1) + 1 end ping(1)",
      "local function down(n) deepest = n return down(n + 1) + 1 end "
      "local ok, e = coroutine.resume(coroutine.create(down), 1) error(e, 0)",
      "local function down(n) deepest = n return down(n + 1) + 1 end "
      "local ok, e = pcall(down, 1) caught = e error(e, 0)",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    TLogCapture log;
    EXPECT_TRUE(RunLuaString(script, "runaway.lua"));
    EXPECT_EQ(log.Count("Failed to run string in Lua: "), 1) << log.Text();
    EXPECT_TRUE(log.Contains("stack overflow (more than 10000 nested calls)")) << log.Text();
    EXPECT_GE(Global("deepest"), kDefaultLuaCallDepthLimit - 10);
    EXPECT_LE(Global("deepest"), kDefaultLuaCallDepthLimit + 1000);
    ExpectTheNextCallRuns();
  }
  lua_getglobal(L, "caught");
  EXPECT_NE(std::string(lua_tostring(L, -1)).find("stack overflow"), std::string::npos) << "a pcall catches it";
  lua_pop(L, 1);
}

// Below the limit a deep recursion runs to its end; a limit set lower or
// switched off moves the error.
TEST_F(LuaLimitsTest, TheCallDepthLimitLeavesRecursionsThatEndAlone) {
  const char* deep = "local function sum(n) if n == 0 then return 0 end return n + sum(n - 1) end total = sum(%d)";
  char script[200];
  std::snprintf(script, sizeof script, deep, 9000);
  {
    TLogCapture log;
    EXPECT_TRUE(RunLuaString(script, "deep.lua"));
    EXPECT_FALSE(log.Contains("stack overflow")) << log.Text();
    EXPECT_EQ(Global("total"), lua_Integer{9000} * 9001 / 2);
  }
  SetLuaCallDepthLimit(100);
  std::snprintf(script, sizeof script, deep, 2000);
  {
    TLogCapture log;
    EXPECT_TRUE(RunLuaString(script, "limited.lua"));
    EXPECT_TRUE(log.Contains("stack overflow (more than 100 nested calls)")) << log.Text();
  }
  SetLuaCallDepthLimit(0);
  std::snprintf(script, sizeof script, deep, 50000);
  {
    TLogCapture log;
    EXPECT_TRUE(RunLuaString(script, "unlimited.lua"));
    EXPECT_FALSE(log.Contains("stack overflow")) << log.Text();
    EXPECT_EQ(Global("total"), lua_Integer{50000} * 50001 / 2);
  }
}

// A debugger's line hook is called through the one hook, and a quit still
// interrupts while it is installed.
TEST_F(LuaLimitsTest, ADebuggersHookChainsIntoTheOneHook) {
  static int lines = 0;
  lines = 0;
  SetLuaDebugHook([](lua_State*, lua_Debug* ar) { lines += ar->event == LUA_HOOKLINE; }, LUA_MASKLINE);
  ASSERT_TRUE(RunLuaString("local a = 1\nlocal b = 2\nlocal c = 3", "lines.lua"));
  EXPECT_EQ(lines, 3);
  RequestLuaInterrupt();
  TLogCapture log;
  EXPECT_TRUE(RunLuaString("while true do end", "debugged.lua"));
  EXPECT_TRUE(log.Contains("execution interrupted")) << log.Text();
  ClearLuaInterrupt();
  SetLuaDebugHook(nullptr, 0);
  const int counted = lines;
  ExpectTheNextCallRuns();
  EXPECT_EQ(lines, counted) << "removed";
}

}  // namespace
