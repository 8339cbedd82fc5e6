// The game control's load of a composed game against the data load alone: a
// "COR5" game of about 4,000 objects (50 scenes of 40 objects, each with a
// value, and a character) is opened and loaded by the game control
// (OpenGameFile reads it once for its loading screen, LoadGameData again
// with the upgrade, then the game is initialised), and, as the baseline,
// read by one LoadGameWithProgress. The goal: the game control's load
// within 2.3 times the baseline ("ratio" of LoadAgainstBaseline).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "GameFixture.h"
#include "data/schema/GameLoad.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TMemoryBuffer.h"
#include "game/GameControl.h"

namespace {

using namespace corv_bench;
namespace F = SchemaId;
namespace T = SchemaTable;

struct TComposedGame {
  TTempFolder temp;
  WString path = temp.Path("game.ceb");
  int objects = 0;
  bool ok = false;

  TComposedGame() {
    TCorvantineGame game;
    objects = BuildGame(game, TGameShape());
    // A playable game: a character who starts at the first scene's object.
    TCorObjRef gameRef = game.GetGameObjectRef();
    std::vector<TCorObjRef> scenes;
    gameRef.GetLinks(F::GameSceneLinks, TLinkOrder::Stored, scenes);
    std::vector<TCorObjRef> objectsOfFirst;
    scenes.front().GetLinks(F::SceneObjects, TLinkOrder::Stored, objectsOfFirst);
    TCorObjRef hero = game.CreateObject(T::Characters, gameRef, F::GameCharacterLinks, false);
    hero.SetLink(F::CharacterStartObject, objectsOfFirst.front(), false);
    gameRef.SetLink(F::GameFirstCharacter, hero, false);
    gameRef.SetLink(F::GameFirstScene, scenes.front(), false);
    if (!game.SaveToFile(temp.Path("data.ceb"), nullptr)) return;
    const std::vector<uint8_t> bytes = ReadBytes(temp.Native("data.ceb"));
    TMemoryBuffer data;
    data.Append(bytes.data(), bytes.size());
    TComposedFile container;
    container.Reset(kUnnumberedContainer, kContainerMain, true);
    WString key;
    if (!container.AddBuffer(&data, u"game.ceb", key, 0)) return;
    if (!container.Write(true, temp.Path("game.cor"), GetGamePassword(), nullptr, nullptr, nullptr)) return;
    std::error_code ec;
    std::filesystem::rename(temp.Native("game.cor"), temp.Native("game.ceb"), ec);
    ok = !ec;
  }
};

TComposedGame& Game(benchmark::State& state) {
  static TComposedGame game;
  if (!game.ok) state.SkipWithError("could not build or write the game");
  return game;
}

// One load by the game control; false when it failed.
bool LoadThroughGameControl(const WString& file) {
  TQuietLog quiet;
  UnmountAllContainers();
  auto control = std::make_unique<TGameControl>();
  WString path = file;
  WString password;
  const bool ok = control->OpenGameFile(path, password, true) &&
                  control->LoadGameData(path, password, WString(), false, TCreateRendererFunction());
  return ok;
}

bool LoadOnce(const WString& file) {
  TQuietLog quiet;
  UnmountAllContainers();
  TCorvantineGame registry;
  return MountMainContainer(file, GetGamePassword()) &&
         LoadGameWithProgress(registry, u"game.ceb", TLoadPass::All, false, nullptr, nullptr);
}

void BM_GameControlLoad(benchmark::State& state) {
  TComposedGame& game = Game(state);
  for (auto _ : state) {
    if (!LoadThroughGameControl(game.path)) state.SkipWithError("the game control's load failed");
  }
  state.counters["objects"] = game.objects;
}
BENCHMARK(BM_GameControlLoad)->Unit(benchmark::kMillisecond);

void BM_LoadGameWithProgress(benchmark::State& state) {
  TComposedGame& game = Game(state);
  for (auto _ : state) {
    if (!LoadOnce(game.path)) state.SkipWithError("the load failed");
  }
  state.counters["objects"] = game.objects;
}
BENCHMARK(BM_LoadGameWithProgress)->Unit(benchmark::kMillisecond);

// Both in turn in every iteration; "ratio" is the game control's time over
// the baseline's, summed over the run.
void BM_LoadAgainstBaseline(benchmark::State& state) {
  TComposedGame& game = Game(state);
  using TClock = std::chrono::steady_clock;
  double control = 0;
  double baseline = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    if (!LoadThroughGameControl(game.path)) state.SkipWithError("the game control's load failed");
    const auto middle = TClock::now();
    if (!LoadOnce(game.path)) state.SkipWithError("the load failed");
    const auto end = TClock::now();
    control += std::chrono::duration<double>(middle - start).count();
    baseline += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["ratio"] = baseline > 0 ? control / baseline : 0;
}
BENCHMARK(BM_LoadAgainstBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
