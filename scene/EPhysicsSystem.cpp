// The physics system: the fixed-step update with its events, interpolation
// and write-back, contacts as entity events, and the queue of body changes
// that wait until the world is unlocked.

#include "scene/EPhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "base/NumberCast.h"
#include "data/TCorvantineObject.h"
#include "data/schema/SchemaIds.h"
#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"

namespace {
bool g_writingBack = false;

// Metres back to pixels, truncated toward zero; a body exactly where the
// object's offset puts it keeps that offset (120 pixels are 2.4 m, which
// divide back to 119.99999).
int32_t ToPixels(float metres, int32_t offset) {
  if (metres == kMetresPerPixel * static_cast<float>(offset)) return offset;
  return SaturatingFloatToInt(metres / kMetresPerPixel);
}

// Between the state before the last step and the body's own; a body that
// did not move is where it is (a blend of two equal values can come out a
// little below them).
float Blend(float alpha, float previous, float current) {
  return previous == current ? current : alpha * current + (1 - alpha) * previous;
}
}

EPhysicsSystem::EPhysicsSystem(TEntityRegistry& registry)
    : m_registry(&registry), m_world(std::make_unique<b2World>(b2Vec2(0.0f, 9.81f))) {
  m_world->SetAutoClearForces(false);
  m_world->SetAllowSleeping(false);
  m_world->SetContactListener(this);
}

EPhysicsSystem::~EPhysicsSystem() {
  m_world->SetContactListener(nullptr);
  m_world->SetDebugDraw(nullptr);
}

bool EPhysicsSystem::IsWritingBack() { return g_writingBack; }

uint32_t EPhysicsSystem::GetBodyEntity(b2Body* body) const {
  const uint64_t data = body->GetUserData().pointer;
  return m_registry->Resolve(TEntityHandle{static_cast<uint32_t>(data), static_cast<uint32_t>(data >> 32)});
}

void EPhysicsSystem::SetBodyEntity(b2Body* body, const TEntityHandle& entity) {
  body->GetUserData().pointer = BodyUserData(entity);
}

EPhysicsBody* EPhysicsSystem::FindOwnBody(b2Body* body) {
  EPhysicsBody* own = m_registry->TryGet<EPhysicsBody>(GetBodyEntity(body));
  return own && own->body == body ? own : nullptr;
}

void EPhysicsSystem::Update(float seconds) {
  m_registry->BroadcastEvent(UpdateEvent{seconds});

  m_accumulator += seconds;
  // A negative or NaN frame time runs no step and leaves nothing behind.
  if (!(m_accumulator >= 0)) m_accumulator = 0;
  const float steps = std::floor(m_accumulator / kPhysicsStep);
  if (steps >= 1) m_accumulator -= steps * kPhysicsStep;
  // floor() on a value just below a multiple of the step can leave a hair
  // below zero after the subtraction.
  if (m_accumulator < 0) m_accumulator = 0;
  m_alpha = m_accumulator / kPhysicsStep;
  const int run = static_cast<int>(std::min(steps, static_cast<float>(kMaxPhysicsStepsPerUpdate)));

  for (int i = 0; i < run; ++i) {
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
      if (body->GetType() == b2_staticBody) continue;
      EPhysicsBody* own = FindOwnBody(body);
      if (!own) continue;
      const b2Vec2& p = body->GetPosition();
      own->x = own->previousX = p.x;
      own->y = own->previousY = p.y;
      own->angle = own->previousAngle = body->GetAngle();
    }
    m_world->Step(kPhysicsStep, kPhysicsVelocityIterations, kPhysicsPositionIterations);
    m_registry->BroadcastEvent(FixedUpdateEvent{});
  }
  m_world->ClearForces();
  Interpolate();
}

void EPhysicsSystem::Interpolate() {
  g_writingBack = true;
  for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() == b2_staticBody) continue;
    const uint32_t entity = GetBodyEntity(body);
    EPhysicsBody* own = FindOwnBody(body);
    if (!own) continue;
    const b2Vec2& p = body->GetPosition();
    own->x = Blend(m_alpha, own->previousX, p.x);
    own->y = Blend(m_alpha, own->previousY, p.y);
    const float angle = body->GetAngle();
    own->angle = own->previousAngle == angle ? angle : (1 - m_alpha) * own->previousAngle + m_alpha * angle;
    TCorvantineObject** object = m_registry->TryGet<TCorvantineObject*>(entity);
    if (!object || !*object) continue;
    TCorvantineObject* data = *object;
    const TPoint current = data->GetPoint(SchemaId::ObjectOffset);
    const TPoint offset(ToPixels(own->x, current.x), ToPixels(own->y, current.y));
    const float rotation = own->angle;
    // A listener may remove components of this entity; nothing of them is
    // read after the writes.
    data->SetPoint(SchemaId::ObjectOffset, offset, kSetIfChanged);
    data->SetFloat(SchemaId::ObjectRotation, rotation, kSetIfChanged);
  }
  g_writingBack = false;
}

void EPhysicsSystem::BeginContact(b2Contact* contact) {
  const ContactBeginEvent event{contact};
  m_registry->SendEvent(GetBodyEntity(contact->GetFixtureA()->GetBody()), event);
  m_registry->SendEvent(GetBodyEntity(contact->GetFixtureB()->GetBody()), event);
}

void EPhysicsSystem::EndContact(b2Contact* contact) {
  const ContactEndEvent event{contact};
  m_registry->SendEvent(GetBodyEntity(contact->GetFixtureA()->GetBody()), event);
  m_registry->SendEvent(GetBodyEntity(contact->GetFixtureB()->GetBody()), event);
}

bool EPhysicsSystem::IsDeferring() const { return m_world->IsLocked() || g_writingBack; }

void EPhysicsSystem::DestroyBody(b2Body* body) {
  if (!body) return;
  if (IsDeferring()) {
    m_deferred.push_back({body, {}});
    return;
  }
  m_world->DestroyBody(body);
}

void EPhysicsSystem::ChangeBody(b2Body* body, std::function<void(b2Body&)> change) {
  if (!body || !change) return;
  if (IsDeferring()) {
    m_deferred.push_back({body, std::move(change)});
    return;
  }
  change(*body);
}

void EPhysicsSystem::RunDeferred() {
  // Operations queued while this runs (it runs unlocked, so there are none
  // from Box2D) would land behind; take the queue first.
  std::vector<TDeferredBodyOp> queue = std::move(m_deferred);
  m_deferred.clear();
  std::vector<b2Body*> destroyed;
  for (TDeferredBodyOp& op : queue) {
    if (std::find(destroyed.begin(), destroyed.end(), op.body) != destroyed.end()) continue;
    if (op.change) {
      op.change(*op.body);
    } else {
      destroyed.push_back(op.body);
      m_world->DestroyBody(op.body);
    }
  }
}

EPhysicsSystem& GetPhysicsSystem() {
  static EPhysicsSystem system(GetEntityRegistry());
  return system;
}
