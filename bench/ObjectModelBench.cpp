// The object model on the game logic's paths: typed field access by id (one
// id-map lookup plus an offset), handle copies (one atomic increment), table
// lookups by id (4096 buckets) and by name (index built on first use),
// creating and removing objects, a new registry, and curve queries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "GameFixture.h"
#include "data/TCorObjRef.h"
#include "data/TCorvantineObject.h"
#include "data/TCurve.h"
#include "data/TTable.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "files/TUtf8Buffer.h"

namespace {

using namespace corv_bench;
namespace T = SchemaTable;
namespace F = SchemaId;

// One registry with a table of 10,000 values, made once.
struct TValueTable {
  static constexpr int kCount = 10000;
  TCorvantineGame game;
  std::vector<TCorObjRef> values;
  TValueTable() {
    game.ResetToNewGame();
    for (int i = 0; i < kCount; ++i) {
      TCorObjRef v = game.CreateObject(T::Values, TCorObjRef(), -1, false);
      v.Get()->SetName(TUtf8Buffer(FormatWString(u"Value %05d", (i * 7919) % kCount)));
      v.Get()->SetInt(F::ValueInt, i, kSetQuiet);
      v.Get()->SetFloat(F::ValueFloat, i * 0.5f, kSetQuiet);
      v.Get()->SetString(F::ValueString, u"Ein Türschild, rostig und schief", kSetQuiet);
      values.push_back(v);
    }
  }
};

TValueTable& Values() {
  static TValueTable table;
  return table;
}

void BM_GetInt_ById(benchmark::State& state) {
  TCorvantineObject* v = Values().values[1234].Get();
  for (auto _ : state) benchmark::DoNotOptimize(v->GetInt(F::ValueInt));
}
BENCHMARK(BM_GetInt_ById);

void BM_GetFloat_ById(benchmark::State& state) {
  TCorvantineObject* v = Values().values[1234].Get();
  for (auto _ : state) benchmark::DoNotOptimize(v->GetFloat(F::ValueFloat));
}
BENCHMARK(BM_GetFloat_ById);

// Through the handle, as scripts and the game logic call it.
void BM_CorObjRef_GetInt(benchmark::State& state) {
  const TCorObjRef& v = Values().values[1234];
  for (auto _ : state) benchmark::DoNotOptimize(v.GetInt(F::ValueInt));
}
BENCHMARK(BM_CorObjRef_GetInt);

// A string field is stored as UTF-8: each read widens it.
void BM_GetStringW_ById(benchmark::State& state) {
  TCorvantineObject* v = Values().values[1234].Get();
  for (auto _ : state) {
    WString s = v->GetStringW(F::ValueString);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_GetStringW_ById);

// Set mode 1 with the value already stored: no notification.
void BM_SetInt_Unchanged(benchmark::State& state) {
  TCorvantineObject* v = Values().values[1234].Get();
  const int stored = v->GetInt(F::ValueInt);
  for (auto _ : state) benchmark::DoNotOptimize(v->SetInt(F::ValueInt, stored, kSetIfChanged));
}
BENCHMARK(BM_SetInt_Unchanged);

void BM_SetInt_Changing(benchmark::State& state) {
  TCorvantineObject* v = Values().values[1235].Get();
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(v->SetInt(F::ValueInt, ++n, kSetAlways));
}
BENCHMARK(BM_SetInt_Changing);

void BM_SetString(benchmark::State& state) {
  TCorvantineObject* v = Values().values[1236].Get();
  const WString a = u"Ein Türschild, rostig und schief";
  const WString b = u"Eine Laterne, die flackert";
  bool flip = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(v->SetString(F::ValueString, flip ? a : b, kSetAlways));
    flip = !flip;
  }
}
BENCHMARK(BM_SetString);

void BM_CorObjRef_Copy(benchmark::State& state) {
  const TCorObjRef& v = Values().values[1234];
  for (auto _ : state) {
    TCorObjRef copy(v);
    benchmark::DoNotOptimize(copy.Get());
  }
}
BENCHMARK(BM_CorObjRef_Copy);

void BM_TableFindObject_ById(benchmark::State& state) {
  TValueTable& t = Values();
  TTable* table = t.game.GetTable(T::Values);
  int id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table->FindObject(TObjectKey(id, T::Values)));
    id = (id + 7919) % TValueTable::kCount;
  }
}
BENCHMARK(BM_TableFindObject_ById);

// Through the registry, as links are resolved.
void BM_RegistryFindObject_ByKey(benchmark::State& state) {
  TValueTable& t = Values();
  int id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.game.FindObject(TObjectKey(id, T::Values)));
    id = (id + 7919) % TValueTable::kCount;
  }
}
BENCHMARK(BM_RegistryFindObject_ByKey);

void BM_FindObjectByName(benchmark::State& state) {
  TValueTable& t = Values();
  std::vector<WString> names;
  for (int i = 0; i < TValueTable::kCount; i += 53) names.push_back(FormatWString(u"Value %05d", i));
  TCorObjRef out;
  t.game.FindObjectByName(T::Values, names[0], out);  // builds the name index
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.game.FindObjectByName(T::Values, names[i], out));
    if (++i == names.size()) i = 0;
  }
}
BENCHMARK(BM_FindObjectByName);

// The whole registry with its 44 tables and the schema of the current version.
void BM_NewGameRegistry(benchmark::State& state) {
  for (auto _ : state) {
    TCorvantineGame game;
    benchmark::DoNotOptimize(&game);
  }
}
BENCHMARK(BM_NewGameRegistry)->Unit(benchmark::kMicrosecond);

// N objects created in one table; the time per object should not grow with N.
void BM_CreateObjects(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<TCorvantineGame>();
    game->ResetToNewGame();
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) game->CreateObject(T::Values, TCorObjRef(), -1, false);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// N children under one scene, created through the parent's link list.
void BM_CreateChildObjects(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<TCorvantineGame>();
    game->ResetToNewGame();
    TCorObjRef scene = game->CreateObject(T::Scenes, game->GetGameObjectRef(), F::GameSceneLinks, false);
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) game->CreateObject(T::Objects, scene, F::SceneObjects, false);
    state.PauseTiming();
    scene.Reset();
    game.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateChildObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every object of a table of N removed one at a time, oldest first, newest
// first (as running texts, actions and animations come and go) or in a random
// order; the time per object should not grow with N in any order.
void BM_RemoveObjects(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int order = static_cast<int>(state.range(1));  // 0 oldest first, 1 newest first, 2 random
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<TCorvantineGame>();
    game->ResetToNewGame();
    std::vector<TCorvantineObject*> objects;
    for (int i = 0; i < count; ++i) objects.push_back(game->CreateObject(T::Values, TCorObjRef(), -1, false).Get());
    if (order == 1) std::reverse(objects.begin(), objects.end());
    if (order == 2) {
      uint32_t seed = 12345;
      for (size_t i = objects.size(); i > 1; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(objects[i - 1], objects[(seed >> 8) % i]);
      }
    }
    state.ResumeTiming();
    for (TCorvantineObject* o : objects) game->RemoveObject(o, TRemoveFlags::Release);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RemoveObjects)
    ->ArgNames({"n", "order"})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 2})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond);

// A curve of 20 points: built once, then queried at any fraction.
std::vector<TPoint> CurvePoints() {
  std::vector<TPoint> points;
  for (int i = 0; i < 20; ++i) points.push_back(TPoint(i * 100, (i % 2) * 150 + i * 10));
  return points;
}

void BM_CurveBuild(benchmark::State& state) {
  const std::vector<TPoint> points = CurvePoints();
  for (auto _ : state) {
    TCurve curve(static_cast<int>(state.range(0)), points);
    benchmark::DoNotOptimize(curve.GetLength());
  }
}
BENCHMARK(BM_CurveBuild)->Arg(kCurveOpen)->Arg(kCurveClosed)->Arg(kCurveComposite)->Unit(benchmark::kMicrosecond);

void BM_CurveGetPoint(benchmark::State& state) {
  const TCurve curve(static_cast<int>(state.range(0)), CurvePoints());
  float x = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(curve.GetPoint(x));
    x += 0.001f;
    if (x > 1.0f) x = 0.0f;
  }
}
BENCHMARK(BM_CurveGetPoint)->Arg(kCurveOpen)->Arg(kCurveClosed)->Arg(kCurveComposite);

void BM_CurveGetAngle(benchmark::State& state) {
  const TCurve curve(kCurveOpen, CurvePoints());
  float x = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(curve.GetAngle(x));
    x += 0.001f;
    if (x > 1.0f) x = 0.0f;
  }
}
BENCHMARK(BM_CurveGetAngle);

}  // namespace
