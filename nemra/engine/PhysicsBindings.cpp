// The physics bindings (see the header).

#include "nemra/engine/PhysicsBindings.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <variant>

#include "base/Log.h"
#include "data/TCorObjRef.h"
#include "data/TCorvantineObject.h"
#include "data/hooks/ScriptRef.h"
#include "data/schema/SchemaIds.h"
#include "entity/EntitySetters.h"
#include "nemra/runtime/bindings/ScriptTypes.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/objects/CallSlot.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "scene/EPhysicsSystem.h"

namespace {

// The slot of a Box2D callback's method in its interface table (slot 0 is
// the destructor).
inline constexpr int kCallbackSlot = 1;

// Lets a null check sit inside an expression, as in Need(body)->GetMass(). Callers use the result
// at once, so they count on nullcheck_fail not coming back.
template <class T>
T* Need(T* handle) {
  if (!handle) nullcheck_fail();
  return handle;
}
// The same check for script object arguments, which are a class of their own and not a plain
// pointer, so the template above does not match them.
template <int32_t Code>
ScriptArg<Code> Need(ScriptArg<Code> handle) {
  if (!handle) nullcheck_fail();
  return handle;
}

// Writes a struct result into storage the caller provides and returns that storage, which is how
// natives here hand back vectors, boxes and definitions. The storage must hold at least sizeof
// value bytes, and the type must be one that can be copied byte by byte.
template <class T>
void* Put(void* result, const T& value) {
  std::memcpy(result, &value, sizeof value);
  return result;
}

// Compares addresses: there is one engine world, and any other b2World is treated as standing on
// its own, with no queue behind it.
bool IsEngineWorld(const b2World* world) { return world == &GetPhysicsSystem().GetWorld(); }

// Walks the world's list and compares addresses without reading through body, so a pointer to a
// body already destroyed can still be asked about. The cost grows with the number of bodies.
bool BodyInWorld(b2World* world, const b2Body* body) {
  for (b2Body* at = world->GetBodyList(); at; at = at->GetNext()) {
    if (at == body) return true;
  }
  return false;
}

// Same walk over the joints; the joint asked about is not dereferenced.
bool JointInWorld(b2World* world, const b2Joint* joint) {
  for (b2Joint* at = world->GetJointList(); at; at = at->GetNext()) {
    if (at == joint) return true;
  }
  return false;
}

// A change of a body: through the engine's queue for its own world, else at
// once unless the world steps.
template <class Change>
void ChangeBody(b2Body* body, Change change) {
  // The change may run after the native has returned, so callers capture values and not pointers
  // to script arguments. In a world other than the engine's, a change asked for during a step is
  // dropped without a log line.
  if (IsEngineWorld(body->GetWorld())) {
    GetPhysicsSystem().ChangeBody(body, change);
  } else if (!body->GetWorld()->IsLocked()) {
    change(*body);
  }
}

// True means the caller must give up. Box2D does not allow bodies, fixtures or joints to be
// created or destroyed during a step, when scripts can still run from callbacks.
bool RefuseLocked(b2World* world, const char16_t* what) {
  if (!world->IsLocked()) return false;
  LOG_WARN(u"%s: the physics world is stepping", what);
  return true;
}

// [SECTION] Callbacks
class TScriptContactFilter final : public b2ContactFilter {
 public:
  // Retained, unlike in the query and ray callbacks: the world keeps using the filter long after
  // the call that set it has returned.
  explicit TScriptContactFilter(void* object) : m_object(TScriptRef::Retain(object)) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    // Stays true if the script fails before it answers, so the two fixtures then collide.
    bool collide = true;
    RunScriptGuarded([&] {
      // Just the lowest bit of the returned byte is the answer: 1 and 3 mean collide, 0 and 2 do
      // not.
      collide = (CallSlot<uint8_t(void*, void*)>(m_object.Get(), kCallbackSlot, static_cast<void*>(a),
                                                 static_cast<void*>(b)) & 1) != 0;
    });
    return collide;
  }
  void* Object() const { return m_object.Get(); }

 private:
  TScriptRef m_object;
};

// Lives on the stack for one QueryAABB call. A script failure can't pass through Box2D's frames,
// so it is caught here, noted in failed, and raised again by WorldQueryAABB.
class TScriptQueryCallback final : public b2QueryCallback {
 public:
  explicit TScriptQueryCallback(void* object) : m_object(object) {}
  bool ReportFixture(b2Fixture* fixture) override {
    bool more = false;
    if (!RunScriptGuarded([&] {
          more = (CallSlot<uint8_t(void*)>(m_object, kCallbackSlot, static_cast<void*>(fixture)) & 1) != 0;
        })) {
      failed = true;
      // Box2D ends the query on false, so no further fixture reaches a script that has failed.
      return false;
    }
    return more;
  }
  bool failed = false;

 private:
  void* m_object;  // borrowed: the caller's argument
};

// Works like the query callback, but the answer is a number that steers the cast: 0 ends it, the
// given fraction shortens the ray to this hit, 1 goes on at the current length, and a negative
// value skips the fixture.
class TScriptRayCastCallback final : public b2RayCastCallback {
 public:
  explicit TScriptRayCastCallback(void* object) : m_object(object) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    float answer = 0.0f;
    // The script receives plain pointers, so it gets copies; writing to them can't alter Box2D's
    // own constant point and normal.
    b2Vec2 at = point, towards = normal;
    if (!RunScriptGuarded([&] {
          answer = CallSlot<float(void*, void*, void*, float)>(m_object, kCallbackSlot, static_cast<void*>(fixture),
                                                               static_cast<void*>(&at), static_cast<void*>(&towards),
                                                               fraction);
        })) {
      failed = true;
      // Zero ends the cast, so the failed script isn't called for further fixtures.
      return 0.0f;
    }
    return answer;
  }
  bool failed = false;

 private:
  void* m_object;
};

// Box2D's own answer where no script filter is set.
b2ContactFilter g_defaultFilter;
// Owns the filter set on the engine world; null while that world uses g_defaultFilter. The world
// holds a bare pointer to it, so the world must be given another filter before this one is
// destroyed.
std::unique_ptr<TScriptContactFilter> g_scriptFilter;

// The Box2D definitions of the joint types scripts can make (Box2D's
// definitions have no virtual destructor, so they live by value here).
using TJointDefStorage = std::variant<std::monostate, b2RevoluteJointDef, b2PrismaticJointDef, b2DistanceJointDef,
                                      b2PulleyJointDef, b2MouseJointDef, b2WheelJointDef, b2WeldJointDef,
                                      b2FrictionJointDef, b2MotorJointDef>;

// Box2D's defaults for whatever the value lacks; null for a type that
// cannot be made from a b2JointDef.
b2JointDef* NewJointDef(const NrJointDef& value, TJointDefStorage& storage) {
  // Each emplace runs the constructor of the Box2D definition, which sets its type and defaults.
  // The returned pointer leads into storage, so storage must outlive its use.
  switch (value.type) {
    case e_revoluteJoint:
      storage.emplace<b2RevoluteJointDef>();
      break;
    case e_prismaticJoint:
      storage.emplace<b2PrismaticJointDef>();
      break;
    case e_distanceJoint:
      storage.emplace<b2DistanceJointDef>();
      break;
    case e_pulleyJoint:
      storage.emplace<b2PulleyJointDef>();
      break;
    case e_mouseJoint: {
      const auto& mouse = reinterpret_cast<const NrMouseJointDef&>(value);
      b2MouseJointDef& def = storage.emplace<b2MouseJointDef>();
      def.target = mouse.target;
      def.maxForce = mouse.maxForce;
      // Box2D takes stiffness and damping, while scripts give a frequency and a damping ratio. The
      // conversion reads the masses of both bodies, so they must be non-null by now. With an
      // effective mass of 1, 5 Hz and 0.7 give a stiffness of about 987 and a damping of about 44.
      b2LinearStiffness(def.stiffness, def.damping, mouse.frequencyHz, mouse.dampingRatio, value.bodyA, value.bodyB);
      break;
    }
    case e_wheelJoint:
      storage.emplace<b2WheelJointDef>();
      break;
    case e_weldJoint:
      storage.emplace<b2WeldJointDef>();
      break;
    case e_frictionJoint:
      storage.emplace<b2FrictionJointDef>();
      break;
    case e_motorJoint:
      storage.emplace<b2MotorJointDef>();
      break;
    default:
      return nullptr;
  }
  b2JointDef* def = std::visit(
      [](auto& held) -> b2JointDef* {
        // The empty alternative has no b2JointDef base, so it needs its own branch for the visitor
        // to compile. It isn't reached, since each case above either fills the storage or returns.
        if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>) {
          return nullptr;
        } else {
          return &held;
        }
      },
      storage);
  // These four fields are common to all joint types and are set last, over the defaults.
  def->userData.pointer = value.userData;
  def->bodyA = value.bodyA;
  def->bodyB = value.bodyB;
  def->collideConnected = value.collideConnected != 0;
  return def;
}

}  // namespace

// Null means that the engine world has no script filter. Filters set on other worlds are not
// reported here.
void* ScriptContactFilterObject() { return g_scriptFilter ? g_scriptFilter->Object() : nullptr; }

void ReleaseScriptContactFilter() {
  if (!g_scriptFilter) return;
  // The world has to let go of the script filter before it is destroyed in the next line. With no
  // filter set, the function has already returned, so calling it twice does nothing more.
  GetPhysicsSystem().GetWorld().SetContactFilter(&g_defaultFilter);
  g_scriptFilter.reset();
}

extern "C" {

// [SECTION] Definitions
void* FixtureDefInit(void* result) {
  // The defaults are read from a freshly constructed Box2D definition, so they follow the linked
  // library and aren't repeated here. The shape isn't filled in: BodyCreateFixture fails the
  // script if it is still null.
  const b2FixtureDef box2d;
  NrFixtureDef def{};
  def.friction = box2d.friction;
  def.restitution = box2d.restitution;
  def.density = box2d.density;
  def.isSensor = box2d.isSensor ? 1 : 0;
  def.categoryBits = box2d.filter.categoryBits;
  def.maskBits = box2d.filter.maskBits;
  def.groupIndex = box2d.filter.groupIndex;
  return Put(result, def);
}

void* BodyDefInit(void* result) {
  // Same approach as FixtureDefInit. Note that Box2D's enabled is called active on the script
  // side, here and in WorldCreateBody.
  const b2BodyDef box2d;
  NrBodyDef def{};
  def.type = box2d.type;
  def.position = box2d.position;
  def.angle = box2d.angle;
  def.linearVelocity = box2d.linearVelocity;
  def.angularVelocity = box2d.angularVelocity;
  def.linearDamping = box2d.linearDamping;
  def.angularDamping = box2d.angularDamping;
  def.allowSleep = box2d.allowSleep;
  def.awake = box2d.awake;
  def.fixedRotation = box2d.fixedRotation;
  def.bullet = box2d.bullet;
  def.active = box2d.enabled;
  def.gravityScale = box2d.gravityScale;
  return Put(result, def);
}

void* FilterInit(void* result) {
  const b2Filter box2d;
  return Put(result, NrFilter{box2d.categoryBits, box2d.maskBits, box2d.groupIndex});
}

// The type starts as unknown and the bodies as null, so WorldCreateJoint refuses the definition
// until the script has filled them in.
void* JointDefInit(void* result) { return Put(result, NrJointDef{e_unknownJoint, 0, nullptr, nullptr, 0}); }

void* MouseJointDefInit(void* result) {
  NrMouseJointDef def{};
  def.joint.type = e_mouseJoint;
  // Set by hand because b2MouseJointDef holds stiffness and damping instead. NewJointDef converts
  // both values once the bodies are known.
  def.frequencyHz = 5.0f;
  def.dampingRatio = 0.7f;
  return Put(result, def);
}

// [SECTION] World
b2World* WorldInstance() { return &GetPhysicsSystem().GetWorld(); }

b2Body* WorldCreateBody(b2World* world, const NrBodyDef* value) {
  Need(world);
  Need(value);
  // Checked before the cast to the enum. Static, kinematic and dynamic are 0, 1 and 2, so -1 or 3
  // fails the script. A bad definition fails even while the world steps, whereas a good one then
  // gives a warning and null.
  if (value->type < b2_staticBody || value->type > b2_dynamicBody) ScriptFail("b2BodyDef has an unknown type");
  if (RefuseLocked(world, u"CreateBody")) return nullptr;
  b2BodyDef def;
  def.type = static_cast<b2BodyType>(value->type);
  def.position = value->position;
  def.angle = value->angle;
  def.linearVelocity = value->linearVelocity;
  def.angularVelocity = value->angularVelocity;
  def.linearDamping = value->linearDamping;
  def.angularDamping = value->angularDamping;
  def.allowSleep = value->allowSleep != 0;
  def.awake = value->awake != 0;
  def.fixedRotation = value->fixedRotation != 0;
  def.bullet = value->bullet != 0;
  def.enabled = value->active != 0;
  // For a body outside the engine world, BodyEntityID later reads the entity id back from this
  // value.
  def.userData.pointer = value->userData;
  def.gravityScale = value->gravityScale;
  return world->CreateBody(&def);
}

void WorldDestroyBody(b2World* world, b2Body* body) {
  Need(world);
  Need(body);
  // A body that isn't in this world's list is ignored without an error, which also covers a second
  // call after the body is gone.
  if (!BodyInWorld(world, body)) return;
  // The physics system handles its own world, so there is no lock check on this path. In another
  // world the request is refused with a warning during a step.
  if (IsEngineWorld(world)) {
    GetPhysicsSystem().DestroyBody(body);
  } else if (!RefuseLocked(world, u"DestroyBody")) {
    world->DestroyBody(body);
  }
}

b2Joint* WorldCreateJoint(b2World* world, const NrJointDef* value) {
  Need(world);
  Need(value);
  if (value->type == e_unknownJoint) ScriptFail("b2JointDef has the type Unknown");
  // A gear joint is built from two existing joints, which NrJointDef has no place for, and
  // NewJointDef has no case for either type.
  if (value->type == e_gearJoint || value->type == e_ropeJoint) ScriptFail("b2JointDef of this type can't be made");
  if (!value->bodyA || !value->bodyB) ScriptFail("b2JointDef needs two bodies");
  // Box2D asserts that the two bodies of a joint differ, so this must fail the script first.
  if (value->bodyA == value->bodyB) ScriptFail("b2JointDef needs two different bodies");
  // Checked by address before anything reads through the bodies; NewJointDef reads their masses
  // for a mouse joint.
  if (!BodyInWorld(world, value->bodyA) || !BodyInWorld(world, value->bodyB)) {
    ScriptFail("b2JointDef body is not in the world");
  }
  if (RefuseLocked(world, u"CreateJoint")) return nullptr;
  TJointDefStorage storage;
  b2JointDef* def = NewJointDef(*value, storage);
  // Reached for a type value that is none of the known joints, such as 99: the script gets null
  // and no failure.
  if (!def) return nullptr;
  return world->CreateJoint(def);
}

void WorldDestroyJoint(b2World* world, b2Joint* joint) {
  Need(world);
  Need(joint);
  // Membership is tested first, so an unknown joint returns quietly and a warning appears just for
  // a real joint in a stepping world. Joints have no queue: during a step this is refused in the
  // engine world as well.
  if (!JointInWorld(world, joint) || RefuseLocked(world, u"DestroyJoint")) return;
  world->DestroyJoint(joint);
}

void WorldClearForces(b2World* world) { Need(world)->ClearForces(); }
void WorldDrawDebugData(b2World* world) { Need(world)->DebugDraw(); }
void WorldShiftOrigin(b2World* world, const b2Vec2* origin) {
  Need(world);
  // The origin is checked for null just when the shift goes ahead; in a stepping world the call
  // ends with the warning.
  if (!RefuseLocked(world, u"ShiftOrigin")) world->ShiftOrigin(*Need(origin));
}

void WorldQueryAABB(b2World* world, ScriptArg<kTypeB2QueryCallback> callback, const b2AABB* aabb) {
  Need(world);
  Need(callback);
  Need(aabb);
  bool failed = false;
  {
    // The scope ends the life of the callback object before ScriptFailAgain leaves this function,
    // which is why failed is copied out.
    TScriptQueryCallback query(callback);
    world->QueryAABB(&query, *aabb);
    failed = query.failed;
  }
  // Box2D's frames are gone: the failure ends the calling script too.
  if (failed) ScriptFailAgain();
}

void WorldRayCast(b2World* world, ScriptArg<kTypeB2RayCastCallback> callback, const b2Vec2* point1,
                  const b2Vec2* point2) {
  // All four null checks come before the length test, so a null callback fails the script even for
  // a ray from (2, 3) to (2, 3), which otherwise returns without calling back.
  Need(world);
  Need(callback);
  Need(point1);
  Need(point2);
  // Box2D asserts on a ray of no length.
  if ((*point2 - *point1).LengthSquared() <= 0.0f) return;
  bool failed = false;
  {
    TScriptRayCastCallback ray(callback);
    world->RayCast(&ray, *point1, *point2);
    failed = ray.failed;
  }
  // As in WorldQueryAABB, the failure is raised again once the cast has returned and the callback
  // object is gone.
  if (failed) ScriptFailAgain();
}

void WorldSetContactFilter(b2World* world, ScriptArg<kTypeB2ContactFilter> filter) {
  Need(world);
  // A null filter means going back to Box2D's own rules, through g_defaultFilter.
  std::unique_ptr<TScriptContactFilter> made = filter ? std::make_unique<TScriptContactFilter>(filter) : nullptr;
  world->SetContactFilter(made ? static_cast<b2ContactFilter*>(made.get()) : &g_defaultFilter);
  // The assignment destroys the previous script filter. It has to follow SetContactFilter, or the
  // world would for a moment point to a deleted filter.
  if (IsEngineWorld(world)) g_scriptFilter = std::move(made);
  else made.release();  // a world of its own keeps it to the end
}

// Gives the head of a linked list, null if empty; BodyNext leads on from there. Box2D adds at the
// head, so the newest body comes first. A script that destroys bodies on the way has to fetch the
// next one beforehand.
b2Body* WorldBodyList(b2World* world) { return Need(world)->GetBodyList(); }
b2Joint* WorldJointList(b2World* world) { return Need(world)->GetJointList(); }
b2Contact* WorldContactList(b2World* world) { return Need(world)->GetContactList(); }
int32_t WorldBodyCount(b2World* world) { return Need(world)->GetBodyCount(); }
int32_t WorldJointCount(b2World* world) { return Need(world)->GetJointCount(); }
int32_t WorldContactCount(b2World* world) { return Need(world)->GetContactCount(); }
// Proxies aren't fixtures: a chain shape of four edges has four, and a disabled body has none.
int32_t WorldProxyCount(b2World* world) { return Need(world)->GetProxyCount(); }
int32_t WorldTreeHeight(b2World* world) { return Need(world)->GetTreeHeight(); }
int32_t WorldTreeBalance(b2World* world) { return Need(world)->GetTreeBalance(); }
float WorldTreeQuality(b2World* world) { return Need(world)->GetTreeQuality(); }
// GetGravity returns a temporary, and Put copies it into the caller's storage before it ends.
void* WorldGetGravity(b2World* world, ScriptResult<kTypeVec2> result) { return Put(result, Need(world)->GetGravity()); }
void WorldSetGravity(b2World* world, const b2Vec2* gravity) { Need(world)->SetGravity(*Need(gravity)); }
bool WorldGetAllowSleeping(b2World* world) { return Need(world)->GetAllowSleeping(); }
// Like the answers of callbacks, a flag from a script counts by its lowest bit. The other bool
// setters in these bindings mask the same way.
void WorldSetAllowSleeping(b2World* world, bool value) { Need(world)->SetAllowSleeping((value & 1) != 0); }
bool WorldGetWarmStarting(b2World* world) { return Need(world)->GetWarmStarting(); }
void WorldSetWarmStarting(b2World* world, bool value) { Need(world)->SetWarmStarting((value & 1) != 0); }
bool WorldGetContinuousPhysics(b2World* world) { return Need(world)->GetContinuousPhysics(); }
void WorldSetContinuousPhysics(b2World* world, bool value) { Need(world)->SetContinuousPhysics((value & 1) != 0); }
bool WorldGetSubStepping(b2World* world) { return Need(world)->GetSubStepping(); }
void WorldSetSubStepping(b2World* world, bool value) { Need(world)->SetSubStepping((value & 1) != 0); }
bool WorldGetAutoClearForces(b2World* world) { return Need(world)->GetAutoClearForces(); }
void WorldSetAutoClearForces(b2World* world, bool value) { Need(world)->SetAutoClearForces((value & 1) != 0); }
// Lets a script find out beforehand whether creating or destroying would be refused.
bool WorldLocked(b2World* world) { return Need(world)->IsLocked(); }

// [SECTION] Body
void BodyCreateFixture(b2Body* body, const NrFixtureDef* value) {
  Need(body);
  Need(value);
  // Box2D clones the shape through this pointer, so it can't be null. The script's own shape is
  // needed just until CreateFixture returns.
  if (!value->shape) ScriptFail("b2FixtureDef has no shape");
  b2FixtureDef def;
  def.shape = value->shape;
  def.userData.pointer = value->userData;
  def.friction = value->friction;
  def.restitution = value->restitution;
  def.density = value->density;
  def.isSensor = value->isSensor != 0;
  def.filter.categoryBits = value->categoryBits;
  def.filter.maskBits = value->maskBits;
  def.filter.groupIndex = value->groupIndex;
  // Box2D copies the shape at once; a queued change could outlive it.
  if (RefuseLocked(body->GetWorld(), u"CreateFixture")) return;
  // The new fixture isn't returned; it stands at the head of BodyFixtureList. Box2D recomputes the
  // body's mass here if the density is above zero.
  body->CreateFixture(&def);
}

void BodyDestroyFixture(b2Body* body, b2Fixture* fixture) {
  Need(body);
  Need(fixture);
  bool found = false;
  // Ignores a fixture that belongs to another body or is already gone. The comparison is by
  // address and doesn't read the fixture.
  for (b2Fixture* at = body->GetFixtureList(); at && !found; at = at->GetNext()) found = at == fixture;
  if (!found) return;
  ChangeBody(body, [fixture](b2Body& b) {
    // Searched again because the change can run later, and an earlier queued change may have
    // destroyed the same fixture by then.
    for (b2Fixture* at = b.GetFixtureList(); at; at = at->GetNext()) {
      if (at == fixture) {
        b.DestroyFixture(fixture);
        return;
      }
    }
  });
}

void BodySetTransform(b2Body* body, const b2Vec2* position, float angle) {
  Need(body);
  // Copied out now: by the time a queued change runs, the script's vector may be gone.
  const b2Vec2 at = *Need(position);
  ChangeBody(body, [at, angle](b2Body& b) { b.SetTransform(at, angle); });
}
// Puts changed densities into effect, since FixtureSetDensity leaves the body's mass as it was.
void BodyResetMassData(b2Body* body) {
  ChangeBody(Need(body), [](b2Body& b) { b.ResetMassData(); });
}
// Goes straight to Box2D and not through ChangeBody: a force is just added up for the next solve.
// On a sleeping body with wake false it is dropped, and bodies that aren't dynamic ignore it. The
// point is in world coordinates; away from the centre of mass it adds torque.
void BodyApplyForce(b2Body* body, const b2Vec2* force, const b2Vec2* point, bool wake) {
  Need(body)->ApplyForce(*Need(force), *Need(point), (wake & 1) != 0);
}
void BodyApplyForceToCenter(b2Body* body, const b2Vec2* force, bool wake) {
  Need(body)->ApplyForceToCenter(*Need(force), (wake & 1) != 0);
}
void BodyApplyTorque(b2Body* body, float torque, bool wake) { Need(body)->ApplyTorque(torque, (wake & 1) != 0); }
// Unlike a force, an impulse changes the velocity at once: an impulse of 4 through the centre of a
// body of mass 2 adds 2 to its speed.
void BodyApplyLinearImpulse(b2Body* body, const b2Vec2* impulse, const b2Vec2* point, bool wake) {
  Need(body)->ApplyLinearImpulse(*Need(impulse), *Need(point), (wake & 1) != 0);
}
void BodyApplyLinearImpulseToCenter(b2Body* body, const b2Vec2* impulse, bool wake) {
  Need(body)->ApplyLinearImpulseToCenter(*Need(impulse), (wake & 1) != 0);
}
void BodyApplyAngularImpulse(b2Body* body, float impulse, bool wake) {
  Need(body)->ApplyAngularImpulse(impulse, (wake & 1) != 0);
}
// Rotates and then moves the point. For a body at (10, 0) turned by 90 degrees, the local point
// (1, 0) becomes (10, 1).
void* BodyGetWorldPoint(b2Body* body, ScriptResult<kTypeVec2> result, const b2Vec2* point) {
  return Put(result, Need(body)->GetWorldPoint(*Need(point)));
}
// Rotates without moving, as suits a direction: with the same body, (1, 0) becomes (0, 1).
void* BodyGetWorldVector(b2Body* body, ScriptResult<kTypeVec2> result, const b2Vec2* vector) {
  return Put(result, Need(body)->GetWorldVector(*Need(vector)));
}
// The inverse of BodyGetWorldPoint: (10, 1) gives (1, 0) again.
void* BodyGetLocalPoint(b2Body* body, ScriptResult<kTypeVec2> result, const b2Vec2* point) {
  return Put(result, Need(body)->GetLocalPoint(*Need(point)));
}
void* BodyGetLocalVector(b2Body* body, ScriptResult<kTypeVec2> result, const b2Vec2* vector) {
  return Put(result, Need(body)->GetLocalVector(*Need(vector)));
}
// Adds the part that comes from rotation. With velocity (1, 0), angular velocity 2 and a point 3
// to the right of the centre of mass, the result is (1, 6).
void* BodyGetLinearVelocityFromWorldPoint(b2Body* body, ScriptResult<kTypeVec2> result, const b2Vec2* point) {
  return Put(result, Need(body)->GetLinearVelocityFromWorldPoint(*Need(point)));
}
void* BodyGetLinearVelocityFromLocalPoint(b2Body* body, ScriptResult<kTypeVec2> result, const b2Vec2* point) {
  return Put(result, Need(body)->GetLinearVelocityFromLocalPoint(*Need(point)));
}
void* BodyTransform(b2Body* body, ScriptResult<kTypeB2Transform> result) {
  return Put(result, Need(body)->GetTransform());
}
// The body's origin, which differs from BodyWorldCenter when the fixtures aren't balanced around
// it.
void* BodyPosition(b2Body* body, ScriptResult<kTypeVec2> result) { return Put(result, Need(body)->GetPosition()); }
float BodyAngle(b2Body* body) { return Need(body)->GetAngle(); }
void* BodyWorldCenter(b2Body* body, ScriptResult<kTypeVec2> result) {
  return Put(result, Need(body)->GetWorldCenter());
}
void* BodyLocalCenter(b2Body* body, ScriptResult<kTypeVec2> result) {
  return Put(result, Need(body)->GetLocalCenter());
}
void* BodyGetLinearVelocity(b2Body* body, ScriptResult<kTypeVec2> result) {
  return Put(result, Need(body)->GetLinearVelocity());
}
// Box2D ignores this for a static body, and a velocity other than zero wakes a sleeping one.
void BodySetLinearVelocity(b2Body* body, const b2Vec2* velocity) { Need(body)->SetLinearVelocity(*Need(velocity)); }
float BodyGetAngularVelocity(b2Body* body) { return Need(body)->GetAngularVelocity(); }
void BodySetAngularVelocity(b2Body* body, float velocity) { Need(body)->SetAngularVelocity(velocity); }
float BodyMass(b2Body* body) { return Need(body)->GetMass(); }
// Taken about the body's origin, not its centre of mass: 2 about the centre, with mass 3 at a
// distance of 1 from the origin, gives 5.
float BodyInertia(b2Body* body) { return Need(body)->GetInertia(); }
float BodyGetLinearDamping(b2Body* body) { return Need(body)->GetLinearDamping(); }
void BodySetLinearDamping(b2Body* body, float value) { Need(body)->SetLinearDamping(value); }
float BodyGetAngularDamping(b2Body* body) { return Need(body)->GetAngularDamping(); }
void BodySetAngularDamping(b2Body* body, float value) { Need(body)->SetAngularDamping(value); }
float BodyGetGravityScale(b2Body* body) { return Need(body)->GetGravityScale(); }
void BodySetGravityScale(b2Body* body, float value) { Need(body)->SetGravityScale(value); }
ScriptScalar<kTypeB2BodyType> BodyGetType(b2Body* body) { return Need(body)->GetType(); }
void BodySetType(b2Body* body, ScriptScalar<kTypeB2BodyType> type) {
  Need(body);
  // Checked here and not inside the change, so that the failure ends the script that passed the
  // bad value, even if the change itself is queued.
  if (type < b2_staticBody || type > b2_dynamicBody) ScriptFail("unknown body type");
  ChangeBody(body, [type](b2Body& b) { b.SetType(static_cast<b2BodyType>(static_cast<int32_t>(type))); });
}
bool BodyGetBullet(b2Body* body) { return Need(body)->IsBullet(); }
void BodySetBullet(b2Body* body, bool value) { Need(body)->SetBullet((value & 1) != 0); }
bool BodyGetSleepingAllowed(b2Body* body) { return Need(body)->IsSleepingAllowed(); }
void BodySetSleepingAllowed(b2Body* body, bool value) { Need(body)->SetSleepingAllowed((value & 1) != 0); }
bool BodyGetAwake(b2Body* body) { return Need(body)->IsAwake(); }
// Putting a body to sleep also clears its velocities and the forces gathered so far.
void BodySetAwake(b2Body* body, bool value) { Need(body)->SetAwake((value & 1) != 0); }
bool BodyGetActive(b2Body* body) { return Need(body)->IsEnabled(); }
void BodySetActive(b2Body* body, bool value) {
  const bool enabled = (value & 1) != 0;
  // Enabling and disabling adds and removes the body's collision proxies, which can't happen
  // during a step. While the change is queued, BodyGetActive still gives the old state.
  ChangeBody(Need(body), [enabled](b2Body& b) { b.SetEnabled(enabled); });
}
bool BodyGetFixedRotation(b2Body* body) { return Need(body)->IsFixedRotation(); }
void BodySetFixedRotation(b2Body* body, bool value) {
  const bool fixed = (value & 1) != 0;
  // Box2D also clears the angular velocity and recomputes the mass data when this setting changes.
  ChangeBody(Need(body), [fixed](b2Body& b) { b.SetFixedRotation(fixed); });
}
b2Fixture* BodyFixtureList(b2Body* body) { return Need(body)->GetFixtureList(); }
b2JointEdge* BodyJointList(b2Body* body) { return Need(body)->GetJointList(); }
b2ContactEdge* BodyContactList(b2Body* body) { return Need(body)->GetContactList(); }
b2Body* BodyNext(b2Body* body) { return Need(body)->GetNext(); }
b2World* BodyWorld(b2Body* body) { return Need(body)->GetWorld(); }

int32_t BodyEntityID(b2Body* body) {
  Need(body);
  // Outside the engine world the id is the low 32 bits of the user data, read as signed:
  // 0xFFFFFFFF gives -1, which BodyObject takes as no entity.
  if (!IsEngineWorld(body->GetWorld())) return static_cast<int32_t>(static_cast<uint32_t>(body->GetUserData().pointer));
  return static_cast<int32_t>(GetPhysicsSystem().GetBodyEntity(body));
}

ScriptArg<kTypeObject> BodyObject(b2Body* body) {
  const int32_t entity = BodyEntityID(body);
  // Null has three sources here: a negative id, an entity without an object, and an object whose
  // key lies outside the Objects table. Just the remaining case gets a wrapper.
  if (entity < 0) return nullptr;
  TCorvantineObject* object = GetEntityObject(static_cast<uint32_t>(entity));
  if (!object) return nullptr;
  TCorObjRef reference(object);
  if (reference.GetKey().tableIndex != SchemaTable::Objects) return nullptr;
  return GetCorObjWrapper(reference);
}

// [SECTION] Fixture
ScriptScalar<kTypeB2ShapeType> FixtureGetType(b2Fixture* fixture) { return Need(fixture)->GetType(); }
void* FixtureGetAABB(b2Fixture* fixture, ScriptResult<kTypeB2AABB> result, int32_t childIndex) {
  Need(fixture);
  // Box2D keeps one box per child of the shape, and none while the body is disabled, so both
  // conditions guard the lookup. A circle has a single child: index 0 passes and 1 fails.
  if (childIndex < 0 || childIndex >= fixture->GetShape()->GetChildCount() || !fixture->GetBody()->IsEnabled()) {
    rangecheck_fail();
  }
  return Put(result, fixture->GetAABB(childIndex));
}
void FixtureRefilter(b2Fixture* fixture) { Need(fixture)->Refilter(); }
bool FixtureTestPoint(b2Fixture* fixture, const b2Vec2* point) { return Need(fixture)->TestPoint(*Need(point)); }
bool FixtureGetIsSensor(b2Fixture* fixture) { return Need(fixture)->IsSensor(); }
void FixtureSetIsSensor(b2Fixture* fixture, bool value) { Need(fixture)->SetSensor((value & 1) != 0); }
void* FixtureGetFilterData(b2Fixture* fixture, ScriptResult<kTypeB2Filter> result) {
  // Copied field by field, as NrFilter is a struct separate from b2Filter.
  const b2Filter& filter = Need(fixture)->GetFilterData();
  return Put(result, NrFilter{filter.categoryBits, filter.maskBits, filter.groupIndex});
}
void FixtureSetFilterData(b2Fixture* fixture, const NrFilter* value) {
  Need(fixture);
  Need(value);
  b2Filter filter;
  filter.categoryBits = value->categoryBits;
  filter.maskBits = value->maskBits;
  filter.groupIndex = value->groupIndex;
  // Box2D refilters the fixture as part of this call, so a script needn't call FixtureRefilter
  // afterwards.
  fixture->SetFilterData(filter);
}
b2Body* FixtureBody(b2Fixture* fixture) { return Need(fixture)->GetBody(); }
b2Fixture* FixtureNext(b2Fixture* fixture) { return Need(fixture)->GetNext(); }
float FixtureGetDensity(b2Fixture* fixture) { return Need(fixture)->GetDensity(); }
// Alters the stored density alone. The body keeps its mass until BodyResetMassData or another
// recomputation.
void FixtureSetDensity(b2Fixture* fixture, float value) { Need(fixture)->SetDensity(value); }
float FixtureGetFriction(b2Fixture* fixture) { return Need(fixture)->GetFriction(); }
// Contacts that already exist keep the friction they were mixed with until ContactResetFriction;
// FixtureSetRestitution behaves alike with ContactResetRestitution.
void FixtureSetFriction(b2Fixture* fixture, float value) { Need(fixture)->SetFriction(value); }
float FixtureGetRestitution(b2Fixture* fixture) { return Need(fixture)->GetRestitution(); }
void FixtureSetRestitution(b2Fixture* fixture, float value) { Need(fixture)->SetRestitution(value); }

// [SECTION] Joints and edges
void* JointGetReactionForce(b2Joint* joint, ScriptResult<kTypeVec2> result, float inverseStep) {
  return Put(result, Need(joint)->GetReactionForce(inverseStep));
}
float JointGetReactionTorque(b2Joint* joint, float inverseStep) { return Need(joint)->GetReactionTorque(inverseStep); }
// True just when both bodies of the joint are enabled.
bool JointIsActive(b2Joint* joint) { return Need(joint)->IsEnabled(); }
bool JointGetCollideConnected(b2Joint* joint) { return Need(joint)->GetCollideConnected(); }
ScriptScalar<kTypeB2JointType> JointType(b2Joint* joint) { return Need(joint)->GetType(); }
b2Body* JointBodyA(b2Joint* joint) { return Need(joint)->GetBodyA(); }
b2Body* JointBodyB(b2Joint* joint) { return Need(joint)->GetBodyB(); }
void* JointAnchorA(b2Joint* joint, ScriptResult<kTypeVec2> result) { return Put(result, Need(joint)->GetAnchorA()); }
void* JointAnchorB(b2Joint* joint, ScriptResult<kTypeVec2> result) { return Put(result, Need(joint)->GetAnchorB()); }
b2Joint* JointNext(b2Joint* joint) { return Need(joint)->GetNext(); }
void* MouseJointGetTarget(b2MouseJoint* joint, ScriptResult<kTypeVec2> result) {
  return Put(result, Need(joint)->GetTarget());
}
// Moves the point the body is pulled towards and wakes the body if the target has changed.
void MouseJointSetTarget(b2MouseJoint* joint, const b2Vec2* target) { Need(joint)->SetTarget(*Need(target)); }
// Each joint has one edge per body, and this is the body at the far end as seen from the one whose
// BodyJointList was walked. The edges are part of the joint, so they end with it.
b2Body* JointEdgeOtherBody(b2JointEdge* edge) { return Need(edge)->other; }
b2Joint* JointEdgeJoint(b2JointEdge* edge) { return Need(edge)->joint; }
b2JointEdge* JointEdgePrev(b2JointEdge* edge) { return Need(edge)->prev; }
b2JointEdge* JointEdgeNext(b2JointEdge* edge) { return Need(edge)->next; }

// [SECTION] Contacts
bool ContactIsTouching(b2Contact* contact) { return Need(contact)->IsTouching(); }
bool ContactGetEnabled(b2Contact* contact) { return Need(contact)->IsEnabled(); }
// Lasts for the current step: Box2D enables the contact again at its next update, so a script has
// to repeat the call to keep it off.
void ContactSetEnabled(b2Contact* contact, bool value) { Need(contact)->SetEnabled((value & 1) != 0); }
b2Contact* ContactNext(b2Contact* contact) { return Need(contact)->GetNext(); }
b2Fixture* ContactFixtureA(b2Contact* contact) { return Need(contact)->GetFixtureA(); }
b2Fixture* ContactFixtureB(b2Contact* contact) { return Need(contact)->GetFixtureB(); }
// Says which child of the shape touches, for example which edge of a chain; shapes with a single
// child give 0.
int32_t ContactChildIndexA(b2Contact* contact) { return Need(contact)->GetChildIndexA(); }
int32_t ContactChildIndexB(b2Contact* contact) { return Need(contact)->GetChildIndexB(); }
float ContactGetFriction(b2Contact* contact) { return Need(contact)->GetFriction(); }
// Overrides the mixed value and stays in force until ContactResetFriction or the end of the
// contact.
void ContactSetFriction(b2Contact* contact, float value) { Need(contact)->SetFriction(value); }
float ContactGetRestitution(b2Contact* contact) { return Need(contact)->GetRestitution(); }
void ContactSetRestitution(b2Contact* contact, float value) { Need(contact)->SetRestitution(value); }
float ContactGetTangentSpeed(b2Contact* contact) { return Need(contact)->GetTangentSpeed(); }
void ContactSetTangentSpeed(b2Contact* contact, float value) { Need(contact)->SetTangentSpeed(value); }
// Mixes the fixtures' values anew, as the square root of their product: 0.4 and 0.9 give 0.6.
void ContactResetFriction(b2Contact* contact) { Need(contact)->ResetFriction(); }
// Restitution mixes differently, by taking the larger value: 0.2 and 0.5 give 0.5.
void ContactResetRestitution(b2Contact* contact) { Need(contact)->ResetRestitution(); }

// [SECTION] Boxes
void* AABBInit(ScriptResult<kTypeB2AABB> result, const b2AABB*) {
  b2AABB box;
  // b2AABB leaves its corners unset when constructed, so both are zeroed before the box is copied
  // out.
  box.lowerBound.SetZero();
  box.upperBound.SetZero();
  return Put(result, box);
}
void* AABBInitCorners(ScriptResult<kTypeB2AABB> result, const b2AABB*, const b2Vec2* lower, const b2Vec2* upper) {
  b2AABB box;
  // The corners are taken as given, without sorting. A lower corner of (2, 0) with an upper one of
  // (1, 1) makes a box that AABBIsValid rejects.
  box.lowerBound = *Need(lower);
  box.upperBound = *Need(upper);
  return Put(result, box);
}
bool AABBIsValid(b2AABB* box) { return Need(box)->IsValid(); }
void* AABBGetCenter(b2AABB* box, ScriptResult<kTypeVec2> result) { return Put(result, Need(box)->GetCenter()); }
// Half the width and height: the box from (0, 0) to (4, 2) gives (2, 1), and its perimeter is 12.
void* AABBGetExtents(b2AABB* box, ScriptResult<kTypeVec2> result) { return Put(result, Need(box)->GetExtents()); }
float AABBGetPerimeter(b2AABB* box) { return Need(box)->GetPerimeter(); }
// Grows the box in place until it also covers the other one.
void AABBCombine(b2AABB* box, const b2AABB* other) { Need(box)->Combine(*Need(other)); }
// The box's former corners don't count: it becomes the union of the two arguments.
void AABBCombineTwo(b2AABB* box, const b2AABB* a, const b2AABB* b) { Need(box)->Combine(*Need(a), *Need(b)); }
// Shared edges count as inside, so a box contains itself.
bool AABBContains(b2AABB* box, const b2AABB* other) { return Need(box)->Contains(*Need(other)); }

}  // extern "C"
