// A 3D model instance shown by a running animation: one animation of a model
// file that the model cache has loaded, with its length and current frame,
// forwarding the turn, the draw and the measurements to the model renderer
// (animation/model3d/), which renders it into its output picture. Instances
// are owned by their renderer and shared by every animation of the same
// file and animation index. The frame operations are virtual so that test
// doubles can stand in for a renderer's instance.
#pragma once

#include <cstdint>

#include "base/Geometry.h"
#include "base/WString.h"

class TFramebuffer;
class TModel3DRenderer;
class TPictureIO;
class TSprite;

class TModel3D {
 public:
  // Without renderer: no animation, no picture (test doubles).
  TModel3D() = default;
  explicit TModel3D(TModel3DRenderer* renderer) : m_renderer(renderer) {}
  TModel3D(const TModel3D&) = delete;
  TModel3D& operator=(const TModel3D&) = delete;
  virtual ~TModel3D() = default;

  // The tight rectangle of the drawn model inside the frame rectangle; the
  // frame itself without renderer.
  virtual TRect GetScreenPosition(const TRect& frame) const;
  // True only for a model file that was never imported; the point and the
  // rectangle do not matter.
  bool HitTest(const TPoint&, const TRect&) const;

  // speed when above 0, else the model's ticks a second, else 15.
  double GetEffectiveSpeed(double speed) const;
  // duration / effective speed x 1000 + 0.5, truncated.
  virtual int GetDurationMs(double speed) const;
  // The duration in whole ticks.
  virtual int GetFrameCount() const;
  int GetAnimationIndex() const { return m_animationIndex; }
  // The renderer plays this instance's animation.
  virtual bool IsCurrentAnimation() const;
  // Makes this instance's animation the renderer's.
  virtual void SelectAnimation();
  // The renderer's output picture (null without renderer).
  virtual TSprite* GetSprite() const;
  TPictureIO* GetPicture() const { return m_picture; }
  // The model origin in the model image.
  virtual TPoint GetReferencePoint() const;
  // Applies the owner outfit's settings and turns the model to the
  // direction (degrees); every draw calls it, -1 included.
  virtual void Update(int degrees);
  // Renders the frame at timeMs (0 without animation) at the speed into the
  // picture and gives its frame number; the number before it becomes the
  // previous one. Without renderer: nothing, the time is returned.
  virtual int RenderFrame(int timeMs, double speed);
  virtual int GetCurrentFrame() const { return m_currentFrame; }
  virtual int GetPreviousFrame() const { return m_previousFrame; }

  // --- holders ---
  void AddRef() { ++m_refCount; }
  // The count left.
  int Release() { return --m_refCount; }
  int GetRefCount() const { return m_refCount; }

  // --- what the renderer fills in ---
  TModel3DRenderer* GetRenderer() const { return m_renderer; }
  WString GetFileName() const { return m_fileName; }
  const WString& GetAnimationName() const { return m_animationName; }
  double GetDuration() const { return m_duration; }
  double GetTicksPerSecond() const { return m_ticksPerSecond; }
  TFramebuffer* GetTarget() const { return m_target; }
  void SetAnimationIndex(int index) { m_animationIndex = index; }
  void SetDuration(double ticks) { m_duration = ticks; }
  void SetTicksPerSecond(double ticks) { m_ticksPerSecond = ticks; }
  void SetAnimationName(const WString& name) { m_animationName = name; }
  void SetFileName(const WString& name) { m_fileName = name; }
  void SetPicture(TPictureIO* picture) { m_picture = picture; }
  void SetTarget(TFramebuffer* target) { m_target = target; }
  void SetRenderer(TModel3DRenderer* renderer) { m_renderer = renderer; }

 protected:
  int32_t m_currentFrame = 0;
  int32_t m_previousFrame = 0;

 private:
  TPictureIO* m_picture = nullptr;
  TFramebuffer* m_target = nullptr;
  int32_t m_animationIndex = 0;
  double m_duration = 0;
  int32_t m_refCount = 0;
  double m_ticksPerSecond = 15.0;
  WString m_animationName;
  WString m_fileName;
  TModel3DRenderer* m_renderer = nullptr;
};
