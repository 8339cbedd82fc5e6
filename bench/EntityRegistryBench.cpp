// The entity registry's hot paths against their plain baselines in the same
// run: get/has over 1,000,000 random lookups on 50,000 entities (goal: within
// 1.5x of indexing a std::vector by id), and the per-frame ordering step for
// 10,000 entities (goal: within 3x of std::sort of the same triples).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "scene/EntityComponents.h"
#include "scene/EntityFrameUpdate.h"

namespace {

struct TPayload {
  int32_t a = 0;
  float b = 0;
};

constexpr int kEntities = 50000;
constexpr int kLookups = 1000000;

struct TLookupWorld {
  TEntityRegistry registry;
  std::vector<TPayload> plain;
  std::vector<uint32_t> ids;
  TLookupWorld() {
    std::mt19937 random(7);
    std::vector<uint32_t> entities;
    for (int i = 0; i < kEntities; ++i) entities.push_back(registry.CreateEntity());
    plain.resize(kEntities);
    for (uint32_t e : entities) {
      registry.Emplace<TPayload>(e, {static_cast<int32_t>(e), 0.5f});
      plain[e] = {static_cast<int32_t>(e), 0.5f};
    }
    std::uniform_int_distribution<uint32_t> pick(0, kEntities - 1);
    for (int i = 0; i < kLookups; ++i) ids.push_back(pick(random));
  }
};

TLookupWorld& Lookups() {
  static TLookupWorld world;
  return world;
}

void BM_Baseline_VectorIndex(benchmark::State& state) {
  TLookupWorld& w = Lookups();
  for (auto _ : state) {
    int64_t sum = 0;
    for (uint32_t id : w.ids) sum += w.plain[id].a;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_Baseline_VectorIndex);

void BM_RegistryGet(benchmark::State& state) {
  TLookupWorld& w = Lookups();
  for (auto _ : state) {
    int64_t sum = 0;
    for (uint32_t id : w.ids) sum += w.registry.Get<TPayload>(id).a;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_RegistryGet);

void BM_RegistryHas(benchmark::State& state) {
  TLookupWorld& w = Lookups();
  for (auto _ : state) {
    int64_t count = 0;
    for (uint32_t id : w.ids) count += w.registry.Has<TPayload>(id);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_RegistryHas);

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
