// The records of the physics classes. The definition values' constructors
// (the physics engine's defaults) are here; the operations on bodies,
// fixtures, joints, contacts and the world are the physics bindings'
// (PhysicsBindings.h). The callback interfaces' members are abstract: a
// script class implements them.

#include <cstddef>
#include <cstring>

#include "nemra/engine/EngineRecords.h"
#include "nemra/engine/PhysicsBindings.h"
#include "nemra/runtime/bindings/NativeRecords.h"
#include "nemra/runtime/bindings/VectorValues.h"

// [SECTION] Definition values, laid out as the physics engine's structures
struct NrB2Filter {
  uint16_t categoryBits;
  uint16_t maskBits;
  int16_t groupIndex;
};
struct NrB2FixtureDef {
  const void* shape;
  void* userData;
  float friction;
  float restitution;
  float density;
  uint8_t isSensor;
  NrB2Filter filter;
};
struct NrB2BodyDef {
  int32_t type;
  NrVec2 position;
  float angle;
  NrVec2 linearVelocity;
  float angularVelocity;
  float linearDamping;
  float angularDamping;
  uint8_t allowSleep, awake, fixedRotation, bullet, active;
  void* userData;
  float gravityScale;
};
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
  int32_t type;
  void* userData;
  void* bodyA;
  void* bodyB;
  uint8_t collideConnected;
  int32_t alignment;
  NrVec2 target;
  float maxForce;
  float frequencyHz;
  float dampingRatio;
};
static_assert(sizeof(NrB2Filter) == 6);
static_assert(sizeof(NrB2FixtureDef) == 40 && offsetof(NrB2FixtureDef, filter) == 30);
static_assert(sizeof(NrB2BodyDef) == 64 && offsetof(NrB2BodyDef, userData) == 48 &&
              offsetof(NrB2BodyDef, gravityScale) == 56);
static_assert(sizeof(NrB2JointDef) == 40 && offsetof(NrB2JointDef, collideConnected) == 32);
static_assert(sizeof(NrB2MouseJointDef) == 64 && offsetof(NrB2MouseJointDef, alignment) == 36 &&
              offsetof(NrB2MouseJointDef, target) == 40 && offsetof(NrB2MouseJointDef, dampingRatio) == 56);

extern "C" {
// Position and rotation are left as they are until assigned.
void B2TransformInit(void*) {}
void B2FilterInit(void* result) { StoreValue(result, NrB2Filter{0x0001, 0xFFFF, 0}); }
void B2FixtureDefInit(void* result) {
  NrB2FixtureDef def{};
  def.friction = 0.2f;
  def.filter = NrB2Filter{0x0001, 0xFFFF, 0};
  StoreValue(result, def);
}
void B2BodyDefInit(void* result) {
  NrB2BodyDef def{};
  def.allowSleep = 1;
  def.awake = 1;
  def.active = 1;
  def.gravityScale = 1.0f;
  StoreValue(result, def);
}
// The user data value is left as it is.
void UserdataInit(void*) {}
void B2JointDefInit(void* result) { StoreValue(result, NrB2JointDef{}); }
void B2MouseJointDefInit(void* result) {
  NrB2MouseJointDef def{};
  def.type = 5;  // Mouse
  def.frequencyHz = 5.0f;
  def.dampingRatio = 0.7f;
  StoreValue(result, def);
}
}

namespace {
NR_PARAMS(kAABB, {"t", kTypeB2AABB});
NR_PARAMS(kAABBBounds, {"t", kTypeB2AABB}, {"lower", kTypeVec2}, {"upper", kTypeVec2});
NR_PARAMS(kAABBThis, {"this", kTypeB2AABB});
NR_PARAMS(kAABBCombine, {"this", kTypeB2AABB}, {"aabb", kTypeB2AABB});
NR_PARAMS(kAABBCombine2, {"this", kTypeB2AABB}, {"aabb1", kTypeB2AABB}, {"aabb2", kTypeB2AABB});
NR_PARAMS(kBodyThis, {"this", kTypeB2Body});
NR_PARAMS(kBodyFixtureDef, {"this", kTypeB2Body}, {"def", kTypeB2FixtureDef});
NR_PARAMS(kBodyFixture, {"this", kTypeB2Body}, {"def", kTypeB2Fixture});
NR_PARAMS(kBodyTransform, {"this", kTypeB2Body}, {"position", kTypeVec2}, {"angle", kTypeFloat});
NR_PARAMS(kBodyForce, {"this", kTypeB2Body}, {"force", kTypeVec2}, {"point", kTypeVec2}, {"wake", kTypeBool});
NR_PARAMS(kBodyForceCenter, {"this", kTypeB2Body}, {"force", kTypeVec2}, {"wake", kTypeBool});
NR_PARAMS(kBodyTorque, {"this", kTypeB2Body}, {"torque", kTypeFloat}, {"wake", kTypeBool});
NR_PARAMS(kBodyImpulse, {"this", kTypeB2Body}, {"impulse", kTypeVec2}, {"point", kTypeVec2}, {"wake", kTypeBool});
NR_PARAMS(kBodyImpulseCenter, {"this", kTypeB2Body}, {"impulse", kTypeVec2}, {"wake", kTypeBool});
NR_PARAMS(kBodyAngular, {"this", kTypeB2Body}, {"impulse", kTypeFloat}, {"wake", kTypeBool});
NR_PARAMS(kBodyLocalPoint, {"this", kTypeB2Body}, {"localPoint", kTypeVec2});
NR_PARAMS(kBodyLocalVector, {"this", kTypeB2Body}, {"localVector", kTypeVec2});
NR_PARAMS(kBodyWorldPoint, {"this", kTypeB2Body}, {"worldPoint", kTypeVec2});
NR_PARAMS(kBodyWorldVector, {"this", kTypeB2Body}, {"worldVector", kTypeVec2});
NR_PARAMS(kFixtureThis, {"this", kTypeB2Fixture});
NR_PARAMS(kFixturePoint, {"this", kTypeB2Fixture}, {"p", kTypeVec2});
NR_PARAMS(kFixtureChild, {"this", kTypeB2Fixture}, {"childIndex", kTypeInt});
NR_PARAMS(kJointThis, {"this", kTypeB2Joint});
NR_PARAMS(kJointInvDt, {"this", kTypeB2Joint}, {"inv_dt", kTypeFloat});
NR_PARAMS(kContactThis, {"this", kTypeB2Contact});
NR_PARAMS(kWorldThis, {"this", kTypeB2World});
NR_PARAMS(kWorldFilter, {"this", kTypeB2World}, {"filter", kTypeB2ContactFilter});
NR_PARAMS(kWorldBodyDef, {"this", kTypeB2World}, {"def", kTypeB2BodyDef});
NR_PARAMS(kWorldBody, {"this", kTypeB2World}, {"body", kTypeB2Body});
NR_PARAMS(kWorldJointDef, {"this", kTypeB2World}, {"def", kTypeB2JointDef});
NR_PARAMS(kWorldJoint, {"this", kTypeB2World}, {"joint", kTypeB2Joint});
NR_PARAMS(kWorldQuery, {"this", kTypeB2World}, {"callback", kTypeB2QueryCallback}, {"aabb", kTypeB2AABB});
NR_PARAMS(kWorldRayCast, {"this", kTypeB2World}, {"callback", kTypeB2RayCastCallback}, {"point1", kTypeVec2},
          {"point2", kTypeVec2});
NR_PARAMS(kWorldOrigin, {"this", kTypeB2World}, {"newOrigin", kTypeVec2});
NR_PARAMS(kShouldCollide, {"this", kTypeB2ContactFilter}, {"fixtureA", kTypeB2Fixture}, {"fixtureB", kTypeB2Fixture});
NR_PARAMS(kReportFixture, {"this", kTypeB2QueryCallback}, {"fixture", kTypeB2Fixture});
NR_PARAMS(kReportRay, {"this", kTypeB2RayCastCallback}, {"fixture", kTypeB2Fixture}, {"point", kTypeVec2},
          {"normal", kTypeVec2}, {"fraction", kTypeFloat});
}  // namespace

constexpr NativeBinding kB2TransformMethods[] = {NR_STATIC0_AS("Init", &B2TransformInit, kTypeB2Transform),
                                                 NR_END};
constexpr NativeField kB2TransformFields[] = {{"pos", kTypeVec2, 0}, {"rotation", kTypeFloat, 8}, {}};
constexpr NativeBinding kB2FixtureDefMethods[] = {
    NR_STATIC0_AS("Init", &B2FixtureDefInit, kTypeB2FixtureDef), NR_END};
constexpr NativeBinding kB2BodyDefMethods[] = {NR_STATIC0_AS("Init", &B2BodyDefInit, kTypeB2BodyDef), NR_END};
constexpr NativeBinding kB2FilterMethods[] = {NR_STATIC0_AS("Init", &B2FilterInit, kTypeB2Filter), NR_END};
constexpr NativeBinding kUserdataMethods[] = {NR_STATIC0_AS("Init", &UserdataInit, kTypeUserdata), NR_END};
constexpr NativeBinding kB2JointDefMethods[] = {NR_STATIC0_AS("Init", &B2JointDefInit, kTypeB2JointDef),
                                                NR_END};
constexpr NativeField kB2JointDefFields[] = {{"type", kTypeB2JointType, 0}, {"userData", kTypeIntPtr, 8},
                                             {"bodyA", kTypeB2Body, 16},    {"bodyB", kTypeB2Body, 24},
                                             {"collideConnected", kTypeBool, 32}, {}};
constexpr NativeBinding kB2MouseJointDefMethods[] = {
    NR_STATIC0_AS("Init", &B2MouseJointDefInit, kTypeB2MouseJointDef), NR_END};
constexpr NativeField kB2MouseJointDefFields[] = {
    {"type", kTypeB2JointType, 0},     {"userData", kTypeIntPtr, 8}, {"bodyA", kTypeB2Body, 16},
    {"bodyB", kTypeB2Body, 24},        {"collideConnected", kTypeBool, 32}, {"_alignment", kTypeInt, 36},
    {"target", kTypeVec2, 40},         {"maxForce", kTypeFloat, 48}, {"frequencyHz", kTypeFloat, 52},
    {"dampingRatio", kTypeFloat, 56},  {}};

constexpr NativeBinding kB2AABBMethods[] = {
    NR_STATIC_AS("Init", &AABBInit, kTypeB2AABB, kAABB),
    NR_STATIC_AS("Init", &AABBInitCorners, kTypeB2AABB, kAABBBounds),
    NR_MEMBER_AS("IsValid", &AABBIsValid, kTypeBool, kAABBThis),
    NR_MEMBER_AS("GetCenter", &AABBGetCenter, kTypeVec2, kAABBThis),
    NR_MEMBER_AS("GetExtents", &AABBGetExtents, kTypeVec2, kAABBThis),
    NR_MEMBER_AS("GetPerimeter", &AABBGetPerimeter, kTypeFloat, kAABBThis),
    NR_MEMBER_AS("Combine", &AABBCombine, kTypeVoid, kAABBCombine),
    NR_MEMBER_AS("Combine", &AABBCombineTwo, kTypeVoid, kAABBCombine2),
    NR_MEMBER_AS("Contains", &AABBContains, kTypeBool, kAABBCombine),
    NR_END,
};
constexpr NativeField kB2AABBFields[] = {{"lowerBound", kTypeVec2, 0}, {"upperBound", kTypeVec2, 8}, {}};

constexpr NativeBinding kB2BodyMethods[] = {
    NR_MEMBER_AS("CreateFixture", &BodyCreateFixture, kTypeVoid, kBodyFixtureDef),
    NR_MEMBER_AS("DestroyFixture", &BodyDestroyFixture, kTypeVoid, kBodyFixture),
    NR_MEMBER_AS("SetTransform", &BodySetTransform, kTypeVoid, kBodyTransform),
    NR_MEMBER_AS("ApplyForce", &BodyApplyForce, kTypeVoid, kBodyForce),
    NR_MEMBER_AS("ApplyForceToCenter", &BodyApplyForceToCenter, kTypeVoid, kBodyForceCenter),
    NR_MEMBER_AS("ApplyTorque", &BodyApplyTorque, kTypeVoid, kBodyTorque),
    NR_MEMBER_AS("ApplyLinearImpulse", &BodyApplyLinearImpulse, kTypeVoid, kBodyImpulse),
    NR_MEMBER_AS("ApplyLinearImpulseToCenter", &BodyApplyLinearImpulseToCenter, kTypeVoid, kBodyImpulseCenter),
    NR_MEMBER_AS("ApplyAngularImpulse", &BodyApplyAngularImpulse, kTypeVoid, kBodyAngular),
    NR_MEMBER_AS("ResetMassData", &BodyResetMassData, kTypeVoid, kBodyThis),
    NR_MEMBER_AS("GetWorldPoint", &BodyGetWorldPoint, kTypeVec2, kBodyLocalPoint),
    NR_MEMBER_AS("GetWorldVector", &BodyGetWorldVector, kTypeVec2, kBodyLocalVector),
    NR_MEMBER_AS("GetLocalPoint", &BodyGetLocalPoint, kTypeVec2, kBodyWorldPoint),
    NR_MEMBER_AS("GetLocalVector", &BodyGetLocalVector, kTypeVec2, kBodyWorldVector),
    NR_MEMBER_AS("GetLinearVelocityFromWorldPoint", &BodyGetLinearVelocityFromWorldPoint, kTypeVec2, kBodyWorldPoint),
    NR_MEMBER_AS("GetLinearVelocityFromLocalPoint", &BodyGetLinearVelocityFromLocalPoint, kTypeVec2, kBodyLocalPoint),
    NR_END,
};

constexpr NativeProperty kB2BodyProperties[] = {
    NR_OBJECT_PROPERTY_AS("Transform", &BodyTransform, NR_NONE, kTypeB2Transform),
    NR_OBJECT_PROPERTY_AS("Position", &BodyPosition, NR_NONE, kTypeVec2),
    NR_OBJECT_PROPERTY_AS("Angle", &BodyAngle, NR_NONE, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("WorldCenter", &BodyWorldCenter, NR_NONE, kTypeVec2),
    NR_OBJECT_PROPERTY_AS("LocalCenter", &BodyLocalCenter, NR_NONE, kTypeVec2),
    NR_OBJECT_PROPERTY_AS("LinearVelocity", &BodyGetLinearVelocity, &BodySetLinearVelocity, kTypeVec2),
    NR_OBJECT_PROPERTY_AS("AngularVelocity", &BodyGetAngularVelocity, &BodySetAngularVelocity, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("Mass", &BodyMass, NR_NONE, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("Inertia", &BodyInertia, NR_NONE, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("LinearDamping", &BodyGetLinearDamping, &BodySetLinearDamping, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("AngularDamping", &BodyGetAngularDamping, &BodySetAngularDamping, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("GravityScale", &BodyGetGravityScale, &BodySetGravityScale, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("Type", &BodyGetType, &BodySetType, kTypeB2BodyType),
    NR_OBJECT_PROPERTY_AS("Bullet", &BodyGetBullet, &BodySetBullet, kTypeBool),
    NR_OBJECT_PROPERTY_AS("SleepingAllowed", &BodyGetSleepingAllowed, &BodySetSleepingAllowed, kTypeBool),
    NR_OBJECT_PROPERTY_AS("Awake", &BodyGetAwake, &BodySetAwake, kTypeBool),
    NR_OBJECT_PROPERTY_AS("Active", &BodyGetActive, &BodySetActive, kTypeBool),
    NR_OBJECT_PROPERTY_AS("FixedRotation", &BodyGetFixedRotation, &BodySetFixedRotation, kTypeBool),
    NR_OBJECT_PROPERTY_AS("FixtureList", &BodyFixtureList, NR_NONE, kTypeB2Fixture),
    NR_OBJECT_PROPERTY_AS("JointList", &BodyJointList, NR_NONE, kTypeB2JointEdge),
    NR_OBJECT_PROPERTY_AS("ContactList", &BodyContactList, NR_NONE, kTypeB2ContactEdge),
    NR_OBJECT_PROPERTY_AS("Next", &BodyNext, NR_NONE, kTypeB2Body),
    NR_OBJECT_PROPERTY_AS("EntityID", &BodyEntityID, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY_AS("Object", &BodyObject, NR_NONE, kTypeObject),
    NR_OBJECT_PROPERTY_AS("World", &BodyWorld, NR_NONE, kTypeB2World),
    NR_END,
};
constexpr NativeProperty kB2JointEdgeProperties[] = {
    NR_OBJECT_PROPERTY_AS("OtherBody", &JointEdgeOtherBody, NR_NONE, kTypeB2Body),
    NR_OBJECT_PROPERTY_AS("Joint", &JointEdgeJoint, NR_NONE, kTypeB2Joint),
    NR_OBJECT_PROPERTY_AS("Prev", &JointEdgePrev, NR_NONE, kTypeB2JointEdge),
    NR_OBJECT_PROPERTY_AS("Next", &JointEdgeNext, NR_NONE, kTypeB2JointEdge),
    NR_END,
};
constexpr NativeBinding kB2JointMethods[] = {
    NR_MEMBER_AS("GetReactionForce", &JointGetReactionForce, kTypeVec2, kJointInvDt),
    NR_MEMBER_AS("GetReactionTorque", &JointGetReactionTorque, kTypeFloat, kJointInvDt),
    NR_MEMBER_AS("IsActive", &JointIsActive, kTypeBool, kJointThis),
    NR_MEMBER_AS("GetCollideConnected", &JointGetCollideConnected, kTypeBool, kJointThis),
    NR_END,
};
constexpr NativeProperty kB2JointProperties[] = {
    NR_OBJECT_PROPERTY_AS("Type", &JointType, NR_NONE, kTypeB2JointType),
    NR_OBJECT_PROPERTY_AS("BodyA", &JointBodyA, NR_NONE, kTypeB2Body),
    NR_OBJECT_PROPERTY_AS("BodyB", &JointBodyB, NR_NONE, kTypeB2Body),
    NR_OBJECT_PROPERTY_AS("AnchorA", &JointAnchorA, NR_NONE, kTypeVec2),
    NR_OBJECT_PROPERTY_AS("AnchorB", &JointAnchorB, NR_NONE, kTypeVec2),
    NR_OBJECT_PROPERTY_AS("Next", &JointNext, NR_NONE, kTypeB2Joint),
    NR_END,
};
constexpr NativeProperty kB2MouseJointProperties[] = {
    NR_OBJECT_PROPERTY_AS("Target", &MouseJointGetTarget, &MouseJointSetTarget, kTypeVec2),
    NR_END,
};
constexpr NativeBinding kB2WorldMethods[] = {
    NR_MEMBER_AS("SetContactFilter", &WorldSetContactFilter, kTypeVoid, kWorldFilter),
    NR_MEMBER_AS("CreateBody", &WorldCreateBody, kTypeB2Body, kWorldBodyDef),
    NR_MEMBER_AS("DestroyBody", &WorldDestroyBody, kTypeVoid, kWorldBody),
    NR_MEMBER_AS("CreateJoint", &WorldCreateJoint, kTypeB2Joint, kWorldJointDef),
    NR_MEMBER_AS("DestroyJoint", &WorldDestroyJoint, kTypeVoid, kWorldJoint),
    NR_MEMBER_AS("ClearForces", &WorldClearForces, kTypeVoid, kWorldThis),
    NR_MEMBER_AS("DrawDebugData", &WorldDrawDebugData, kTypeVoid, kWorldThis),
    NR_MEMBER_AS("QueryAABB", &WorldQueryAABB, kTypeVoid, kWorldQuery),
    NR_MEMBER_AS("RayCast", &WorldRayCast, kTypeVoid, kWorldRayCast),
    NR_MEMBER_AS("ShiftOrigin", &WorldShiftOrigin, kTypeVoid, kWorldOrigin),
    NR_END,
};
constexpr NativeProperty kB2WorldProperties[] = {
    NR_STATIC_PROPERTY_AS("Instance", &WorldInstance, NR_NONE, kTypeB2World),
    NR_OBJECT_PROPERTY_AS("BodyList", &WorldBodyList, NR_NONE, kTypeB2Body),
    NR_OBJECT_PROPERTY_AS("JointList", &WorldJointList, NR_NONE, kTypeB2Joint),
    NR_OBJECT_PROPERTY_AS("ContactList", &WorldContactList, NR_NONE, kTypeB2Contact),
    NR_OBJECT_PROPERTY_AS("AllowSleeping", &WorldGetAllowSleeping, &WorldSetAllowSleeping, kTypeBool),
    NR_OBJECT_PROPERTY_AS("WarmStarting", &WorldGetWarmStarting, &WorldSetWarmStarting, kTypeBool),
    NR_OBJECT_PROPERTY_AS("ContinuousPhysics", &WorldGetContinuousPhysics, &WorldSetContinuousPhysics, kTypeBool),
    NR_OBJECT_PROPERTY_AS("SubStepping", &WorldGetSubStepping, &WorldSetSubStepping, kTypeBool),
    NR_OBJECT_PROPERTY_AS("ProxyCount", &WorldProxyCount, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY_AS("BodyCount", &WorldBodyCount, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY_AS("JointCount", &WorldJointCount, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY_AS("ContactCount", &WorldContactCount, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY_AS("TreeHeight", &WorldTreeHeight, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY_AS("TreeBalance", &WorldTreeBalance, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY_AS("TreeQuality", &WorldTreeQuality, NR_NONE, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("Gravity", &WorldGetGravity, &WorldSetGravity, kTypeVec2),
    NR_OBJECT_PROPERTY_AS("Locked", &WorldLocked, NR_NONE, kTypeBool),
    NR_OBJECT_PROPERTY_AS("AutoClearForces", &WorldGetAutoClearForces, &WorldSetAutoClearForces, kTypeBool),
    NR_END,
};
constexpr NativeBinding kB2FixtureMethods[] = {
    NR_MEMBER_AS("GetType", &FixtureGetType, kTypeB2ShapeType, kFixtureThis),
    NR_MEMBER_AS("Refilter", &FixtureRefilter, kTypeVoid, kFixtureThis),
    NR_MEMBER_AS("TestPoint", &FixtureTestPoint, kTypeBool, kFixturePoint),
    NR_MEMBER_AS("GetAABB", &FixtureGetAABB, kTypeB2AABB, kFixtureChild),
    NR_END,
};
constexpr NativeProperty kB2FixtureProperties[] = {
    NR_OBJECT_PROPERTY_AS("IsSensor", &FixtureGetIsSensor, &FixtureSetIsSensor, kTypeBool),
    NR_OBJECT_PROPERTY_AS("FilterData", &FixtureGetFilterData, &FixtureSetFilterData, kTypeB2Filter),
    NR_OBJECT_PROPERTY_AS("Body", &FixtureBody, NR_NONE, kTypeB2Body),
    NR_OBJECT_PROPERTY_AS("Next", &FixtureNext, NR_NONE, kTypeB2Fixture),
    NR_OBJECT_PROPERTY_AS("Density", &FixtureGetDensity, &FixtureSetDensity, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("Friction", &FixtureGetFriction, &FixtureSetFriction, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("Restitution", &FixtureGetRestitution, &FixtureSetRestitution, kTypeFloat),
    NR_END,
};
constexpr NativeBinding kB2ContactMethods[] = {
    NR_MEMBER_AS("ResetFriction", &ContactResetFriction, kTypeVoid, kContactThis),
    NR_MEMBER_AS("ResetRestitution", &ContactResetRestitution, kTypeVoid, kContactThis),
    NR_END,
};
constexpr NativeProperty kB2ContactProperties[] = {
    NR_OBJECT_PROPERTY_AS("IsTouching", &ContactIsTouching, NR_NONE, kTypeBool),
    NR_OBJECT_PROPERTY_AS("Enabled", &ContactGetEnabled, &ContactSetEnabled, kTypeBool),
    NR_OBJECT_PROPERTY_AS("Next", &ContactNext, NR_NONE, kTypeB2Contact),
    NR_OBJECT_PROPERTY_AS("FixtureA", &ContactFixtureA, NR_NONE, kTypeB2Fixture),
    NR_OBJECT_PROPERTY_AS("ChildIndexA", &ContactChildIndexA, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY_AS("FixtureB", &ContactFixtureB, NR_NONE, kTypeB2Fixture),
    NR_OBJECT_PROPERTY_AS("ChildIndexB", &ContactChildIndexB, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY_AS("Friction", &ContactGetFriction, &ContactSetFriction, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("Restitution", &ContactGetRestitution, &ContactSetRestitution, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("TangentSpeed", &ContactGetTangentSpeed, &ContactSetTangentSpeed, kTypeFloat),
    NR_END,
};
constexpr NativeBinding kB2ContactFilterMethods[] = {
    NR_ABSTRACT("ShouldCollide", kTypeBool, kShouldCollide), NR_END};
constexpr NativeBinding kB2QueryCallbackMethods[] = {
    NR_ABSTRACT("ReportFixture", kTypeBool, kReportFixture), NR_END};
constexpr NativeBinding kB2RayCastCallbackMethods[] = {
    NR_ABSTRACT("ReportFixture", kTypeFloat, kReportRay), NR_END};
