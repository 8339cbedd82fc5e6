// A scene object in the physics world: its body component, its box, circle
// and edge-chain fixtures, and the field reactions that move the body after
// ObjectOffset or ObjectRotation changes and rebuild the fixtures after a
// scale change. Pixels become metres times 0.02; angles stay radians.
//
// Box2D keeps its assertions in Debian's build: a polygon without area and
// a density above 0 aborts in its mass computation, and a locked world
// refuses changes. Such boxes get density 0 (the mass of no area), and body
// changes go through the physics system, which queues them while the world
// steps or writes back.

#include <algorithm>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "data/schema/SchemaIds.h"
#include "game/GameControl.h"
#include "scene/EPhysicsSystem.h"
#include "scene/TObject.h"

namespace F = SchemaId;

namespace {

constexpr float kFixtureSkinRadius = 0.01f;

b2Vec2 Metres(float x, float y) { return b2Vec2(kMetresPerPixel * x, kMetresPerPixel * y); }

// A negative width or height is made positive by moving x or y by it.
void NormalizeBox(int& x, int& y, int& width, int& height) {
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
}

int TruncatedProduct(int value, float factor) {
  const double product = static_cast<double>(value) * static_cast<double>(factor);
  if (!(product == product)) return 0;
  return static_cast<int>(std::clamp(product, -2147483647.0, 2147483647.0));
}

// The halves are integer divisions that round towards zero.
void MakeBox(b2PolygonShape& shape, int x, int y, int width, int height) {
  const int halfWidth = width / 2;
  const int halfHeight = height / 2;
  shape.SetAsBox(kMetresPerPixel * halfWidth, kMetresPerPixel * halfHeight,
                 Metres(static_cast<float>(x + halfWidth), static_cast<float>(y + halfHeight)), 0.0f);
  shape.m_radius = kFixtureSkinRadius;
}

void ReadMaterial(b2FixtureDef& definition, const TJson& settings) {
  definition.isSensor = JsonFlag(settings, "s");
  definition.friction = static_cast<float>(JsonNumber(settings, "fr"));
  definition.restitution = static_cast<float>(JsonNumber(settings, "r"));
  definition.density = static_cast<float>(JsonNumber(settings, "d"));
}

}  // namespace

void TObject::BuildBody(const TJson& settings) {
  b2World& world = GetPhysicsSystem().GetWorld();
  if (world.IsLocked()) {
    LOG_WARN(u"Object '%s' (id: %d) gets no physics body: the world is stepping", GetName(1), GetKey().objectId);
    return;
  }
  b2BodyDef definition;
  definition.type = JsonFlag(settings, "st") ? b2_staticBody : b2_dynamicBody;
  definition.position = Metres(static_cast<float>(m_bodyPosition.x), static_cast<float>(m_bodyPosition.y));
  definition.angle = m_bodyAngle;
  definition.linearVelocity.SetZero();
  definition.angularVelocity = 0.0f;
  definition.linearDamping = std::max(static_cast<float>(JsonNumber(settings, "ld")), 0.0f);
  definition.angularDamping = std::max(static_cast<float>(JsonNumber(settings, "ad")), 0.0f);
  definition.allowSleep = true;
  definition.awake = true;
  definition.fixedRotation = JsonFlag(settings, "fr");
  definition.bullet = false;
  definition.enabled = true;
  definition.userData.pointer = EPhysicsSystem::BodyUserData(GetEntityRegistry().GetHandle(m_entity));
  definition.gravityScale = static_cast<float>(JsonNumber(settings, "gs"));
  b2Body* body = world.CreateBody(&definition);
  if (!body) return;
  // One EPhysicsBody per entity: a later body component replaces the
  // earlier body (its destroy callback takes that body out of the world).
  TEntityRegistry& registry = GetEntityRegistry();
  registry.Remove<EPhysicsBody>(m_entity);
  registry.Emplace<EPhysicsBody>(m_entity, EPhysicsBody{body});
  m_buildBody = body;
}

void TObject::BuildFixture(TComponentType type, const TJson& settings) {
  ObjectComponentFixture record;
  record.definition.density = 0.0f;
  ReadMaterial(record.definition, settings);
  if (type == TComponentType::BoxFixture) {
    const TJson* box = JsonMember(settings, "b");
    int x = box ? JsonInt(*box, "x") : 0;
    int y = box ? JsonInt(*box, "y") : 0;
    int width = box ? JsonInt(*box, "w") : 0;
    int height = box ? JsonInt(*box, "h") : 0;
    NormalizeBox(x, y, width, height);
    record.kind = kFixtureBox;
    record.geometry[0] = x;
    record.geometry[1] = y;
    record.geometry[2] = width;
    record.geometry[3] = height;
    m_fixtures.push_back(record);
    CreateFixture(m_fixtures.back(), 1.0f, 1.0f);
    return;
  }
  if (type == TComponentType::CircleFixture) {
    const TPoint centre = JsonPoint(settings, "p");
    record.kind = kFixtureCircle;
    record.radius = static_cast<float>(JsonNumber(settings, "rd"));
    record.geometry[0] = centre.x;
    record.geometry[1] = centre.y;
    m_fixtures.push_back(record);
    CreateFixture(m_fixtures.back(), 1.0f, 1.0f);
    return;
  }
  // Edge chain: consecutive (x, y) pairs; a trailing unpaired number and
  // anything that is no number are left out.
  const TJson* values = JsonMember(settings, "p");
  std::vector<TPoint> points;
  if (values && values->IsArray()) {
    std::vector<int> numbers;
    for (const TJson& v : values->GetArray()) {
      if (!v.IsNumber()) continue;
      numbers.push_back(v.IsInt() ? v.GetInt() : SaturatingFloatToInt(v.GetDouble()));
    }
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) points.emplace_back(numbers[i], numbers[i + 1]);
  }
  if (points.empty()) return;
  record.kind = kFixtureEdge;
  if (points.size() == 1) {
    m_fixtures.push_back(record);
    return;
  }
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    ObjectComponentFixture segment = record;
    segment.geometry[0] = points[i].x;
    segment.geometry[1] = points[i].y;
    segment.geometry[2] = points[i + 1].x;
    segment.geometry[3] = points[i + 1].y;
    m_fixtures.push_back(segment);
    CreateFixture(m_fixtures.back(), 1.0f, 1.0f);
  }
}

// The fixture of the record on the object's body at the scale (no fixture
// without a body, and none for a single-point chain).
void TObject::CreateFixture(ObjectComponentFixture& fixture, float scaleX, float scaleY) {
  b2Body* body = m_buildBody;
  if (!body) {
    const EPhysicsBody* own = GetEntityRegistry().TryGet<EPhysicsBody>(m_entity);
    body = own ? own->body : nullptr;
  }
  if (!body) return;
  const int* g = fixture.geometry;
  b2FixtureDef definition = fixture.definition;
  b2PolygonShape box;
  b2CircleShape circle;
  b2EdgeShape edge;
  switch (fixture.kind) {
    case kFixtureBox: {
      int x = TruncatedProduct(g[0], scaleX);
      int y = TruncatedProduct(g[1], scaleY);
      int width = TruncatedProduct(g[2], scaleX);
      int height = TruncatedProduct(g[3], scaleY);
      NormalizeBox(x, y, width, height);
      MakeBox(box, x, y, width, height);
      if ((width / 2 == 0 || height / 2 == 0) && definition.density > 0.0f) {
        LOG_WARN(u"Box fixture of object '%s' (id: %d) has no area and gets density 0", GetName(1),
                 GetKey().objectId);
        definition.density = 0.0f;
      }
      definition.shape = &box;
      break;
    }
    case kFixtureCircle:
      circle.m_radius = kMetresPerPixel * scaleX * fixture.radius;
      circle.m_p = Metres(static_cast<float>(g[0]) * scaleX, static_cast<float>(g[1]) * scaleY);
      definition.shape = &circle;
      break;
    default:
      edge.SetTwoSided(Metres(static_cast<float>(g[0]) * scaleX, static_cast<float>(g[1]) * scaleY),
                       Metres(static_cast<float>(g[2]) * scaleX, static_cast<float>(g[3]) * scaleY));
      edge.m_radius = kFixtureSkinRadius;
      definition.shape = &edge;
      break;
  }
  body->CreateFixture(&definition);
}

void TObject::OnTransformChanged(int fieldId) {
  const EPhysicsBody* own = GetEntityRegistry().TryGet<EPhysicsBody>(m_entity);
  if (!own || !own->body || EPhysicsSystem::IsWritingBack()) return;
  EPhysicsSystem& physics = GetPhysicsSystem();
  if (fieldId == F::ObjectOffset || fieldId == F::ObjectRotation) {
    const TPoint offset = GetPoint(F::ObjectOffset);
    const float angle = GetFloat(F::ObjectRotation);
    physics.ChangeBody(own->body, [offset, angle](b2Body& body) {
      body.SetTransform(Metres(static_cast<float>(offset.x), static_cast<float>(offset.y)), angle);
    });
    return;
  }
  if (fieldId != F::ObjectScaleX && fieldId != F::ObjectScaleY) return;
  const uint32_t entity = m_entity;
  physics.ChangeBody(own->body, [this, entity](b2Body& body) {
    // Queued changes run after the step: the entity must still hold this
    // body, and this object must still be its owner.
    const EPhysicsBody* current = GetEntityRegistry().TryGet<EPhysicsBody>(entity);
    if (!current || current->body != &body) return;
    while (b2Fixture* fixture = body.GetFixtureList()) body.DestroyFixture(fixture);
    const float sx = GetFloat(F::ObjectScaleX);
    const float sy = GetFloat(F::ObjectScaleY);
    for (ObjectComponentFixture& fixture : m_fixtures) {
      // The record of a one-point chain has zero geometry and no fixture.
      if (fixture.kind == kFixtureEdge && fixture.geometry[0] == 0 && fixture.geometry[1] == 0 &&
          fixture.geometry[2] == 0 && fixture.geometry[3] == 0) {
        continue;
      }
      CreateFixture(fixture, sx, sy);
    }
  });
}

b2Body* ObjectBodyNative(const TCorObjRef& dataObject) {
  if (!g_gameControl) return nullptr;
  const uint32_t entity = g_gameControl->FindEntityId(dataObject);
  if (entity == kNoEntity) return nullptr;
  const EPhysicsBody* own = GetEntityRegistry().TryGet<EPhysicsBody>(entity);
  return own ? own->body : nullptr;
}
