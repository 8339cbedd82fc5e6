// The last steps of the engine API's registration, the library's four
// modules read from files and loaded (LoadLibraryModules), against parsing,
// declaring and checking the same four sources, in one run. Each round
// registers the engine API in its check-only form (untimed), then loads one
// way; the runtime is released after each. "speedup" is the sources' time
// over the modules' (fastest of each); goal: at least 3.
// BM_RegisterEngineApi: the whole registration a game's start runs
// (RegisterEngineApi, the library's module texts carried in the program
// included) and its release, fastest of 20; "register_ms" is the figure
// that each change of the registration compares with the build before it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "base/File.h"
#include "data/schema/TCorvantineGame.h"
#include "nemra/engine/EngineApi.h"
#include "nemra/engine/RegistrationSteps.h"
#include "nemra/engine/library/LibraryModules.h"
#include "nemra/engine/library/LibrarySources.h"
#include "nemra/runtime/NemraApi.h"

namespace {


using corv_bench::Seconds;

void BM_LibraryModulesAgainstSources(benchmark::State& state) {
  corv_bench::TQuietLog quiet;
  TTempFolder folder("corv-bench");
  TCorvantineGame registry;
  RegisterEngineApi(&registry, {.checkOnly = true});
  const bool written = WriteLibraryModules(NEMRA_LIBRARY_SOURCES, folder.Native());
  ReleaseNemraRuntime();
  if (!written) {
    state.SkipWithError("the modules could not be written");
    return;
  }
  double modules = 1e9, sources = 1e9;
  bool ok = true;
  for (auto _ : state) {
    RegisterEngineApi(&registry, {.checkOnly = true});
    // Read from their files and loaded, as before the texts travelled in
    // the program: the workload this measure has always had.
    modules = std::min(modules, Seconds([&] {
                         std::array<std::string, kLibraryModuleCount> read;
                         TLibraryModuleTexts texts;
                         for (size_t i = 0; i < kLibraryModuleCount; ++i) {
                           read[i] = ReadFileToString(folder.Native(kLibraryModules[i]).c_str());
                           texts[i] = read[i];
                         }
                         LoadLibraryModules(texts);
                       }));
    ReleaseNemraRuntime();
    RegisterEngineApi(&registry, {.checkOnly = true});
    sources = std::min(sources, Seconds([&] {
                         for (const char* module : kLibraryModules) {
                           const std::string path = std::string(NEMRA_LIBRARY_SOURCES) + "/" + module + ".nr";
                           ok = DeclareLibrarySource(ReadFileToString(path.c_str())) && ok;
                         }
                       }));
    ReleaseNemraRuntime();
  }
  if (!ok) state.SkipWithError("a source did not check");
  state.counters["modules_ms"] = modules * 1e3;
  state.counters["sources_ms"] = sources * 1e3;
  state.counters["speedup"] = sources / modules;
}
BENCHMARK(BM_LibraryModulesAgainstSources)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_RegisterEngineApi(benchmark::State& state) {
  corv_bench::TQuietLog quiet;
  TCorvantineGame registry;
  double fastest = 1e9;
  for (auto _ : state) {
    fastest = std::min(fastest, Seconds([&] { RegisterEngineApi(&registry); }));
    ReleaseNemraRuntime();
  }
  state.counters["register_ms"] = fastest * 1e3;
}
BENCHMARK(BM_RegisterEngineApi)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
