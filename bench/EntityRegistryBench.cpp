// The entity registry's hot paths against their plain baselines in the same
// run: get/has of dense components over 1,000,000 random lookups on 50,000
// entities (goal: within 1.5x of indexing a std::vector by id), and the
// per-frame ordering step for 10,000 entities (goal: within 3x of std::sort
// of the same triples).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <type_traits>
#include <vector>

#include "entity/EntityComponents.h"
#include "entity/TSparseSet.h"
#include "scene/EntityFrameUpdate.h"

namespace {

// An 8-byte record and a real component of the frame update (RTransform,
// 76 bytes, dense): the small one is marked dense too, where an extra load
// would weigh most.
struct TSmall {
  int32_t a = 0;
  float b = 0;
};

}  // namespace

// A bit of the registry's mask that no engine component takes.
template <>
struct TDenseComponent<TSmall> : TDenseBit<63> {};

namespace {
int64_t Read(const TSmall& v) { return v.a; }
int64_t Read(const RTransform& v) { return static_cast<int64_t>(v.matrix.m[6]); }

constexpr int kEntities = 50000;
constexpr int kLookups = 1000000;

template <class T>
struct TLookupWorld {
  TEntityRegistry registry;
  std::vector<T> plain;
  std::vector<uint32_t> ids;
  TLookupWorld() {
    std::mt19937 random(7);
    plain.resize(kEntities);
    for (int i = 0; i < kEntities; ++i) {
      const uint32_t e = registry.CreateEntity();
      T value{};
      if constexpr (std::is_same_v<T, TSmall>) {
        value.a = static_cast<int32_t>(e);
      } else {
        value.matrix.m[6] = static_cast<float>(e);
      }
      registry.Emplace<T>(e, value);
      plain[e] = value;
    }
    std::uniform_int_distribution<uint32_t> pick(0, kEntities - 1);
    for (int i = 0; i < kLookups; ++i) ids.push_back(pick(random));
  }
};

template <class T>
TLookupWorld<T>& Lookups() {
  static TLookupWorld<T> world;
  return world;
}

template <class T>
void BM_Baseline_VectorIndex(benchmark::State& state) {
  TLookupWorld<T>& w = Lookups<T>();
  for (auto _ : state) {
    int64_t sum = 0;
    for (uint32_t id : w.ids) sum += Read(w.plain[id]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_Baseline_VectorIndex<TSmall>);
BENCHMARK(BM_Baseline_VectorIndex<RTransform>);

template <class T>
void BM_RegistryGet(benchmark::State& state) {
  TLookupWorld<T>& w = Lookups<T>();
  for (auto _ : state) {
    int64_t sum = 0;
    for (uint32_t id : w.ids) sum += Read(w.registry.template Get<T>(id));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_RegistryGet<TSmall>);
BENCHMARK(BM_RegistryGet<RTransform>);

template <class T>
void BM_RegistryHas(benchmark::State& state) {
  TLookupWorld<T>& w = Lookups<T>();
  for (auto _ : state) {
    int64_t count = 0;
    for (uint32_t id : w.ids) count += w.registry.template Has<T>(id);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_RegistryHas<TSmall>);

constexpr int kSorted = 10000;

// Scene-like parents: 20 roots, each with children of random sort keys.
std::vector<EParent> MakeParents() {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> key(0, 2000);
  std::vector<EParent> parents;
  for (int i = 0; i < kSorted; ++i) {
    EParent p;
    if (i >= 20) {
      p.parent = i % 20;
      p.depth = 1;
    }
    p.sortKey = key(random);
    parents.push_back(p);
  }
  std::shuffle(parents.begin(), parents.end(), random);
  return parents;
}

void BM_Baseline_SortTriples(benchmark::State& state) {
  const std::vector<EParent> parents = MakeParents();
  std::vector<std::tuple<int, int, float>> triples;
  std::mt19937 random(3);
  for (auto _ : state) {
    state.PauseTiming();
    triples.clear();
    for (const EParent& p : parents) triples.emplace_back(p.depth, p.parent, p.sortKey);
    std::shuffle(triples.begin(), triples.end(), random);
    state.ResumeTiming();
    std::sort(triples.begin(), triples.end());
    benchmark::DoNotOptimize(triples.data());
  }
  state.SetItemsProcessed(state.iterations() * kSorted);
}
BENCHMARK(BM_Baseline_SortTriples);

// The frame update's step 6: EParent sorted, four storages following it.
void BM_OrderingStep(benchmark::State& state) {
  TEntityRegistry& registry = GetEntityRegistry();
  const std::vector<EParent> parents = MakeParents();
  std::vector<uint32_t> entities;
  for (int i = 0; i < kSorted; ++i) {
    const uint32_t e = registry.CreateEntity();
    entities.push_back(e);
    registry.AddTag<ERenderable>(e);
    registry.AddTag<EActive>(e);
    registry.Emplace<RTransform>(e);
  }
  std::mt19937 random(3);
  for (auto _ : state) {
    state.PauseTiming();
    std::shuffle(entities.begin(), entities.end(), random);
    for (size_t i = 0; i < entities.size(); ++i) registry.Get<EParent>(entities[i]) = parents[i];
    state.ResumeTiming();
    SortEntitiesForDrawing();
  }
  state.SetItemsProcessed(state.iterations() * kSorted);
  for (uint32_t e : entities) registry.DestroyEntity(e);
}
BENCHMARK(BM_OrderingStep);

}  // namespace
