// The progress bar's drawing and the slider.
#include "ui/widgets/RangeWidgets.h"

#include <algorithm>

ProgressBar::ProgressBar() : Component("progressbar") { SetMinSize(kUnsetSize, 20); }

float ProgressBar::Fraction() const {
  // A maximum of 0 (or less) would divide by zero: nothing is done yet.
  if (m_maximum <= 0) return 0.0f;
  return std::clamp(float(m_value) * (1.0f / float(m_maximum)), 0.0f, 1.0f);
}

void ProgressBar::Draw() {
  const TPointF origin = g_drawOrigin;
  DrawSkin(TRectF(origin.x, origin.y, m_width, m_height), TSkinState::Normal);
  DrawGlyph(TRectF(origin.x, origin.y, Fraction() * m_width, m_height), TSkinGlyph::Checked);
}

Slider::Slider(int32_t value, int32_t minimum, int32_t maximum)
    : Component("slider"), m_maximum(maximum), m_minimum(minimum), m_value(value) {}

bool Slider::HandleEvent(Event*) { return false; }

void Slider::Draw() {}
