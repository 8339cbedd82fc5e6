// Building a game through the object model, as a game's editor does, against
// loading the same game: the large game of GameDataLoadBench (about 50,000
// objects, made under their parents, with field values, links and the
// back-links they make; its texts formatted ahead) built into a new
// registry, and the same game read from its "CBIN" file by LoadFile. Goal: building within 2x of loading
// ("ratio" of BuildAgainstLoad).
//
// And the paths that must not grow with their size: the time per child
// created under one parent (for 1,000, 10,000 and 100,000 siblings), and per
// object tween added to the game control (lists of 1,000, 10,000 and 100,000
// tweens). Goal: the figure at 100,000 within
// 1.5x of the one at 1,000 ("ratio" of ChildrenUnderOneParent and of
// TweensAdded).
//
// Each benchmark times its cases in alternating rounds of one run and
// reports the medians (CORV_BUILD_ROUNDS rounds, 9 by default).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "GameFixture.h"
#include "base/Easing.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "game/GameControl.h"
#include "runtime/Tweens.h"

namespace {

using namespace corv_bench;
namespace T = SchemaTable;
namespace F = SchemaId;
using TClock = std::chrono::steady_clock;

int Rounds() { return RoundsFromEnvironment("CORV_BUILD_ROUNDS", 9); }

double Milliseconds(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The large game's "CBIN" file, written once.
struct TSavedLargeGame {
  TTempFolder temp;
  WString path = temp.Path("game.ceb");
  int64_t objects = 0;
  int64_t backLinks = 0;
  bool ok = false;
  TSavedLargeGame() {
    TQuietLog quiet;
    TCorvantineGame game;
    BuildLargeGame(game, TLargeGameShape());
    objects = CountObjects(game);
    backLinks = static_cast<int64_t>(game.GetAllBackLinks().size());
    ok = WriteBinaryProject(game, path, nullptr, false, nullptr);
  }
};

// Rounds of the cases in turn, each case first in as many rounds as the
// others; the median time of each case.
std::vector<double> AlternatingMedians(int rounds, const std::vector<std::function<double()>>& cases) {
  std::vector<std::vector<double>> times(cases.size());
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < cases.size(); ++k) {
      const size_t c = (static_cast<size_t>(r) + k) % cases.size();
      times[c].push_back(cases[c]());
    }
  }
  std::vector<double> medians;
  for (const std::vector<double>& t : times) medians.push_back(Median(t));
  return medians;
}

void BM_BuildAgainstLoad(benchmark::State& state) {
  static TSavedLargeGame saved;
  if (!saved.ok) {
    state.SkipWithError("could not write the game");
    return;
  }
  bool same = true;
  const TLargeGameShape shape;
  const TLargeGameTexts texts(shape);
  auto build = [&] {
    auto game = std::make_unique<TCorvantineGame>();
    const TClock::time_point start = TClock::now();
    BuildLargeGame(*game, shape, texts);
    const double took = Milliseconds(TClock::now() - start);
    same = same && CountObjects(*game) == saved.objects;
    return took;
  };
  auto load = [&] {
    auto game = std::make_unique<TCorvantineGame>();
    game->NewProject();
    const TClock::time_point start = TClock::now();
    const bool ok = game->LoadFile(saved.path, WString(), TDataFileKind::Project, TLoadPass::All, nullptr, nullptr,
                                   nullptr);
    const double took = Milliseconds(TClock::now() - start);
    same = same && ok && CountObjects(*game) == saved.objects;
    return took;
  };
  std::vector<double> medians;
  for (auto _ : state) medians = AlternatingMedians(Rounds(), {build, load});
  if (!same) state.SkipWithError("the built and the loaded game differ in size");
  state.counters["build_ms"] = medians[0];
  state.counters["load_ms"] = medians[1];
  state.counters["ratio"] = medians[1] > 0 ? medians[0] / medians[1] : 0.0;
  state.counters["objects"] = static_cast<double>(saved.objects);
  state.counters["backlinks"] = static_cast<double>(saved.backLinks);
}
BENCHMARK(BM_BuildAgainstLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kSizes[] = {1000, 10000, 100000};

// Microseconds per child for count children under one scene. Every case
// makes kChildren objects in all (under kChildren / count scenes), so that
// all of them touch as much fresh memory and only the number of siblings
// differs.
constexpr int kChildren = 100000;
double ChildrenUnderOneParent(int count) {
  auto game = std::make_unique<TCorvantineGame>();
  game->ResetToNewGame();
  std::vector<TCorObjRef> scenes;
  for (int p = 0; p < kChildren / count; ++p) {
    scenes.push_back(game->CreateObject(T::Scenes, game->GetGameObjectRef(), F::GameSceneLinks, false));
  }
  const TClock::time_point start = TClock::now();
  for (const TCorObjRef& scene : scenes) {
    for (int i = 0; i < count; ++i) game->CreateObject(T::Objects, scene, F::SceneObjects, false);
  }
  const double took = Milliseconds(TClock::now() - start);
  return took * 1000.0 / kChildren;
}

// The microseconds per item of case(count) for each of kSizes, in
// alternating rounds: their medians and the last one's ratio to the first.
void TimeBySize(benchmark::State& state, double (*perItem)(int count)) {
  std::vector<double> medians;
  for (auto _ : state) {
    medians = AlternatingMedians(Rounds(), {[perItem] { return perItem(kSizes[0]); },
                                            [perItem] { return perItem(kSizes[1]); },
                                            [perItem] { return perItem(kSizes[2]); }});
  }
  for (double median : medians) {
    if (median < 0) state.SkipWithError("items lost or doubled");
  }
  state.counters["us_1000"] = medians[0];
  state.counters["us_10000"] = medians[1];
  state.counters["us_100000"] = medians[2];
  state.counters["ratio"] = medians[0] > 0 ? medians[2] / medians[0] : 0.0;
}

void BM_ChildrenUnderOneParent(benchmark::State& state) { TimeBySize(state, &ChildrenUnderOneParent); }
BENCHMARK(BM_ChildrenUnderOneParent)->Iterations(1)->Unit(benchmark::kMillisecond);

// Microseconds per tween for lists of count object tweens on the positions
// of count objects, added to the game control, each tween added a second
// time (a replacement) once kLag more have been added. As with the children,
// every case adds kTweens tweens in all (one list after another, each ended
// before the next) on as many different objects, and each replacement meets
// its object as many additions after it was last read, so that only the
// length of the list differs. The lag is much shorter than the shortest
// list, so that in every case nearly every new tween is followed by a
// replacement, as in a game: with a lag as long as the list, the short list
// would add its tweens in one run and replace them in another, and a run of
// first reads of new targets overlaps its cache misses in the processor
// far better than the same reads between replacements (with such a lag the
// 1,000 case measured 0.13 us a tween, against 0.22 us with the pattern of
// the others).
constexpr int kTweens = 100000;
constexpr int kLag = 100;
double TweensAdded(int count) {
  TQuietLog quiet;
  TCorvantineGame registry;
  auto control = std::make_unique<TGameControl>();
  TCorObjRef scene = registry.CreateObject(T::Scenes, registry.GetGameObjectRef(), F::GameSceneLinks, false);
  std::vector<TFieldTween> tweens(static_cast<size_t>(kTweens));
  for (int i = 0; i < kTweens; ++i) {
    TFieldTween& tween = tweens[static_cast<size_t>(i)];
    tween.x = TTween(i, i + 1000.0, 1000.0, &Easing::LinearInOut);
    tween.y = TTween(-i, i + 500.0, 1000.0, &Easing::LinearInOut);
    tween.target = registry.CreateObject(T::Objects, scene, F::SceneObjects, false);
    tween.fieldId = F::ObjectPosition;
  }
  TClock::duration took{};
  bool sizes = true;
  for (size_t first = 0; first < tweens.size(); first += static_cast<size_t>(count)) {
    const auto begin = tweens.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = begin + count;
    const TClock::time_point start = TClock::now();
    for (auto it = begin; it != end; ++it) {
      control->Tweens().AddObjectTween(*it);
      if (it - begin >= kLag) control->Tweens().AddObjectTween(*(it - kLag));
    }
    for (auto it = end - std::min(kLag, count); it != end; ++it) control->Tweens().AddObjectTween(*it);
    took += TClock::now() - start;
    sizes = sizes && control->Tweens().GetObjectTweens().size() == static_cast<size_t>(count);
    control->Tweens().UpdateTweens(2000.0f);  // every tween ends
    sizes = sizes && control->Tweens().GetObjectTweens().empty();
  }
  control.reset();
  return sizes ? Milliseconds(took) * 1000.0 / (2.0 * kTweens) : -1;
}

void BM_TweensAdded(benchmark::State& state) { TimeBySize(state, &TweensAdded); }
BENCHMARK(BM_TweensAdded)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
