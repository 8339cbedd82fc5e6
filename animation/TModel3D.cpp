// A 3D model instance before the model renderer exists: it plays at the
// default rate, has no frames and renders into no picture (its frame number
// follows the time all the same).

#include "animation/TModel3D.h"

#include <cmath>

namespace {
constexpr double kDefaultModelSpeed = 15.0;
}  // namespace

double TModel3D::GetEffectiveSpeed(double speed) const { return speed > 0 ? speed : kDefaultModelSpeed; }

int TModel3D::GetDurationMs(double speed) const {
  return static_cast<int>(std::lround(GetFrameCount() / GetEffectiveSpeed(speed) * 1000.0));
}

int TModel3D::GetFrameCount() const { return 0; }
bool TModel3D::IsCurrentAnimation() const { return true; }
void TModel3D::SelectAnimation() {}
TSprite* TModel3D::GetSprite() const { return nullptr; }
TPoint TModel3D::GetReferencePoint() const { return TPoint(); }

int TModel3D::RenderFrame(int timeMs, double speed) {
  m_previousFrame = m_currentFrame;
  const int count = GetFrameCount();
  const double frame = timeMs / 1000.0 * GetEffectiveSpeed(speed);
  m_currentFrame = count > 0 ? static_cast<int>(frame) % count : 0;
  return m_currentFrame;
}
