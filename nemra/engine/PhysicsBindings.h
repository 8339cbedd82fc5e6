// The script classes over the engine's Box2D world (b2World, b2Body,
// b2Fixture, b2Joint, b2MouseJoint, b2JointEdge, b2Contact, b2AABB and the
// definition values). Handles are the Box2D objects' addresses; a null
// handle ends the script call ("nullcheck fail"), and DestroyBody,
// DestroyFixture and DestroyJoint act only on handles in the world's lists.
// Bodies go and change through EPhysicsSystem (queued while the world steps
// or writes back); creating a body or joint, or destroying a joint, on a
// locked world does nothing (null) with a warning.
//
// Values (vec2, b2AABB, the definitions) arrive by address; a struct result
// goes into the buffer after the receiver. The definitions have our own
// layout, converted field by field into Box2D 2.4's:
//
//   b2FixtureDef (40)   shape 0, userData 8, friction 16, restitution 20,
//                       density 24, isSensor 28, filter 30 (category, mask, group)
//   b2BodyDef (64)      type 0, position 4, angle 12, linearVelocity 16,
//                       angularVelocity 24, linearDamping 28, angularDamping 32,
//                       allowSleep 36, awake 37, fixedRotation 38, bullet 39,
//                       active 40, userData 48, gravityScale 56
//   b2JointDef (40)     type 0, userData 8, bodyA 16, bodyB 24, collideConnected 32
//   b2MouseJointDef (64) the b2JointDef, target 40, maxForce 48, frequencyHz 52,
//                       dampingRatio 56 (stiffness and damping from b2LinearStiffness)
//
// Script callbacks (b2ContactFilter, b2QueryCallback, b2RayCastCallback) are
// called in slot 1 of their interface table under a guard of their own; a
// failure gives the default answer (collide, end the query, end the ray),
// and QueryAABB and RayCast raise it again once Box2D has returned.
#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>

#include "base/CompilerWarnings.h"
#include "nemra/runtime/bindings/ScriptTypes.h"

struct NrFixtureDef {
  b2Shape* shape;
  uintptr_t userData;
  float friction;
  float restitution;
  float density;
  uint8_t isSensor;
  uint8_t pad0;
  uint16_t categoryBits;
  uint16_t maskBits;
  int16_t groupIndex;
  uint32_t pad1;
};
static_assert(sizeof(NrFixtureDef) == 40 && offsetof(NrFixtureDef, categoryBits) == 30);

struct NrBodyDef {
  int32_t type;
  b2Vec2 position;
  float angle;
  b2Vec2 linearVelocity;
  float angularVelocity;
  float linearDamping;
  float angularDamping;
  uint8_t allowSleep;
  uint8_t awake;
  uint8_t fixedRotation;
  uint8_t bullet;
  uint8_t active;
  uintptr_t userData;
  float gravityScale;
};
static_assert(sizeof(NrBodyDef) == 64 && offsetof(NrBodyDef, userData) == 48 && offsetof(NrBodyDef, gravityScale) == 56);

struct NrJointDef {
  int32_t type;
  uintptr_t userData;
  b2Body* bodyA;
  b2Body* bodyB;
  uint8_t collideConnected;
};
static_assert(sizeof(NrJointDef) == 40 && offsetof(NrJointDef, collideConnected) == 32);

struct NrMouseJointDef {
  NrJointDef joint;
  b2Vec2 target;
  float maxForce;
  float frequencyHz;
  float dampingRatio;
};
static_assert(sizeof(NrMouseJointDef) == 64 && offsetof(NrMouseJointDef, target) == 40);
static_assert(offsetof(NrMouseJointDef, dampingRatio) == 56);

struct NrFilter {
  uint16_t categoryBits;
  uint16_t maskBits;
  int16_t groupIndex;
};

// The script types of the physics natives' C++ types.
NR_SCRIPT_TYPE(b2World*, kTypeB2World);
NR_SCRIPT_TYPE(b2Body*, kTypeB2Body);
NR_SCRIPT_TYPE(b2Fixture*, kTypeB2Fixture);
NR_SCRIPT_TYPE(b2Joint*, kTypeB2Joint);
NR_SCRIPT_TYPE(b2Contact*, kTypeB2Contact);
NR_SCRIPT_TYPE(b2JointEdge*, kTypeB2JointEdge);
NR_SCRIPT_TYPE(b2ContactEdge*, kTypeB2ContactEdge);
NR_SCRIPT_TYPE(b2AABB*, kTypeB2AABB);
NR_SCRIPT_TYPE(const b2AABB*, kTypeB2AABB);
NR_SCRIPT_TYPE(const b2Vec2*, kTypeVec2);
NR_SCRIPT_TYPE(const NrBodyDef*, kTypeB2BodyDef);
NR_SCRIPT_TYPE(const NrFixtureDef*, kTypeB2FixtureDef);
NR_SCRIPT_TYPE(const NrJointDef*, kTypeB2JointDef);
NR_SCRIPT_TYPE(const NrFilter*, kTypeB2Filter);
static_assert(sizeof(NrFilter) == 6);
static_assert(sizeof(b2AABB) == 16 && sizeof(b2Transform) == 16);

CORV_IGNORE_C_LINKAGE_RETURN_BEGIN  // wrapper returns (base/CompilerWarnings.h)
extern "C" {
// [SECTION] Definitions
void* FixtureDefInit(void* result);
void* BodyDefInit(void* result);
void* FilterInit(void* result);
void* JointDefInit(void* result);
void* MouseJointDefInit(void* result);

// [SECTION] World
b2World* WorldInstance();
b2Body* WorldCreateBody(b2World* world, const NrBodyDef* def);
void WorldDestroyBody(b2World* world, b2Body* body);
b2Joint* WorldCreateJoint(b2World* world, const NrJointDef* def);
void WorldDestroyJoint(b2World* world, b2Joint* joint);
void WorldClearForces(b2World* world);
void WorldDrawDebugData(b2World* world);
void WorldShiftOrigin(b2World* world, const b2Vec2* origin);
void WorldQueryAABB(b2World* world, ScriptArg<kTypeB2QueryCallback> callback, const b2AABB* aabb);
void WorldRayCast(b2World* world, ScriptArg<kTypeB2RayCastCallback> callback, const b2Vec2* point1,
                  const b2Vec2* point2);
void WorldSetContactFilter(b2World* world, ScriptArg<kTypeB2ContactFilter> filter);
b2Body* WorldBodyList(b2World* world);
b2Joint* WorldJointList(b2World* world);
b2Contact* WorldContactList(b2World* world);
int32_t WorldBodyCount(b2World* world);
int32_t WorldJointCount(b2World* world);
int32_t WorldContactCount(b2World* world);
int32_t WorldProxyCount(b2World* world);
int32_t WorldTreeHeight(b2World* world);
int32_t WorldTreeBalance(b2World* world);
float WorldTreeQuality(b2World* world);
void* WorldGetGravity(b2World* world, ScriptResult<kTypeVec2> result);
void WorldSetGravity(b2World* world, const b2Vec2* gravity);
bool WorldGetAllowSleeping(b2World* world);
void WorldSetAllowSleeping(b2World* world, bool value);
bool WorldGetWarmStarting(b2World* world);
void WorldSetWarmStarting(b2World* world, bool value);
bool WorldGetContinuousPhysics(b2World* world);
void WorldSetContinuousPhysics(b2World* world, bool value);
bool WorldGetSubStepping(b2World* world);
void WorldSetSubStepping(b2World* world, bool value);
bool WorldGetAutoClearForces(b2World* world);
void WorldSetAutoClearForces(b2World* world, bool value);
bool WorldLocked(b2World* world);

// [SECTION] Body
void BodyCreateFixture(b2Body* body, const NrFixtureDef* def);
void BodyDestroyFixture(b2Body* body, b2Fixture* fixture);
void BodySetTransform(b2Body* body, const b2Vec2* position, float angle);
void BodyResetMassData(b2Body* body);
void BodyApplyForce(b2Body* body, const b2Vec2* force, const b2Vec2* point, bool wake);
void BodyApplyForceToCenter(b2Body* body, const b2Vec2* force, bool wake);
void BodyApplyTorque(b2Body* body, float torque, bool wake);
void BodyApplyLinearImpulse(b2Body* body, const b2Vec2* impulse, const b2Vec2* point, bool wake);
void BodyApplyLinearImpulseToCenter(b2Body* body, const b2Vec2* impulse, bool wake);
void BodyApplyAngularImpulse(b2Body* body, float impulse, bool wake);
void* BodyGetWorldPoint(b2Body* body, ScriptResult<kTypeVec2> result, const b2Vec2* point);
void* BodyGetWorldVector(b2Body* body, ScriptResult<kTypeVec2> result, const b2Vec2* vector);
void* BodyGetLocalPoint(b2Body* body, ScriptResult<kTypeVec2> result, const b2Vec2* point);
void* BodyGetLocalVector(b2Body* body, ScriptResult<kTypeVec2> result, const b2Vec2* vector);
void* BodyGetLinearVelocityFromWorldPoint(b2Body* body, ScriptResult<kTypeVec2> result, const b2Vec2* point);
void* BodyGetLinearVelocityFromLocalPoint(b2Body* body, ScriptResult<kTypeVec2> result, const b2Vec2* point);
void* BodyTransform(b2Body* body, ScriptResult<kTypeB2Transform> result);
void* BodyPosition(b2Body* body, ScriptResult<kTypeVec2> result);
float BodyAngle(b2Body* body);
void* BodyWorldCenter(b2Body* body, ScriptResult<kTypeVec2> result);
void* BodyLocalCenter(b2Body* body, ScriptResult<kTypeVec2> result);
void* BodyGetLinearVelocity(b2Body* body, ScriptResult<kTypeVec2> result);
void BodySetLinearVelocity(b2Body* body, const b2Vec2* velocity);
float BodyGetAngularVelocity(b2Body* body);
void BodySetAngularVelocity(b2Body* body, float velocity);
float BodyMass(b2Body* body);
float BodyInertia(b2Body* body);
float BodyGetLinearDamping(b2Body* body);
void BodySetLinearDamping(b2Body* body, float value);
float BodyGetAngularDamping(b2Body* body);
void BodySetAngularDamping(b2Body* body, float value);
float BodyGetGravityScale(b2Body* body);
void BodySetGravityScale(b2Body* body, float value);
ScriptScalar<kTypeB2BodyType> BodyGetType(b2Body* body);
void BodySetType(b2Body* body, ScriptScalar<kTypeB2BodyType> type);
bool BodyGetBullet(b2Body* body);
void BodySetBullet(b2Body* body, bool value);
bool BodyGetSleepingAllowed(b2Body* body);
void BodySetSleepingAllowed(b2Body* body, bool value);
bool BodyGetAwake(b2Body* body);
void BodySetAwake(b2Body* body, bool value);
bool BodyGetActive(b2Body* body);
void BodySetActive(b2Body* body, bool value);
bool BodyGetFixedRotation(b2Body* body);
void BodySetFixedRotation(b2Body* body, bool value);
b2Fixture* BodyFixtureList(b2Body* body);
b2JointEdge* BodyJointList(b2Body* body);
b2ContactEdge* BodyContactList(b2Body* body);
b2Body* BodyNext(b2Body* body);
b2World* BodyWorld(b2Body* body);
int32_t BodyEntityID(b2Body* body);
ScriptArg<kTypeObject> BodyObject(b2Body* body);

// [SECTION] Fixture
ScriptScalar<kTypeB2ShapeType> FixtureGetType(b2Fixture* fixture);
void* FixtureGetAABB(b2Fixture* fixture, ScriptResult<kTypeB2AABB> result, int32_t childIndex);
void FixtureRefilter(b2Fixture* fixture);
bool FixtureTestPoint(b2Fixture* fixture, const b2Vec2* point);
bool FixtureGetIsSensor(b2Fixture* fixture);
void FixtureSetIsSensor(b2Fixture* fixture, bool value);
void* FixtureGetFilterData(b2Fixture* fixture, ScriptResult<kTypeB2Filter> result);
void FixtureSetFilterData(b2Fixture* fixture, const NrFilter* filter);
b2Body* FixtureBody(b2Fixture* fixture);
b2Fixture* FixtureNext(b2Fixture* fixture);
float FixtureGetDensity(b2Fixture* fixture);
void FixtureSetDensity(b2Fixture* fixture, float value);
float FixtureGetFriction(b2Fixture* fixture);
void FixtureSetFriction(b2Fixture* fixture, float value);
float FixtureGetRestitution(b2Fixture* fixture);
void FixtureSetRestitution(b2Fixture* fixture, float value);

// [SECTION] Joints and edges
void* JointGetReactionForce(b2Joint* joint, ScriptResult<kTypeVec2> result, float inverseStep);
float JointGetReactionTorque(b2Joint* joint, float inverseStep);
bool JointIsActive(b2Joint* joint);
bool JointGetCollideConnected(b2Joint* joint);
ScriptScalar<kTypeB2JointType> JointType(b2Joint* joint);
b2Body* JointBodyA(b2Joint* joint);
b2Body* JointBodyB(b2Joint* joint);
void* JointAnchorA(b2Joint* joint, ScriptResult<kTypeVec2> result);
void* JointAnchorB(b2Joint* joint, ScriptResult<kTypeVec2> result);
b2Joint* JointNext(b2Joint* joint);
void* MouseJointGetTarget(b2MouseJoint* joint, ScriptResult<kTypeVec2> result);
void MouseJointSetTarget(b2MouseJoint* joint, const b2Vec2* target);
b2Body* JointEdgeOtherBody(b2JointEdge* edge);
b2Joint* JointEdgeJoint(b2JointEdge* edge);
b2JointEdge* JointEdgePrev(b2JointEdge* edge);
b2JointEdge* JointEdgeNext(b2JointEdge* edge);

// [SECTION] Contacts
bool ContactIsTouching(b2Contact* contact);
bool ContactGetEnabled(b2Contact* contact);
void ContactSetEnabled(b2Contact* contact, bool value);
b2Contact* ContactNext(b2Contact* contact);
b2Fixture* ContactFixtureA(b2Contact* contact);
b2Fixture* ContactFixtureB(b2Contact* contact);
int32_t ContactChildIndexA(b2Contact* contact);
int32_t ContactChildIndexB(b2Contact* contact);
float ContactGetFriction(b2Contact* contact);
void ContactSetFriction(b2Contact* contact, float value);
float ContactGetRestitution(b2Contact* contact);
void ContactSetRestitution(b2Contact* contact, float value);
float ContactGetTangentSpeed(b2Contact* contact);
void ContactSetTangentSpeed(b2Contact* contact, float value);
void ContactResetFriction(b2Contact* contact);
void ContactResetRestitution(b2Contact* contact);

// [SECTION] Boxes
void* AABBInit(ScriptResult<kTypeB2AABB> result, const b2AABB* box);
void* AABBInitCorners(ScriptResult<kTypeB2AABB> result, const b2AABB* box, const b2Vec2* lower, const b2Vec2* upper);
bool AABBIsValid(b2AABB* box);
void* AABBGetCenter(b2AABB* box, ScriptResult<kTypeVec2> result);
void* AABBGetExtents(b2AABB* box, ScriptResult<kTypeVec2> result);
float AABBGetPerimeter(b2AABB* box);
void AABBCombine(b2AABB* box, const b2AABB* other);
void AABBCombineTwo(b2AABB* box, const b2AABB* a, const b2AABB* b);
bool AABBContains(b2AABB* box, const b2AABB* other);
}
CORV_IGNORE_C_LINKAGE_RETURN_END

// The world's contact filter of the script object, null for none (tests).
void* ScriptContactFilterObject();
// Takes the script contact filter off the world and gives up its reference
// (the runtime's release, a new game).
void ReleaseScriptContactFilter();
