// The physics bindings' natives entered into the override table, by the
// records of the physics classes: a read-only property's getter is
// <Class><Name>, a read-write one's accessors <Class>Get<Name> and
// <Class>Set<Name>, a method <Class><Name>.

#include "nemra/engine/PhysicsBindings.h"
#include "nemra/engine/natives/PhysicsOverrides.h"
#include "nemra/runtime/bindings/NativeOverrides.h"

namespace {

// Builds two constant tables that tie members of the script physics classes to C++ functions, and
// enters both in one call. The macros make the record's name and the function's identifier from
// the same word: NR_METHOD("b2Body", Body, ApplyForce) becomes the name "ApplyForce", overload 0
// and the function BodyApplyForce. A function that does not exist therefore stops the build, while
// a class or member name without a record shows only when the tables are entered.
#define NR_METHOD(cls, prefix, name) {cls, #name, 0, OverrideNative(&prefix##name)}
// The null in the last place means there is no setter. The getter carries no Get: property Mass
// uses BodyMass. Making such a property writable takes more than switching the macro, since
// NR_WRITE would look for BodyGetMass and BodySetMass.
#define NR_READ(cls, prefix, name) {cls, #name, OverrideNative(&prefix##name), nullptr}
// One row needs two functions: property Awake of b2Body uses BodyGetAwake and BodySetAwake. The
// class string and the prefix are separate arguments because the records keep the b2 that the
// function names drop.
#define NR_WRITE(cls, prefix, name) {cls, #name, OverrideNative(&prefix##Get##name), OverrideNative(&prefix##Set##name)}

// The number in the third place tells apart overloads of one name. NR_METHOD fixes it at 0, so
// Init and Combine, with two natives each, are written out by hand: Init 0 is AABBInit and Init 1
// is AABBInitCorners. A further overload needs such a row too. Names starting with Get here are
// real method names, so GetType of b2Fixture is called as a method, while Type of b2Joint is a
// property in the next table.
const TNativeOverrideEntry kMethods[] = {
    {"b2AABB", "Init", 0, OverrideNative(&AABBInit)},
    {"b2AABB", "Init", 1, OverrideNative(&AABBInitCorners)},
    NR_METHOD("b2AABB", AABB, IsValid),
    NR_METHOD("b2AABB", AABB, GetCenter),
    NR_METHOD("b2AABB", AABB, GetExtents),
    NR_METHOD("b2AABB", AABB, GetPerimeter),
    {"b2AABB", "Combine", 0, OverrideNative(&AABBCombine)},
    {"b2AABB", "Combine", 1, OverrideNative(&AABBCombineTwo)},
    NR_METHOD("b2AABB", AABB, Contains),
    NR_METHOD("b2Body", Body, CreateFixture),
    NR_METHOD("b2Body", Body, DestroyFixture),
    NR_METHOD("b2Body", Body, SetTransform),
    NR_METHOD("b2Body", Body, ApplyForce),
    NR_METHOD("b2Body", Body, ApplyForceToCenter),
    NR_METHOD("b2Body", Body, ApplyTorque),
    NR_METHOD("b2Body", Body, ApplyLinearImpulse),
    NR_METHOD("b2Body", Body, ApplyLinearImpulseToCenter),
    NR_METHOD("b2Body", Body, ApplyAngularImpulse),
    NR_METHOD("b2Body", Body, ResetMassData),
    NR_METHOD("b2Body", Body, GetWorldPoint),
    NR_METHOD("b2Body", Body, GetWorldVector),
    NR_METHOD("b2Body", Body, GetLocalPoint),
    NR_METHOD("b2Body", Body, GetLocalVector),
    NR_METHOD("b2Body", Body, GetLinearVelocityFromWorldPoint),
    NR_METHOD("b2Body", Body, GetLinearVelocityFromLocalPoint),
    NR_METHOD("b2Joint", Joint, GetReactionForce),
    NR_METHOD("b2Joint", Joint, GetReactionTorque),
    NR_METHOD("b2Joint", Joint, IsActive),
    NR_METHOD("b2Joint", Joint, GetCollideConnected),
    NR_METHOD("b2World", World, SetContactFilter),
    NR_METHOD("b2World", World, CreateBody),
    NR_METHOD("b2World", World, DestroyBody),
    NR_METHOD("b2World", World, CreateJoint),
    NR_METHOD("b2World", World, DestroyJoint),
    NR_METHOD("b2World", World, ClearForces),
    NR_METHOD("b2World", World, DrawDebugData),
    NR_METHOD("b2World", World, QueryAABB),
    NR_METHOD("b2World", World, RayCast),
    NR_METHOD("b2World", World, ShiftOrigin),
    NR_METHOD("b2Fixture", Fixture, GetType),
    NR_METHOD("b2Fixture", Fixture, Refilter),
    NR_METHOD("b2Fixture", Fixture, TestPoint),
    NR_METHOD("b2Fixture", Fixture, GetAABB),
    NR_METHOD("b2Contact", Contact, ResetFriction),
    NR_METHOD("b2Contact", Contact, ResetRestitution),
};

// Properties have no overload number, so class and name alone pick the record; Next appears under
// several classes and is kept apart by the class string. The macro must match how the functions
// are named: IsSensor is writable and uses FixtureGetIsSensor and FixtureSetIsSensor, IsTouching
// is read-only and uses ContactIsTouching. A writable property X and a method GetX of the same
// class would paste to the same function name, so they cannot both be entered through these
// macros.
const TPropertyOverrideEntry kProperties[] = {
    NR_READ("b2Body", Body, Transform),
    NR_READ("b2Body", Body, Position),
    NR_READ("b2Body", Body, Angle),
    NR_READ("b2Body", Body, WorldCenter),
    NR_READ("b2Body", Body, LocalCenter),
    NR_WRITE("b2Body", Body, LinearVelocity),
    NR_WRITE("b2Body", Body, AngularVelocity),
    NR_READ("b2Body", Body, Mass),
    NR_READ("b2Body", Body, Inertia),
    NR_WRITE("b2Body", Body, LinearDamping),
    NR_WRITE("b2Body", Body, AngularDamping),
    NR_WRITE("b2Body", Body, GravityScale),
    NR_WRITE("b2Body", Body, Type),
    NR_WRITE("b2Body", Body, Bullet),
    NR_WRITE("b2Body", Body, SleepingAllowed),
    NR_WRITE("b2Body", Body, Awake),
    NR_WRITE("b2Body", Body, Active),
    NR_WRITE("b2Body", Body, FixedRotation),
    NR_READ("b2Body", Body, FixtureList),
    NR_READ("b2Body", Body, JointList),
    NR_READ("b2Body", Body, ContactList),
    NR_READ("b2Body", Body, Next),
    NR_READ("b2Body", Body, EntityID),
    NR_READ("b2Body", Body, Object),
    NR_READ("b2Body", Body, World),
    NR_READ("b2JointEdge", JointEdge, OtherBody),
    NR_READ("b2JointEdge", JointEdge, Joint),
    NR_READ("b2JointEdge", JointEdge, Prev),
    NR_READ("b2JointEdge", JointEdge, Next),
    NR_READ("b2Joint", Joint, Type),
    NR_READ("b2Joint", Joint, BodyA),
    NR_READ("b2Joint", Joint, BodyB),
    NR_READ("b2Joint", Joint, AnchorA),
    NR_READ("b2Joint", Joint, AnchorB),
    NR_READ("b2Joint", Joint, Next),
    NR_WRITE("b2MouseJoint", MouseJoint, Target),
    NR_READ("b2World", World, Instance),
    NR_READ("b2World", World, BodyList),
    NR_READ("b2World", World, JointList),
    NR_READ("b2World", World, ContactList),
    NR_WRITE("b2World", World, AllowSleeping),
    NR_WRITE("b2World", World, WarmStarting),
    NR_WRITE("b2World", World, ContinuousPhysics),
    NR_WRITE("b2World", World, SubStepping),
    NR_READ("b2World", World, ProxyCount),
    NR_READ("b2World", World, BodyCount),
    NR_READ("b2World", World, JointCount),
    NR_READ("b2World", World, ContactCount),
    NR_READ("b2World", World, TreeHeight),
    NR_READ("b2World", World, TreeBalance),
    NR_READ("b2World", World, TreeQuality),
    NR_WRITE("b2World", World, Gravity),
    NR_READ("b2World", World, Locked),
    NR_WRITE("b2World", World, AutoClearForces),
    NR_WRITE("b2Fixture", Fixture, IsSensor),
    NR_WRITE("b2Fixture", Fixture, FilterData),
    NR_READ("b2Fixture", Fixture, Body),
    NR_READ("b2Fixture", Fixture, Next),
    NR_WRITE("b2Fixture", Fixture, Density),
    NR_WRITE("b2Fixture", Fixture, Friction),
    NR_WRITE("b2Fixture", Fixture, Restitution),
    NR_READ("b2Contact", Contact, IsTouching),
    NR_WRITE("b2Contact", Contact, Enabled),
    NR_READ("b2Contact", Contact, Next),
    NR_READ("b2Contact", Contact, FixtureA),
    NR_READ("b2Contact", Contact, ChildIndexA),
    NR_READ("b2Contact", Contact, FixtureB),
    NR_READ("b2Contact", Contact, ChildIndexB),
    NR_WRITE("b2Contact", Contact, Friction),
    NR_WRITE("b2Contact", Contact, Restitution),
    NR_WRITE("b2Contact", Contact, TangentSpeed),
};

#undef NR_METHOD
#undef NR_READ
#undef NR_WRITE

}  // namespace

// The records of the physics classes must exist before this runs, since the entries are matched
// against them. The single result covers methods and properties together, so false does not tell
// which table the failing entry was in.
bool EnterPhysicsNativeOverrides() { return EnterNativeOverrides(kMethods, kProperties); }
