// Loading a game of about 50,000 objects against the floor of its format:
// "CBIN" against inflating its payload and copying it once, XML against
// RapidXML parsing a copy of the same text. Each round times the floor and
// the load alternately in one process; the counters give the medians and
// their ratio (the goals: CBIN LoadFile and XML LoadFile each at most 2x
// its floor).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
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

struct TLargeSavedGame {
  TTempFolder temp;
  TCorvantineGame game;
  int64_t objects = 0;  // in the tables, also those that a new game starts with
  int64_t backLinks = 0;
  std::vector<uint8_t> xml;   // TXMLStringWriter's text
  std::vector<uint8_t> cbin;  // the file WriteBinaryProject wrote
  uint32_t payloadSize = 0;
  WString xmlPath = temp.Path("game.xml");
  WString cbinPath = temp.Path("game.ceb");
  bool ok = false;

  TLargeSavedGame() {
    BuildLargeGame(game, TLargeGameShape());
    objects = CountObjects(game);
    backLinks = static_cast<int64_t>(game.GetAllBackLinks().size());
    if (!WriteStoredForms(game, temp, xml, cbin) || cbin.size() < kCbinHeaderSize) return;
    payloadSize = LoadLE32(cbin.data() + 8);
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

// What a CBIN load cannot avoid: the stored bytes inflated into new memory
// and the payload copied once more (into the objects, as it were).
bool CbinFloor(const TLargeSavedGame& saved) {
  const uint32_t stored = LoadLE32(saved.cbin.data() + 12);
  auto payload = std::make_unique_for_overwrite<uint8_t[]>(saved.payloadSize);
  uLongf length = saved.payloadSize;
  if (uncompress(payload.get(), &length, saved.cbin.data() + kCbinHeaderSize, stored) != Z_OK) return false;
  auto copy = std::make_unique_for_overwrite<uint8_t[]>(length);
  std::memcpy(copy.get(), payload.get(), length);
  benchmark::DoNotOptimize(copy.get());
  benchmark::ClobberMemory();
  return length == saved.payloadSize;
}

// What an XML load cannot avoid: a copy of the text parsed by RapidXML with
// the reader's flags.
bool XmlFloor(const TLargeSavedGame& saved) {
  auto text = std::make_unique_for_overwrite<char[]>(saved.xml.size() + 1);
  std::memcpy(text.get(), saved.xml.data(), saved.xml.size());
  text[saved.xml.size()] = 0;
  rapidxml::xml_document<char> document;
  try {
    document.parse<0>(text.get());
  } catch (const rapidxml::parse_error&) {
    return false;
  }
  benchmark::DoNotOptimize(document.first_node());
  return document.first_node() != nullptr;
}

// ---- the loads -------------------------------------------------------------

enum class TLoadCase { CbinFromMemory, CbinLoadFile, XmlFromMemory, XmlLoadFile };

bool IsCbin(TLoadCase c) { return c == TLoadCase::CbinFromMemory || c == TLoadCase::CbinLoadFile; }

bool Load(const TLargeSavedGame& saved, TLoadCase c, TCorvantineGame& game) {
  switch (c) {
    case TLoadCase::CbinFromMemory:
      return ReadBinaryProjectBytes(game, saved.cbin.data(), saved.cbin.size(), false, TLoadPass::All, nullptr);
    case TLoadCase::CbinLoadFile:
      return game.LoadFile(saved.cbinPath, WString(), TDataFileKind::Project, TLoadPass::All, nullptr, nullptr,
                           nullptr);
    case TLoadCase::XmlFromMemory:
      return LoadProjectXmlBytes(game, saved.xml.data(), saved.xml.size(), TProjectTextForm::Plain, WString(), false,
                                 kRootId, TLoadPass::All, nullptr);
    case TLoadCase::XmlLoadFile:
      return game.LoadFile(saved.xmlPath, WString(), TDataFileKind::Project, TLoadPass::All, nullptr, nullptr,
                           nullptr);
  }
  return false;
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
      const TClock::time_point start = TClock::now();
      const bool ok = IsCbin(c) ? CbinFloor(saved) : XmlFloor(saved);
      floors.push_back(Milliseconds(TClock::now() - start));
      if (!ok) state.SkipWithError("the floor failed");
    };
    if (floorFirst) timeFloor();
    const TClock::time_point start = TClock::now();
    const bool ok = Load(saved, c, *game);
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
  state.counters["file_kB"] = static_cast<double>(IsCbin(c) ? saved.cbin.size() : saved.xml.size()) / 1024.0;
  if (IsCbin(c)) state.counters["payload_kB"] = saved.payloadSize / 1024.0;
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

}  // namespace
