// libFuzzer target of the component readers: the first byte picks the
// component (a transform, a body, a box, circle or edge chain, or a body
// and a fixture of the same text), the rest is its ComponentData. A scene
// object is built from it, so the JSON parse, the typed member reads and
// every check before Box2D run, and the physics world steps with what was
// made: Box2D's assertions would abort here.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/SchemaValues.h"
#include "data/schema/TCorvantineGame.h"
#include "scene/ComponentJson.h"
#include "scene/EPhysicsSystem.h"
#include "scene/EntityFrameUpdate.h"
#include "scene/TObject.h"

namespace {

namespace F = SchemaId;
namespace T = SchemaTable;

void AddComponent(TCorvantineGame& game, TCorObjRef& object, TComponentType type, const std::string& json) {
  TCorObjRef component = game.CreateObject(T::Components, object, F::ObjectComponents, false);
  component.SetInt(F::ComponentType, type);
  component.SetString(F::ComponentData, Utf8StdStringToWString(json));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    SetLogLevel(-1);
    InstallEntityCallbacks();
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  ForgetLoggedKeys();
  const TComponentType kinds[] = {TComponentType::Transform, TComponentType::Body, TComponentType::BoxFixture,
                                  TComponentType::CircleFixture, TComponentType::EdgeFixtures};
  const TComponentType kind = kinds[data[0] % 5];
  const bool ownBody = (data[0] / 5) % 2 == 1;
  const std::string json(reinterpret_cast<const char*>(data) + 1, size - 1);
  {
    TCorvantineGame game;
    TCorObjRef scene = game.CreateObject(T::Scenes, game.GetGameObjectRef(), F::GameSceneLinks, false);
    TCorObjRef row = game.CreateObject(T::Objects, scene, F::SceneObjects, false);
    row.SetFloat(F::ObjectScaleX, 1.0f);
    row.SetFloat(F::ObjectScaleY, 1.0f);
    if (kind != TComponentType::Body) AddComponent(game, row, TComponentType::Body, ownBody ? json : "{'gs':1}");
    AddComponent(game, row, kind, json);
    // The same text as a second fixture: two fixtures on one body.
    if (kind != TComponentType::Transform && kind != TComponentType::Body) AddComponent(game, row, kind, json);
    TObject object(row);
    for (int frame = 0; frame < 4; ++frame) EntityFrameUpdate(20, nullptr);
    // A scale change rebuilds the fixtures; a move moves the body.
    row.SetFloat(F::ObjectScaleX, -2.5f, kSetIfChanged);
    row.SetPoint(F::ObjectOffset, TPoint(data[0] * 700, -(data[size - 1] * 300)), kSetIfChanged);
    for (int frame = 0; frame < 2; ++frame) EntityFrameUpdate(20, nullptr);
  }
  EPhysicsSystem& physics = GetPhysicsSystem();
  physics.RunDeferred();
  b2World& world = physics.GetWorld();
  while (b2Body* body = world.GetBodyList()) world.DestroyBody(body);
  return 0;
}
