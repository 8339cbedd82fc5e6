// ScrollBar ("scrollbar"): the bar beside a scroll pane's content. It holds
// the content's extent (total), the visible part of it (page) and where the
// visible part starts (position), and draws a thumb of at least 50 (vertical)
// or 100 (horizontal) pixels whose length and place show page and position.
// A press before or after the thumb moves a page, a press on it drags it;
// the changed handlers hear of every change the user makes. Its thickness is
// 10 pixels times the UI scale. The scroll pane sets total, page and
// position and listens to the changed handlers. Every event but the wheel
// (which the pane scrolls by) is taken.
#pragma once

#include <cstdint>

#include "base/CallbackList.h"
#include "ui/core/Component.h"
#include "ui/skin/CssSkinnedObject.h"

inline constexpr int32_t kScrollBarVertical = 0;
inline constexpr int32_t kScrollBarHorizontal = 1;

class ScrollBar : public CssSkinnedObject, public Component {
 public:
  static constexpr float kThickness = 10.0f;  // pixels, times the UI scale
  static constexpr float kMinVerticalThumb = 50.0f;
  static constexpr float kMinHorizontalThumb = 100.0f;

  // A vertical bar has its thickness as best and minimum width, a
  // horizontal one as best and minimum height; the other side is unset.
  explicit ScrollBar(int32_t orientation);

  bool HandleEvent(Event* event) override;
  // The skin over the bar, then the thumb (the second glyph while hovered).
  void Draw() override;

  int32_t GetOrientation() const { return m_orientation; }
  int32_t GetTotal() const { return m_total; }
  void SetTotal(int32_t total) { m_total = total; }
  int32_t GetPage() const { return m_page; }
  void SetPage(int32_t page) { m_page = page; }
  int32_t GetScrollPosition() const { return m_position; }
  void SetScrollPosition(int32_t position) { m_position = position; }
  // position = min(position, total - page), then at least 0.
  void ClampPosition();
  bool IsDragging() const { return m_dragging; }

  // The thumb along the track: its offset from the track's start and its
  // length (one geometry for drawing and hit tests).
  struct TThumb {
    float offset;
    float length;
  };
  TThumb Thumb() const;

  // Called, in order, after the user changed the position.
  void AddChangedHandler(std::function<void()> handler) { m_changedHandlers.push_back(std::move(handler)); }
  void NotifyChanged() const { InvokeCallbacks(m_changedHandlers); }

 protected:
  // The track's length: the height of a vertical bar, the width of a
  // horizontal one.
  float TrackLength() const;
  // total as the geometry divides by it: at least 1.
  float Extent() const;
  // The mouse's place along the track.
  int32_t Along(const Event& event) const;
  // min(value, total - page), then at least 0.
  int32_t Clamped(int64_t value) const;

  TCallbackList m_changedHandlers;
  int32_t m_total = 1;
  int32_t m_position = 0;
  int32_t m_page = 1;
  int32_t m_orientation;
  int32_t m_grabOffset = 0;  // the mouse's distance from the thumb's start while dragging
  bool m_hovered = false;
  bool m_dragging = false;
};
