// Posing a skeleton of 100 bones on its track (the setup pose, the
// animation state's update and apply, then the world transform of every
// bone) against a bare loop of the same 100 affine products from prepared
// local transforms: each bone's local matrix made from its position,
// rotation and scale as the pose left them (std::sin, std::cos), and its
// world matrix its parent's times that. The animation keys every bone's
// rotation (a Bezier curve, then linear) and position. The goal: posing
// within 3 times the baseline ("ratio" of PoseAgainstWorldTransforms).
// PoseAgainstMatrixProducts compares with the products alone, of local
// matrices made beforehand.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "animation/spine/BonesSystem_Spine.h"
#include "animation/spine/runtime/Skeleton.h"

namespace {

using namespace corv_bench;

constexpr int kBones = 100;
constexpr int kChain = 11;  // bones 1..99 hang in chains of 11 from the root
constexpr float kStep = 1.0f / 60.0f;

// Bone i > 0 continues the chain of bone i - 1, or starts a new one on the root.
int ParentOf(int bone) { return (bone - 1) % kChain == 0 ? 0 : bone - 1; }

std::string BenchSkeleton() {
  std::string bones = R"({"name":"b0"})";
  std::string timelines;
  for (int i = 1; i < kBones; ++i) {
    const std::string name = "b" + std::to_string(i);
    bones += R"(,{"name":")" + name + R"(","parent":"b)" + std::to_string(ParentOf(i)) +
             R"(","length":20,"x":20,"rotation":)" + std::to_string(i % 7 * 3) + "}";
    timelines += std::string(i > 1 ? "," : "") + "\"" + name + R"(":{"rotate":[
      {"time":0,"angle":-10,"curve":0.25,"c2":0,"c3":0.75,"c4":1},{"time":0.5,"angle":12},{"time":1,"angle":-10}],
      "translate":[{"time":0},{"time":1,"x":2,"y":-3}]})";
  }
  return R"({"skeleton":{"spine":"3.8.99"},"bones":[)" + bones + R"(],"animations":{"wave":{"bones":{)" +
         timelines + "}}}}";
}

// x' = a x + b y + x0, y' = c x + d y + y0.
struct TAffine {
  float a, b, c, d, x, y;
};

// A bone's own transform as the pose left it.
struct TLocalTransform {
  float x, y, radians, scaleX, scaleY;
};

struct TPoseBench {
  BonesSystem_Spine system;
  int track = kNoTrack;
  float time = 0;
  std::vector<TLocalTransform> transforms;
  std::vector<TAffine> local;
  std::vector<TAffine> world;
  std::vector<int> parents;

  TPoseBench() {
    TQuietLog quiet;
    const std::string json = BenchSkeleton();
    system.LoadFromMemory(u"bench.json", u"", json.data(), int64_t(json.size()), nullptr, 0);
    track = system.StartAnimationByName("wave", true);
    Pose();
    // The baseline's local transforms: each bone's own, as the pose left it.
    const spine::Skeleton& skeleton = *system.GetCurrentSkeleton();
    for (const spine::Bone* bone : skeleton.GetBones()) {
      transforms.push_back({bone->ax, bone->ay, bone->arotation * 3.14159265f / 180.0f, bone->ascaleX, bone->ascaleY});
      parents.push_back(bone->GetParent() != nullptr ? bone->GetParent()->GetData().index : -1);
    }
    local.resize(transforms.size());
    world.resize(transforms.size());
    MakeLocalMatrices();
  }
  bool Ready() const { return track != kNoTrack && local.size() == size_t(kBones); }

  void MakeLocalMatrices() {
    for (size_t i = 0; i < transforms.size(); ++i) {
      const TLocalTransform& t = transforms[i];
      const float c = std::cos(t.radians), s = std::sin(t.radians);
      local[i] = {c * t.scaleX, -s * t.scaleY, s * t.scaleX, c * t.scaleY, t.x, t.y};
    }
  }
  void WorldTransforms() {
    MakeLocalMatrices();
    Products();
  }

  void Pose() {
    time += kStep;
    system.SetTrackTime(track, time, true);
    system.GetCurrentSkeleton()->UpdateWorldTransform();
  }
  void Products() {
    world[0] = local[0];
    for (size_t i = 1; i < local.size(); ++i) {
      const TAffine& p = world[static_cast<size_t>(parents[i])];
      const TAffine& l = local[i];
      world[i] = {p.a * l.a + p.b * l.c, p.a * l.b + p.b * l.d, p.c * l.a + p.d * l.c,
                  p.c * l.b + p.d * l.d, p.a * l.x + p.b * l.y + p.x, p.c * l.x + p.d * l.y + p.y};
    }
  }
};

void BM_PoseSkeleton(benchmark::State& state) {
  TPoseBench bench;
  if (!bench.Ready()) state.SkipWithError("the skeleton did not load");
  for (auto _ : state) {
    bench.Pose();
    benchmark::DoNotOptimize(bench.system.GetCurrentSkeleton()->GetBones().back()->worldX);
  }
}
BENCHMARK(BM_PoseSkeleton)->Unit(benchmark::kMicrosecond);

void BM_WorldTransformsBaseline(benchmark::State& state) {
  TPoseBench bench;
  for (auto _ : state) {
    bench.WorldTransforms();
    benchmark::DoNotOptimize(bench.world.back().x);
  }
}
BENCHMARK(BM_WorldTransformsBaseline)->Unit(benchmark::kMicrosecond);

void BM_MatrixProducts(benchmark::State& state) {
  TPoseBench bench;
  for (auto _ : state) {
    bench.Products();
    benchmark::DoNotOptimize(bench.world.back().x);
  }
}
BENCHMARK(BM_MatrixProducts)->Unit(benchmark::kMicrosecond);

// The pose and a baseline in turn in every iteration, each kRounds times
// between two clock readings (one pass is too short to time alone);
// "ratio" is the poses' time over the baseline's, summed over the run.
constexpr int kRounds = 32;

template <class TBaseline>
void PoseAgainst(benchmark::State& state, TBaseline&& baseline) {
  TPoseBench bench;
  if (!bench.Ready()) state.SkipWithError("the skeleton did not load");
  using TClock = std::chrono::steady_clock;
  double pose = 0;
  double base = 0;
  for (auto _ : state) {
    const auto start = TClock::now();
    for (int i = 0; i < kRounds; ++i) bench.Pose();
    const auto middle = TClock::now();
    for (int i = 0; i < kRounds; ++i) {
      baseline(bench);
      benchmark::ClobberMemory();
    }
    const auto end = TClock::now();
    benchmark::DoNotOptimize(bench.world.back().x);
    pose += std::chrono::duration<double>(middle - start).count();
    base += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["ratio"] = base > 0 ? pose / base : 0;
}

void BM_PoseAgainstWorldTransforms(benchmark::State& state) {
  PoseAgainst(state, [](TPoseBench& bench) { bench.WorldTransforms(); });
}
BENCHMARK(BM_PoseAgainstWorldTransforms)->Unit(benchmark::kMicrosecond);

void BM_PoseAgainstMatrixProducts(benchmark::State& state) {
  PoseAgainst(state, [](TPoseBench& bench) { bench.Products(); });
}
BENCHMARK(BM_PoseAgainstMatrixProducts)->Unit(benchmark::kMicrosecond);

}  // namespace
