// Loading a game of about 50,000 objects against the floor of its format:
// "CBIN" against inflating its payload and copying it once, XML against
// RapidXML parsing a copy of the same text.
//
// BM_GameDataLoad times the floor and the load alternately in one process,
// round after round (a warm heap: each load reuses the memory the one
// before freed). BM_GameDataLoadOwnProcess runs every floor and every load
// in a process of its own, as a game is loaded: this program started again
// with "--one-load", which times the one load on a fresh heap, its helper
// threads included, and prints its wall and processor time and its page
// faults. A floor's clock stops when its work is done, before its memory
// is freed. Rounds of 20 floors and 20 loads alternate which goes first; the
// counters give the medians of all of them and their ratio. The goals, by
// the own-process ratios: CBIN LoadFile and XML LoadFile each at most 2x
// its floor, each from-memory load at most 1.8x.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

#include "BenchSupport.h"
#include "GameFixture.h"
#include "base/ByteOrder.h"
#include "data/BinaryProject.h"
#include "data/ProjectXmlLoader.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "files/CbinFile.h"

namespace {

using namespace corv_bench;
using TClock = std::chrono::steady_clock;

constexpr int kRootId = SchemaId::CorvantineAdventure;
// Rounds per case, each timing the floor and the load once: 15, or
// CORV_LOAD_ROUNDS (more for steadier medians or for a profiler).
int Rounds() { return RoundsFromEnvironment("CORV_LOAD_ROUNDS", 15); }

// The game's two stored forms: the files on disk and their bytes.
struct TStoredForms {
  std::vector<uint8_t> xml;   // TXMLStringWriter's text
  std::vector<uint8_t> cbin;  // the file WriteBinaryProject wrote
  std::string xmlFile;
  std::string cbinFile;
  uint32_t payloadSize = 0;
  bool HasCbinHeader() const { return cbin.size() >= kCbinHeaderSize; }
};

struct TLargeSavedGame {
  TTempFolder temp;
  TCorvantineGame game;
  int64_t objects = 0;  // in the tables, also those that a new game starts with
  int64_t backLinks = 0;
  TStoredForms forms;
  bool ok = false;

  TLargeSavedGame() {
    BuildLargeGame(game, TLargeGameShape());
    objects = CountObjects(game);
    backLinks = static_cast<int64_t>(game.GetAllBackLinks().size());
    forms.xmlFile = temp.Native("game.xml");
    forms.cbinFile = temp.Native("game.ceb");
    if (!WriteStoredForms(game, temp, forms.xml, forms.cbin) || !forms.HasCbinHeader()) return;
    forms.payloadSize = LoadLE32(forms.cbin.data() + 8);
    ok = true;
  }
};

TLargeSavedGame& Saved(benchmark::State& state) {
  static TLargeSavedGame saved;
  if (!saved.ok) state.SkipWithError("could not build or write the game");
  return saved;
}

double Milliseconds(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// ---- the floors ------------------------------------------------------------

// What a floor made, freed by its caller once the clock has stopped: the
// floors are the work itself (a load, too, leaves what it made standing).
struct TFloorMemory {
  std::unique_ptr<uint8_t[]> payload;
  std::unique_ptr<uint8_t[]> copy;
  std::unique_ptr<char[]> text;
  std::unique_ptr<rapidxml::xml_document<char>> document;
};

// What a CBIN load cannot avoid: the stored bytes inflated into new memory
// and the payload copied once more (into the objects, as it were).
bool CbinFloor(const TStoredForms& forms, TFloorMemory& made) {
  const uint32_t stored = LoadLE32(forms.cbin.data() + 12);
  made.payload = std::make_unique_for_overwrite<uint8_t[]>(forms.payloadSize);
  uLongf length = forms.payloadSize;
  if (uncompress(made.payload.get(), &length, forms.cbin.data() + kCbinHeaderSize, stored) != Z_OK) return false;
  made.copy = std::make_unique_for_overwrite<uint8_t[]>(length);
  std::memcpy(made.copy.get(), made.payload.get(), length);
  benchmark::DoNotOptimize(made.copy.get());
  benchmark::ClobberMemory();
  return length == forms.payloadSize;
}

// What an XML load cannot avoid: a copy of the text parsed by RapidXML with
// the reader's flags.
bool XmlFloor(const TStoredForms& forms, TFloorMemory& made) {
  made.text = std::make_unique_for_overwrite<char[]>(forms.xml.size() + 1);
  std::memcpy(made.text.get(), forms.xml.data(), forms.xml.size());
  made.text[forms.xml.size()] = 0;
  made.document = std::make_unique<rapidxml::xml_document<char>>();
  try {
    made.document->parse<0>(made.text.get());
  } catch (const rapidxml::parse_error&) {
    return false;
  }
  benchmark::DoNotOptimize(made.document->first_node());
  return made.document->first_node() != nullptr;
}

// ---- the loads -------------------------------------------------------------

enum class TLoadCase { CbinFromMemory, CbinLoadFile, XmlFromMemory, XmlLoadFile };

bool IsCbin(TLoadCase c) { return c == TLoadCase::CbinFromMemory || c == TLoadCase::CbinLoadFile; }

bool Load(const TStoredForms& forms, TLoadCase c, TCorvantineGame& game) {
  switch (c) {
    case TLoadCase::CbinFromMemory:
      return ReadBinaryProjectBytes(game, forms.cbin.data(), forms.cbin.size(), false, TLoadPass::All, nullptr);
    case TLoadCase::CbinLoadFile:
      return game.LoadFile(Utf8StdStringToWString(forms.cbinFile), WString(), TDataFileKind::Project, TLoadPass::All,
                           nullptr, nullptr, nullptr);
    case TLoadCase::XmlFromMemory:
      return LoadProjectXmlBytes(game, forms.xml.data(), forms.xml.size(), TProjectTextForm::Plain, WString(), false,
                                 kRootId, TLoadPass::All, nullptr);
    case TLoadCase::XmlLoadFile:
      return game.LoadFile(Utf8StdStringToWString(forms.xmlFile), WString(), TDataFileKind::Project, TLoadPass::All,
                           nullptr, nullptr, nullptr);
  }
  return false;
}

bool Floor(const TStoredForms& forms, TLoadCase c, TFloorMemory& made) {
  return IsCbin(c) ? CbinFloor(forms, made) : XmlFloor(forms, made);
}

// One round per iteration: the floor and the load, in alternating order so
// that neither always runs on a warmer cache. The load reads into a fresh,
// emptied registry (made and destroyed outside the timing).
void BM_GameDataLoad(benchmark::State& state, TLoadCase c) {
  TLargeSavedGame& saved = Saved(state);
  if (!saved.ok) return;
  std::vector<double> loads;
  std::vector<double> floors;
  bool floorFirst = true;
  for (auto _ : state) {
    auto game = std::make_unique<TCorvantineGame>();
    game->NewProject();
    auto timeFloor = [&] {
      TFloorMemory made;
      const TClock::time_point start = TClock::now();
      const bool ok = Floor(saved.forms, c, made);
      floors.push_back(Milliseconds(TClock::now() - start));
      if (!ok) state.SkipWithError("the floor failed");
    };
    if (floorFirst) timeFloor();
    const TClock::time_point start = TClock::now();
    const bool ok = Load(saved.forms, c, *game);
    const TClock::duration took = TClock::now() - start;
    loads.push_back(Milliseconds(took));
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    if (!floorFirst) timeFloor();
    floorFirst = !floorFirst;
    if (!ok) state.SkipWithError("the load failed");
    if (CountObjects(*game) != saved.objects) state.SkipWithError("objects lost");
    game.reset();
  }
  const double load = Median(loads);
  const double floor = Median(floors);
  state.counters["load_ms"] = load;
  state.counters["floor_ms"] = floor;
  state.counters["ratio"] = floor > 0 ? load / floor : 0.0;
  state.counters["objects"] = static_cast<double>(saved.objects);
  state.counters["backlinks"] = static_cast<double>(saved.backLinks);
  state.counters["file_kB"] = static_cast<double>(IsCbin(c) ? saved.forms.cbin.size() : saved.forms.xml.size()) / 1024.0;
  if (IsCbin(c)) state.counters["payload_kB"] = saved.forms.payloadSize / 1024.0;
}

// ---- every floor and load in a process of its own --------------------------

const char* const kCaseNames[] = {"CbinFromMemory", "CbinLoadFile", "XmlFromMemory", "XmlLoadFile"};

bool CaseFromName(const std::string& name, TLoadCase& c) {
  for (int i = 0; i < 4; ++i) {
    if (name == kCaseNames[i]) {
      c = static_cast<TLoadCase>(i);
      return true;
    }
  }
  return false;
}

double ProcessCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The child: "--one-load <case> floor|load <xml file> <cbin file>". The
// bytes a floor or a from-memory load works on are read before the timing,
// and a new game is made for both, so that the two start from the same
// heap. Prints the wall and processor milliseconds (all threads) and the
// objects in the tables; the exit status says whether it worked.
int RunOneLoad(int argc, char** argv) {
  TLoadCase c{};
  if (argc != 6 || !CaseFromName(argv[2], c)) return 2;
  const bool floor = std::strcmp(argv[3], "floor") == 0;
  TStoredForms forms;
  forms.xmlFile = argv[4];
  forms.cbinFile = argv[5];
  const bool fromFile = c == TLoadCase::CbinLoadFile || c == TLoadCase::XmlLoadFile;
  if (floor || !fromFile) {
    if (IsCbin(c)) {
      forms.cbin = ReadBytes(forms.cbinFile);
      if (!forms.HasCbinHeader()) return 3;
      forms.payloadSize = LoadLE32(forms.cbin.data() + 8);
    } else {
      forms.xml = ReadBytes(forms.xmlFile);
      if (forms.xml.empty()) return 3;
    }
  }
  TQuietLog quiet;
  auto game = std::make_unique<TCorvantineGame>();
  game->NewProject();
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const double cpuStart = ProcessCpuMilliseconds();
  const TClock::time_point start = TClock::now();
  TFloorMemory made;
  const bool ok = floor ? Floor(forms, c, made) : Load(forms, c, *game);
  const double wall = Milliseconds(TClock::now() - start);
  const double cpu = ProcessCpuMilliseconds() - cpuStart;
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  made = TFloorMemory();
  std::printf("%.4f %.4f %lld %ld\n", wall, cpu, static_cast<long long>(CountObjects(*game)),
              after.ru_minflt - before.ru_minflt);
  std::fflush(stdout);
  return ok ? 0 : 1;
}

struct TOneLoad {
  double wall = -1;
  double cpu = -1;
  long long objects = -1;
  long pageFaults = -1;  // the minor page faults while it ran
};

// This program started again for one floor or load (its own executable,
// even if the file was rebuilt meanwhile); wall -1 when it did not start or
// failed.
TOneLoad RunInOwnProcess(const TStoredForms& forms, TLoadCase c, bool floor) {
  static const std::string program = "/proc/self/exe";
  std::vector<std::string> args = {"GameDataLoadBench", "--one-load", kCaseNames[static_cast<int>(c)], floor ? "floor" : "load",
                                   forms.xmlFile, forms.cbinFile};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  TOneLoad result;
  int ends[2];
  if (pipe(ends) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  posix_spawn_file_actions_addclose(&actions, ends[1]);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  std::string text;
  if (spawned == 0) {
    char buffer[256];
    ssize_t n;
    while ((n = read(ends[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  }
  close(ends[0]);
  if (spawned != 0) return result;
  int status = 0;
  waitpid(child, &status, 0);
  TOneLoad read;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
      std::sscanf(text.c_str(), "%lf %lf %lld %ld", &read.wall, &read.cpu, &read.objects, &read.pageFaults) == 4) {
    result = read;
  }
  return result;
}

// Rounds of 20 floors and 20 loads, each in its own process, the floors
// first in every other round: 9 rounds, or CORV_PROCESS_ROUNDS.
void BM_GameDataLoadOwnProcess(benchmark::State& state, TLoadCase c) {
  TLargeSavedGame& saved = Saved(state);
  if (!saved.ok) return;
  const int rounds = RoundsFromEnvironment("CORV_PROCESS_ROUNDS", 9);
  constexpr int kPerRound = 20;
  std::vector<double> loads, floors, loadCpu, floorCpu, loadFaults, floorFaults;
  for (auto _ : state) {
    double took = 0;
    for (int r = 0; r < rounds; ++r) {
      for (int half = 0; half < 2; ++half) {
        const bool floor = (half == 0) == (r % 2 == 0);
        for (int k = 0; k < kPerRound; ++k) {
          const TOneLoad one = RunInOwnProcess(saved.forms, c, floor);
          if (one.wall < 0) {
            state.SkipWithError(floor ? "a floor failed" : "a load failed");
            return;
          }
          if (!floor && one.objects != saved.objects) {
            state.SkipWithError("objects lost");
            return;
          }
          (floor ? floors : loads).push_back(one.wall);
          (floor ? floorCpu : loadCpu).push_back(one.cpu);
          (floor ? floorFaults : loadFaults).push_back(static_cast<double>(one.pageFaults));
          if (!floor) took += one.wall;
        }
      }
    }
    state.SetIterationTime(took / 1e3);
  }
  const double load = Median(loads);
  const double floor = Median(floors);
  state.counters["load_ms"] = load;
  state.counters["floor_ms"] = floor;
  state.counters["ratio"] = floor > 0 ? load / floor : 0.0;
  state.counters["load_cpu_ms"] = Median(loadCpu);
  state.counters["floor_cpu_ms"] = Median(floorCpu);
  state.counters["load_faults"] = Median(loadFaults);
  state.counters["floor_faults"] = Median(floorFaults);
  state.counters["objects"] = static_cast<double>(saved.objects);
}

BENCHMARK_CAPTURE(BM_GameDataLoad, CbinFromMemory, TLoadCase::CbinFromMemory)
    ->Iterations(Rounds())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameDataLoad, CbinLoadFile, TLoadCase::CbinLoadFile)
    ->Iterations(Rounds())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameDataLoad, XmlFromMemory, TLoadCase::XmlFromMemory)
    ->Iterations(Rounds())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameDataLoad, XmlLoadFile, TLoadCase::XmlLoadFile)
    ->Iterations(Rounds())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_GameDataLoadOwnProcess, CbinFromMemory, TLoadCase::CbinFromMemory)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameDataLoadOwnProcess, CbinLoadFile, TLoadCase::CbinLoadFile)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameDataLoadOwnProcess, XmlFromMemory, TLoadCase::XmlFromMemory)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameDataLoadOwnProcess, XmlLoadFile, TLoadCase::XmlLoadFile)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The benchmarks, or one floor or load of a process of its own.
int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--one-load") == 0) return RunOneLoad(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
