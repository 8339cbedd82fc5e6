// The record lists of the engine's classes, declared for the class table
// (NativeClassTable.cpp) and defined beside their natives: the engine
// objects, Cor, Movie, System, Graphics, Network, the editor and player
// registrations and ObjectBehaviour (EngineRecords.cpp), the physics
// classes (PhysicsRecords.cpp).
#pragma once

#include "nemra/runtime/bindings/BindingLists.h"
#include "nemra/runtime/bindings/NativeTables.h"

// EngineRecords.cpp
NR_DECLARE_METHODS(Graphics); NR_DECLARE_PROPERTIES(Graphics);
NR_DECLARE_METHODS(Network);
NR_DECLARE_METHODS(Action); NR_DECLARE_PROPERTIES(Action);
NR_DECLARE_METHODS(Animation);
NR_DECLARE_METHODS(ActiveAnimation);
NR_DECLARE_PROPERTIES(Character);
NR_DECLARE_METHODS(Font); NR_DECLARE_PROPERTIES(Font);
NR_DECLARE_METHODS(Object); NR_DECLARE_PROPERTIES(Object);
NR_DECLARE_PROPERTIES(Scene);
NR_DECLARE_METHODS(Curve);
NR_DECLARE_METHODS(Dialog); NR_DECLARE_PROPERTIES(Dialog);
NR_DECLARE_METHODS(Cor);
NR_DECLARE_METHODS(Movie); NR_DECLARE_PROPERTIES(Movie);
NR_DECLARE_METHODS(System); NR_DECLARE_PROPERTIES(System);
NR_DECLARE_METHODS(Editor);
NR_DECLARE_METHODS(Player);
// ObjectBehaviour: its hooks (the runtime's), then the engine's members.
extern const NativeBinding* const kObjectBehaviourMethods;
NR_DECLARE_PROPERTIES(ObjectBehaviour);
// PhysicsRecords.cpp
NR_DECLARE_METHODS(B2Transform); NR_DECLARE_FIELDS(B2Transform);
NR_DECLARE_METHODS(B2FixtureDef);
NR_DECLARE_METHODS(B2Body); NR_DECLARE_PROPERTIES(B2Body);
NR_DECLARE_PROPERTIES(B2JointEdge);
NR_DECLARE_METHODS(B2BodyDef);
NR_DECLARE_METHODS(B2Filter);
NR_DECLARE_METHODS(Userdata);
NR_DECLARE_METHODS(B2AABB); NR_DECLARE_FIELDS(B2AABB);
NR_DECLARE_METHODS(B2Joint); NR_DECLARE_PROPERTIES(B2Joint);
NR_DECLARE_METHODS(B2JointDef); NR_DECLARE_FIELDS(B2JointDef);
NR_DECLARE_METHODS(B2MouseJointDef); NR_DECLARE_FIELDS(B2MouseJointDef);
NR_DECLARE_PROPERTIES(B2MouseJoint);
NR_DECLARE_METHODS(B2World); NR_DECLARE_PROPERTIES(B2World);
NR_DECLARE_METHODS(B2Fixture); NR_DECLARE_PROPERTIES(B2Fixture);
NR_DECLARE_METHODS(B2Contact); NR_DECLARE_PROPERTIES(B2Contact);
NR_DECLARE_METHODS(B2ContactFilter);
NR_DECLARE_METHODS(B2QueryCallback);
NR_DECLARE_METHODS(B2RayCastCallback);
