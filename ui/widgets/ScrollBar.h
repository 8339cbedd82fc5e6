// ScrollBar: the bar beside a scroll pane's content. It holds the content's
// extent (total), the visible part of it (page) and where the visible part
// starts (position); its thickness is 10 pixels times the UI scale. The
// scroll pane sets these and listens to the changed handlers. Drawing the
// bar and its thumb and moving it with the mouse come with the widgets.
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

  // A vertical bar has its thickness as best and minimum width, a
  // horizontal one as best and minimum height; the other side is unset.
  explicit ScrollBar(int32_t orientation);

  int32_t GetOrientation() const { return m_orientation; }
  int32_t GetTotal() const { return m_total; }
  void SetTotal(int32_t total) { m_total = total; }
  int32_t GetPage() const { return m_page; }
  void SetPage(int32_t page) { m_page = page; }
  int32_t GetScrollPosition() const { return m_position; }
  void SetScrollPosition(int32_t position) { m_position = position; }
  // position = min(position, total - page), then at least 0.
  void ClampPosition();

  // Called, in order, after the user changed the position.
  void AddChangedHandler(std::function<void()> handler) { m_changedHandlers.push_back(std::move(handler)); }
  void NotifyChanged() const { InvokeCallbacks(m_changedHandlers); }

 protected:
  TCallbackList m_changedHandlers;
  int32_t m_total = 1;
  int32_t m_position = 0;
  int32_t m_page = 1;
  int32_t m_orientation;
  int32_t m_grabOffset = 0;  // the mouse's distance from the thumb's start while dragging
  bool m_hovered = false;
  bool m_dragging = false;
};
