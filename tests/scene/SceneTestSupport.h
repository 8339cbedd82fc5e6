// Shared helpers of the scene tests: a fixture that installs the component
// callbacks and destroys every entity it made, a game built in code, and a
// subscriber that records the events it receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TCorObjRef.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "runtime/EComponent.h"
#include "scene/EPhysicsSystem.h"
#include "scene/EntityComponents.h"
#include "scene/EntityEvents.h"
#include "scene/EntityFrameUpdate.h"

namespace scene_test {

namespace F = SchemaId;
namespace T = SchemaTable;

// Every test starts on an empty world and ends with its entities destroyed,
// so the process-wide registry and world carry nothing from one test into
// the next.
class TSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallEntityCallbacks();
    game.ResetToNewGame();
  }
  void TearDown() override {
    for (uint32_t e : m_entities) {
      if (registry.IsAlive(e)) registry.DestroyEntity(e);
    }
    physics.RunDeferred();
    b2World& world = physics.GetWorld();
    while (b2Body* body = world.GetBodyList()) world.DestroyBody(body);
  }
  uint32_t Create(int parent = -1) {
    registry.SetCurrentParent(parent);
    const uint32_t e = registry.CreateEntity();
    registry.SetCurrentParent(-1);
    m_entities.push_back(e);
    return e;
  }
  TCorObjRef NewObject(int table = T::Objects) { return game.CreateObject(table, TCorObjRef(), -1, true); }

  TEntityRegistry& registry = GetEntityRegistry();
  EPhysicsSystem& physics = GetPhysicsSystem();
  TCorvantineGame game;

 private:
  std::vector<uint32_t> m_entities;
};

// Records "name:event" for the update, fixed-update and contact events.
class TRecorder : public EComponent {
 public:
  TRecorder(uint32_t entity, std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {
    m_entity = entity;
    TEntityRegistry& r = GetEntityRegistry();
    const int kind = SubscriberKind<TRecorder>();
    r.SetEntityHandler<&TRecorder::OnUpdate>(kind);
    r.SetEntityHandler<&TRecorder::OnFixedUpdate>(kind);
    r.SetEntityHandler<&TRecorder::OnContactBegin>(kind);
    r.SetEntityHandler<&TRecorder::OnContactEnd>(kind);
    RegisterEvent(kind);
  }
  static void OnUpdate(TRecorder& r, const UpdateEvent&) { r.m_log.push_back(r.m_name + ":update"); }
  static void OnFixedUpdate(TRecorder& r, const FixedUpdateEvent&) { r.m_log.push_back(r.m_name + ":fixed"); }
  static void OnContactBegin(TRecorder& r, const ContactBeginEvent&) { r.m_log.push_back(r.m_name + ":begin"); }
  static void OnContactEnd(TRecorder& r, const ContactEndEvent&) { r.m_log.push_back(r.m_name + ":end"); }

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

inline int Count(const std::vector<std::string>& log, const std::string& entry) {
  int n = 0;
  for (const std::string& s : log) n += s == entry;
  return n;
}

}  // namespace scene_test
