// A skeleton animation system: one loaded skeleton with its animation
// tracks, addressed by handles. The Spine implementation comes with the
// skeletal animation; until then no skeleton exists. The track operations
// that drawing uses do nothing in this base and report a time of 0 and
// empty bounds.
#pragma once

#include "base/Geometry.h"

struct TMatrix3;

class BonesSystem {
 public:
  virtual ~BonesSystem() = default;
  // Seconds: the duration of the animation on the handle's track less
  // 0.002 s when that is above 0.001 s, else 0.001 (also for handle -1 or an
  // empty track).
  virtual float GetTrackEnd(int handle) = 0;
  // The handle of the named animation (UTF-8), -1 when the skeleton has none.
  virtual int SetAnimation(const char* name, bool loop) = 0;
  virtual int SetAnimationFromFile(const char* file, const char* name, bool loop) = 0;
  // Seconds; 0 for a handle out of range.
  virtual float GetAnimationDuration(int handle) = 0;
  // Marks the handle free (nothing for -1 or a handle out of range).
  virtual void ReleaseHandle(int handle) = 0;

  // The track's time in seconds as last set; 0 for a handle out of range.
  virtual float GetTrackTime(int handle) {
    (void)handle;
    return 0.0f;
  }
  virtual void SetTrackTime(int handle, float seconds) {
    (void)handle;
    (void)seconds;
  }
  virtual void SetTrackPosition(int handle, float x, float y) {
    (void)handle;
    (void)x;
    (void)y;
  }
  virtual void SetTrackScale(int handle, float x, float y) {
    (void)handle;
    (void)x;
    (void)y;
  }
  // Draws the track's pose through the transform with the colour (0 to 1).
  virtual void DrawTrack(int handle, const TMatrix3& transform, float red, float green, float blue, float alpha) {
    (void)handle;
    (void)transform;
    (void)red;
    (void)green;
    (void)blue;
    (void)alpha;
  }
  // The screen rectangle the skeleton's pose covers.
  virtual TRect GetBounds() { return TRect(); }
  // Shows the named attachment in the named slot of the skeleton (UTF-8
  // names); a system without slots does nothing.
  virtual void SetAttachment(const char* slot, const char* attachment) {
    (void)slot;
    (void)attachment;
  }
};
