// The natives of scripts' game-object classes: Action, Animation,
// ActiveAnimation, Character, Font, Object, Curve, ObjectBehaviour and
// Scene. An instance native receives the receiver's wrapper (a CorObj);
// struct results go into the buffer after the receiver (constructed there),
// then come the arguments (strings and values by address). Lookups that
// find nothing give the empty results the header names; wrappers come with
// one reference for the caller.
#pragma once

#include <cstdint>

struct b2Body;

extern "C" {
// [SECTION] Action
void ActionStart(void* self);
// As the script command stopAction does.
void ActionStop(void* self);
// The active copy of the running action; null when it does not run.
void* ActionGetActiveAction(void* self);
uint8_t ActionIsRunning(void* self);

// [SECTION] Animation and ActiveAnimation
void AnimationStart(void* self);
void AnimationStartReversed(void* self, uint8_t reversed);
void AnimationStop(void* self);
// The running animation is the one whose active copy the receiver is (an
// ActiveAnimations row), else the first whose data the receiver is.
// (width, height) of the current picture; (0, 0) without one.
void* ActiveAnimationGetSize(void* self, void* result);
// The first texture tile's source rectangle (x, y, w, h); zero without one.
void* ActiveAnimationGetInnerSize(void* self, void* result);
// A copy of the current sprite; an empty sprite without one.
void* ActiveAnimationGetCurrentSprite(void* self, void* result);

// [SECTION] Character (the current character for an empty receiver)
// The wrapper of the active copy of its current animation (of the empty
// reference when there is none).
void* CharacterGetCurrentAnimation(void* self);
// (x + w / 2, y) of its animation rectangle; (0, 0) without a character.
void* CharacterGetTextPosition(void* self, void* result);

// [SECTION] Font (the font manager's font of the receiver)
void* FontDimension(void* self, void* result, const void* text);
void FontDraw(void* self, const void* text, const void* position, float alpha);
// The selected font's data object; null when none is selected.
void* FontGetCurrent();
int32_t FontGetLineHeight(void* self);

// [SECTION] Object, Curve, ObjectBehaviour, Scene
// The physics body of the object's entity; null when none.
b2Body* ObjectGetBody(void* self);
void* CurveAt(void* self, void* result, double t);
void* CurveDerivate(void* self, void* result, double t);
double CurveDirection(void* self, double t);
// The body of the entity the behaviour's ID names; null when none.
b2Body* ObjectBehaviourGetBody(void* self);
// Calls the callback (Func<ObjectBehaviour, void>) with every behaviour of
// the entities tagged as having behaviours (last tagged first), or of one
// entity; each call under a guard of its own.
void ObjectBehaviourGetBehaviours(void* callback);
void ObjectBehaviourGetBehavioursOf(int32_t entity, void* callback);
// A new free CorObjList of the current scene's active objects.
void* SceneGetActiveObjects(void* self);
}
