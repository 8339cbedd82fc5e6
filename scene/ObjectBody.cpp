// A scene object in the physics world: its body component, its box, circle
// and edge-chain fixtures, and the field reactions that move the body after
// ObjectOffset or ObjectRotation changes and rebuild the fixtures after a
// scale change. Pixels become metres times 0.02; angles stay radians.
//
// Box2D keeps its assertions in Debian's build, and each one aborts the
// player: a number that is not finite, a negative damping, a polygon without
// area that has a density, a rotational inertia that float cancellation
// leaves at 0 or below, a locked world. Game data and scripts are outside
// input, so every value is checked before Box2D sees it: numbers finite,
// coordinates and sizes within kMaxPhysicsPixels, radii above 0, densities
// not negative, and a dynamic body's mass as Box2D will compute it. A value
// outside is warned about once per object and field, and the body or
// fixture is not made (a move or a scale change is not applied). Boxes
// without area get density 0 (the mass of no area). Body changes go through
// the physics system, which queues them while the world steps or writes
// back.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/CompilerWarnings.h"
#include "base/Log.h"
#include "base/NumberCast.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/UpgradeAudioBus.h"
#include "scene/EPhysicsSystem.h"
#include "scene/TObject.h"
#include "world/WorldRegistry.h"

namespace F = SchemaId;

namespace {

constexpr float kFixtureSkinRadius = 0.01f;
// 100000 pixels are 2 km, where Box2D's floats still place a point to a
// tenth of a millimetre; pictures are no wider.
constexpr int kMaxPhysicsPixels = 100000;
// A dynamic body's rotational inertia about its centre of mass is its
// inertia about its origin less mass x distance squared; float rounding (7
// digits) can leave nothing, or less, where the first keeps under this share
// of the second (a small fixture far from the origin), and Box2D asserts.
constexpr float kMinCentredInertiaShare = 1e-5f;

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

// [SECTION] Checks

// What a value must be to go into Box2D (as the float it gets). A circle's
// radius in its component is above 0; scaled to nothing it may be 0.
enum class TRange { Finite, NotNegative, Coordinate, Radius, ScaledRadius };

// A value refused, for its warning; empty (no problem) while all are fine.
struct TRefusal {
  std::string field;  // as the game data names it: "ld", "b.w", "ObjectOffset.x"
  std::string value;
  const char16_t* problem = nullptr;
  explicit operator bool() const { return problem != nullptr; }
};

const char16_t* ProblemOf(double value, TRange range) {
  if (!std::isfinite(value)) return u"is not a finite number";
  const float f = static_cast<float>(value);
  if (!std::isfinite(f)) return u"is too large for a float";
  switch (range) {
    case TRange::Finite: return nullptr;
    case TRange::NotNegative: return f < 0.0f ? u"is negative" : nullptr;
    case TRange::Coordinate: return std::fabs(f) > kMaxPhysicsPixels ? u"lies beyond 100000 pixels" : nullptr;
    case TRange::Radius:
      if (!(f > 0.0f)) return u"is not above 0";
      return f > kMaxPhysicsPixels ? u"is larger than 100000 pixels" : nullptr;
    case TRange::ScaledRadius:
      if (f < 0.0f) return u"is negative";
      return f > kMaxPhysicsPixels ? u"is larger than 100000 pixels" : nullptr;
  }
  return nullptr;
}

std::string ValueText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Keeps the first refusal; false once there is one.
bool Check(TRefusal& refusal, const std::string& field, double value, TRange range) {
  if (refusal) return false;
  const char16_t* problem = ProblemOf(value, range);
  if (!problem) return true;
  refusal = TRefusal{field, ValueText(value), problem};
  return false;
}

// "Component 12 (type 3) of 'Box' (id: 5): "ld" = inf is not a finite
// number; the object gets no physics body", once per object, component and
// field; outside a component reading the object alone is named.
void WarnRefusal(const TCorObjRef& object, const TRefusal& refusal, const char16_t* consequence) {
  const TComponentReading* reading = TComponentReading::Current();
  const int component = reading ? reading->GetComponentId() : -1;
  if (!IsFirstLogOf("physics " + std::to_string(object.GetKey().objectId) + " " + std::to_string(component) + " " +
                    refusal.field)) {
    return;
  }
  const WString where = reading ? reading->Describe()
                                : FormatWString(u"Object '%s' (id: %d)", object.GetName(1), object.GetKey().objectId);
  LOG_WARN(u"%s: \"%s\" = %s %s; %s", where, MakeWideString(refusal.field.c_str()),
           MakeWideString(refusal.value.c_str()), refusal.problem, consequence);
}

// The fixture of a record at a scale, ready for b2Body::CreateFixture (its
// definition points at its own shape, so it stays where it was made).
struct TFixtureMaking {
  b2PolygonShape box;
  b2CircleShape circle;
  b2EdgeShape edge;
  b2FixtureDef definition;
  bool lostDensity = false;  // a box without area with a density: made with 0
  TFixtureMaking() = default;
  TFixtureMaking(const TFixtureMaking&) = delete;
  TFixtureMaking& operator=(const TFixtureMaking&) = delete;
};

// Builds the record's shape at the scale in metres; a refusal when a scaled
// value lies outside what Box2D takes.
TRefusal MakeFixture(const ObjectComponentFixture& fixture, float scaleX, float scaleY, TFixtureMaking& out) {
  TRefusal refusal;
  const int* g = fixture.geometry;
  out.definition = fixture.definition;
  switch (fixture.kind) {
    case kFixtureBox: {
      int x = TruncatedProduct(g[0], scaleX);
      int y = TruncatedProduct(g[1], scaleY);
      int width = TruncatedProduct(g[2], scaleX);
      int height = TruncatedProduct(g[3], scaleY);
      const char* names[] = {"b.x", "b.y", "b.w", "b.h"};
      const int values[] = {x, y, width, height};
      for (int i = 0; i < 4; ++i) Check(refusal, names[i], values[i], TRange::Coordinate);
      if (refusal) return refusal;
      NormalizeBox(x, y, width, height);
      MakeBox(out.box, x, y, width, height);
      if ((width / 2 == 0 || height / 2 == 0) && out.definition.density > 0.0f) {
        out.definition.density = 0.0f;
        out.lostDensity = true;
      }
      out.definition.shape = &out.box;
      return refusal;
    }
    case kFixtureCircle: {
      // A mirrored object (a negative scale) keeps the circle's size.
      const double radius = std::fabs(static_cast<double>(scaleX)) * fixture.radius;
      const double centreX = static_cast<double>(g[0]) * scaleX;
      const double centreY = static_cast<double>(g[1]) * scaleY;
      Check(refusal, "rd", radius, TRange::ScaledRadius);
      Check(refusal, "p.x", centreX, TRange::Coordinate);
      Check(refusal, "p.y", centreY, TRange::Coordinate);
      if (refusal) return refusal;
      out.circle.m_radius = kMetresPerPixel * static_cast<float>(radius);
      out.circle.m_p = Metres(static_cast<float>(centreX), static_cast<float>(centreY));
      out.definition.shape = &out.circle;
      return refusal;
    }
    default: {
      const double ends[] = {static_cast<double>(g[0]) * scaleX, static_cast<double>(g[1]) * scaleY,
                             static_cast<double>(g[2]) * scaleX, static_cast<double>(g[3]) * scaleY};
      for (double end : ends) Check(refusal, "p", end, TRange::Coordinate);
      if (refusal) return refusal;
      out.edge.SetTwoSided(Metres(static_cast<float>(ends[0]), static_cast<float>(ends[1])),
                           Metres(static_cast<float>(ends[2]), static_cast<float>(ends[3])));
      out.edge.m_radius = kFixtureSkinRadius;
      out.definition.shape = &out.edge;
      return refusal;
    }
  }
}

// Box2D's mass computation of a body (b2Body::ResetMassData), fixture by
// fixture as b2Body::CreateFixture runs it: only dynamic bodies have a
// mass, fixtures without density add nothing, and the inertia about the
// centre of mass must stay above 0 (not checked for a fixed rotation).
class TMassCheck {
 public:
  // Counts the fixtures the body has when withFixtures.
  TMassCheck(const b2Body& body, bool withFixtures)
      : m_dynamic(body.GetType() == b2_dynamicBody), m_fixedRotation(body.IsFixedRotation()) {
    if (!m_dynamic || !withFixtures) return;
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
      if (f->GetDensity() == 0.0f) continue;
      b2MassData data;
      f->GetMassData(&data);
      Accumulate(data);
    }
  }
  // Adds the fixture; false (nothing added) when Box2D would assert or the
  // body's mass would not be finite.
  bool Add(const b2FixtureDef& definition) {
    if (!m_dynamic || definition.density == 0.0f) return true;
    b2MassData data;
    definition.shape->ComputeMass(&data, definition.density);
    TMassCheck next = *this;
    next.Accumulate(data);
    if (!next.Holds()) return false;
    *this = next;
    return true;
  }

 private:
  void Accumulate(const b2MassData& data) {
    m_mass += data.mass;
    m_weighted += data.mass * data.center;
    m_inertia += data.I;
  }
  bool Holds() const {
    b2Vec2 centre = m_weighted;
    if (m_mass > 0.0f) {
      const float inverse = 1.0f / m_mass;
      if (!std::isfinite(inverse)) return false;
      centre *= inverse;
    }
    if (!std::isfinite(m_mass) || !centre.IsValid() || !std::isfinite(m_inertia)) return false;
    if (!(m_inertia > 0.0f) || m_fixedRotation) return true;
    const float centred = m_inertia - m_mass * b2Dot(centre, centre);
    return centred > kMinCentredInertiaShare * m_inertia;
  }

  bool m_dynamic;
  bool m_fixedRotation;
  float m_mass = 0.0f;
  b2Vec2 m_weighted{0.0f, 0.0f};
  float m_inertia = 0.0f;
};

TRefusal MassRefusal(const b2FixtureDef& definition) {
  return TRefusal{"d", ValueText(definition.density),
                  u"leaves the body no rotational inertia about its centre of mass (a fixture small for its "
                  u"distance from the object's origin, or a density near the float limits)"};
}

void WarnLostDensity(const TCorObjRef& object) {
  if (!IsFirstLogOf("physics no area " + std::to_string(object.GetKey().objectId))) return;
  LOG_WARN(u"Box fixture of object '%s' (id: %d) has no area and gets density 0", object.GetName(1),
           object.GetKey().objectId);
}

void ReadMaterial(b2FixtureDef& definition, const TJson& settings, TRefusal& refusal) {
  definition.isSensor = JsonFlag(settings, "s");
  const double friction = JsonNumber(settings, "fr");
  const double restitution = JsonNumber(settings, "r");
  const double density = JsonNumber(settings, "d");
  Check(refusal, "fr", friction, TRange::Finite);
  Check(refusal, "r", restitution, TRange::Finite);
  Check(refusal, "d", density, TRange::NotNegative);
  definition.friction = static_cast<float>(friction);
  definition.restitution = static_cast<float>(restitution);
  definition.density = static_cast<float>(density);
}

}  // namespace

// [SECTION] Components

void TObject::BuildBody(const TJson& settings) {
  b2World& world = GetPhysicsSystem().GetWorld();
  if (world.IsLocked()) {
    LOG_WARN(u"Object '%s' (id: %d) gets no physics body: the world is stepping", GetName(1), GetKey().objectId);
    return;
  }
  const double linearDamping = JsonNumber(settings, "ld");
  const double angularDamping = JsonNumber(settings, "ad");
  const double gravityScale = JsonNumber(settings, "gs");
  TRefusal refusal;
  Check(refusal, "ObjectOffset.x", m_bodyPosition.x, TRange::Coordinate);
  Check(refusal, "ObjectOffset.y", m_bodyPosition.y, TRange::Coordinate);
  Check(refusal, "ObjectRotation", m_bodyAngle, TRange::Finite);
  // A finite negative damping is taken as 0.
  Check(refusal, "ld", linearDamping, TRange::Finite);
  Check(refusal, "ad", angularDamping, TRange::Finite);
  Check(refusal, "gs", gravityScale, TRange::Finite);
  if (refusal) {
    WarnRefusal(*this, refusal, u"the object gets no physics body");
    return;
  }
  b2BodyDef definition;
  definition.type = JsonFlag(settings, "st") ? b2_staticBody : b2_dynamicBody;
  definition.position = Metres(static_cast<float>(m_bodyPosition.x), static_cast<float>(m_bodyPosition.y));
  definition.angle = m_bodyAngle;
  definition.linearVelocity.SetZero();
  definition.angularVelocity = 0.0f;
  definition.linearDamping = std::max(static_cast<float>(linearDamping), 0.0f);
  definition.angularDamping = std::max(static_cast<float>(angularDamping), 0.0f);
  definition.allowSleep = true;
  definition.awake = true;
  definition.fixedRotation = JsonFlag(settings, "fr");
  definition.bullet = false;
  definition.enabled = true;
  definition.userData.pointer = EPhysicsSystem::BodyUserData(GetEntityRegistry().GetHandle(m_entity));
  definition.gravityScale = static_cast<float>(gravityScale);
  b2Body* body = world.CreateBody(&definition);
  if (!body) return;
  // One EPhysicsBody per entity: a later body component replaces the
  // earlier body (its destroy callback takes that body out of the world).
  // Its interpolated and previous states start at the body's own: from
  // zeros, a first frame that runs no fixed step would draw the object
  // part of the way towards offset (0, 0).
  TEntityRegistry& registry = GetEntityRegistry();
  registry.Remove<EPhysicsBody>(m_entity);
  const b2Vec2 start = body->GetPosition();
  const float angle = body->GetAngle();
  registry.Emplace<EPhysicsBody>(m_entity, EPhysicsBody{body, start.x, start.y, start.x, start.y, angle, angle});
  m_buildBody = body;
}

void TObject::BuildFixture(TComponentType type, const TJson& settings) {
  constexpr const char16_t* kNotMade = u"the fixture is not made";
  ObjectComponentFixture record;
  record.definition.density = 0.0f;
  TRefusal refusal;
  ReadMaterial(record.definition, settings, refusal);
  if (type == TComponentType::BoxFixture) {
    const TJson* box = JsonMember(settings, "b");
    if (box && !box->IsObject()) {
      WarnComponentValue("b", FormatWString(u"is %s, not an object; the box reads as empty", MakeWideString(JsonKindName(*box))));
    }
    int x = box ? JsonInt(*box, "x") : 0;
    int y = box ? JsonInt(*box, "y") : 0;
    int width = box ? JsonInt(*box, "w") : 0;
    int height = box ? JsonInt(*box, "h") : 0;
    Check(refusal, "b.x", x, TRange::Coordinate);
    Check(refusal, "b.y", y, TRange::Coordinate);
    Check(refusal, "b.w", width, TRange::Coordinate);
    Check(refusal, "b.h", height, TRange::Coordinate);
    if (refusal) return WarnRefusal(*this, refusal, kNotMade);
    NormalizeBox(x, y, width, height);
    record.kind = kFixtureBox;
    record.geometry[0] = x;
    record.geometry[1] = y;
    record.geometry[2] = width;
    record.geometry[3] = height;
    m_fixtures.push_back(record);
    if (!CreateFixture(m_fixtures.back(), 1.0f, 1.0f)) m_fixtures.pop_back();
    return;
  }
  if (type == TComponentType::CircleFixture) {
    const TPoint centre = JsonPoint(settings, "p");
    const double radius = JsonNumber(settings, "rd");
    Check(refusal, "rd", radius, TRange::Radius);
    Check(refusal, "p.x", centre.x, TRange::Coordinate);
    Check(refusal, "p.y", centre.y, TRange::Coordinate);
    if (refusal) return WarnRefusal(*this, refusal, kNotMade);
    record.kind = kFixtureCircle;
    record.radius = static_cast<float>(radius);
    record.geometry[0] = centre.x;
    record.geometry[1] = centre.y;
    m_fixtures.push_back(record);
    if (!CreateFixture(m_fixtures.back(), 1.0f, 1.0f)) m_fixtures.pop_back();
    return;
  }
  // Edge chain: consecutive (x, y) pairs; a trailing unpaired number and
  // anything that is no number are left out.
  const TJson* values = JsonMember(settings, "p");
  std::vector<TPoint> points;
  if (values && !values->IsArray()) {
    WarnComponentValue("p", FormatWString(u"is %s, not a list; the chain reads as empty", MakeWideString(JsonKindName(*values))));
  }
  if (values && values->IsArray()) {
    std::vector<int> numbers;
    for (const TJson& v : values->GetArray()) {
      if (!v.IsNumber()) {
        WarnComponentValue("p",
                           FormatWString(u"holds %s, not a number; it is left out", MakeWideString(JsonKindName(v))));
        continue;
      }
      numbers.push_back(v.IsInt() ? v.GetInt() : SaturatingFloatToInt(v.GetDouble()));
      Check(refusal, "p[" + std::to_string(numbers.size() - 1) + "]", numbers.back(), TRange::Coordinate);
    }
    if (refusal) return WarnRefusal(*this, refusal, u"the chain is not made");
    if (numbers.size() % 2 != 0) {
      WarnComponentValue("p", FormatWString(u"holds %d numbers, not pairs; the last is left out",
                                            static_cast<int>(numbers.size())));
    }
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) points.emplace_back(numbers[i], numbers[i + 1]);
  }
  if (points.empty()) return;
  record.kind = kFixtureEdge;
  if (points.size() == 1) {
    WarnComponentValue("p", u"holds one point, which makes no segment; the chain is not made");
    m_fixtures.push_back(record);
    return;
  }
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    if (points[i] == points[i + 1]) {
      CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
      const TRefusal repeated{"p[" + std::to_string(2 * (i + 1)) + "]",
                              "(" + std::to_string(points[i].x) + ", " + std::to_string(points[i].y) + ")",
                              u"repeats the point before it"};
      CORV_IGNORE_STRING_OVERLAP_END
      WarnRefusal(*this, repeated, u"the segment between them is not made");
      continue;
    }
    ObjectComponentFixture segment = record;
    segment.geometry[0] = points[i].x;
    segment.geometry[1] = points[i].y;
    segment.geometry[2] = points[i + 1].x;
    segment.geometry[3] = points[i + 1].y;
    m_fixtures.push_back(segment);
    if (!CreateFixture(m_fixtures.back(), 1.0f, 1.0f)) m_fixtures.pop_back();
  }
}

// The fixture of the record on the object's body at the scale (no fixture
// without a body, and none for a single-point chain).
bool TObject::CreateFixture(ObjectComponentFixture& fixture, float scaleX, float scaleY) {
  b2Body* body = m_buildBody;
  if (!body) {
    const EPhysicsBody* own = GetEntityRegistry().TryGet<EPhysicsBody>(m_entity);
    body = own ? own->body : nullptr;
  }
  if (!body) return true;
  TFixtureMaking made;
  TRefusal refusal = MakeFixture(fixture, scaleX, scaleY, made);
  TMassCheck mass(*body, true);
  if (!refusal && !mass.Add(made.definition)) refusal = MassRefusal(made.definition);
  if (refusal) {
    WarnRefusal(*this, refusal, u"the fixture is not made");
    return false;
  }
  if (made.lostDensity) WarnLostDensity(*this);
  body->CreateFixture(&made.definition);
  return true;
}

// [SECTION] Field reactions

void TObject::OnTransformChanged(int fieldId) {
  const EPhysicsBody* own = GetEntityRegistry().TryGet<EPhysicsBody>(m_entity);
  if (!own || !own->body || EPhysicsSystem::IsWritingBack()) return;
  EPhysicsSystem& physics = GetPhysicsSystem();
  if (fieldId == F::ObjectOffset || fieldId == F::ObjectRotation) {
    const TPoint offset = GetPoint(F::ObjectOffset);
    const float angle = GetFloat(F::ObjectRotation);
    TRefusal refusal;
    Check(refusal, "ObjectOffset.x", offset.x, TRange::Coordinate);
    Check(refusal, "ObjectOffset.y", offset.y, TRange::Coordinate);
    Check(refusal, "ObjectRotation", angle, TRange::Finite);
    if (refusal) return WarnRefusal(*this, refusal, u"the body is not moved");
    physics.ChangeBody(own->body, [offset, angle](b2Body& body) {
      const b2Vec2 at = Metres(static_cast<float>(offset.x), static_cast<float>(offset.y));
      body.SetTransform(at, angle);
      // A moved body is not drawn part-way back at its old place on a frame
      // that runs no fixed step: both states are the new one.
      EPhysicsBody* state = GetEntityRegistry().TryGet<EPhysicsBody>(GetPhysicsSystem().GetBodyEntity(&body));
      if (!state || state->body != &body) return;
      state->x = state->previousX = at.x;
      state->y = state->previousY = at.y;
      state->angle = state->previousAngle = angle;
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
    const float sx = GetFloat(F::ObjectScaleX);
    const float sy = GetFloat(F::ObjectScaleY);
    // Every fixture is made at the new scale before the old ones go, so a
    // refused value leaves the body as it was.
    TRefusal refusal;
    Check(refusal, "ObjectScaleX", sx, TRange::Finite);
    Check(refusal, "ObjectScaleY", sy, TRange::Finite);
    std::vector<std::unique_ptr<TFixtureMaking>> made;
    TMassCheck mass(body, false);
    for (const ObjectComponentFixture& fixture : m_fixtures) {
      if (refusal) break;
      // The record of a one-point chain has zero geometry and no fixture.
      if (fixture.kind == kFixtureEdge && fixture.geometry[0] == 0 && fixture.geometry[1] == 0 &&
          fixture.geometry[2] == 0 && fixture.geometry[3] == 0) {
        continue;
      }
      made.push_back(std::make_unique<TFixtureMaking>());
      refusal = MakeFixture(fixture, sx, sy, *made.back());
      if (!refusal && !mass.Add(made.back()->definition)) refusal = MassRefusal(made.back()->definition);
    }
    if (refusal) return WarnRefusal(*this, refusal, u"the fixtures keep their former scale");
    while (b2Fixture* fixture = body.GetFixtureList()) body.DestroyFixture(fixture);
    for (const std::unique_ptr<TFixtureMaking>& fixture : made) {
      if (fixture->lostDensity) WarnLostDensity(*this);
      body.CreateFixture(&fixture->definition);
    }
  });
}

b2Body* ObjectBodyNative(const TCorObjRef& dataObject) {
  if (!GetWorldRegistry()) return nullptr;
  const uint32_t entity = GetWorldRegistry()->FindEntityId(dataObject);
  if (entity == kNoEntity) return nullptr;
  const EPhysicsBody* own = GetEntityRegistry().TryGet<EPhysicsBody>(entity);
  return own ? own->body : nullptr;
}
