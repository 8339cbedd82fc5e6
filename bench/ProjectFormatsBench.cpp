// Writing and reading a game's data in the project formats: a game of about
// 4,000 objects (50 scenes of 40 objects, each with a value) written as XML
// and as "CBIN", and read back, from memory and through LoadFile from disk.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "GameFixture.h"
#include "data/BinaryProject.h"
#include "data/ProjectXmlLoader.h"
#include "data/TTable.h"
#include "data/TXMLWriter.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "files/TMemoryBuffer.h"

namespace {

using namespace corv_bench;
namespace T = SchemaTable;

// Times one game fixture being built, written and read back in two project formats. A single saved
// game, built on first use and kept for the run, holds the registry, both encoded byte forms and
// the paths of their files, so the write and read benchmarks work on the same data. The write
// cases go straight to Report; the read cases pass a callable to ReadInto, which hands it an
// emptied registry, checks the object count afterwards and then reports.
constexpr int kRootId = SchemaId::CorvantineAdventure;

struct TSavedGame {
  // Declared first because xmlPath and cbinPath are initialised from it; destroyed last, it also
  // outlives the game and the buffers.
  TTempFolder temp;
  TCorvantineGame game;
  int objects = 0;
  std::vector<uint8_t> xml;   // TXMLStringWriter's text
  std::vector<uint8_t> cbin;  // the file WriteBinaryProject wrote
  WString xmlPath = temp.Path("game.xml");
  WString cbinPath = temp.Path("game.ceb");
  bool ok = false;

  TSavedGame() {
    objects = BuildGame(game, TGameShape());
    ok = WriteStoredForms(game, temp, xml, cbin);
  }
};

// The local static is built on the first call, before that benchmark's timed loop starts, and
// every later caller gets the same object.
TSavedGame& Saved(benchmark::State& state) {
  static TSavedGame saved;
  if (!saved.ok) state.SkipWithError("could not build or write the game");
  return saved;
}

// The sum has to cover the same tables as BuildGame's return value, since ReadInto compares the
// two. For 50 scenes of 40 objects with one value each it gives 50 + 2000 + 2000 = 4050.
int CountObjects(const TCorvantine& game) {
  return game.GetTableObjectCount(T::Scenes) + game.GetTableObjectCount(T::Objects) +
         game.GetTableObjectCount(T::Values);
}

// To be called after the timed loop, when the iteration count is final. Items are objects, so the
// rate reads as objects per second; bytes is the size of one encoded game, not of the whole run.
void Report(benchmark::State& state, const TSavedGame& saved, size_t bytes) {
  state.SetItemsProcessed(state.iterations() * saved.objects);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
  state.counters["objects"] = saved.objects;
  state.counters["file_kB"] = static_cast<double>(bytes) / 1024.0;
}

void BM_BuildGameInMemory(benchmark::State& state) {
  int objects = 0;
  for (auto _ : state) {
    // The registry is created and destroyed inside the loop, so its destructor counts towards the
    // time too.
    TCorvantineGame game;
    objects = BuildGame(game, TGameShape());
  }
  state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_BuildGameInMemory)->Unit(benchmark::kMillisecond);

void BM_WriteXmlToMemory(benchmark::State& state) {
  TSavedGame& saved = Saved(state);
  for (auto _ : state) {
    TXMLStringWriter writer;
    writer.SetSavegame(false);
    if (!saved.game.Write(writer, nullptr, false) || !writer.Close()) state.SkipWithError("write failed");
  }
  Report(state, saved, saved.xml.size());
}
BENCHMARK(BM_WriteXmlToMemory)->Unit(benchmark::kMillisecond);

// The whole save: temporary file, backup and rename.
void BM_SaveToFile_Xml(benchmark::State& state) {
  TSavedGame& saved = Saved(state);
  // A name of its own leaves the game.xml that BM_LoadFile_Xml reads untouched. From the second
  // iteration on, a file from the save before is already there.
  const WString path = saved.temp.Path("saved.xml");
  for (auto _ : state) {
    if (!saved.game.SaveToFile(path, nullptr)) state.SkipWithError("save failed");
  }
  Report(state, saved, static_cast<size_t>(FileSize(saved.temp.Native("saved.xml"))));
}
BENCHMARK(BM_SaveToFile_Xml)->Unit(benchmark::kMillisecond);

void BM_SaveToFile_Cbin(benchmark::State& state) {
  TSavedGame& saved = Saved(state);
  const WString path = saved.temp.Path("saved.ceb");
  for (auto _ : state) {
    if (!saved.game.SaveToFile(path, nullptr)) state.SkipWithError("save failed");
  }
  Report(state, saved, static_cast<size_t>(FileSize(saved.temp.Native("saved.ceb"))));
}
BENCHMARK(BM_SaveToFile_Cbin)->Unit(benchmark::kMillisecond);

// Reading into a fresh, emptied registry each time (not timed).
template <class Read>
void ReadInto(benchmark::State& state, const TSavedGame& saved, size_t bytes, Read read) {
  for (auto _ : state) {
    // The clock stops first, so constructing the registry and NewProject stay out of the read's
    // time.
    state.PauseTiming();
    auto game = std::make_unique<TCorvantineGame>();
    game->NewProject();  // empty tables, as LoadFile's first pass leaves them
    state.ResumeTiming();
    if (!read(*game)) state.SkipWithError("read failed");
    state.PauseTiming();
    if (CountObjects(*game) != saved.objects) state.SkipWithError("objects lost");
    // Freed while the clock is stopped; left to the end of the scope, the destructor would run
    // after ResumeTiming and be counted.
    game.reset();
    state.ResumeTiming();
  }
  Report(state, saved, bytes);
}

void BM_ReadXmlFromMemory(benchmark::State& state) {
  TSavedGame& saved = Saved(state);
  ReadInto(state, saved, saved.xml.size(), [&](TCorvantineGame& g) {
    return LoadProjectXmlBytes(g, saved.xml.data(), saved.xml.size(), TProjectTextForm::Plain, WString(), false,
                               kRootId, TLoadPass::All, nullptr);
  });
}
BENCHMARK(BM_ReadXmlFromMemory)->Unit(benchmark::kMillisecond);

void BM_ReadCbinFromMemory(benchmark::State& state) {
  TSavedGame& saved = Saved(state);
  ReadInto(state, saved, saved.cbin.size(), [&](TCorvantineGame& g) {
    return ReadBinaryProjectBytes(g, saved.cbin.data(), saved.cbin.size(), false, TLoadPass::All, nullptr);
  });
}
BENCHMARK(BM_ReadCbinFromMemory)->Unit(benchmark::kMillisecond);

// LoadFile as the game load calls it: open, read, parse, parents, back-links.
void BM_LoadFile_Xml(benchmark::State& state) {
  TSavedGame& saved = Saved(state);
  // The byte count comes from the file on disk, not from saved.xml, which holds the string
  // writer's text.
  ReadInto(state, saved, static_cast<size_t>(FileSize(saved.temp.Native("game.xml"))), [&](TCorvantineGame& g) {
    return g.LoadFile(saved.xmlPath, WString(), TDataFileKind::Project, TLoadPass::All, nullptr, nullptr, nullptr);
  });
}
BENCHMARK(BM_LoadFile_Xml)->Unit(benchmark::kMillisecond);

void BM_LoadFile_Cbin(benchmark::State& state) {
  TSavedGame& saved = Saved(state);
  ReadInto(state, saved, saved.cbin.size(), [&](TCorvantineGame& g) {
    return g.LoadFile(saved.cbinPath, WString(), TDataFileKind::Project, TLoadPass::All, nullptr, nullptr, nullptr);
  });
}
BENCHMARK(BM_LoadFile_Cbin)->Unit(benchmark::kMillisecond);

}  // namespace
