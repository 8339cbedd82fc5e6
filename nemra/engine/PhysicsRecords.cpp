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
  // Box2D tests these bits both ways: each fixture's mask must contain a category bit of the
  // other.
  uint16_t categoryBits;
  uint16_t maskBits;
  // Signed, because Box2D reads the sign. When two fixtures share a non-zero group, a positive one
  // makes them collide and a negative one keeps them apart, whatever their bits say. Zero leaves
  // the decision to category and mask.
  int16_t groupIndex;
};
struct NrB2FixtureDef {
  // Null after Init, so the script has to assign a shape before it passes the definition to
  // CreateFixture.
  const void* shape;
  void* userData;
  float friction;
  float restitution;
  float density;
  uint8_t isSensor;
  // The flag ends at byte 29 and a 16-bit member needs an even offset, so one filler byte puts the
  // filter at 30. It ends at 36, and the pointers' 8-byte alignment rounds the structure up to 40.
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
  // One byte each, at offsets 36 to 40. Seven filler bytes follow, since the pointer after them
  // needs a multiple of 8 and so lands at 48.
  uint8_t allowSleep, awake, fixedRotation, bullet, active;
  void* userData;
  float gravityScale;
};
struct NrB2JointDef {
  int32_t type;
  void* userData;
  void* bodyA;
  void* bodyB;
  // A single byte at 32. The rest, up to the size of 40, is tail filler that comes from the
  // pointers' alignment.
  uint8_t collideConnected;
};
// The joint definition's members, then the filler that keeps target on
// its boundary.
struct NrB2MouseJointDef {
  // From here to collideConnected the members repeat NrB2JointDef at the same offsets, so a mouse
  // definition can also be read through a joint definition's address, which is what
  // WorldCreateJoint takes.
  int32_t type;
  void* userData;
  void* bodyA;
  void* bodyB;
  uint8_t collideConnected;
  // In this flat layout target needs no more than 4-byte alignment and would move up to 36 without
  // this member. NrMouseJointDef reaches 40 differently, by nesting the whole 40-byte joint
  // definition.
  int32_t alignment;
  NrVec2 target;
  float maxForce;
  float frequencyHz;
  float dampingRatio;
};
// These sizes and offsets repeat the checks on the Nr definitions in PhysicsBindings.h. The
// constructors here fill the script's value and the bindings read it back through those other
// structures, so a member moved in one place must move in both, and in the field tables below,
// whose offsets are plain numbers.
static_assert(sizeof(NrB2Filter) == 6);
static_assert(sizeof(NrB2FixtureDef) == 40 && offsetof(NrB2FixtureDef, filter) == 30);
static_assert(sizeof(NrB2BodyDef) == 64 && offsetof(NrB2BodyDef, userData) == 48 &&
              offsetof(NrB2BodyDef, gravityScale) == 56);
static_assert(sizeof(NrB2JointDef) == 40 && offsetof(NrB2JointDef, collideConnected) == 32);
// dampingRatio ends at 60; the pointer alignment rounds the size up to 64.
static_assert(sizeof(NrB2MouseJointDef) == 64 && offsetof(NrB2MouseJointDef, alignment) == 36 &&
              offsetof(NrB2MouseJointDef, target) == 40 && offsetof(NrB2MouseJointDef, dampingRatio) == 56);

extern "C" {
// Position and rotation are left as they are until assigned.
void B2TransformInit(ScriptResult<kTypeB2Transform>) {}
// With these values two fixtures collide: 0xFFFF & 0x0001 is 1 in both directions, and group 0
// does not override it.
void B2FilterInit(ScriptResult<kTypeB2Filter> result) { StoreValue(result, NrB2Filter{0x0001, 0xFFFF, 0}); }
void B2FixtureDefInit(ScriptResult<kTypeB2FixtureDef> result) {
  // The braces zero every member, so the lines below set just the defaults that are not zero. The
  // shape stays null, the fixture is solid rather than a sensor, and a density of 0 adds no mass
  // to the body.
  NrB2FixtureDef def{};
  def.friction = 0.2f;
  // The same values as B2FilterInit. A zeroed filter would have an empty mask, and the fixture
  // would collide with nothing outside a shared positive group.
  def.filter = NrB2Filter{0x0001, 0xFFFF, 0};
  StoreValue(result, def);
}
void B2BodyDefInit(ScriptResult<kTypeB2BodyDef> result) {
  // Type 0 is Box2D's static body, so a script that wants a moving one has to set the type.
  // Velocities, damping, bullet and fixedRotation also stay zero.
  NrB2BodyDef def{};
  // Left at zero, these flags would give a body that cannot sleep, starts asleep and takes no part
  // in the simulation.
  def.allowSleep = 1;
  def.awake = 1;
  def.active = 1;
  // The scale multiplies the world's gravity; zero would leave a dynamic body floating.
  def.gravityScale = 1.0f;
  // Copies the whole structure into the script's buffer, so its size has to match the script
  // value's size; the assertion above holds it at 64 bytes.
  StoreValue(result, def);
}
// The user data value is left as it is.
void UserdataInit(ScriptResult<kTypeUserdata>) {}
// All zero: type 0 is Box2D's unknown joint and both bodies are null, so the script must fill
// these in before CreateJoint.
void B2JointDefInit(ScriptResult<kTypeB2JointDef> result) { StoreValue(result, NrB2JointDef{}); }
void B2MouseJointDefInit(ScriptResult<kTypeB2MouseJointDef> result) {
  NrB2MouseJointDef def{};
  // The type number tells which kind of joint a definition describes, so it has to be set here and
  // not left at 0.
  def.type = 5;  // Mouse
  // A spring of 5 cycles per second, damped a little below critical (1.0). maxForce stays 0, and a
  // mouse joint with no force allowed cannot pull its body, so the script has to raise it.
  def.frequencyHz = 5.0f;
  def.dampingRatio = 0.7f;
  StoreValue(result, def);
}
}

namespace {
// Parameter lists for the abstract callback members. They have no C++ function behind them from
// which types could be taken, so the receiver and each argument are spelled out, in call order.
NR_PARAMS(kShouldCollide, {"this", kTypeB2ContactFilter}, {"fixtureA", kTypeB2Fixture}, {"fixtureB", kTypeB2Fixture});
NR_PARAMS(kReportFixture, {"this", kTypeB2QueryCallback}, {"fixture", kTypeB2Fixture});
// fraction is the hit's place along the ray, from 0 at point1 to 1 at point2: on a ray from (0,0)
// to (10,0), a hit at x = 4 gives 0.4.
NR_PARAMS(kReportRay, {"this", kTypeB2RayCastCallback}, {"fixture", kTypeB2Fixture}, {"point", kTypeVec2},
          {"normal", kTypeVec2}, {"fraction", kTypeFloat});
}  // namespace

constexpr NativeBinding kB2TransformMethods[] = {NR_STATIC("Init", &B2TransformInit),
                                                 NR_END};
// pos fills bytes 0 to 7, so rotation starts at 8. The empty entry closes a field table, as NR_END
// closes the others; new entries go before it.
constexpr NativeField kB2TransformFields[] = {{"pos", kTypeVec2, 0}, {"rotation", kTypeFloat, 8}, {}};
constexpr NativeBinding kB2FixtureDefMethods[] = {
    NR_STATIC("Init", &B2FixtureDefInit), NR_END};
constexpr NativeBinding kB2BodyDefMethods[] = {NR_STATIC("Init", &B2BodyDefInit), NR_END};
constexpr NativeBinding kB2FilterMethods[] = {NR_STATIC("Init", &B2FilterInit), NR_END};
constexpr NativeBinding kUserdataMethods[] = {NR_STATIC("Init", &UserdataInit), NR_END};
constexpr NativeBinding kB2JointDefMethods[] = {NR_STATIC("Init", &B2JointDefInit),
                                                NR_END};
// The offsets are those of NrB2JointDef. userData is a pointer there and an integer of the same 8
// bytes for scripts.
constexpr NativeField kB2JointDefFields[] = {{"type", kTypeB2JointType, 0}, {"userData", kTypeIntPtr, 8},
                                             {"bodyA", kTypeB2Body, 16},    {"bodyB", kTypeB2Body, 24},
                                             {"collideConnected", kTypeBool, 32}, {}};
constexpr NativeBinding kB2MouseJointDefMethods[] = {
    NR_STATIC("Init", &B2MouseJointDefInit), NR_END};
// The filler is listed as a field too, so the script's view covers bytes 36 to 39 and target stays
// at 40.
constexpr NativeField kB2MouseJointDefFields[] = {
    {"type", kTypeB2JointType, 0},     {"userData", kTypeIntPtr, 8}, {"bodyA", kTypeB2Body, 16},
    {"bodyB", kTypeB2Body, 24},        {"collideConnected", kTypeBool, 32}, {"_alignment", kTypeInt, 36},
    {"target", kTypeVec2, 40},         {"maxForce", kTypeFloat, 48}, {"frequencyHz", kTypeFloat, 52},
    {"dampingRatio", kTypeFloat, 56},  {}};

// The names cover the script's arguments; the ScriptResult parameter has none, which is why
// GetCenter lists just "this". Init and Combine appear twice as overloads with different
// parameters. Combine changes its receiver in place. In Box2D terms, a box from (1,2) to (5,8) has
// center (3,5), extents (2,3), which are half widths, and perimeter 20.
constexpr NativeBinding kB2AABBMethods[] = {
    NR_STATIC("Init", &AABBInit, "t"),
    NR_STATIC("Init", &AABBInitCorners, "t", "lower", "upper"),
    NR_MEMBER("IsValid", &AABBIsValid, "this"),
    NR_MEMBER("GetCenter", &AABBGetCenter, "this"),
    NR_MEMBER("GetExtents", &AABBGetExtents, "this"),
    NR_MEMBER("GetPerimeter", &AABBGetPerimeter, "this"),
    NR_MEMBER("Combine", &AABBCombine, "this", "aabb"),
    NR_MEMBER("Combine", &AABBCombineTwo, "this", "aabb1", "aabb2"),
    NR_MEMBER("Contains", &AABBContains, "this", "aabb"),
    NR_END,
};
// Two vec2 of 8 bytes match Box2D's own 16-byte b2AABB, so the natives take the script value's
// address as a b2AABB pointer with no conversion.
constexpr NativeField kB2AABBFields[] = {{"lowerBound", kTypeVec2, 0}, {"upperBound", kTypeVec2, 8}, {}};

// RunsScriptCode marks the natives during which script code can run before they return. A new
// entry that can end contacts or call a script needs the mark as well.
constexpr NativeBinding kB2BodyMethods[] = {
    NR_MEMBER("CreateFixture", &BodyCreateFixture, "this", "def"),
    // Ends the fixture's contacts: the behaviours' OnContactEnd runs.
    RunsScriptCode(NR_MEMBER("DestroyFixture", &BodyDestroyFixture, "this", "def")),
    NR_MEMBER("SetTransform", &BodySetTransform, "this", "position", "angle"),
    NR_MEMBER("ApplyForce", &BodyApplyForce, "this", "force", "point", "wake"),
    NR_MEMBER("ApplyForceToCenter", &BodyApplyForceToCenter, "this", "force", "wake"),
    NR_MEMBER("ApplyTorque", &BodyApplyTorque, "this", "torque", "wake"),
    NR_MEMBER("ApplyLinearImpulse", &BodyApplyLinearImpulse, "this", "impulse", "point", "wake"),
    NR_MEMBER("ApplyLinearImpulseToCenter", &BodyApplyLinearImpulseToCenter, "this", "impulse", "wake"),
    NR_MEMBER("ApplyAngularImpulse", &BodyApplyAngularImpulse, "this", "impulse", "wake"),
    NR_MEMBER("ResetMassData", &BodyResetMassData, "this"),
    NR_MEMBER("GetWorldPoint", &BodyGetWorldPoint, "this", "localPoint"),
    NR_MEMBER("GetWorldVector", &BodyGetWorldVector, "this", "localVector"),
    NR_MEMBER("GetLocalPoint", &BodyGetLocalPoint, "this", "worldPoint"),
    NR_MEMBER("GetLocalVector", &BodyGetLocalVector, "this", "worldVector"),
    NR_MEMBER("GetLinearVelocityFromWorldPoint", &BodyGetLinearVelocityFromWorldPoint, "this", "worldPoint"),
    NR_MEMBER("GetLinearVelocityFromLocalPoint", &BodyGetLinearVelocityFromLocalPoint, "this", "localPoint"),
    NR_END,
};

// Position and Angle have no setter: a script moves a body with SetTransform. Struct results such
// as Position are written to a result buffer, so changing a member of the returned value does not
// move the body.
constexpr NativeProperty kB2BodyProperties[] = {
    NR_OBJECT_PROPERTY("Transform", &BodyTransform, NR_NONE),
    NR_OBJECT_PROPERTY("Position", &BodyPosition, NR_NONE),
    NR_OBJECT_PROPERTY("Angle", &BodyAngle, NR_NONE),
    NR_OBJECT_PROPERTY("WorldCenter", &BodyWorldCenter, NR_NONE),
    NR_OBJECT_PROPERTY("LocalCenter", &BodyLocalCenter, NR_NONE),
    NR_OBJECT_PROPERTY("LinearVelocity", &BodyGetLinearVelocity, &BodySetLinearVelocity),
    NR_OBJECT_PROPERTY("AngularVelocity", &BodyGetAngularVelocity, &BodySetAngularVelocity),
    NR_OBJECT_PROPERTY("Mass", &BodyMass, NR_NONE),
    NR_OBJECT_PROPERTY("Inertia", &BodyInertia, NR_NONE),
    NR_OBJECT_PROPERTY("LinearDamping", &BodyGetLinearDamping, &BodySetLinearDamping),
    NR_OBJECT_PROPERTY("AngularDamping", &BodyGetAngularDamping, &BodySetAngularDamping),
    NR_OBJECT_PROPERTY("GravityScale", &BodyGetGravityScale, &BodySetGravityScale),
    // A new type, or a body made inactive, ends its contacts (OnContactEnd).
    SetterRunsScriptCode(NR_OBJECT_PROPERTY("Type", &BodyGetType, &BodySetType)),
    NR_OBJECT_PROPERTY("Bullet", &BodyGetBullet, &BodySetBullet),
    NR_OBJECT_PROPERTY("SleepingAllowed", &BodyGetSleepingAllowed, &BodySetSleepingAllowed),
    NR_OBJECT_PROPERTY("Awake", &BodyGetAwake, &BodySetAwake),
    SetterRunsScriptCode(NR_OBJECT_PROPERTY("Active", &BodyGetActive, &BodySetActive)),
    NR_OBJECT_PROPERTY("FixedRotation", &BodyGetFixedRotation, &BodySetFixedRotation),
    NR_OBJECT_PROPERTY("FixtureList", &BodyFixtureList, NR_NONE),
    NR_OBJECT_PROPERTY("JointList", &BodyJointList, NR_NONE),
    NR_OBJECT_PROPERTY("ContactList", &BodyContactList, NR_NONE),
    NR_OBJECT_PROPERTY("Next", &BodyNext, NR_NONE),
    NR_OBJECT_PROPERTY("EntityID", &BodyEntityID, NR_NONE),
    NR_OBJECT_PROPERTY("Object", &BodyObject, NR_NONE),
    NR_OBJECT_PROPERTY("World", &BodyWorld, NR_NONE),
    NR_END,
};
// Box2D gives each joint one edge per attached body. JointList on a body yields the first edge,
// Next leads on until null, and OtherBody is the body at the far end.
constexpr NativeProperty kB2JointEdgeProperties[] = {
    NR_OBJECT_PROPERTY("OtherBody", &JointEdgeOtherBody, NR_NONE),
    NR_OBJECT_PROPERTY("Joint", &JointEdgeJoint, NR_NONE),
    NR_OBJECT_PROPERTY("Prev", &JointEdgePrev, NR_NONE),
    NR_OBJECT_PROPERTY("Next", &JointEdgeNext, NR_NONE),
    NR_END,
};
// inv_dt is one over the time step. Box2D multiplies the last step's impulse by it to get a force:
// an impulse of 0.5 at 60 steps a second gives 30.
constexpr NativeBinding kB2JointMethods[] = {
    NR_MEMBER("GetReactionForce", &JointGetReactionForce, "this", "inv_dt"),
    NR_MEMBER("GetReactionTorque", &JointGetReactionTorque, "this", "inv_dt"),
    NR_MEMBER("IsActive", &JointIsActive, "this"),
    NR_MEMBER("GetCollideConnected", &JointGetCollideConnected, "this"),
    NR_END,
};
// Next reads from the joint itself, so a loop that destroys joints must fetch Next before it calls
// DestroyJoint.
constexpr NativeProperty kB2JointProperties[] = {
    NR_OBJECT_PROPERTY("Type", &JointType, NR_NONE),
    NR_OBJECT_PROPERTY("BodyA", &JointBodyA, NR_NONE),
    NR_OBJECT_PROPERTY("BodyB", &JointBodyB, NR_NONE),
    NR_OBJECT_PROPERTY("AnchorA", &JointAnchorA, NR_NONE),
    NR_OBJECT_PROPERTY("AnchorB", &JointAnchorB, NR_NONE),
    NR_OBJECT_PROPERTY("Next", &JointNext, NR_NONE),
    NR_END,
};
constexpr NativeProperty kB2MouseJointProperties[] = {
    NR_OBJECT_PROPERTY("Target", &MouseJointGetTarget, &MouseJointSetTarget),
    NR_END,
};
// QueryAABB and RayCast call the script's ReportFixture while they run, and DestroyBody ends the
// body's contacts, hence the marks.
constexpr NativeBinding kB2WorldMethods[] = {
    RunsScriptCode(NR_MEMBER("SetContactFilter", &WorldSetContactFilter, "this", "filter")),
    NR_MEMBER("CreateBody", &WorldCreateBody, "this", "def"),
    RunsScriptCode(NR_MEMBER("DestroyBody", &WorldDestroyBody, "this", "body")),
    NR_MEMBER("CreateJoint", &WorldCreateJoint, "this", "def"),
    NR_MEMBER("DestroyJoint", &WorldDestroyJoint, "this", "joint"),
    NR_MEMBER("ClearForces", &WorldClearForces, "this"),
    NR_MEMBER("DrawDebugData", &WorldDrawDebugData, "this"),
    RunsScriptCode(NR_MEMBER("QueryAABB", &WorldQueryAABB, "this", "callback", "aabb")),
    RunsScriptCode(NR_MEMBER("RayCast", &WorldRayCast, "this", "callback", "point1", "point2")),
    NR_MEMBER("ShiftOrigin", &WorldShiftOrigin, "this", "newOrigin"),
    NR_END,
};
// Instance is static because WorldInstance takes no receiver; the others need a world. Locked lets
// a script test whether CreateBody or CreateJoint can work at this moment. The lists return their
// first element, to be followed through Next.
constexpr NativeProperty kB2WorldProperties[] = {
    NR_STATIC_PROPERTY("Instance", &WorldInstance, NR_NONE),
    NR_OBJECT_PROPERTY("BodyList", &WorldBodyList, NR_NONE),
    NR_OBJECT_PROPERTY("JointList", &WorldJointList, NR_NONE),
    NR_OBJECT_PROPERTY("ContactList", &WorldContactList, NR_NONE),
    NR_OBJECT_PROPERTY("AllowSleeping", &WorldGetAllowSleeping, &WorldSetAllowSleeping),
    NR_OBJECT_PROPERTY("WarmStarting", &WorldGetWarmStarting, &WorldSetWarmStarting),
    NR_OBJECT_PROPERTY("ContinuousPhysics", &WorldGetContinuousPhysics, &WorldSetContinuousPhysics),
    NR_OBJECT_PROPERTY("SubStepping", &WorldGetSubStepping, &WorldSetSubStepping),
    NR_OBJECT_PROPERTY("ProxyCount", &WorldProxyCount, NR_NONE),
    NR_OBJECT_PROPERTY("BodyCount", &WorldBodyCount, NR_NONE),
    NR_OBJECT_PROPERTY("JointCount", &WorldJointCount, NR_NONE),
    NR_OBJECT_PROPERTY("ContactCount", &WorldContactCount, NR_NONE),
    NR_OBJECT_PROPERTY("TreeHeight", &WorldTreeHeight, NR_NONE),
    NR_OBJECT_PROPERTY("TreeBalance", &WorldTreeBalance, NR_NONE),
    NR_OBJECT_PROPERTY("TreeQuality", &WorldTreeQuality, NR_NONE),
    NR_OBJECT_PROPERTY("Gravity", &WorldGetGravity, &WorldSetGravity),
    NR_OBJECT_PROPERTY("Locked", &WorldLocked, NR_NONE),
    NR_OBJECT_PROPERTY("AutoClearForces", &WorldGetAutoClearForces, &WorldSetAutoClearForces),
    NR_END,
};
// childIndex picks one part of the shape: circles and polygons have just child 0, while a chain
// has one child per edge.
constexpr NativeBinding kB2FixtureMethods[] = {
    NR_MEMBER("GetType", &FixtureGetType, "this"),
    NR_MEMBER("Refilter", &FixtureRefilter, "this"),
    NR_MEMBER("TestPoint", &FixtureTestPoint, "this", "p"),
    NR_MEMBER("GetAABB", &FixtureGetAABB, "this", "childIndex"),
    NR_END,
};
// FilterData is handed out as a value, so a script changes it by reading it, editing the copy and
// assigning the whole filter back. In Box2D itself, a new density affects the body's mass once
// ResetMassData runs.
constexpr NativeProperty kB2FixtureProperties[] = {
    NR_OBJECT_PROPERTY("IsSensor", &FixtureGetIsSensor, &FixtureSetIsSensor),
    NR_OBJECT_PROPERTY("FilterData", &FixtureGetFilterData, &FixtureSetFilterData),
    NR_OBJECT_PROPERTY("Body", &FixtureBody, NR_NONE),
    NR_OBJECT_PROPERTY("Next", &FixtureNext, NR_NONE),
    NR_OBJECT_PROPERTY("Density", &FixtureGetDensity, &FixtureSetDensity),
    NR_OBJECT_PROPERTY("Friction", &FixtureGetFriction, &FixtureSetFriction),
    NR_OBJECT_PROPERTY("Restitution", &FixtureGetRestitution, &FixtureSetRestitution),
    NR_END,
};
constexpr NativeBinding kB2ContactMethods[] = {
    NR_MEMBER("ResetFriction", &ContactResetFriction, "this"),
    NR_MEMBER("ResetRestitution", &ContactResetRestitution, "this"),
    NR_END,
};
// Box2D keeps a contact while the fixtures' bounding boxes overlap, so one found in ContactList
// need not be touching. It also enables each contact again when it updates it, so switching
// Enabled off lasts for the current step.
constexpr NativeProperty kB2ContactProperties[] = {
    NR_OBJECT_PROPERTY("IsTouching", &ContactIsTouching, NR_NONE),
    NR_OBJECT_PROPERTY("Enabled", &ContactGetEnabled, &ContactSetEnabled),
    NR_OBJECT_PROPERTY("Next", &ContactNext, NR_NONE),
    NR_OBJECT_PROPERTY("FixtureA", &ContactFixtureA, NR_NONE),
    NR_OBJECT_PROPERTY("ChildIndexA", &ContactChildIndexA, NR_NONE),
    NR_OBJECT_PROPERTY("FixtureB", &ContactFixtureB, NR_NONE),
    NR_OBJECT_PROPERTY("ChildIndexB", &ContactChildIndexB, NR_NONE),
    NR_OBJECT_PROPERTY("Friction", &ContactGetFriction, &ContactSetFriction),
    NR_OBJECT_PROPERTY("Restitution", &ContactGetRestitution, &ContactSetRestitution),
    NR_OBJECT_PROPERTY("TangentSpeed", &ContactGetTangentSpeed, &ContactSetTangentSpeed),
    NR_END,
};
// True lets the two fixtures collide.
constexpr NativeBinding kB2ContactFilterMethods[] = {
    NR_ABSTRACT("ShouldCollide", kTypeBool, kShouldCollide), NR_END};
// True goes on to the next fixture in the box, false ends the query.
constexpr NativeBinding kB2QueryCallbackMethods[] = {
    NR_ABSTRACT("ReportFixture", kTypeBool, kReportFixture), NR_END};
// Returns a float, unlike the query's member of the same name, because Box2D steers the ray by it:
// -1 skips this fixture, 0 ends the ray, the given fraction shortens the ray to this hit, and 1
// goes on at full length. Fixtures are not reported in order of distance, so finding the nearest
// hit means returning fraction.
constexpr NativeBinding kB2RayCastCallbackMethods[] = {
    NR_ABSTRACT("ReportFixture", kTypeFloat, kReportRay), NR_END};
