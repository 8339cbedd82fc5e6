// A skeleton animation system: one loaded skeleton with its animation
// tracks, addressed by handles. The Spine implementation comes with the
// skeletal animation; until then no skeleton exists.
#pragma once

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
  // Shows the named attachment in the named slot of the skeleton (UTF-8
  // names); a system without slots does nothing.
  virtual void SetAttachment(const char* slot, const char* attachment) {
    (void)slot;
    (void)attachment;
  }
};
