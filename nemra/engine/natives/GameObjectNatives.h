// The natives of scripts' game-object classes: Action, Animation,
// ActiveAnimation, Character, Font, Object, Curve, ObjectBehaviour and
// Scene. An instance native receives the receiver's wrapper (a CorObj);
// struct results go into the buffer after the receiver (constructed there),
// then come the arguments (strings and values by address). Lookups that
// find nothing give the empty results the header names; wrappers come with
// one reference for the caller.
#pragma once

#include <cstdint>

#include "base/CompilerWarnings.h"
#include "nemra/runtime/bindings/ScriptTypes.h"

class b2Body;

CORV_IGNORE_C_LINKAGE_RETURN_BEGIN  // wrapper returns (base/CompilerWarnings.h)
extern "C" {
// [SECTION] Action
void ActionStart(ScriptArg<kTypeAction> self);
// As the script command stopAction does.
void ActionStop(ScriptArg<kTypeAction> self);
// The active copy of the running action; null when it does not run.
ScriptArg<kTypeActiveAction> ActionGetActiveAction(ScriptArg<kTypeAction> self);
bool ActionIsRunning(void* self);

// [SECTION] Animation and ActiveAnimation
void AnimationStart(ScriptArg<kTypeAnimation> self);
void AnimationStartReversed(ScriptArg<kTypeAnimation> self, bool reversed);
void AnimationStop(ScriptArg<kTypeAnimation> self);
// The running animation is the one whose active copy the receiver is (an
// ActiveAnimations row), else the first whose data the receiver is.
// (width, height) of the current picture; (0, 0) without one.
void* ActiveAnimationGetSize(ScriptArg<kTypeActiveAnimation> self, ScriptResult<kTypePoint> result);
// The first texture tile's source rectangle (x, y, w, h); zero without one.
void* ActiveAnimationGetInnerSize(ScriptArg<kTypeActiveAnimation> self, ScriptResult<kTypeRect> result);
// A copy of the current sprite; an empty sprite without one.
void* ActiveAnimationGetCurrentSprite(ScriptArg<kTypeActiveAnimation> self, ScriptResult<kTypeSprite> result);

// [SECTION] Character (the current character for an empty receiver)
// The wrapper of the active copy of its current animation (of the empty
// reference when there is none).
ScriptArg<kTypeActiveAnimation> CharacterGetCurrentAnimation(void* self);
// (x + w / 2, y) of its animation rectangle; (0, 0) without a character.
void* CharacterGetTextPosition(void* self, ScriptResult<kTypePoint> result);

// [SECTION] Font (the font manager's font of the receiver)
void* FontDimension(ScriptArg<kTypeFont> self, ScriptResult<kTypePoint> result, ScriptArg<kTypeString> text);
void FontDraw(ScriptArg<kTypeFont> self, ScriptArg<kTypeString> text, ScriptArg<kTypePoint> position, float alpha);
// The selected font's data object; null when none is selected.
ScriptArg<kTypeFont> FontGetCurrent();
int32_t FontGetLineHeight(void* self);

// [SECTION] Object, Curve, ObjectBehaviour, Scene
// The physics body of the object's entity; null when none.
ScriptArg<kTypeB2Body> ObjectGetBody(ScriptArg<kTypeObject> self);
void* CurveAt(ScriptArg<kTypeCurve> self, ScriptResult<kTypePoint> result, double t);
void* CurveDerivate(ScriptArg<kTypeCurve> self, ScriptResult<kTypeVec2> result, double t);
double CurveDirection(ScriptArg<kTypeCurve> self, double t);
// The body of the entity the behaviour's ID names; null when none.
ScriptArg<kTypeB2Body> ObjectBehaviourGetBody(void* self);
// Calls the callback (Func<ObjectBehaviour, void>) with every behaviour of
// the entities tagged as having behaviours (last tagged first), or of one
// entity; each call under a guard of its own.
void ObjectBehaviourGetBehaviours(ScriptArg<kTypeBehaviourCallback> callback);
void ObjectBehaviourGetBehavioursOf(int32_t entity, ScriptArg<kTypeBehaviourCallback> callback);
// A new free CorObjList of the current scene's active objects.
ScriptArg<kTypeCorObjList> SceneGetActiveObjects(void* self);
}
CORV_IGNORE_C_LINKAGE_RETURN_END
