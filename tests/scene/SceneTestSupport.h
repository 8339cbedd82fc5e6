// Shared helpers of the scene tests: a fixture that installs the component
// callbacks and destroys every entity it made, and a game built in code; the
// event recorder is the entity tests' (entity/EntityTestSupport.h).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TCorObjRef.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EComponent.h"
#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "entity/EntityTestSupport.h"
#include "scene/EPhysicsSystem.h"
#include "scene/EntityFrameUpdate.h"

namespace scene_test {

namespace F = SchemaId;
namespace T = SchemaTable;

// Every test starts on an empty world and ends with its entities destroyed,
// so the process-wide registry and world carry nothing from one test into
// the next.
class TSceneTest : public entity_test::TEntityTest {
 protected:
  void SetUp() override {
    InstallEntityCallbacks();
    game.ResetToNewGame();
  }
  void TearDown() override {
    TEntityTest::TearDown();
    physics.RunDeferred();
    b2World& world = physics.GetWorld();
    while (b2Body* body = world.GetBodyList()) world.DestroyBody(body);
  }
  TCorObjRef NewObject(int table = T::Objects) { return game.CreateObject(table, TCorObjRef(), -1, true); }

  EPhysicsSystem& physics = GetPhysicsSystem();
  TCorvantineGame game;
};

using entity_test::Count;
using entity_test::TRecorder;

}  // namespace scene_test
