// The one Box2D world of the run and the engine's clock for behaviours: once
// per frame it broadcasts UpdateEvent, runs up to five fixed 0.02 s steps
// (each followed by FixedUpdateEvent), interpolates the bodies of entities
// between the last two steps and writes the positions back into their game
// data; Box2D contacts become ContactBegin/EndEvent of both fixtures' entities.
//
// Units: 50 pixels a metre; angles in radians; y grows downwards (gravity
// (0, 9.81)). A body's user data holds its entity id.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "entity/TEntityHandle.h"

class TEntityRegistry;
struct EPhysicsBody;

inline constexpr float kPhysicsStep = 0.02f;
inline constexpr int kMaxPhysicsStepsPerUpdate = 5;
inline constexpr int kPhysicsVelocityIterations = 8;
inline constexpr int kPhysicsPositionIterations = 3;
inline constexpr float kMetresPerPixel = 0.02f;

class EPhysicsSystem : public b2ContactListener {
 public:
  explicit EPhysicsSystem(TEntityRegistry& registry);
  ~EPhysicsSystem() override;

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact*, const b2Manifold*) override {}
  void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

  // One frame of seconds (the frame time / 1000).
  void Update(float seconds);

  b2World& GetWorld() { return *m_world; }
  float GetAccumulator() const { return m_accumulator; }
  float GetAlpha() const { return m_alpha; }
  // True only while the interpolated positions are written into game data.
  static bool IsWritingBack();

  // Box2D refuses body and fixture changes while it steps (its assertions
  // abort the player), and the write-back walks the body list while field
  // listeners run. These run the destruction or change at once outside both,
  // else queue it for RunDeferred; a change queued after its body's
  // destruction is dropped.
  void DestroyBody(b2Body* body);
  void ChangeBody(b2Body* body, std::function<void(b2Body&)> change);
  // Runs the queue in order and empties it (the frame update's step 2).
  void RunDeferred();
  size_t GetDeferredCount() const { return m_deferred.size(); }

  // The body's entity, kept in its user data as a checked handle (id in the
  // low 32 bits, serial in the high): a body whose entity has gone (its
  // destruction waits for the step to end) answers kNoEntity, also when a
  // new entity has its id.
  uint32_t GetBodyEntity(b2Body* body) const;
  static void SetBodyEntity(b2Body* body, const TEntityHandle& entity);
  static uintptr_t BodyUserData(const TEntityHandle& entity) {
    return static_cast<uintptr_t>(static_cast<uint64_t>(entity.serial) << 32 | entity.id);
  }

 private:
  struct TDeferredBodyOp {
    b2Body* body = nullptr;
    std::function<void(b2Body&)> change;  // empty: destroy the body
  };

  // The entity's EPhysicsBody when it holds this very body (a script body
  // whose user data names an engine entity is not that entity's body).
  EPhysicsBody* FindOwnBody(b2Body* body);
  bool IsDeferring() const;
  void Interpolate();

  TEntityRegistry* m_registry;
  std::unique_ptr<b2World> m_world;
  float m_accumulator = 0;
  float m_alpha = 0;
  std::vector<TDeferredBodyOp> m_deferred;
};

// Built on first use with the process-wide registry; kept to the end.
EPhysicsSystem& GetPhysicsSystem();
