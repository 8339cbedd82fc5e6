// The scroll bar: thumb geometry, paging and dragging, drawing.
#include "ui/widgets/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "ui/core/EventKinds.h"
#include "ui/skin/Skin.h"

ScrollBar::ScrollBar(int32_t orientation) : Component("scrollbar"), m_orientation(orientation) {
  if (orientation == kScrollBarHorizontal) {
    SetMinSize(kUnsetSize, kThickness);
    SetBestSize(kUnsetSize, kThickness);
  } else {
    SetMinSize(kThickness, kUnsetSize);
    SetBestSize(kThickness, kUnsetSize);
  }
}

void ScrollBar::ClampPosition() { m_position = Clamped(m_position); }

int32_t ScrollBar::Clamped(int64_t value) const {
  return int32_t(std::max<int64_t>(std::min<int64_t>(value, int64_t(m_total) - m_page), 0));
}

float ScrollBar::TrackLength() const { return m_orientation == kScrollBarHorizontal ? m_width : m_height; }

// A total of 0 or less would divide by zero: it counts as 1.
float ScrollBar::Extent() const { return float(std::max<int32_t>(m_total, 1)); }

ScrollBar::TThumb ScrollBar::Thumb() const {
  const float track = TrackLength();
  const float minimum = m_orientation == kScrollBarHorizontal ? kMinHorizontalThumb : kMinVerticalThumb;
  // No longer than the track (a page larger than the total would run the
  // thumb over whatever follows the bar), but never below the minimum.
  const float length = std::max(minimum, std::min(std::trunc(float(m_page) / Extent() * track), track));
  // Limited to the track's end first, then to its start: a track shorter
  // than the thumb keeps it at 0.
  const float offset = std::max(0.0f, std::min(float(m_position) / Extent() * track, track - length));
  return TThumb{offset, length};
}

int32_t ScrollBar::Along(const Event& event) const { return m_orientation == kScrollBarHorizontal ? event.x : event.y; }

bool ScrollBar::HandleEvent(Event* event) {
  switch (event->kind) {
    case kEventWheelAway:
    case kEventWheelToward:
      // Left to the pane, which scrolls by it.
      return false;
    case kEventLeftDown: {
      const TThumb thumb = Thumb();
      const float p = float(Along(*event));
      if (p >= thumb.offset && p <= thumb.offset + thumb.length) {
        CaptureMouse();
        m_dragging = true;
        m_grabOffset = int32_t(p - thumb.offset);
        break;
      }
      const int64_t step = p < thumb.offset ? -int64_t(m_page) : int64_t(m_page);
      m_position = Clamped(int64_t(m_position) + step);
      NotifyChanged();
      break;
    }
    case kEventLeftUp:
      ReleaseMouse();
      m_dragging = false;
      break;
    case kEventMouseMove: {
      if (!m_dragging) break;
      Invalidate();
      const float track = TrackLength();
      // A bar without length has nowhere to drag to.
      const float share = track > 0 ? float(Along(*event) - m_grabOffset) / track : 0.0f;
      const float wanted = std::max(0.0f, share * Extent());
      m_position = Clamped(int64_t(std::min(wanted, float(INT32_MAX))));
      NotifyChanged();
      break;
    }
    case kEventMouseEnter:
      m_hovered = true;
      Invalidate();
      break;
    case kEventMouseLeave:
      m_hovered = false;
      Invalidate();
      break;
    default:
      break;
  }
  return true;
}

void ScrollBar::Draw() {
  const TPointF origin = g_drawOrigin;
  DrawSkin(TRectF(origin.x, origin.y, m_width, m_height), TSkinState::Normal);
  const TThumb thumb = Thumb();
  const float thickness = kThickness * GetUiScale();
  const TRectF rect = m_orientation == kScrollBarHorizontal
                          ? TRectF(origin.x + thumb.offset, origin.y, thumb.length, thickness)
                          : TRectF(origin.x, origin.y + thumb.offset, thickness, thumb.length);
  DrawGlyph(rect, m_hovered ? TSkinGlyph::Second : TSkinGlyph::Checked);
}
