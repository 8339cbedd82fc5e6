// The Nemra runtime's calls and run-time compiles against their baselines,
// each pair in one run:
// - BM_GuardedHookAgainstLua: a compiled empty hook called under the call
//   guard (RunScriptGuarded, the guard every engine call into a script
//   takes) against an empty Lua function called through CallLuaHook.
//   "speedup" is the Lua call's time over ours; goal: at least 3.
// - BM_CompileSourceAgainstGcc: CompileNemraSource of 200 small functions
//   (loops, arithmetic, branches, a call of one helper) against gcc -O2 -c of
//   their C twins written alike. "speedup" is gcc's time per function over
//   ours (fastest run of each); goal: at least 10.
// The runtime runs on the engine API the tests register
// (tests/nemra/support/), built into this program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "data/schema/TCorvantineGame.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaHookCalls.h"
#include "lua/host/LuaRun.h"
#include "nemra/runtime/RuntimeCompile.h"
#include "nemra/runtime/RuntimeFixture.h"

namespace {


using corv_bench::Seconds;

FunctionDef* StaticFunction(const std::vector<ClassDef*>& classes, const char* name) {
  for (ClassDef* cls : classes) {
    for (const auto& f : cls->functions) {
      if (f && std::string_view(GetInternedName(f->nameId)) == name) return f.get();
    }
  }
  return nullptr;
}

// [SECTION] A guarded empty hook against an empty Lua hook
constexpr int kCalls = 200000;

void BM_GuardedHookAgainstLua(benchmark::State& state) {
  TTestScriptRuntime runtime;
  const std::vector<ClassDef*> classes = CompileNemraSource("class Hooks { static void Empty() { } }");
  FunctionDef* empty = StaticFunction(classes, "Empty");
  if (!empty || !empty->entryPoint) {
    state.SkipWithError("the hook did not compile");
    return;
  }
  auto entry = reinterpret_cast<void (*)()>(empty->entryPoint);

  TCorvantineGame game;
  SetupLuaEnvironment(&game, WString(), WString());
  if (!RunLuaString("function emptyHook() end", "bench")) {
    state.SkipWithError("the Lua hook did not load");
    CloseLuaState();
    return;
  }
  const TArgList none;
  double ours = 1e9, theirs = 1e9;
  bool ok = true;
  for (auto _ : state) {
    ours = std::min(ours, Seconds([&] {
                      for (int i = 0; i < kCalls; ++i) ok = RunScriptGuarded([&] { entry(); }) && ok;
                    }));
    theirs = std::min(theirs, Seconds([&] {
                        for (int i = 0; i < kCalls; ++i) ok = CallLuaHook("emptyHook", none, none) && ok;
                      }));
  }
  CloseLuaState();
  if (!ok) state.SkipWithError("a call failed");
  state.counters["ns_per_call"] = ours / kCalls * 1e9;
  state.counters["lua_ns_per_call"] = theirs / kCalls * 1e9;
  state.counters["speedup"] = theirs / ours;
}
BENCHMARK(BM_GuardedHookAgainstLua)->Iterations(5)->Unit(benchmark::kMillisecond);

// [SECTION] CompileNemraSource against gcc -O2 -c
constexpr int kFunctions = 200;  // and the helper

// Function i, in Nemra (`nemra`) or in C: a loop summing with a branch and
// a call of the one helper. (A chain of calls from each function to the one
// before it would time gcc's inliner instead.)
std::string Function(int i, bool nemra) {
  const std::string n = std::to_string(i);
  const std::string callee = nemra ? "Mix(k, b)" : "mix(k, b)";
  std::string text = nemra ? "  static int F" + n + "(int a, int b) {\n" : "int f" + n + "(int a, int b) {\n";
  text += "    int s = " + n + ";\n";
  text += "    for (int k = 0; k < a; k++) {\n";
  text += "      s = s + k * b - " + callee + ";\n";
  text += "      if (s > 1000) { s = s - 1000; } else { s = s + 3; }\n";
  text += "    }\n";
  text += "    return s;\n";
  text += "  }\n";
  return text;
}

std::string NemraSource(int run) {
  std::string source = "class Bench" + std::to_string(run) + " {\n";
  source += "  static int Mix(int a, int b) { return a * 3 + b; }\n";
  for (int i = 0; i < kFunctions; ++i) source += Function(i, true);
  return source + "}\n";
}

std::string CTwins() {
  std::string source = "int mix(int a, int b) { return a * 3 + b; }\n";
  for (int i = 0; i < kFunctions; ++i) source += Function(i, false);
  return source;
}

void BM_CompileSourceAgainstGcc(benchmark::State& state) {
  corv_bench::TQuietLog quiet;
  TTestScriptRuntime runtime;
  TTempFolder folder("corv-bench");
  if (!folder.WriteFile("twins.c", CTwins())) {
    state.SkipWithError("the twins could not be written");
    return;
  }
  const std::vector<std::string> compile = {"gcc", "-O2", "-c", folder.Native("twins.c"), "-o",
                                            folder.Native("twins.o")};
  double ours = 1e9, theirs = 1e9;
  int run = 0;
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      const std::string source = NemraSource(run++);
      std::vector<ClassDef*> classes;
      const double seconds = Seconds([&] { classes = CompileNemraSource(source); });
      FunctionDef* last = StaticFunction(classes, ("F" + std::to_string(kFunctions - 1)).c_str());
      if (!last || !last->entryPoint) {
        state.SkipWithError("the source did not compile");
        return;
      }
      ours = std::min(ours, seconds);
    }
    const double gcc = corv_bench::TimeProgram(compile);
    if (gcc < 0) {
      state.SkipWithError("gcc failed");
      return;
    }
    theirs = std::min(theirs, gcc);
  }
  state.counters["functions"] = kFunctions;
  state.counters["us_per_function"] = ours / kFunctions * 1e6;
  state.counters["gcc_us_per_function"] = theirs / kFunctions * 1e6;
  state.counters["speedup"] = theirs / ours;
}
BENCHMARK(BM_CompileSourceAgainstGcc)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
