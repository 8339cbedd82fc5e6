// A running animation as the entity systems read it: its place, its current
// frame picture, what else it may show and its data object. Playback comes
// with the running animations; until then an animation shows nothing.
#pragma once

#include "base/Geometry.h"
#include "data/TCorObjRef.h"

class TModel3D;
class TPictureIO;

class TGAnimation {
 public:
  // Places the animation; scale -1 keeps its size.
  void SetPosition(const TPoint& position, float scale);
  // The top-left of the current frame in game coordinates; (0, 0) without a
  // frame picture.
  TPoint GetFramePosition() const;
  // Null when the current frame's picture is not loaded.
  TPictureIO* GetFramePicture() const;
  // AnimationSize, a percentage.
  float GetSize() const;
  // The 3D model shown, null for none.
  TModel3D* GetModel() const;
  // The screen rectangle covered by the skeleton; empty without one.
  bool HasSkeleton() const;
  TRect GetSkeletonBounds() const;
  // The animation's data object (its Animations row); empty for none.
  TCorObjRef GetDataObject() const;
  // Marks an animation that a script or an action part started (it is kept
  // in savegames).
  void SetStartedByUser(bool startedByUser);
};
