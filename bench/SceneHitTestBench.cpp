// The scene hit test against its plain baseline in the same run: FindEntityAt
// over a scene of 1,000 objects (goal: within 2x of a bare loop that takes
// the same polygons, inverse transforms and sort keys from a vector and
// tests each point with the same rectangle and PointInPolygonList).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "data/PolygonGeometry.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EntityComponents.h"
#include "game/GameControl.h"
#include "scene/EntityFrameUpdate.h"
#include "scene/TGScene.h"
#include "scene/TObject.h"

namespace {

namespace F = SchemaId;
namespace T = SchemaTable;

constexpr int kObjects = 1000;
constexpr int kPoints = 1000;
constexpr int kColumns = 40;
constexpr int kCell = 30;

// A scene of 1,000 hexagons in a grid (some overlapping), shown by a game
// control, and the points asked for.
struct TSceneWorld {
  TCorvantineGame game;
  TGameControl control;
  std::unique_ptr<THScene> scene;
  std::vector<TPoint> points;

  TSceneWorld() {
    corv_bench::TQuietLog quiet;
    InstallEntityCallbacks();
    control.SetGameRegistry(&game);
    TCorObjRef row = game.CreateObject(T::Scenes, game.GetGameObjectRef(), F::GameSceneLinks, false);
    for (int i = 0; i < kObjects; ++i) {
      TCorObjRef object = game.CreateObject(T::Objects, row, F::SceneObjects, false);
      const int x = (i % kColumns) * kCell;
      const int y = (i / kColumns) * kCell;
      object.SetPoints(F::ObjectPolygon, {TPoint(x + 10, y), TPoint(x + 30, y), TPoint(x + 40, y + 17),
                                          TPoint(x + 30, y + 34), TPoint(x + 10, y + 34), TPoint(x, y + 17)});
    }
    scene = std::make_unique<THScene>();
    scene->SetDataObject(row);
    scene->AttachEventHandler(row);
    control.GetSceneControl()->SetCurrentScene(scene.get());
    scene->Enter();
    EntityFrameUpdate(0, nullptr);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> x(0, kColumns * kCell);
    std::uniform_int_distribution<int> y(0, (kObjects / kColumns) * kCell);
    for (int i = 0; i < kPoints; ++i) points.emplace_back(x(random), y(random));
  }
};

TSceneWorld& World() {
  static TSceneWorld* world = new TSceneWorld();
  return *world;
}

// The same polygons, inverse transforms and sort keys, held in a vector.
struct TPlainEntity {
  TMatrix3 inverse;
  const TPolygonList* polygons;
  TRect bounds;
  float sortKey;
  uint32_t entity;
};

void BM_FindEntityAt(benchmark::State& state) {
  TSceneWorld& world = World();
  int64_t hits = 0;
  for (auto _ : state) {
    for (const TPoint& p : world.points) hits += world.scene->FindEntityAt(p) != kNoEntity;
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_FindEntityAt);

void BM_BareLoopOfInverseTransformsAndPolygons(benchmark::State& state) {
  TSceneWorld& world = World();
  TEntityRegistry& registry = GetEntityRegistry();
  std::vector<TPlainEntity> plain;
  for (TObject* object : world.scene->GetObjects()) {
    const uint32_t e = object->GetEntity();
    const EInteractionArea& area = registry.Get<EInteractionArea>(e);
    plain.push_back({registry.Get<RTransform>(e).inverse, area.polygons, area.bounds,
                     registry.Get<EParent>(e).sortKey, e});
  }
  int64_t hits = 0;
  for (auto _ : state) {
    for (const TPoint& p : world.points) {
      const float in[3] = {static_cast<float>(p.x), static_cast<float>(p.y), 1.0f};
      float best = -10000.0f;
      uint32_t result = kNoEntity;
      for (size_t i = plain.size(); i-- > 0;) {
        const TPlainEntity& e = plain[i];
        if (!(e.sortKey > best)) continue;
        float out[3];
        e.inverse.TransformVector(in, out);
        const TPoint local(static_cast<int>(out[0]), static_cast<int>(out[1]));
        if (e.bounds.Contains(local) && PointInPolygonList(local, *e.polygons)) {
          best = e.sortKey;
          result = e.entity;
        }
      }
      hits += result != kNoEntity;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_BareLoopOfInverseTransformsAndPolygons);

}  // namespace
