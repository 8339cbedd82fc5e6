// A 3D model instance: its length and frame rules, and the forwarding to
// its renderer.

#include "animation/TModel3D.h"

#include "animation/model3d/TModel3DRenderer.h"
#include "base/NumberCast.h"
#include "media/pictures/TPictureIO.h"

namespace {
// Ticks a second when the model file gives none.
constexpr double kDefaultTicksPerSecond = 15.0;
}  // namespace

double TModel3D::GetEffectiveSpeed(double speed) const {
  if (speed > 0) return speed;
  return m_ticksPerSecond != 0 ? m_ticksPerSecond : kDefaultTicksPerSecond;
}

// The duration and the rate come from the model file: lengths beyond the int
// range saturate, NaN gives 0.
int TModel3D::GetDurationMs(double speed) const {
  return SaturatingFloatToInt(m_duration / GetEffectiveSpeed(speed) * 1000.0 + 0.5);
}

int TModel3D::GetFrameCount() const { return SaturatingFloatToInt(m_duration); }

bool TModel3D::IsCurrentAnimation() const {
  return m_renderer != nullptr && m_animationIndex == m_renderer->GetCurrentAnimation();
}

void TModel3D::SelectAnimation() {
  if (m_renderer != nullptr) m_renderer->SelectAnimation(m_animationIndex);
}

TSprite* TModel3D::GetSprite() const { return m_picture; }

TPoint TModel3D::GetReferencePoint() const {
  return m_renderer != nullptr ? m_renderer->GetReferencePoint() : TPoint();
}

TRect TModel3D::GetScreenPosition(const TRect& frame) const {
  return m_renderer != nullptr ? m_renderer->GetScreenRect(frame) : frame;
}

bool TModel3D::HitTest(const TPoint&, const TRect&) const {
  return m_renderer != nullptr && !m_renderer->IsImported();
}

void TModel3D::Update(int degrees) {
  if (m_renderer != nullptr) m_renderer->Update(degrees);
}

int TModel3D::RenderFrame(int timeMs, double speed) {
  if (m_renderer == nullptr) return timeMs;
  int frame = m_currentFrame;
  m_renderer->Draw(m_animationIndex < 0 ? 0 : timeMs, speed, &frame);
  m_previousFrame = m_currentFrame;
  m_currentFrame = frame;
  return frame;
}
