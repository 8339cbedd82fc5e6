// Composed containers: building a hashed "COR5" game container, mounting it
// (the entry table is read and unscrambled once) and finding entries by name
// hash among many: the resource lookup of every picture, sound and script.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "base/Log.h"
#include "base/WString.h"
#include "files/MemoryFile.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"

namespace {

using namespace corv_bench;

WString EntryName(int i) { return FormatWString(u"Scenes/Scene%03d/Pictures/picture_%05d.png", i / 100, i); }

// One shared payload: entries are not owned by the builder, and a buffer
// per entry would reserve the 4 MiB growth step each.
TMemoryBuffer& Payload() {
  static TMemoryBuffer buffer;
  if (buffer.GetLength() == 0) {
    const std::string bytes(256, 'x');
    buffer.Append(bytes.data(), bytes.size());
  }
  return buffer;
}

bool BuildContainer(int count, const WString& path) {
  TComposedFile main;
  main.Reset(kUnnumberedContainer, kContainerMain, true);
  WString key;
  for (int i = 0; i < count; ++i) {
    if (!main.AddBuffer(&Payload(), EntryName(i), key, 0)) return false;
  }
  return main.Write(true, path, GetGamePassword(), nullptr, nullptr, nullptr);
}

// Written once and mounted for the lookup benchmarks.
struct TMountedGame {
  static constexpr int kEntries = 10000;
  TTempFolder temp;
  WString path = temp.Path("game.cor");
  bool ok = false;
  TMountedGame() {
    ok = BuildContainer(kEntries, path) && MountMainContainer(path, GetGamePassword()) &&
         static_cast<int>(GetHashedTableHashes().size()) == kEntries;
  }
  ~TMountedGame() { UnmountAllContainers(); }
};

TMountedGame& Mounted(benchmark::State& state) {
  static TMountedGame game;
  if (!game.ok) state.SkipWithError("could not build or mount the container");
  return game;
}

// The builder with the hashed table: one COR5 file of N entries of 256 bytes.
void BM_BuildHashedContainer(benchmark::State& state) {
  TTempFolder temp;
  const WString path = temp.Path("build.cor");
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (!BuildContainer(count, path)) state.SkipWithError("build failed");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BuildHashedContainer)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Mounting reads the header, unscrambles and checks the entry table.
void BM_MountHashedContainer(benchmark::State& state) {
  TMountedGame& game = Mounted(state);
  for (auto _ : state) {
    UnmountAllContainers();
    if (!MountMainContainer(game.path, GetGamePassword())) state.SkipWithError("mount failed");
  }
  state.SetItemsProcessed(state.iterations() * TMountedGame::kEntries);
}
BENCHMARK(BM_MountHashedContainer)->Unit(benchmark::kMicrosecond);

// Name -> location: hash of the name, binary search of the sorted hashes.
void BM_ParseEntryKey_ByName(benchmark::State& state) {
  Mounted(state);
  std::vector<WString> names;
  for (int i = 0; i < TMountedGame::kEntries; i += 37) names.push_back(EntryName(i));
  size_t i = 0;
  TEntryLocation loc;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseEntryKey(names[i], loc));
    if (++i == names.size()) i = 0;
  }
}
BENCHMARK(BM_ParseEntryKey_ByName);

// The same with the Windows spelling and an entry key behind the name.
void BM_ParseEntryKey_KeyedBackslashes(benchmark::State& state) {
  Mounted(state);
  std::vector<WString> names;
  for (int i = 0; i < TMountedGame::kEntries; i += 37) {
    WString n = EntryName(i);
    WStringReplace(n, u"/", u"\\");
    names.push_back(n + FormatWString(u"#p#-01#%05d#", i));
  }
  size_t i = 0;
  TEntryLocation loc;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseEntryKey(names[i], loc));
    if (++i == names.size()) i = 0;
  }
}
BENCHMARK(BM_ParseEntryKey_KeyedBackslashes);

// A whole resource load by name: lookup, open of the container file, read.
void BM_LoadMemoryFile_ByName(benchmark::State& state) {
  Mounted(state);
  std::vector<WString> names;
  for (int i = 0; i < TMountedGame::kEntries; i += 37) names.push_back(EntryName(i));
  size_t i = 0;
  TMemoryFile m;
  for (auto _ : state) {
    if (!LoadMemoryFile(m, names[i])) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(m.GetBuffer());
    if (++i == names.size()) i = 0;
  }
}
BENCHMARK(BM_LoadMemoryFile_ByName);

// A name the container does not hold (the engine probes for optional files).
void BM_LoadMemoryFile_Missing(benchmark::State& state) {
  Mounted(state);
  TQuietLog quiet;
  TMemoryFile m;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LoadMemoryFile(m, u"Scenes/Nowhere/none.png"));
  }
}
BENCHMARK(BM_LoadMemoryFile_Missing);

void BM_TFileOpenFromContainers(benchmark::State& state) {
  Mounted(state);
  std::vector<WString> names;
  for (int i = 0; i < TMountedGame::kEntries; i += 37) names.push_back(EntryName(i));
  size_t i = 0;
  for (auto _ : state) {
    TFile f;
    if (!f.OpenFromContainers(names[i])) state.SkipWithError("open failed");
    if (++i == names.size()) i = 0;
  }
}
BENCHMARK(BM_TFileOpenFromContainers);

}  // namespace
