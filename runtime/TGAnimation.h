// A running animation: the playback layer (TCAnimation) as the entity
// systems read it, its place, its current frame picture and what else it may
// show. Owners, the start hook, frame actions and sounds come with the
// running animations; until then an animation only plays.
#pragma once

#include "base/Geometry.h"
#include "runtime/TCAnimation.h"

class TModel3D;
class TPictureIO;
class TShader;
struct TMatrix3;

class TGAnimation : public TCAnimation {
 public:
  // An animation of no data row: it shows nothing.
  TGAnimation() : TCAnimation(TCorObjRef(), TCorObjRef()) {}
  TGAnimation(const TCorObjRef& activeCopy, const TCorObjRef& dataObject) : TCAnimation(activeCopy, dataObject) {}

  // The top-left of the current frame in game coordinates; (0, 0) without a
  // frame picture.
  TPoint GetFramePosition() const { return GetFrameTopLeft(); }
  // Null without a current frame.
  TPictureIO* GetFramePicture() const { return GetCurrentPicture(); }
  // The screen rectangle covered by the skeleton; empty without one.
  TRect GetSkeletonBounds() const;
  // Marks an animation that a script or an action part started (it is kept
  // in savegames): AnimationStartedByUser of the active copy.
  void SetStartedByUser(bool startedByUser);
  // Draws the current frame (picture, model or skeleton) at the animation's
  // position through the transform; tint 0x00BBGGRR, direction -1 for the
  // model's own, shader null for none. Drawing comes with the running
  // animations; until then nothing is drawn.
  void Draw(const TMatrix3& transform, float alpha, int tint, int direction, TShader* shader);
};
