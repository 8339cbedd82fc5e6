// A 3D model instance shown by an animation: one animation of a model file
// that the model cache has loaded, drawn into a picture of its own. Loading,
// playing and projection come with the model renderer; until then no model
// is ever made (the cache does not exist), and a model covers nothing.
// The operations are virtual so that the renderer's instances (and test
// doubles) replace them.
#pragma once

#include "base/Geometry.h"

class TSprite;

class TModel3D {
 public:
  TModel3D() = default;
  TModel3D(const TModel3D&) = delete;
  TModel3D& operator=(const TModel3D&) = delete;
  virtual ~TModel3D() = default;

  // The model's screen rectangle, its reference point projected into the
  // frame rectangle.
  virtual TRect GetScreenPosition(const TRect& frame) const { return frame; }
  // Whether the model shown in the frame rectangle covers the point.
  bool HitTest(const TPoint&, const TRect&) const { return false; }

  // The speed the model plays at for a setting: the setting when above 0,
  // else the model's own rate, else 15 (frames a second).
  double GetEffectiveSpeed(double speed) const;
  // frame count / speed x 1000, rounded; a speed of 0 or below takes the
  // model's own rate (15 when that is 0).
  virtual int GetDurationMs(double speed) const;
  virtual int GetFrameCount() const;
  // The model's renderer shows this instance's animation.
  virtual bool IsCurrentAnimation() const;
  // Switches the model's renderer to this instance's animation.
  virtual void SelectAnimation();
  // The picture the model renders into.
  virtual TSprite* GetSprite() const;
  // The model's anchor point in frame space.
  virtual TPoint GetReferencePoint() const;
  // The direction (degrees) the model is turned to for its next frame.
  virtual void SetDirection(int degrees) { (void)degrees; }
  // Renders the frame at timeMs at the speed into the model's picture and
  // gives its frame number; the number before it becomes the previous one.
  virtual int RenderFrame(int timeMs, double speed);
  virtual int GetCurrentFrame() const { return m_currentFrame; }
  virtual int GetPreviousFrame() const { return m_previousFrame; }

 protected:
  int m_currentFrame = 0;
  int m_previousFrame = 0;
};
