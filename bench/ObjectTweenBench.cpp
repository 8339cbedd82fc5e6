// Advancing 10,000 object tweens on point fields against 10,000 plain
// SetPoint writes of the same values: every tween of the game control's
// object-tween list eases x and y and writes the field once (with its
// notification), the baseline writes the precomputed points the same way.
// The goal: the tween pass within 2 times the baseline ("ratio" of
// TweensAgainstSetPoint).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "base/Easing.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "game/GameControl.h"
#include "runtime/Tweens.h"

namespace {

using namespace corv_bench;
namespace F = SchemaId;
namespace T = SchemaTable;

constexpr int kTweens = 10000;
// Long enough that no tween ends while the benchmark runs.
constexpr double kDuration = 1.0e12;

// Built for each benchmark and gone before the program's statics.
struct TTweenScene {
  TCorvantineGame registry;
  std::unique_ptr<TGameControl> control;
  std::vector<TCorObjRef> objects;

  TTweenScene() {
    TQuietLog quiet;
    control = std::make_unique<TGameControl>();
    TCorObjRef game = registry.GetGameObjectRef();
    TCorObjRef scene = registry.CreateObject(T::Scenes, game, F::GameSceneLinks, false);
    for (int i = 0; i < kTweens; ++i) {
      TCorObjRef object = registry.CreateObject(T::Objects, scene, F::SceneObjects, false);
      TFieldTween tween;
      tween.x = TTween(i, i + 1000.0, kDuration, &Easing::LinearInOut);
      tween.y = TTween(-i, i + 500.0, kDuration, &Easing::LinearInOut);
      tween.target = object;
      tween.fieldId = F::ObjectPosition;
      control->Tweens().AddObjectTween(tween);
      objects.push_back(std::move(object));
    }
  }
  ~TTweenScene() {
    TQuietLog quiet;
    control.reset();
  }
};

// The points the tweens write at one step, for the baseline.
std::vector<TPoint> PointsAt(const TTweenScene& scene) {
  std::vector<TPoint> points;
  points.reserve(scene.objects.size());
  for (const TFieldTween& tween : scene.control->Tweens().GetObjectTweens()) {
    points.emplace_back(static_cast<int>(tween.x.value), static_cast<int>(tween.y.value));
  }
  return points;
}

void WritePoints(TTweenScene& scene, const std::vector<TPoint>& points) {
  for (size_t i = 0; i < points.size(); ++i) scene.objects[i].SetPoint(F::ObjectPosition, points[i], kSetAlways);
}

void BM_AdvanceObjectTweens(benchmark::State& state) {
  TTweenScene scene;
  for (auto _ : state) scene.control->Tweens().UpdateTweens(16.0f);
  state.counters["tweens"] = static_cast<double>(scene.control->Tweens().GetObjectTweens().size());
}
BENCHMARK(BM_AdvanceObjectTweens)->Unit(benchmark::kMillisecond);

void BM_SetPointBaseline(benchmark::State& state) {
  TTweenScene scene;
  const std::vector<TPoint> points = PointsAt(scene);
  for (auto _ : state) WritePoints(scene, points);
}
BENCHMARK(BM_SetPointBaseline)->Unit(benchmark::kMillisecond);

// Both in turn in every iteration; "ratio" is the tween pass's time over the
// baseline's, summed over the run.
void BM_TweensAgainstSetPoint(benchmark::State& state) {
  TTweenScene scene;
  using TClock = std::chrono::steady_clock;
  double tweens = 0;
  double baseline = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    scene.control->Tweens().UpdateTweens(16.0f);
    const auto middle = TClock::now();
    state.PauseTiming();
    const std::vector<TPoint> points = PointsAt(scene);
    state.ResumeTiming();
    const auto before = TClock::now();
    WritePoints(scene, points);
    const auto end = TClock::now();
    tweens += std::chrono::duration<double>(middle - start).count();
    baseline += std::chrono::duration<double>(end - before).count();
  }
  if (scene.control->Tweens().GetObjectTweens().size() != static_cast<size_t>(kTweens)) state.SkipWithError("tweens ended");
  state.counters["ratio"] = baseline > 0 ? tweens / baseline : 0;
}
BENCHMARK(BM_TweensAgainstSetPoint)->Unit(benchmark::kMillisecond);

}  // namespace
