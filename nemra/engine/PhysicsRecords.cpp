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

constexpr NativeBinding kB2TransformMethods[] = {NR_STATIC0("Init", &B2TransformInit, kTypeB2Transform),
                                                 NR_END};
constexpr NativeField kB2TransformFields[] = {{"pos", kTypeVec2, 0}, {"rotation", kTypeFloat, 8}, {}};
constexpr NativeBinding kB2FixtureDefMethods[] = {
    NR_STATIC0("Init", &B2FixtureDefInit, kTypeB2FixtureDef), NR_END};
constexpr NativeBinding kB2BodyDefMethods[] = {NR_STATIC0("Init", &B2BodyDefInit, kTypeB2BodyDef), NR_END};
constexpr NativeBinding kB2FilterMethods[] = {NR_STATIC0("Init", &B2FilterInit, kTypeB2Filter), NR_END};
constexpr NativeBinding kUserdataMethods[] = {NR_STATIC0("Init", &UserdataInit, kTypeUserdata), NR_END};
constexpr NativeBinding kB2JointDefMethods[] = {NR_STATIC0("Init", &B2JointDefInit, kTypeB2JointDef),
                                                NR_END};
constexpr NativeField kB2JointDefFields[] = {{"type", kTypeB2JointType, 0}, {"userData", kTypeIntPtr, 8},
                                             {"bodyA", kTypeB2Body, 16},    {"bodyB", kTypeB2Body, 24},
                                             {"collideConnected", kTypeBool, 32}, {}};
constexpr NativeBinding kB2MouseJointDefMethods[] = {
    NR_STATIC0("Init", &B2MouseJointDefInit, kTypeB2MouseJointDef), NR_END};
constexpr NativeField kB2MouseJointDefFields[] = {
    {"type", kTypeB2JointType, 0},     {"userData", kTypeIntPtr, 8}, {"bodyA", kTypeB2Body, 16},
    {"bodyB", kTypeB2Body, 24},        {"collideConnected", kTypeBool, 32}, {"_alignment", kTypeInt, 36},
    {"target", kTypeVec2, 40},         {"maxForce", kTypeFloat, 48}, {"frequencyHz", kTypeFloat, 52},
    {"dampingRatio", kTypeFloat, 56},  {}};

constexpr NativeBinding kB2AABBMethods[] = {
    NR_STATIC("Init", &AABBInit, kTypeB2AABB, kAABB),
    NR_STATIC("Init", &AABBInitCorners, kTypeB2AABB, kAABBBounds),
    NR_MEMBER("IsValid", &AABBIsValid, kTypeBool, kAABBThis),
    NR_MEMBER("GetCenter", &AABBGetCenter, kTypeVec2, kAABBThis),
    NR_MEMBER("GetExtents", &AABBGetExtents, kTypeVec2, kAABBThis),
    NR_MEMBER("GetPerimeter", &AABBGetPerimeter, kTypeFloat, kAABBThis),
    NR_MEMBER("Combine", &AABBCombine, kTypeVoid, kAABBCombine),
    NR_MEMBER("Combine", &AABBCombineTwo, kTypeVoid, kAABBCombine2),
    NR_MEMBER("Contains", &AABBContains, kTypeBool, kAABBCombine),
    NR_END,
};
constexpr NativeField kB2AABBFields[] = {{"lowerBound", kTypeVec2, 0}, {"upperBound", kTypeVec2, 8}, {}};

constexpr NativeBinding kB2BodyMethods[] = {
    NR_MEMBER("CreateFixture", &BodyCreateFixture, kTypeVoid, kBodyFixtureDef),
    NR_MEMBER("DestroyFixture", &BodyDestroyFixture, kTypeVoid, kBodyFixture),
    NR_MEMBER("SetTransform", &BodySetTransform, kTypeVoid, kBodyTransform),
    NR_MEMBER("ApplyForce", &BodyApplyForce, kTypeVoid, kBodyForce),
    NR_MEMBER("ApplyForceToCenter", &BodyApplyForceToCenter, kTypeVoid, kBodyForceCenter),
    NR_MEMBER("ApplyTorque", &BodyApplyTorque, kTypeVoid, kBodyTorque),
    NR_MEMBER("ApplyLinearImpulse", &BodyApplyLinearImpulse, kTypeVoid, kBodyImpulse),
    NR_MEMBER("ApplyLinearImpulseToCenter", &BodyApplyLinearImpulseToCenter, kTypeVoid, kBodyImpulseCenter),
    NR_MEMBER("ApplyAngularImpulse", &BodyApplyAngularImpulse, kTypeVoid, kBodyAngular),
    NR_MEMBER("ResetMassData", &BodyResetMassData, kTypeVoid, kBodyThis),
    NR_MEMBER("GetWorldPoint", &BodyGetWorldPoint, kTypeVec2, kBodyLocalPoint),
    NR_MEMBER("GetWorldVector", &BodyGetWorldVector, kTypeVec2, kBodyLocalVector),
    NR_MEMBER("GetLocalPoint", &BodyGetLocalPoint, kTypeVec2, kBodyWorldPoint),
    NR_MEMBER("GetLocalVector", &BodyGetLocalVector, kTypeVec2, kBodyWorldVector),
    NR_MEMBER("GetLinearVelocityFromWorldPoint", &BodyGetLinearVelocityFromWorldPoint, kTypeVec2, kBodyWorldPoint),
    NR_MEMBER("GetLinearVelocityFromLocalPoint", &BodyGetLinearVelocityFromLocalPoint, kTypeVec2, kBodyLocalPoint),
    NR_END,
};

constexpr NativeProperty kB2BodyProperties[] = {
    NR_OBJECT_PROPERTY("Transform", &BodyTransform, NR_NONE, kTypeB2Transform),
    NR_OBJECT_PROPERTY("Position", &BodyPosition, NR_NONE, kTypeVec2),
    NR_OBJECT_PROPERTY("Angle", &BodyAngle, NR_NONE, kTypeFloat),
    NR_OBJECT_PROPERTY("WorldCenter", &BodyWorldCenter, NR_NONE, kTypeVec2),
    NR_OBJECT_PROPERTY("LocalCenter", &BodyLocalCenter, NR_NONE, kTypeVec2),
    NR_OBJECT_PROPERTY("LinearVelocity", &BodyGetLinearVelocity, &BodySetLinearVelocity, kTypeVec2),
    NR_OBJECT_PROPERTY("AngularVelocity", &BodyGetAngularVelocity, &BodySetAngularVelocity, kTypeFloat),
    NR_OBJECT_PROPERTY("Mass", &BodyMass, NR_NONE, kTypeFloat),
    NR_OBJECT_PROPERTY("Inertia", &BodyInertia, NR_NONE, kTypeFloat),
    NR_OBJECT_PROPERTY("LinearDamping", &BodyGetLinearDamping, &BodySetLinearDamping, kTypeFloat),
    NR_OBJECT_PROPERTY("AngularDamping", &BodyGetAngularDamping, &BodySetAngularDamping, kTypeFloat),
    NR_OBJECT_PROPERTY("GravityScale", &BodyGetGravityScale, &BodySetGravityScale, kTypeFloat),
    NR_OBJECT_PROPERTY("Type", &BodyGetType, &BodySetType, kTypeB2BodyType),
    NR_OBJECT_PROPERTY("Bullet", &BodyGetBullet, &BodySetBullet, kTypeBool),
    NR_OBJECT_PROPERTY("SleepingAllowed", &BodyGetSleepingAllowed, &BodySetSleepingAllowed, kTypeBool),
    NR_OBJECT_PROPERTY("Awake", &BodyGetAwake, &BodySetAwake, kTypeBool),
    NR_OBJECT_PROPERTY("Active", &BodyGetActive, &BodySetActive, kTypeBool),
    NR_OBJECT_PROPERTY("FixedRotation", &BodyGetFixedRotation, &BodySetFixedRotation, kTypeBool),
    NR_OBJECT_PROPERTY("FixtureList", &BodyFixtureList, NR_NONE, kTypeB2Fixture),
    NR_OBJECT_PROPERTY("JointList", &BodyJointList, NR_NONE, kTypeB2JointEdge),
    NR_OBJECT_PROPERTY("ContactList", &BodyContactList, NR_NONE, kTypeB2ContactEdge),
    NR_OBJECT_PROPERTY("Next", &BodyNext, NR_NONE, kTypeB2Body),
    NR_OBJECT_PROPERTY("EntityID", &BodyEntityID, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY("Object", &BodyObject, NR_NONE, kTypeObject),
    NR_OBJECT_PROPERTY("World", &BodyWorld, NR_NONE, kTypeB2World),
    NR_END,
};
constexpr NativeProperty kB2JointEdgeProperties[] = {
    NR_OBJECT_PROPERTY("OtherBody", &JointEdgeOtherBody, NR_NONE, kTypeB2Body),
    NR_OBJECT_PROPERTY("Joint", &JointEdgeJoint, NR_NONE, kTypeB2Joint),
    NR_OBJECT_PROPERTY("Prev", &JointEdgePrev, NR_NONE, kTypeB2JointEdge),
    NR_OBJECT_PROPERTY("Next", &JointEdgeNext, NR_NONE, kTypeB2JointEdge),
    NR_END,
};
constexpr NativeBinding kB2JointMethods[] = {
    NR_MEMBER("GetReactionForce", &JointGetReactionForce, kTypeVec2, kJointInvDt),
    NR_MEMBER("GetReactionTorque", &JointGetReactionTorque, kTypeFloat, kJointInvDt),
    NR_MEMBER("IsActive", &JointIsActive, kTypeBool, kJointThis),
    NR_MEMBER("GetCollideConnected", &JointGetCollideConnected, kTypeBool, kJointThis),
    NR_END,
};
constexpr NativeProperty kB2JointProperties[] = {
    NR_OBJECT_PROPERTY("Type", &JointType, NR_NONE, kTypeB2JointType),
    NR_OBJECT_PROPERTY("BodyA", &JointBodyA, NR_NONE, kTypeB2Body),
    NR_OBJECT_PROPERTY("BodyB", &JointBodyB, NR_NONE, kTypeB2Body),
    NR_OBJECT_PROPERTY("AnchorA", &JointAnchorA, NR_NONE, kTypeVec2),
    NR_OBJECT_PROPERTY("AnchorB", &JointAnchorB, NR_NONE, kTypeVec2),
    NR_OBJECT_PROPERTY("Next", &JointNext, NR_NONE, kTypeB2Joint),
    NR_END,
};
constexpr NativeProperty kB2MouseJointProperties[] = {
    NR_OBJECT_PROPERTY("Target", &MouseJointGetTarget, &MouseJointSetTarget, kTypeVec2),
    NR_END,
};
constexpr NativeBinding kB2WorldMethods[] = {
    NR_MEMBER("SetContactFilter", &WorldSetContactFilter, kTypeVoid, kWorldFilter),
    NR_MEMBER("CreateBody", &WorldCreateBody, kTypeB2Body, kWorldBodyDef),
    NR_MEMBER("DestroyBody", &WorldDestroyBody, kTypeVoid, kWorldBody),
    NR_MEMBER("CreateJoint", &WorldCreateJoint, kTypeB2Joint, kWorldJointDef),
    NR_MEMBER("DestroyJoint", &WorldDestroyJoint, kTypeVoid, kWorldJoint),
    NR_MEMBER("ClearForces", &WorldClearForces, kTypeVoid, kWorldThis),
    NR_MEMBER("DrawDebugData", &WorldDrawDebugData, kTypeVoid, kWorldThis),
    NR_MEMBER("QueryAABB", &WorldQueryAABB, kTypeVoid, kWorldQuery),
    NR_MEMBER("RayCast", &WorldRayCast, kTypeVoid, kWorldRayCast),
    NR_MEMBER("ShiftOrigin", &WorldShiftOrigin, kTypeVoid, kWorldOrigin),
    NR_END,
};
constexpr NativeProperty kB2WorldProperties[] = {
    NR_STATIC_PROPERTY("Instance", &WorldInstance, NR_NONE, kTypeB2World),
    NR_OBJECT_PROPERTY("BodyList", &WorldBodyList, NR_NONE, kTypeB2Body),
    NR_OBJECT_PROPERTY("JointList", &WorldJointList, NR_NONE, kTypeB2Joint),
    NR_OBJECT_PROPERTY("ContactList", &WorldContactList, NR_NONE, kTypeB2Contact),
    NR_OBJECT_PROPERTY("AllowSleeping", &WorldGetAllowSleeping, &WorldSetAllowSleeping, kTypeBool),
    NR_OBJECT_PROPERTY("WarmStarting", &WorldGetWarmStarting, &WorldSetWarmStarting, kTypeBool),
    NR_OBJECT_PROPERTY("ContinuousPhysics", &WorldGetContinuousPhysics, &WorldSetContinuousPhysics, kTypeBool),
    NR_OBJECT_PROPERTY("SubStepping", &WorldGetSubStepping, &WorldSetSubStepping, kTypeBool),
    NR_OBJECT_PROPERTY("ProxyCount", &WorldProxyCount, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY("BodyCount", &WorldBodyCount, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY("JointCount", &WorldJointCount, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY("ContactCount", &WorldContactCount, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY("TreeHeight", &WorldTreeHeight, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY("TreeBalance", &WorldTreeBalance, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY("TreeQuality", &WorldTreeQuality, NR_NONE, kTypeFloat),
    NR_OBJECT_PROPERTY("Gravity", &WorldGetGravity, &WorldSetGravity, kTypeVec2),
    NR_OBJECT_PROPERTY("Locked", &WorldLocked, NR_NONE, kTypeBool),
    NR_OBJECT_PROPERTY("AutoClearForces", &WorldGetAutoClearForces, &WorldSetAutoClearForces, kTypeBool),
    NR_END,
};
constexpr NativeBinding kB2FixtureMethods[] = {
    NR_MEMBER("GetType", &FixtureGetType, kTypeB2ShapeType, kFixtureThis),
    NR_MEMBER("Refilter", &FixtureRefilter, kTypeVoid, kFixtureThis),
    NR_MEMBER("TestPoint", &FixtureTestPoint, kTypeBool, kFixturePoint),
    NR_MEMBER("GetAABB", &FixtureGetAABB, kTypeB2AABB, kFixtureChild),
    NR_END,
};
constexpr NativeProperty kB2FixtureProperties[] = {
    NR_OBJECT_PROPERTY("IsSensor", &FixtureGetIsSensor, &FixtureSetIsSensor, kTypeBool),
    NR_OBJECT_PROPERTY("FilterData", &FixtureGetFilterData, &FixtureSetFilterData, kTypeB2Filter),
    NR_OBJECT_PROPERTY("Body", &FixtureBody, NR_NONE, kTypeB2Body),
    NR_OBJECT_PROPERTY("Next", &FixtureNext, NR_NONE, kTypeB2Fixture),
    NR_OBJECT_PROPERTY("Density", &FixtureGetDensity, &FixtureSetDensity, kTypeFloat),
    NR_OBJECT_PROPERTY("Friction", &FixtureGetFriction, &FixtureSetFriction, kTypeFloat),
    NR_OBJECT_PROPERTY("Restitution", &FixtureGetRestitution, &FixtureSetRestitution, kTypeFloat),
    NR_END,
};
constexpr NativeBinding kB2ContactMethods[] = {
    NR_MEMBER("ResetFriction", &ContactResetFriction, kTypeVoid, kContactThis),
    NR_MEMBER("ResetRestitution", &ContactResetRestitution, kTypeVoid, kContactThis),
    NR_END,
};
constexpr NativeProperty kB2ContactProperties[] = {
    NR_OBJECT_PROPERTY("IsTouching", &ContactIsTouching, NR_NONE, kTypeBool),
    NR_OBJECT_PROPERTY("Enabled", &ContactGetEnabled, &ContactSetEnabled, kTypeBool),
    NR_OBJECT_PROPERTY("Next", &ContactNext, NR_NONE, kTypeB2Contact),
    NR_OBJECT_PROPERTY("FixtureA", &ContactFixtureA, NR_NONE, kTypeB2Fixture),
    NR_OBJECT_PROPERTY("ChildIndexA", &ContactChildIndexA, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY("FixtureB", &ContactFixtureB, NR_NONE, kTypeB2Fixture),
    NR_OBJECT_PROPERTY("ChildIndexB", &ContactChildIndexB, NR_NONE, kTypeInt),
    NR_OBJECT_PROPERTY("Friction", &ContactGetFriction, &ContactSetFriction, kTypeFloat),
    NR_OBJECT_PROPERTY("Restitution", &ContactGetRestitution, &ContactSetRestitution, kTypeFloat),
    NR_OBJECT_PROPERTY("TangentSpeed", &ContactGetTangentSpeed, &ContactSetTangentSpeed, kTypeFloat),
    NR_END,
};
constexpr NativeBinding kB2ContactFilterMethods[] = {
    NR_ABSTRACT("ShouldCollide", kTypeBool, kShouldCollide), NR_END};
constexpr NativeBinding kB2QueryCallbackMethods[] = {
    NR_ABSTRACT("ReportFixture", kTypeBool, kReportFixture), NR_END};
constexpr NativeBinding kB2RayCastCallbackMethods[] = {
    NR_ABSTRACT("ReportFixture", kTypeFloat, kReportRay), NR_END};
