// An engine field read through its script property getter, against the
// object model's typed getter of the same field on the same object. Goal:
// the property getter within 2x of TCorObjRef::GetInt.
#include <benchmark/benchmark.h>

#include "data/TCorObjRef.h"
#include "data/TTableStructure.h"
#include "data/TFieldKind.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "nemra/runtime/objects/FieldAccess.h"

namespace {

struct TFieldFixture {
  TCorvantineGame game;
  TCorObjRef scene = game.CreateObject(SchemaTable::Scenes, game.GetGameObjectRef(), SchemaId::GameSceneLinks, false);
  int field = -1;
  void* wrapper = nullptr;
  TFieldFixture() {
    for (int id = 0; id < TCorvantineGame::kFieldDirectorySize && field < 0; ++id) {
      if (scene.Get()->GetStructure()->GetFieldKind(id, false) == FK_INT) field = id;
    }
    scene.SetInt(field, 17);
    wrapper = NewCorObjWrapper(scene);
  }
  ~TFieldFixture() { ReleaseStrongRef(wrapper); }
};

TFieldFixture& Fixture() {
  static TFieldFixture fixture;
  return fixture;
}

void BM_CorObjRefGetInt(benchmark::State& state) {
  TFieldFixture& f = Fixture();
  const TCorObjRef& ref = f.scene;
  for (auto _ : state) benchmark::DoNotOptimize(ref.GetInt(f.field));
}
BENCHMARK(BM_CorObjRefGetInt);

void BM_PropertyGetterInt(benchmark::State& state) {
  TFieldFixture& f = Fixture();
  // Called through a pointer, as compiled code calls the native.
  int32_t (*volatile getter)(void*, int32_t) = &FieldGetInt;
  for (auto _ : state) benchmark::DoNotOptimize(getter(f.wrapper, f.field));
}
BENCHMARK(BM_PropertyGetterInt);

}  // namespace
