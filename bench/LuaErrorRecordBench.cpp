// The record of a Lua error (RecordLuaError, for the developer window's Lua
// error list) raised at the bottom of a recursion of 10,000 calls (the
// baseline, Record/10000) and of 100,000 (Record/100000): the record keeps
// the innermost 12 and the outermost 10 levels and finds the depth by
// doubling and halving, so the deeper one should cost at most 15 times the
// baseline in the same run. Beside them, for the reading of that ratio:
// one walk of the whole stack by lua_getstack (Walk/...), what the machine
// takes to pass the levels once, and the whole report of the error as the
// engine's message handler makes it (Report/..., the record and Lua's own
// traceback, with the log below every level so nothing is written). And
// what a game pays for one recursion that never ends, in the engine's
// state at its call-depth limit (Runaway/<limit>/1, with the report;
// Runaway/<limit>/0 without a message handler, which is what a repeat of
// the same error costs, as its report comes only once).
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>

#include "BenchSupport.h"
#include "devtools/profiler/LuaErrorList.h"
#include "devtools/profiler/LuaReports.h"
#include "data/schema/TCorvantineGame.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaLimits.h"
#include "lua/host/LuaRun.h"

namespace {

using namespace corv_bench;

enum class TMeasure { Record, Walk, Report };

// What the message handler at the bottom of the recursion measures.
TMeasure g_measure = TMeasure::Record;
double g_seconds = 0;

int MessageHandler(lua_State* L) {
  ForgetLastLuaError();  // a report in full, not that of a repeat
  const auto start = std::chrono::steady_clock::now();
  switch (g_measure) {
    case TMeasure::Record: RecordLuaError(L); break;
    case TMeasure::Walk: {
      lua_Debug ar;
      benchmark::DoNotOptimize(lua_getstack(L, 1 << 30, &ar));
      break;
    }
    case TMeasure::Report: ReportLuaError(L); break;
  }
  g_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ClearLuaErrorList();  // the list stays one entry long
  return 1;
}

// A fresh state for each error, as the engine's stack is when a script
// first recurses that deep: the recursion's frames lie in memory in the
// order they were made.
void RaiseAtDepth(benchmark::State& state, TMeasure measure) {
  const TQuietLog quiet;  // the report's lines are formatted only when written
  g_measure = measure;
  const lua_Integer depth = state.range(0);
  for (auto _ : state) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, "function down(n, depth) if n == depth then error('deep') end return down(n + 1, depth) + 1 end");
    lua_pushcfunction(L, MessageHandler);
    lua_getglobal(L, "down");
    lua_pushinteger(L, 1);
    lua_pushinteger(L, depth);
    if (lua_pcall(L, 2, 0, 1) == LUA_OK) state.SkipWithError("the recursion did not raise");
    lua_close(L);
    state.SetIterationTime(g_seconds);
  }
}

void Record(benchmark::State& state) { RaiseAtDepth(state, TMeasure::Record); }
void Walk(benchmark::State& state) { RaiseAtDepth(state, TMeasure::Walk); }
void Report(benchmark::State& state) { RaiseAtDepth(state, TMeasure::Report); }

// What a game pays for a recursion that never ends, once the engine's depth
// limit (the first argument) ends it: the whole call from the engine, with
// the recursion and its count hooks, and with the second argument 1 the
// error's report (through the message handler) too.
void Runaway(benchmark::State& state) {
  const TQuietLog quiet;
  TCorvantineGame game;
  SetupLuaEnvironment(&game, WString(), WString());
  SetLuaCallDepthLimit(static_cast<int>(state.range(0)));
  RunLuaString("function down(n) return down(n + 1) + 1 end", "define");
  const char* chunk = state.range(1) != 0 ? "runaway" : "";
  for (auto _ : state) {
    RunLuaString("down(1)", chunk);
    ClearLuaErrorList();
    ForgetLastLuaError();  // every error a first one
  }
  SetLuaCallDepthLimit(kDefaultLuaCallDepthLimit);
  CloseLuaState();
}

BENCHMARK(Record)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Runaway)
    ->Args({kDefaultLuaCallDepthLimit, 1})
    ->Args({kDefaultLuaCallDepthLimit, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Walk)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Report)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
