// Every member of the physics classes called from compiled code, on the
// engine's world with three boxes of 1 x 1 metres (density 1, friction 0.2,
// no gravity): A alone at the origin, C and D overlapping at (10, 0) and
// (10.5, 0), stepped twice so that they touch. Handles as receivers, the
// definitions as values, the callback interfaces implemented by script
// classes and called by the world and by the script.

#include "box2d/box2d.h"
#include "nemra/engine/members/MemberFixtures.h"
#include "scene/EPhysicsSystem.h"

namespace member_walk {
namespace {

// Runs short scripts against the physics engine's live world and compares what they print with
// text kept in a table. The fixture puts three boxes into the shared world and steps it, so that a
// contact exists before the first script runs, and empties the world again at the end. The table
// pairs the names of the members under test with a script and its expected output, and a small
// wrapper adds script helpers that find a box by its position. One test compares the table with
// the physics family of members, the other runs the scripts on the fixture's world.
class TPhysicsMembers : public TLibraryMembers {
 protected:
  // The world comes from GetPhysicsSystem() and is the one the scripts reach as b2World.Instance,
  // so it has to be empty here. The first row expects 3 bodies, 3 proxies, 0 joints and 1 contact,
  // and a body left over from elsewhere would change those counts. The steps have to follow the
  // boxes, since a step is what makes the contact.
  TPhysicsMembers() {
    // Box A spans -0.5 to 0.5 and its nearest neighbour starts at 9.5, so nothing touches it and
    // the steps leave it exactly at the origin, at rest. Rows that need round numbers, or that
    // change a body, work on this one.
    Box({0, 0});
    Box({10, 0});
    // The second box spans 9.5 to 10.5 and this one 10 to 11, so they overlap by half a metre.
    // That gives the contact rows their single contact; with a gap between the two, ContactList
    // would be null in the script.
    Box({10.5f, 0});
    // Creating a fixture does not pair it with its neighbours; Box2D looks for new pairs during a
    // step. The arguments are the time step in seconds, then the velocity and position iterations.
    // The solver also starts to push the overlapping boxes apart here, so they no longer sit
    // exactly at 10 and 10.5. This is why the joint rows look for them with Near(9.9) and
    // Near(10.6), and why positions of these two are not printed as exact numbers.
    GetPhysicsSystem().GetWorld().Step(1.0f / 60.0f, 8, 3);
    // Two steps are 2/60 of a second, about 0.033 s, far below the half second of rest after which
    // Box2D puts a body to sleep. The row on body flags expects A to be awake at its start, so a
    // long run of steps here would break it.
    GetPhysicsSystem().GetWorld().Step(1.0f / 60.0f, 8, 3);
  }
  // The loops take the head of the list until it is null, so they also remove what a script left
  // behind when it stopped halfway, such as a body it had created but not yet destroyed. They end
  // because destroying the head makes its successor the new head. This has to run outside a step:
  // a locked Box2D world refuses to destroy anything, and the head would never change. Joints go
  // first because DestroyBody also destroys the joints attached to the body.
  ~TPhysicsMembers() override {
    b2World& world = GetPhysicsSystem().GetWorld();
    // The world keeps a bare pointer to its filter and does not own it. The callback row installs
    // a filter that is a script object and takes it out again itself; this line covers a run that
    // stops between those two calls, so that the world does not keep pointing at that object.
    world.SetContactFilter(nullptr);
    // Called while the joints and bodies still exist; after the loops below there are none left in
    // the world.
    GetPhysicsSystem().RunDeferred();
    while (b2Joint* joint = world.GetJointList()) world.DestroyJoint(joint);
    while (b2Body* body = world.GetBodyList()) world.DestroyBody(body);
  }
  // Adds one box of 1 x 1 metres centred on the position, unrotated. The definitions and the shape
  // can be locals, because Box2D copies what it needs from them during the create calls. The body
  // belongs to the world, so no handle is kept and the destructor finds it through the world's
  // body list.
  static void Box(b2Vec2 position) {
    b2BodyDef def;
    // A b2BodyDef is static by default. Static bodies have no contacts with each other, are never
    // awake and ignore impulses, so the contact row and most of the body rows need dynamic ones.
    def.type = b2_dynamicBody;
    def.position = position;
    // The world itself does have gravity: the gravity row reads (0,9.81) before it sets anything.
    // At the default scale of 1, the first step would give a box a speed of 9.81 / 60 = 0.1635 and
    // move it by about 0.0027 metres, and A would no longer print as (0,0). The row on velocities
    // puts the scale back to 0 after its own test for the same reason.
    def.gravityScale = 0.0f;
    // Box2D inserts a new body at the head of its list, so BodyList starts with the box made last.
    // Scripts that need a certain box therefore search by position with Near instead of counting
    // along the list.
    b2Body* body = GetPhysicsSystem().GetWorld().CreateBody(&def);
    b2PolygonShape shape;
    // SetAsBox takes half the width and half the height, so 0.5 gives a side of one metre. The box
    // that GetAABB returns is larger than the shape, because Box2D keeps a margin around it in its
    // tree; the fixture row therefore checks that the extent is above 0.5 and not equal to it.
    shape.SetAsBox(0.5f, 0.5f);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    // The default density is 0. With 1, the mass is 1 x 1 x 1 = 1 and the inertia is (1 + 1) / 12
    // = 0.166667, the two values the body row prints. They also give the impulse row its numbers:
    // impulses of (2,0) and (0,1) through the centre give the velocity (2,1), and an angular
    // impulse of 1 gives 1 / 0.166667 = 6. Friction and restitution keep their defaults, 0.2 and
    // 0, which the fixture and contact rows expect.
    fixture.density = 1.0f;
    // Clones the shape and recomputes the body's mass from the density. A later change of Density
    // does not do the second part: the impulse row has to call ResetMassData before the mass reads
    // 2.
    body->CreateFixture(&fixture);
  }
};

// The body nearest to x on the x axis, of the three.
const char* const kNear =
    "static b2Body Near(float x) { b2Body b = b2World.Instance.BodyList; b2Body best = b;\n"
    "  for (int i = 0; i < b2World.Instance.BodyCount; i++) {\n"
    "    if Math.Abs(b.Position.x - x) < Math.Abs(best.Position.x - x) { best = b; } b = b.Next; }\n"
    "  return best; }\n"
    "static int Milli(float f) { return new int(Math.Round(f * 1000.0)); }\n";

// Puts Near and Milli in front of a row's script. Near compares with a strict less-than, so of two
// bodies equally far away the one earlier in the list wins. Milli turns a float into whole
// thousandths, so that a rounding error in the last digits does not reach the expected text: a
// friction close to 0.2 prints as 200. A row that calls neither can stand in the table without
// this wrapper, as the one on boxes does.
TMemberRow Physics(TMemberRow row) { return WithHelpers(std::move(row), kNear); }

// A row holds the members it covers, the script and the expected output. A name ending in = is the
// setter, and #0 or #1 tells overloads apart. Where a script is meant to fail, the last expected
// line starts with fail: and the P("no") after the failing call must not print. No script steps
// the world, so the contact stays and applied forces do not change a velocity: after ApplyForce it
// still reads (2,1). In the callback row the count goes 1, then 1 + 3 = 4, then 5 after the direct
// call.
const std::vector<TMemberRow> kPhysicsRows = {
    // [SECTION] The world
    Physics({{"b2World.Instance", "b2World.BodyList", "b2World.BodyCount", "b2World.ProxyCount",
              "b2World.JointCount", "b2World.ContactCount", "b2World.JointList", "b2World.ContactList",
              "b2World.Locked", "b2World.TreeHeight", "b2World.TreeBalance", "b2World.TreeQuality", "b2Body.Next",
              "b2Body.World"},
             "b2World w = b2World.Instance; P(w.BodyCount.ToString() + \" \" + w.ProxyCount.ToString() + \" \" +\n"
             "w.JointCount.ToString() + \" \" + w.ContactCount.ToString()); P((w.JointList == null).ToString());\n"
             "P((w.ContactList != null).ToString() + \" \" + (w.BodyList != null).ToString()); P(w.Locked.ToString());\n"
             "P((w.TreeHeight >= 2).ToString() + \" \" + (w.TreeBalance >= 0).ToString() + \" \" +\n"
             "(w.TreeQuality >= 1.0).ToString()); b2Body third = w.BodyList.Next.Next; P((third.Next == null).ToString());\n"
             "P((third.World == w).ToString());",
             "3 3 0 1\ntrue\ntrue true\nfalse\ntrue true true\ntrue\ntrue"}),
    Physics({{"b2World.AllowSleeping", "b2World.AllowSleeping=", "b2World.WarmStarting", "b2World.WarmStarting=",
              "b2World.ContinuousPhysics", "b2World.ContinuousPhysics=", "b2World.SubStepping",
              "b2World.SubStepping=", "b2World.AutoClearForces", "b2World.AutoClearForces="},
             "b2World w = b2World.Instance; bool s = w.AllowSleeping; bool ws = w.WarmStarting;\n"
             "bool cp = w.ContinuousPhysics; bool ss = w.SubStepping; bool ac = w.AutoClearForces;\n"
             "w.AllowSleeping = false; w.WarmStarting = true; w.ContinuousPhysics = false; w.SubStepping = true;\n"
             "w.AutoClearForces = false; P(w.AllowSleeping.ToString() + w.WarmStarting.ToString() +\n"
             "w.ContinuousPhysics.ToString() + w.SubStepping.ToString() + w.AutoClearForces.ToString());\n"
             "w.AllowSleeping = true; w.WarmStarting = false; w.ContinuousPhysics = true; w.SubStepping = false;\n"
             "w.AutoClearForces = true; P(w.AllowSleeping.ToString() + w.WarmStarting.ToString() +\n"
             "w.ContinuousPhysics.ToString() + w.SubStepping.ToString() + w.AutoClearForces.ToString());\n"
             "w.AllowSleeping = s; w.WarmStarting = ws; w.ContinuousPhysics = cp; w.SubStepping = ss; w.AutoClearForces = ac;",
             "falsetruefalsetruefalse\ntruefalsetruefalsetrue"}),
    Physics({{"b2World.Gravity", "b2World.Gravity="},
                      "b2World w = b2World.Instance; P(w.Gravity.ToString()); w.Gravity = new vec2(1.0, -2.0);\n"
                      "P(w.Gravity.ToString()); w.Gravity = new vec2(0.0, 9.81); P(w.Gravity.ToString());",
                      "(0,9.81)\n(1,-2)\n(0,9.81)"}),
    Physics({{"b2World.ClearForces", "b2World.DrawDebugData", "b2World.ShiftOrigin"},
             "b2World w = b2World.Instance; w.ClearForces(); w.DrawDebugData(); w.ShiftOrigin(new vec2(1.0, 0.0));\n"
             "P(Near(-1.0).Position.ToString()); w.ShiftOrigin(new vec2(-1.0, 0.0)); P(Near(0.0).Position.ToString());",
             "(-1,0)\n(0,0)"}),
    Physics({{"b2World.CreateBody", "b2World.DestroyBody", "b2BodyDef.Init", "b2Body.DestroyFixture",
              "b2Body.CreateFixture", "b2FixtureDef.Init"},
             "b2World w = b2World.Instance; b2Body a = Near(0.0); b2Body e = w.CreateBody(new b2BodyDef());\n"
             "P(w.BodyCount.ToString()); P(e.Type.ToString() + \" \" + e.Position.ToString() + \" \" + e.Awake.ToString() +\n"
             "\" \" + e.SleepingAllowed.ToString() + \" \" + e.GravityScale.ToString() + \" \" + (e.FixtureList == null).ToString());\n"
             "e.DestroyFixture(a.FixtureList); P((a.FixtureList != null).ToString());\n"
             "w.DestroyBody(e); P(w.BodyCount.ToString()); a.CreateFixture(new b2FixtureDef()); P(\"no\");",
             // A static body is never awake in Box2D, whatever its definition says.
             "4\n0 (0,0) false true 1 true\ntrue\n3\nfail: b2FixtureDef has no shape"}),

    // [SECTION] Bodies
    Physics({{"b2Body.Position", "b2Body.Angle", "b2Body.Transform", "b2Transform.Init", "b2Body.WorldCenter",
              "b2Body.LocalCenter", "b2Body.Mass", "b2Body.Inertia", "b2Body.Type", "b2Body.FixtureList",
              "b2Body.JointList", "b2Body.ContactList", "b2Body.EntityID", "b2Body.Object"},
             "b2Body a = Near(0.0); P(a.Position.ToString() + \" \" + a.Angle.ToString());\n"
             "b2Transform t = a.Transform; P(t.pos.ToString() + \" \" + t.rotation.ToString()); b2Transform u = new b2Transform();\n"
             "u.pos = new vec2(1.0, 2.0); P(u.pos.ToString()); P(a.WorldCenter.ToString() + \" \" + a.LocalCenter.ToString());\n"
             "P(a.Mass.ToString() + \" \" + a.Inertia.ToString() + \" \" + a.Type.ToString());\n"
             "P((a.FixtureList != null).ToString() + \" \" + (a.JointList == null).ToString() + \" \" +\n"
             "(a.ContactList == null).ToString() + \" \" + (Near(10.0).ContactList != null).ToString());\n"
             "P(a.EntityID.ToString() + \" \" + (a.Object == null).ToString());",
             // The engine's world keeps the entity of a body; a body of none has -1.
             "(0,0) 0\n(0,0) 0\n(1,2)\n(0,0) (0,0)\n1 0.166667 2\ntrue true true true\n-1 true"}),
    Physics({{"b2Body.LinearVelocity", "b2Body.LinearVelocity=", "b2Body.AngularVelocity", "b2Body.AngularVelocity=",
              "b2Body.LinearDamping", "b2Body.LinearDamping=", "b2Body.AngularDamping", "b2Body.AngularDamping=",
              "b2Body.GravityScale", "b2Body.GravityScale=", "b2Body.Type="},
             "b2Body a = Near(0.0); a.LinearVelocity = new vec2(1.0, 2.0); a.AngularVelocity = 0.5;\n"
             "a.LinearDamping = 0.25; a.AngularDamping = 0.75; a.GravityScale = 2.0;\n"
             "P(a.LinearVelocity.ToString() + \" \" + a.AngularVelocity.ToString() + \" \" + a.LinearDamping.ToString() +\n"
             "\" \" + a.AngularDamping.ToString() + \" \" + a.GravityScale.ToString()); a.Type = b2BodyType.KinematicBody;\n"
             "P(a.Type.ToString()); a.Type = b2BodyType.DynamicBody; a.LinearVelocity = new vec2(); a.AngularVelocity = 0.0;\n"
             "a.LinearDamping = 0.0; a.AngularDamping = 0.0; a.GravityScale = 0.0; P(a.LinearVelocity.ToString());",
             "(1,2) 0.5 0.25 0.75 2\n1\n(0,0)"}),
    Physics({{"b2Body.Bullet", "b2Body.Bullet=", "b2Body.SleepingAllowed", "b2Body.SleepingAllowed=", "b2Body.Awake",
              "b2Body.Awake=", "b2Body.Active", "b2Body.Active=", "b2Body.FixedRotation", "b2Body.FixedRotation="},
             "b2Body a = Near(0.0); b2World w = b2World.Instance;\n"
             "P(a.Bullet.ToString() + a.SleepingAllowed.ToString() + a.Awake.ToString() + a.Active.ToString() +\n"
             "a.FixedRotation.ToString()); a.Bullet = true; a.SleepingAllowed = false; a.FixedRotation = true;\n"
             "a.Active = false; P(a.Bullet.ToString() + a.SleepingAllowed.ToString() + a.Active.ToString() +\n"
             "a.FixedRotation.ToString() + \" \" + w.ProxyCount.ToString()); a.Active = true; a.SleepingAllowed = true;\n"
             "a.Awake = false; P(a.Awake.ToString()); a.Awake = true; a.Bullet = false; a.FixedRotation = false;\n"
             "P(w.ProxyCount.ToString() + \" \" + a.Awake.ToString());",
             "falsetruetruetruefalse\ntruefalsefalsetrue 2\nfalse\n3 true"}),
    Physics({{"b2Body.SetTransform", "b2Body.GetWorldPoint", "b2Body.GetWorldVector", "b2Body.GetLocalPoint",
              "b2Body.GetLocalVector", "b2Body.GetLinearVelocityFromWorldPoint",
              "b2Body.GetLinearVelocityFromLocalPoint"},
             "b2Body a = Near(0.0); a.SetTransform(new vec2(2.0, 3.0), 0.0); P(a.Position.ToString());\n"
             "P(a.GetWorldPoint(new vec2(1.0, 0.0)).ToString() + \" \" + a.GetWorldVector(new vec2(1.0, 0.0)).ToString());\n"
             "P(a.GetLocalPoint(new vec2(3.0, 3.0)).ToString() + \" \" + a.GetLocalVector(new vec2(0.0, 1.0)).ToString());\n"
             "a.LinearVelocity = new vec2(1.0, 0.0); P(a.GetLinearVelocityFromWorldPoint(new vec2(3.0, 3.0)).ToString() +\n"
             "\" \" + a.GetLinearVelocityFromLocalPoint(new vec2(1.0, 0.0)).ToString()); a.LinearVelocity = new vec2();\n"
             "a.SetTransform(new vec2(), 0.0); P(a.Position.ToString());",
             "(2,3)\n(3,3) (1,0)\n(1,0) (0,1)\n(1,0) (1,0)\n(0,0)"}),
    Result({"b2Body.GetWorldPoint"}, "b2Body a = b2World.Instance.BodyList;", "vec2",
           "a.GetWorldPoint(new vec2()) - a.Position", "$.ToString()", "(0,0)"),
    Physics({{"b2Body.ApplyLinearImpulseToCenter", "b2Body.ApplyLinearImpulse", "b2Body.ApplyAngularImpulse",
              "b2Body.ApplyForce", "b2Body.ApplyForceToCenter", "b2Body.ApplyTorque", "b2Body.ResetMassData"},
             "b2Body a = Near(0.0); a.ApplyLinearImpulseToCenter(new vec2(2.0, 0.0), true);\n"
             "a.ApplyLinearImpulse(new vec2(0.0, 1.0), a.WorldCenter, true); a.ApplyAngularImpulse(1.0, true);\n"
             "P(a.LinearVelocity.ToString() + \" \" + a.AngularVelocity.ToString()); a.ApplyForce(new vec2(5.0, 0.0),\n"
             "a.WorldCenter, true); a.ApplyForceToCenter(new vec2(0.0, 5.0), true); a.ApplyTorque(3.0, true);\n"
             "P(a.LinearVelocity.ToString()); b2World.Instance.ClearForces(); a.LinearVelocity = new vec2();\n"
             "a.AngularVelocity = 0.0; a.Type = b2BodyType.StaticBody; a.ApplyLinearImpulseToCenter(new vec2(2.0, 0.0), true);\n"
             "P(a.LinearVelocity.ToString()); a.Type = b2BodyType.DynamicBody; a.FixtureList.Density = 2.0;\n"
             "a.ResetMassData(); P(a.Mass.ToString()); a.FixtureList.Density = 1.0; a.ResetMassData();\n"
             "P(a.Mass.ToString());",
             "(2,1) 6\n(2,1)\n(0,0)\n2\n1"}),

    // [SECTION] Fixtures
    Physics({{"b2Fixture.GetType", "b2Fixture.TestPoint", "b2Fixture.GetAABB", "b2Fixture.Refilter",
              "b2Fixture.Body", "b2Fixture.Next", "b2AABB.GetCenter", "b2AABB.GetExtents"},
             "b2Body a = Near(0.0); b2Fixture f = a.FixtureList; P(f.GetType().ToString());\n"
             "P(f.TestPoint(new vec2(0.25, -0.25)).ToString() + \" \" + f.TestPoint(new vec2(5.0, 5.0)).ToString());\n"
             "b2AABB box = f.GetAABB(0); P(box.GetCenter().ToString() + \" \" + (box.GetExtents().x > 0.5).ToString());\n"
             "f.Refilter(); P((f.Body == a).ToString() + \" \" + (f.Next == null).ToString()); f.GetAABB(1); P(\"no\");",
             "2\ntrue false\n(0,0) true\ntrue true\nfail: rangecheck fail"}),
    Physics({{"b2Fixture.IsSensor", "b2Fixture.IsSensor=", "b2Fixture.FilterData", "b2Fixture.FilterData=",
              "b2Filter.Init", "b2Fixture.Density", "b2Fixture.Density=", "b2Fixture.Friction", "b2Fixture.Friction=",
              "b2Fixture.Restitution", "b2Fixture.Restitution="},
             "b2Fixture f = Near(0.0).FixtureList; P(f.IsSensor.ToString() + \" \" + f.Density.ToString() + \" \" +\n"
             "f.Friction.ToString() + \" \" + f.Restitution.ToString()); f.IsSensor = true; f.Density = 3.0;\n"
             "f.Friction = 0.5; f.Restitution = 0.25; P(f.IsSensor.ToString() + \" \" + f.Density.ToString() + \" \" +\n"
             "f.Friction.ToString() + \" \" + f.Restitution.ToString()); b2Filter filter = f.FilterData;\n"
             "f.FilterData = new b2Filter(); f.IsSensor = false; f.Density = 1.0; f.Friction = 0.2; f.Restitution = 0.0;\n"
             "P(Near(0.0).Mass.ToString());",
             "false 1 0.2 0\ntrue 3 0.5 0.25\n1"}),

    // [SECTION] Contacts
    Physics({{"b2Contact.IsTouching", "b2Contact.Enabled", "b2Contact.Enabled=", "b2Contact.Next",
              "b2Contact.FixtureA", "b2Contact.FixtureB", "b2Contact.ChildIndexA", "b2Contact.ChildIndexB",
              "b2Contact.Friction", "b2Contact.Friction=", "b2Contact.Restitution", "b2Contact.Restitution=",
              "b2Contact.TangentSpeed", "b2Contact.TangentSpeed=", "b2Contact.ResetFriction",
              "b2Contact.ResetRestitution"},
             "b2Contact c = b2World.Instance.ContactList; P(c.IsTouching.ToString() + \" \" + c.Enabled.ToString());\n"
             "c.Enabled = false; P(c.Enabled.ToString()); c.Enabled = true; P((c.Next == null).ToString());\n"
             "P((c.FixtureA.Body.Position.x > 5.0).ToString() + \" \" + (c.FixtureB.Body.Position.x > 5.0).ToString() +\n"
             "\" \" + (c.FixtureA != c.FixtureB).ToString()); P(c.ChildIndexA.ToString() + \" \" + c.ChildIndexB.ToString());\n"
             "P(Milli(c.Friction).ToString() + \" \" + c.Restitution.ToString()); c.Friction = 0.9; c.Restitution = 0.5;\n"
             "c.TangentSpeed = 1.5; P(c.Friction.ToString() + \" \" + c.TangentSpeed.ToString()); c.ResetFriction();\n"
             "P(Milli(c.Friction).ToString()); c.ResetRestitution(); P(Milli(c.Friction).ToString() + \" \" +\n"
             "c.Restitution.ToString()); c.Restitution = 0.0; c.TangentSpeed = 0.0;",
             // ResetRestitution does what its name says (Box2D's: the larger of the two).
             "true true\nfalse\ntrue\ntrue true true\n0 0\n200 0\n0.9 1.5\n200\n200 0"}),

    // [SECTION] Joints
    Physics({{"b2JointDef.Init", "b2World.CreateJoint", "b2World.DestroyJoint", "b2Joint.Type", "b2Joint.BodyA",
              "b2Joint.BodyB", "b2Joint.AnchorA", "b2Joint.AnchorB", "b2Joint.Next", "b2Joint.IsActive",
              "b2Joint.GetCollideConnected", "b2Joint.GetReactionForce", "b2Joint.GetReactionTorque",
              "b2JointEdge.OtherBody", "b2JointEdge.Joint", "b2JointEdge.Prev", "b2JointEdge.Next"},
             "b2World w = b2World.Instance; b2Body c = Near(9.9); b2Body d = Near(10.6); b2JointDef def = new b2JointDef();\n"
             "P(def.type.ToString() + \" \" + (def.bodyA == null).ToString() + \" \" + def.collideConnected.ToString());\n"
             "def.type = b2JointType.Revolute; def.bodyA = c; def.bodyB = d; b2Joint j = w.CreateJoint(def);\n"
             "P(j.Type.ToString() + \" \" + (j.BodyA == c).ToString() + \" \" + (j.BodyB == d).ToString() + \" \" +\n"
             "(j.Next == null).ToString() + \" \" + j.IsActive().ToString() + \" \" + j.GetCollideConnected().ToString());\n"
             "P(Milli(vec2.Distance(j.AnchorA, c.Position)).ToString() + \" \" + Milli(vec2.Distance(j.AnchorB, d.Position)).ToString());\n"
             "P(j.GetReactionForce(60.0).ToString() + \" \" + j.GetReactionTorque(60.0).ToString());\n"
             "b2JointEdge e = c.JointList; P((e.OtherBody == d).ToString() + \" \" + (e.Joint == j).ToString() + \" \" +\n"
             "(e.Prev == null).ToString() + \" \" + (e.Next == null).ToString() + \" \" + (w.JointList == j).ToString());\n"
             "w.DestroyJoint(j); P(w.JointCount.ToString()); def.type = b2JointType.Unknown; w.CreateJoint(def); P(\"no\");",
             "0 true false\n1 true true true true false\n0 0\n(0,0) 0\ntrue true true true true\n0\n"
             "fail: b2JointDef has the type Unknown"}),
    Physics({{"b2MouseJointDef.Init", "b2MouseJoint.Target", "b2MouseJoint.Target="},
             "b2MouseJointDef m = new b2MouseJointDef(); P(m.type.ToString() + \" \" + m.maxForce.ToString() + \" \" +\n"
             "m.frequencyHz.ToString() + \" \" + m.dampingRatio.ToString() + \" \" + m.target.ToString());\n"
             "m.bodyA = Near(9.9); m.bodyB = Near(10.6); m.target = new vec2(10.0, 1.0); m.maxForce = 100.0;\n"
             "b2World w = b2World.Instance; b2MouseJoint j = w.CreateJoint(m); P(j.Target.ToString());\n"
             "j.Target = new vec2(11.0, 2.0); P(j.Target.ToString()); w.DestroyJoint(j); P(w.JointCount.ToString());",
             "5 0 5 0.7 (0,0)\n(10,1)\n(11,2)\n0"}),

    // [SECTION] Queries and callbacks
    WithClasses(
        Physics({{"b2World.QueryAABB", "b2QueryCallback.ReportFixture", "b2World.RayCast",
                  "b2RayCastCallback.ReportFixture", "b2World.SetContactFilter", "b2ContactFilter.ShouldCollide",
                  "b2AABB.Init#1"},
                 "b2World w = b2World.Instance; Q@ROW@ q = new Q@ROW@();\n"
                 "w.QueryAABB(q, new b2AABB(new vec2(-1.0, -1.0), new vec2(1.0, 1.0))); P(q.n.ToString());\n"
                 "w.QueryAABB(q, new b2AABB(new vec2(-1.0, -1.0), new vec2(20.0, 1.0))); P(q.n.ToString());\n"
                 "R@ROW@ r = new R@ROW@(); w.RayCast(r, new vec2(-5.0, 0.0), new vec2(5.0, 0.0)); P(r.n.ToString());\n"
                 "P(Milli(r.at.x).ToString() + \" \" + r.normal.ToString()); F@ROW@ f = new F@ROW@();\n"
                 "b2Fixture a = Near(0.0).FixtureList; P(f.ShouldCollide(a, a).ToString()); w.SetContactFilter(f);\n"
                 "w.SetContactFilter(null); P(q.ReportFixture(a).ToString() + \" \" + q.n.ToString());",
                 "1\n4\n1\n-500 (-1,0)\nfalse\ntrue 5"}),
        "class Q@ROW@ : b2QueryCallback { int n; bool ReportFixture(b2Fixture f) { n += 1; return true; } }\n"
        "class R@ROW@ : b2RayCastCallback { int n; vec2 at; vec2 normal;\n"
        "  float ReportFixture(b2Fixture f, vec2 p, vec2 nm, float fraction) { n += 1; at = p; normal = nm; return fraction; } }\n"
        "class F@ROW@ : b2ContactFilter { bool ShouldCollide(b2Fixture a, b2Fixture b) { return false; } }\n"),

    // [SECTION] Boxes
    {{"b2AABB.Init#0", "b2AABB.IsValid", "b2AABB.GetPerimeter", "b2AABB.Combine#0", "b2AABB.Combine#1",
      "b2AABB.Contains"},
     "b2AABB zero = new b2AABB(); P(zero.lowerBound.ToString() + \" \" +\n"
     "zero.upperBound.ToString() + \" \" + zero.IsValid().ToString());\n"
     "b2AABB box = new b2AABB(new vec2(-1.0, -1.0), new vec2(1.0, 1.0)); P(box.GetPerimeter().ToString());\n"
     "P(box.Contains(box).ToString()); b2AABB other = new b2AABB(new vec2(0.0, 0.0), new vec2(3.0, 2.0));\n"
     "P(box.Contains(other).ToString()); box.Combine(box); P(box.lowerBound.ToString() + box.upperBound.ToString());\n"
     "box.Combine(other); P(box.lowerBound.ToString() + box.upperBound.ToString()); b2AABB both = zero;\n"
     "both.Combine(other, new b2AABB(new vec2(-5.0, 0.0), new vec2(-4.0, 1.0)));\n"
     "P(both.lowerBound.ToString() + both.upperBound.ToString() + \" \" + both.Contains(other).ToString());\n"
     "b2AABB bad = new b2AABB(new vec2(1.0, 1.0), new vec2(0.0, 0.0)); P(bad.IsValid().ToString());",
     "(0,0) (0,0) true\n8\ntrue\nfalse\n(-1,-1)(1,1)\n(-1,-1)(3,2)\n(-5,0)(3,2) true\nfalse"},

    // [SECTION] The other value types
    // Native value types without helpers are copied and assigned by their
    // bits (the transform's cosine word has no field).
    Physics({{"userdata.Init"},
     "userdata u = new userdata(); userdata v = u; v = u; b2Transform t = Near(0.0).Transform; b2Transform c = t;\n"
     "b2Transform d = new b2Transform(); d = t; P(c.pos.ToString() + \" \" + d.pos.ToString() + \" \" + d.rotation.ToString());\n"
     "b2AABB a = new b2AABB(new vec2(1.0, 2.0), new vec2(3.0, 4.0)); b2AABB b = new b2AABB(); b = a;\n"
     "P(b.upperBound.ToString()); b2BodyDef bd = new b2BodyDef(); b2BodyDef copy = bd;\n"
     "b2Body e = b2World.Instance.CreateBody(copy); P(e.GravityScale.ToString()); b2World.Instance.DestroyBody(e);",
     "(0,0) (0,0) 0\n(3,4)\n1"}),
};

// Takes the table alone and is a plain TEST, so no boxes are made for it. A member counts through
// the names at the front of a row, not through its use in a script, so a new call in a script
// needs its name there too.
TEST(PhysicsMembers, EveryMemberHasARow) { ExpectEveryMemberHasARow(TFamily::Physics, kPhysicsRows); }
// The fixture is built once for this test, not once per row, so the scripts work on the same three
// boxes. A script that changes a box, the contact or a world setting has to put back what other
// rows read, as the one on damping and velocity does before it ends. One that fails on purpose
// does so as its last act, after its clean-up: the joint row destroys its joint before it asks for
// the type Unknown.
TEST_F(TPhysicsMembers, Physics) { RunRows(kPhysicsRows, TRowNeeds::Library, log, words); }

}  // namespace
}  // namespace member_walk
