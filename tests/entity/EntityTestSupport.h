// Shared helpers of the entity tests (and of the scene tests above them): a
// fixture that destroys every entity it made, and a subscriber that records
// the events it receives.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "entity/EComponent.h"
#include "entity/EntityEvents.h"
#include "entity/TEntityRegistry.h"

namespace entity_test {

// Every test ends with the entities it made destroyed, so the process-wide
// registry carries nothing from one test into the next.
class TEntityTest : public testing::Test {
 protected:
  void TearDown() override {
    for (uint32_t e : m_entities) {
      if (registry.IsAlive(e)) registry.DestroyEntity(e);
    }
    m_entities.clear();
  }
  uint32_t Create(int parent = -1) {
    registry.SetCurrentParent(parent);
    const uint32_t e = registry.CreateEntity();
    registry.SetCurrentParent(-1);
    m_entities.push_back(e);
    return e;
  }

  TEntityRegistry& registry = GetEntityRegistry();

 private:
  std::vector<uint32_t> m_entities;
};

// Destroys, when it ends, every entity made during its life that is still
// there. A game control deletes its characters but leaves their entities in
// place, as characters do; a fixture that runs one sweeps them up, so the
// next test starts on the registry this one found. Declared first among a
// fixture's members, it ends last.
class TEntitySweep {
 public:
  TEntitySweep() : m_before(Alive()) {}
  TEntitySweep(const TEntitySweep&) = delete;
  TEntitySweep& operator=(const TEntitySweep&) = delete;
  ~TEntitySweep() {
    TEntityRegistry& registry = GetEntityRegistry();
    for (const TEntityHandle& entity : Alive()) {
      const bool found = std::find(m_before.begin(), m_before.end(), entity) != m_before.end();
      if (!found && registry.IsAlive(entity)) registry.DestroyEntity(entity.id);
    }
  }

 private:
  // Every entity has EParent from its creation.
  static std::vector<TEntityHandle> Alive() {
    TEntityRegistry& registry = GetEntityRegistry();
    std::vector<TEntityHandle> alive;
    for (uint32_t e : registry.Storage<EParent>().Entities()) alive.push_back(registry.GetHandle(e));
    return alive;
  }

  std::vector<TEntityHandle> m_before;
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

}  // namespace entity_test
