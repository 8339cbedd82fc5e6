// The scroll bar's extent and clamping.
#include "ui/widgets/ScrollBar.h"

#include <algorithm>

ScrollBar::ScrollBar(int32_t orientation) : Component("scrollbar"), m_orientation(orientation) {
  if (orientation == kScrollBarHorizontal) {
    SetMinSize(kUnsetSize, kThickness);
    SetBestSize(kUnsetSize, kThickness);
  } else {
    SetMinSize(kThickness, kUnsetSize);
    SetBestSize(kThickness, kUnsetSize);
  }
}

void ScrollBar::ClampPosition() { m_position = std::max(std::min(m_position, m_total - m_page), 0); }
