// The records of the physics classes. The definition values' constructors
// (the physics engine's defaults) are here; the operations on bodies,
// fixtures, joints, contacts and the world belong to the physics bindings,
// which enter them through the override table.

#include <cstddef>
#include <cstring>

#include "nemra/runtime/bindings/NativeRecords.h"
#include "nemra/runtime/bindings/VectorValues.h"

// [SECTION] Definition values, laid out as the physics engine's structures
struct NrB2Filter {
  // In Box2D two fixtures may collide when each one's category bits meet the other's mask; a
  // shared nonzero group index takes precedence over that test.
  uint16_t categoryBits;
  uint16_t maskBits;
  int16_t groupIndex;
};
// The members must keep this order and these widths. The two pointers and three floats take 28
// bytes, isSensor is byte 28, one byte of padding follows, and filter starts at 30 because it
// needs 2-byte alignment.
struct NrB2FixtureDef {
  const void* shape;
  void* userData;
  float friction;
  float restitution;
  float density;
  // A one-byte integer gives the flag a fixed size, which the offset of filter depends on.
  uint8_t isSensor;
  NrB2Filter filter;
};
// The scalars and vectors fill bytes 0 to 35, the five flags bytes 36 to 40, and padding moves
// userData to 48. Adding or reordering a member shifts what follows it.
struct NrB2BodyDef {
  int32_t type;
  NrVec2 position;
  float angle;
  NrVec2 linearVelocity;
  float angularVelocity;
  float linearDamping;
  float angularDamping;
  // The order of these flags matters although their sizes are equal: swapping two would keep every
  // size assertion true and still exchange their meaning.
  uint8_t allowSleep, awake, fixedRotation, bullet, active;
  void* userData;
  float gravityScale;
};
// The int type is followed by 4 bytes of padding, so userData starts at 8 and the bodies at 16 and
// 24.
struct NrB2JointDef {
  int32_t type;
  void* userData;
  void* bodyA;
  void* bodyB;
  uint8_t collideConnected;
};
// The joint definition's members, then the filler that keeps target on
// its boundary.
struct NrB2MouseJointDef {
  // The first five members have the same types and offsets as in NrB2JointDef, so a change there
  // has to be repeated here.
  int32_t type;
  void* userData;
  void* bodyA;
  void* bodyB;
  uint8_t collideConnected;
  // Occupies bytes 36 to 39. Without it target would start at 36, since NrVec2 needs just 4-byte
  // alignment, and the floats behind it would move too.
  int32_t alignment;
  NrVec2 target;
  float maxForce;
  float frequencyHz;
  float dampingRatio;
};
// These checks stop the build when a layout drifts. The field tables below repeat the offsets as
// plain numbers, so both have to be changed together.
static_assert(sizeof(NrB2Filter) == 6);
// The filter ends at byte 36; 4 bytes of tail padding round the size up to 40 for the pointers'
// 8-byte alignment.
static_assert(sizeof(NrB2FixtureDef) == 40 && offsetof(NrB2FixtureDef, filter) == 30);
// These numbers hold for 8-byte pointers; a 32-bit build would fail here.
static_assert(sizeof(NrB2BodyDef) == 64 && offsetof(NrB2BodyDef, userData) == 48 &&
              offsetof(NrB2BodyDef, gravityScale) == 56);
static_assert(sizeof(NrB2JointDef) == 40 && offsetof(NrB2JointDef, collideConnected) == 32);
// The last float ends at byte 60 and the tail padding brings the size to 64.
static_assert(sizeof(NrB2MouseJointDef) == 64 && offsetof(NrB2MouseJointDef, alignment) == 36 &&
              offsetof(NrB2MouseJointDef, target) == 40 && offsetof(NrB2MouseJointDef, dampingRatio) == 56);

extern "C" {
// Position and rotation are left as they are until assigned.
void B2TransformInit(void*) {}
// Category bit 0 with a full mask and no group: such a fixture accepts every category, and two
// default fixtures meet each other.
void B2FilterInit(void* result) { StoreValue(result, NrB2Filter{0x0001, 0xFFFF, 0}); }
// What is not set here stays zero from the braces: no shape, no user data, no restitution, zero
// density and not a sensor.
void B2FixtureDefInit(void* result) {
  NrB2FixtureDef def{};
  def.friction = 0.2f;
  // Must be set explicitly, since a zeroed filter has an empty mask and would match no category.
  // The values repeat those of B2FilterInit; keep both in step.
  def.filter = NrB2Filter{0x0001, 0xFFFF, 0};
  StoreValue(result, def);
}
// Starts from zeros, so type stays 0, which is a static body in Box2D, and damping, velocities,
// fixedRotation and bullet are off. The flags set below are those whose default is on.
void B2BodyDefInit(void* result) {
  NrB2BodyDef def{};
  def.allowSleep = 1;
  def.awake = 1;
  def.active = 1;
  // Left at zero, this factor would cancel gravity for the body.
  def.gravityScale = 1.0f;
  StoreValue(result, def);
}
// The user data value is left as it is.
void UserdataInit(void*) {}
// Everything is zero: type 0, null bodies, and no collision between the connected bodies. The type
// and both bodies have to be filled in before the definition describes a joint.
void B2JointDefInit(void* result) { StoreValue(result, NrB2JointDef{}); }
// The bodies, target and maxForce stay zero. In Box2D maxForce limits the pull, so a mouse joint
// made with the default value does not move its body.
void B2MouseJointDefInit(void* result) {
  NrB2MouseJointDef def{};
  def.type = 5;  // Mouse
  def.frequencyHz = 5.0f;
  def.dampingRatio = 0.7f;
  StoreValue(result, def);
}
}

namespace {
// The rows using these lists have no native function yet to go with them, so the types are written
// out. The Init lists call the value being set up "t", and the member lists start with "this".
NR_PARAMS(kAABB, {"t", kTypeB2AABB});
NR_PARAMS(kAABBBounds, {"t", kTypeB2AABB}, {"lower", kTypeVec2}, {"upper", kTypeVec2});
NR_PARAMS(kAABBThis, {"this", kTypeB2AABB});
NR_PARAMS(kAABBCombine, {"this", kTypeB2AABB}, {"aabb", kTypeB2AABB});
// Combines two boxes into this one, whereas kAABBCombine takes one box and is also used by
// Contains.
NR_PARAMS(kAABBCombine2, {"this", kTypeB2AABB}, {"aabb1", kTypeB2AABB}, {"aabb2", kTypeB2AABB});
NR_PARAMS(kBodyThis, {"this", kTypeB2Body});
NR_PARAMS(kBodyFixtureDef, {"this", kTypeB2Body}, {"def", kTypeB2FixtureDef});
// The second parameter is called def, but its type is the fixture itself and not a definition;
// DestroyFixture uses this list.
NR_PARAMS(kBodyFixture, {"this", kTypeB2Body}, {"def", kTypeB2Fixture});
NR_PARAMS(kBodyTransform, {"this", kTypeB2Body}, {"position", kTypeVec2}, {"angle", kTypeFloat});
// Force and point are both vectors, so swapping them would still pass a type check. In Box2D the
// point is in world coordinates, and a force off the centre of mass also adds torque.
NR_PARAMS(kBodyForce, {"this", kTypeB2Body}, {"force", kTypeVec2}, {"point", kTypeVec2}, {"wake", kTypeBool});
NR_PARAMS(kBodyForceCenter, {"this", kTypeB2Body}, {"force", kTypeVec2}, {"wake", kTypeBool});
NR_PARAMS(kBodyTorque, {"this", kTypeB2Body}, {"torque", kTypeFloat}, {"wake", kTypeBool});
NR_PARAMS(kBodyImpulse, {"this", kTypeB2Body}, {"impulse", kTypeVec2}, {"point", kTypeVec2}, {"wake", kTypeBool});
NR_PARAMS(kBodyImpulseCenter, {"this", kTypeB2Body}, {"impulse", kTypeVec2}, {"wake", kTypeBool});
NR_PARAMS(kBodyAngular, {"this", kTypeB2Body}, {"impulse", kTypeFloat}, {"wake", kTypeBool});
// Shared by GetWorldPoint and GetLinearVelocityFromLocalPoint: the name tells the coordinate space
// of the input, not that of the result.
NR_PARAMS(kBodyLocalPoint, {"this", kTypeB2Body}, {"localPoint", kTypeVec2});
NR_PARAMS(kBodyLocalVector, {"this", kTypeB2Body}, {"localVector", kTypeVec2});
NR_PARAMS(kBodyWorldPoint, {"this", kTypeB2Body}, {"worldPoint", kTypeVec2});
// Vectors are kept apart from points because converting a vector applies the body's rotation
// alone, while a point is also moved by its position.
NR_PARAMS(kBodyWorldVector, {"this", kTypeB2Body}, {"worldVector", kTypeVec2});
NR_PARAMS(kFixtureThis, {"this", kTypeB2Fixture});
NR_PARAMS(kFixturePoint, {"this", kTypeB2Fixture}, {"p", kTypeVec2});
// Selects one child of the fixture's shape; in Box2D a chain has a child for each edge, and simple
// shapes use index 0.
NR_PARAMS(kFixtureChild, {"this", kTypeB2Fixture}, {"childIndex", kTypeInt});
NR_PARAMS(kJointThis, {"this", kTypeB2Joint});
// The inverse of the time step, so 60 for steps of 1/60 second. Box2D multiplies the stored
// impulse by it to get a force or torque.
NR_PARAMS(kJointInvDt, {"this", kTypeB2Joint}, {"inv_dt", kTypeFloat});
NR_PARAMS(kContactThis, {"this", kTypeB2Contact});
NR_PARAMS(kWorldThis, {"this", kTypeB2World});
NR_PARAMS(kWorldFilter, {"this", kTypeB2World}, {"filter", kTypeB2ContactFilter});
NR_PARAMS(kWorldBodyDef, {"this", kTypeB2World}, {"def", kTypeB2BodyDef});
NR_PARAMS(kWorldBody, {"this", kTypeB2World}, {"body", kTypeB2Body});
NR_PARAMS(kWorldJointDef, {"this", kTypeB2World}, {"def", kTypeB2JointDef});
NR_PARAMS(kWorldJoint, {"this", kTypeB2World}, {"joint", kTypeB2Joint});
NR_PARAMS(kWorldQuery, {"this", kTypeB2World}, {"callback", kTypeB2QueryCallback}, {"aabb", kTypeB2AABB});
// The ray is given by its two end points, not by an origin and a direction.
NR_PARAMS(kWorldRayCast, {"this", kTypeB2World}, {"callback", kTypeB2RayCastCallback}, {"point1", kTypeVec2},
          {"point2", kTypeVec2});
NR_PARAMS(kWorldOrigin, {"this", kTypeB2World}, {"newOrigin", kTypeVec2});
NR_PARAMS(kShouldCollide, {"this", kTypeB2ContactFilter}, {"fixtureA", kTypeB2Fixture}, {"fixtureB", kTypeB2Fixture});
NR_PARAMS(kReportFixture, {"this", kTypeB2QueryCallback}, {"fixture", kTypeB2Fixture});
// The hit's position and surface normal come with the fraction, which is the distance along the
// ray from point1 (0) to point2 (1).
NR_PARAMS(kReportRay, {"this", kTypeB2RayCastCallback}, {"fixture", kTypeB2Fixture}, {"point", kTypeVec2},
          {"normal", kTypeVec2}, {"fraction", kTypeFloat});
}  // namespace

constexpr NativeBinding kB2TransformMethods[] = {NR_STATIC0("Init", &B2TransformInit, kTypeB2Transform),
                                                 NR_END};
// The vector's two floats take bytes 0 to 7, so rotation follows at 8. The empty entry ends the
// field list.
constexpr NativeField kB2TransformFields[] = {{"pos", kTypeVec2, 0}, {"rotation", kTypeFloat, 8}, {}};
constexpr NativeBinding kB2FixtureDefMethods[] = {
    NR_STATIC0("Init", &B2FixtureDefInit, kTypeB2FixtureDef), NR_END};
constexpr NativeBinding kB2BodyDefMethods[] = {NR_STATIC0("Init", &B2BodyDefInit, kTypeB2BodyDef), NR_END};
constexpr NativeBinding kB2FilterMethods[] = {NR_STATIC0("Init", &B2FilterInit, kTypeB2Filter), NR_END};
// Still needs its Init row although UserdataInit writes nothing; the row makes the constructor
// known to scripts.
constexpr NativeBinding kUserdataMethods[] = {NR_STATIC0("Init", &UserdataInit, kTypeUserdata), NR_END};
constexpr NativeBinding kB2JointDefMethods[] = {NR_STATIC0("Init", &B2JointDefInit, kTypeB2JointDef),
                                                NR_END};
// The offsets are those of NrB2JointDef. The padding after type explains why userData is at 8 and
// not at 4.
constexpr NativeField kB2JointDefFields[] = {{"type", kTypeB2JointType, 0}, {"userData", kTypeIntPtr, 8},
                                             {"bodyA", kTypeB2Body, 16},    {"bodyB", kTypeB2Body, 24},
                                             {"collideConnected", kTypeBool, 32}, {}};
constexpr NativeBinding kB2MouseJointDefMethods[] = {
    NR_STATIC0("Init", &B2MouseJointDefInit, kTypeB2MouseJointDef), NR_END};
// Repeats the five base fields with their offsets, then adds its own. The filler is listed too, as
// _alignment, so offsets 32 to 40 have no unexplained gap beyond the flag's padding.
constexpr NativeField kB2MouseJointDefFields[] = {
    {"type", kTypeB2JointType, 0},     {"userData", kTypeIntPtr, 8}, {"bodyA", kTypeB2Body, 16},
    {"bodyB", kTypeB2Body, 24},        {"collideConnected", kTypeBool, 32}, {"_alignment", kTypeInt, 36},
    {"target", kTypeVec2, 40},         {"maxForce", kTypeFloat, 48}, {"frequencyHz", kTypeFloat, 52},
    {"dampingRatio", kTypeFloat, 56},  {}};

// The operations are still placeholders. The overloads of Init and of Combine share one NR_TODO
// text each, so that text alone does not identify a row; the parameter list does.
constexpr NativeBinding kB2AABBMethods[] = {
    NR_STATIC("Init", NR_TODO("b2AABB.Init"), kTypeB2AABB, kAABB),
    NR_STATIC("Init", NR_TODO("b2AABB.Init"), kTypeB2AABB, kAABBBounds),
    NR_MEMBER("IsValid", NR_TODO("b2AABB.IsValid"), kTypeBool, kAABBThis),
    NR_MEMBER("GetCenter", NR_TODO("b2AABB.GetCenter"), kTypeVec2, kAABBThis),
    NR_MEMBER("GetExtents", NR_TODO("b2AABB.GetExtents"), kTypeVec2, kAABBThis),
    NR_MEMBER("GetPerimeter", NR_TODO("b2AABB.GetPerimeter"), kTypeFloat, kAABBThis),
    NR_MEMBER("Combine", NR_TODO("b2AABB.Combine"), kTypeVoid, kAABBCombine),
    NR_MEMBER("Combine", NR_TODO("b2AABB.Combine"), kTypeVoid, kAABBCombine2),
    NR_MEMBER("Contains", NR_TODO("b2AABB.Contains"), kTypeBool, kAABBCombine),
    NR_END,
};
// Two vectors of 8 bytes each, lower corner first.
constexpr NativeField kB2AABBFields[] = {{"lowerBound", kTypeVec2, 0}, {"upperBound", kTypeVec2, 8}, {}};

// One word supplies both the row's name and the text "b2Body." plus that name, so the two cannot
// drift apart.
#define NR_BODY(name, result, params) NR_MEMBER(#name, NR_TODO("b2Body." #name), result, params)
// CreateFixture returns nothing, so in these tables a fixture is reached through the body's
// FixtureList and then Next. DestroyFixture takes that fixture.
constexpr NativeBinding kB2BodyMethods[] = {
    NR_BODY(CreateFixture, kTypeVoid, kBodyFixtureDef),
    NR_BODY(DestroyFixture, kTypeVoid, kBodyFixture),
    NR_BODY(SetTransform, kTypeVoid, kBodyTransform),
    NR_BODY(ApplyForce, kTypeVoid, kBodyForce),
    NR_BODY(ApplyForceToCenter, kTypeVoid, kBodyForceCenter),
    NR_BODY(ApplyTorque, kTypeVoid, kBodyTorque),
    NR_BODY(ApplyLinearImpulse, kTypeVoid, kBodyImpulse),
    NR_BODY(ApplyLinearImpulseToCenter, kTypeVoid, kBodyImpulseCenter),
    NR_BODY(ApplyAngularImpulse, kTypeVoid, kBodyAngular),
    NR_BODY(ResetMassData, kTypeVoid, kBodyThis),
    NR_BODY(GetWorldPoint, kTypeVec2, kBodyLocalPoint),
    NR_BODY(GetWorldVector, kTypeVec2, kBodyLocalVector),
    NR_BODY(GetLocalPoint, kTypeVec2, kBodyWorldPoint),
    NR_BODY(GetLocalVector, kTypeVec2, kBodyWorldVector),
    NR_BODY(GetLinearVelocityFromWorldPoint, kTypeVec2, kBodyWorldPoint),
    NR_BODY(GetLinearVelocityFromLocalPoint, kTypeVec2, kBodyLocalPoint),
    NR_END,
};
#undef NR_BODY

// Handle properties: read-only (R) or read-write (W), the accessors not
// implemented until the physics bindings enter theirs.
#define NR_R(cls, name, type) NR_OBJECT_PROPERTY(#name, NR_TODO(cls "." #name), NR_NONE, type)
// Getter and setter carry the same NR_TODO text; their position in the row tells them apart. NR_R
// puts NR_NONE in the setter's place instead.
#define NR_W(cls, name, type) NR_OBJECT_PROPERTY(#name, NR_TODO(cls "." #name), NR_TODO(cls "." #name), type)
// Transform, Position and Angle are read-only here, so moving a body goes through SetTransform,
// which takes position and angle together. FixtureList, JointList and ContactList give the head of
// a linked list.
constexpr NativeProperty kB2BodyProperties[] = {
    NR_R("b2Body", Transform, kTypeB2Transform), NR_R("b2Body", Position, kTypeVec2),
    NR_R("b2Body", Angle, kTypeFloat),           NR_R("b2Body", WorldCenter, kTypeVec2),
    NR_R("b2Body", LocalCenter, kTypeVec2),      NR_W("b2Body", LinearVelocity, kTypeVec2),
    NR_W("b2Body", AngularVelocity, kTypeFloat), NR_R("b2Body", Mass, kTypeFloat),
    NR_R("b2Body", Inertia, kTypeFloat),         NR_W("b2Body", LinearDamping, kTypeFloat),
    NR_W("b2Body", AngularDamping, kTypeFloat),  NR_W("b2Body", GravityScale, kTypeFloat),
    NR_W("b2Body", Type, kTypeB2BodyType),       NR_W("b2Body", Bullet, kTypeBool),
    NR_W("b2Body", SleepingAllowed, kTypeBool),  NR_W("b2Body", Awake, kTypeBool),
    NR_W("b2Body", Active, kTypeBool),           NR_W("b2Body", FixedRotation, kTypeBool),
    NR_R("b2Body", FixtureList, kTypeB2Fixture), NR_R("b2Body", JointList, kTypeB2JointEdge),
    NR_R("b2Body", ContactList, kTypeB2ContactEdge), NR_R("b2Body", Next, kTypeB2Body),
    NR_R("b2Body", EntityID, kTypeInt),          NR_R("b2Body", Object, kTypeObject),
    NR_R("b2Body", World, kTypeB2World),         NR_END,
};
// An edge is one body's entry in its list of joints: following Next from JointList visits the
// body's joints, and OtherBody gives the far end without comparing BodyA and BodyB.
constexpr NativeProperty kB2JointEdgeProperties[] = {
    NR_R("b2JointEdge", OtherBody, kTypeB2Body), NR_R("b2JointEdge", Joint, kTypeB2Joint),
    NR_R("b2JointEdge", Prev, kTypeB2JointEdge), NR_R("b2JointEdge", Next, kTypeB2JointEdge), NR_END,
};
constexpr NativeBinding kB2JointMethods[] = {
    NR_MEMBER("GetReactionForce", NR_TODO("b2Joint.GetReactionForce"), kTypeVec2, kJointInvDt),
    NR_MEMBER("GetReactionTorque", NR_TODO("b2Joint.GetReactionTorque"), kTypeFloat, kJointInvDt),
    NR_MEMBER("IsActive", NR_TODO("b2Joint.IsActive"), kTypeBool, kJointThis),
    NR_MEMBER("GetCollideConnected", NR_TODO("b2Joint.GetCollideConnected"), kTypeBool, kJointThis),
    NR_END,
};
// Next leads through the world's list of joints, which starts at the world's JointList; this is a
// different chain from the edges of one body.
constexpr NativeProperty kB2JointProperties[] = {
    NR_R("b2Joint", Type, kTypeB2JointType), NR_R("b2Joint", BodyA, kTypeB2Body), NR_R("b2Joint", BodyB, kTypeB2Body),
    NR_R("b2Joint", AnchorA, kTypeVec2),     NR_R("b2Joint", AnchorB, kTypeVec2), NR_R("b2Joint", Next, kTypeB2Joint),
    NR_END,
};
// Just the target can be changed on a live joint here; maxForce, frequencyHz and dampingRatio
// appear solely as fields of the definition, so they are chosen before CreateJoint.
constexpr NativeProperty kB2MouseJointProperties[] = {NR_W("b2MouseJoint", Target, kTypeVec2), NR_END};
// CreateBody and CreateJoint return the handle that the matching Destroy row takes. In Box2D
// destroying a body also destroys its fixtures and joints, so handles to those must not be used
// afterwards.
constexpr NativeBinding kB2WorldMethods[] = {
    NR_MEMBER("SetContactFilter", NR_TODO("b2World.SetContactFilter"), kTypeVoid, kWorldFilter),
    NR_MEMBER("CreateBody", NR_TODO("b2World.CreateBody"), kTypeB2Body, kWorldBodyDef),
    NR_MEMBER("DestroyBody", NR_TODO("b2World.DestroyBody"), kTypeVoid, kWorldBody),
    NR_MEMBER("CreateJoint", NR_TODO("b2World.CreateJoint"), kTypeB2Joint, kWorldJointDef),
    NR_MEMBER("DestroyJoint", NR_TODO("b2World.DestroyJoint"), kTypeVoid, kWorldJoint),
    NR_MEMBER("ClearForces", NR_TODO("b2World.ClearForces"), kTypeVoid, kWorldThis),
    NR_MEMBER("DrawDebugData", NR_TODO("b2World.DrawDebugData"), kTypeVoid, kWorldThis),
    NR_MEMBER("QueryAABB", NR_TODO("b2World.QueryAABB"), kTypeVoid, kWorldQuery),
    NR_MEMBER("RayCast", NR_TODO("b2World.RayCast"), kTypeVoid, kWorldRayCast),
    NR_MEMBER("ShiftOrigin", NR_TODO("b2World.ShiftOrigin"), kTypeVoid, kWorldOrigin),
    NR_END,
};
// Instance is static and the way to reach the world without a handle; the other rows need one.
// Locked is true while Box2D is inside a step, when bodies and joints must not be created or
// destroyed, as in contact callbacks.
constexpr NativeProperty kB2WorldProperties[] = {
    NR_STATIC_PROPERTY("Instance", NR_TODO("b2World.Instance"), NR_NONE, kTypeB2World),
    NR_R("b2World", BodyList, kTypeB2Body),       NR_R("b2World", JointList, kTypeB2Joint),
    NR_R("b2World", ContactList, kTypeB2Contact), NR_W("b2World", AllowSleeping, kTypeBool),
    NR_W("b2World", WarmStarting, kTypeBool),     NR_W("b2World", ContinuousPhysics, kTypeBool),
    NR_W("b2World", SubStepping, kTypeBool),      NR_R("b2World", ProxyCount, kTypeInt),
    NR_R("b2World", BodyCount, kTypeInt),         NR_R("b2World", JointCount, kTypeInt),
    NR_R("b2World", ContactCount, kTypeInt),      NR_R("b2World", TreeHeight, kTypeInt),
    NR_R("b2World", TreeBalance, kTypeInt),       NR_R("b2World", TreeQuality, kTypeFloat),
    NR_W("b2World", Gravity, kTypeVec2),          NR_R("b2World", Locked, kTypeBool),
    NR_W("b2World", AutoClearForces, kTypeBool),  NR_END,
};
constexpr NativeBinding kB2FixtureMethods[] = {
    NR_MEMBER("GetType", NR_TODO("b2Fixture.GetType"), kTypeB2ShapeType, kFixtureThis),
    NR_MEMBER("Refilter", NR_TODO("b2Fixture.Refilter"), kTypeVoid, kFixtureThis),
    NR_MEMBER("TestPoint", NR_TODO("b2Fixture.TestPoint"), kTypeBool, kFixturePoint),
    NR_MEMBER("GetAABB", NR_TODO("b2Fixture.GetAABB"), kTypeB2AABB, kFixtureChild),
    NR_END,
};
// Density can be written, but in Box2D the body's mass does not follow until ResetMassData is
// called on it.
constexpr NativeProperty kB2FixtureProperties[] = {
    NR_W("b2Fixture", IsSensor, kTypeBool),     NR_W("b2Fixture", FilterData, kTypeB2Filter),
    NR_R("b2Fixture", Body, kTypeB2Body),       NR_R("b2Fixture", Next, kTypeB2Fixture),
    NR_W("b2Fixture", Density, kTypeFloat),     NR_W("b2Fixture", Friction, kTypeFloat),
    NR_W("b2Fixture", Restitution, kTypeFloat), NR_END,
};
// In Box2D these restore the values mixed from the two fixtures, undoing a write to Friction or
// Restitution. Friction is the root of the product: 0.2 and 0.8 give 0.4. Restitution is the
// larger of the two.
constexpr NativeBinding kB2ContactMethods[] = {
    NR_MEMBER("ResetFriction", NR_TODO("b2Contact.ResetFriction"), kTypeVoid, kContactThis),
    NR_MEMBER("ResetRestitution", NR_TODO("b2Contact.ResetRestitution"), kTypeVoid, kContactThis),
    NR_END,
};
// Each child index belongs to the fixture with the same letter, so the two must be read as a pair.
constexpr NativeProperty kB2ContactProperties[] = {
    NR_R("b2Contact", IsTouching, kTypeBool),    NR_W("b2Contact", Enabled, kTypeBool),
    NR_R("b2Contact", Next, kTypeB2Contact),     NR_R("b2Contact", FixtureA, kTypeB2Fixture),
    NR_R("b2Contact", ChildIndexA, kTypeInt),    NR_R("b2Contact", FixtureB, kTypeB2Fixture),
    NR_R("b2Contact", ChildIndexB, kTypeInt),    NR_W("b2Contact", Friction, kTypeFloat),
    NR_W("b2Contact", Restitution, kTypeFloat),  NR_W("b2Contact", TangentSpeed, kTypeFloat),
    NR_END,
};
#undef NR_R
#undef NR_W
// A virtual row, meant to be overridden by a script class; the bool result decides whether the two
// fixtures may collide.
constexpr NativeBinding kB2ContactFilterMethods[] = {
    NR_VIRTUAL("ShouldCollide", NR_TODO("b2ContactFilter.ShouldCollide"), kTypeBool, kShouldCollide), NR_END};
// In Box2D returning false ends the query early, and true goes on to the next fixture.
constexpr NativeBinding kB2QueryCallbackMethods[] = {
    NR_VIRTUAL("ReportFixture", NR_TODO("b2QueryCallback.ReportFixture"), kTypeBool, kReportFixture), NR_END};
// Shares its name with the query callback but returns a float, which steers the ray in Box2D: -1
// skips the fixture, 0 stops, 1 goes on unchanged, and returning the fraction shortens the ray to
// this hit. Hits do not come in order of distance, so finding the nearest one relies on returning
// the fraction.
constexpr NativeBinding kB2RayCastCallbackMethods[] = {
    NR_VIRTUAL("ReportFixture", NR_TODO("b2RayCastCallback.ReportFixture"), kTypeFloat, kReportRay), NR_END};
