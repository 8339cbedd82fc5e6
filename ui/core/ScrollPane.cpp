// The scroll pane: its content at the pane's place, the bars that appear
// while the content's minimum does not fit, wheel scrolling and the clip
// of the content.
#include "ui/core/ScrollPane.h"

#include <algorithm>

#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/ScrollBar.h"

// Shows one content container through the pane's rectangle and shifts it by the positions of two
// scroll bars. UpdateOffsets carries the bars' negated positions into the content. Bars come and
// go in LayOutContent, reached through the layout event that Layout, ScrollTo and Draw send to the
// pane itself. A bar is in m_children just while its shown flag is set, and that flag also settles
// who deletes it, so list and flag have to change together.
ScrollPane::ScrollPane() : Container("scrollpane") {}

ScrollPane::ScrollPane(Container* content) : Container("scrollpane") { AdoptContent(content); }

ScrollPane::~ScrollPane() {
  // A shown bar is also in m_children and would be freed twice if it were deleted here. Without
  // content both pointers are null and delete does nothing.
  if (!m_verticalShown) delete m_verticalBar;
  if (!m_horizontalShown) delete m_horizontalBar;
  m_verticalBar = nullptr;
  m_horizontalBar = nullptr;
}

// Overwrites both bar pointers, so SetContent has to free the old bars first. Null content leaves
// the pane without bars, which is why later code tests before it uses one.
void ScrollPane::AdoptContent(Container* content) {
  m_content = content;
  if (content == nullptr) return;
  content->SetScrollOwner(this);
  m_minWidth = content->GetMinWidth();
  m_minHeight = content->GetMinHeight();
  m_bestWidth = content->GetBestWidth();
  m_bestHeight = content->GetBestHeight();
  m_verticalBar = new ScrollBar(kScrollBarVertical);
  m_horizontalBar = new ScrollBar(kScrollBarHorizontal);
  m_verticalShown = false;
  m_horizontalShown = false;
  for (ScrollBar* bar : {m_verticalBar, m_horizontalBar}) {
    bar->AddChangedHandler([this] { UpdateOffsets(); });
    bar->SetParent(this);
  }
  content->SetParent(this);
  m_children.assign(1, content);
}

void ScrollPane::SetContent(Container* content) {
  // The old bars go, shown (children until now) or not.
  m_children.clear();
  ForgetChild(m_verticalBar);
  ForgetChild(m_horizontalBar);
  delete m_verticalBar;
  delete m_horizontalBar;
  // AdoptContent returns early for null content, so stale pointers or flags left here would be
  // used by the next event or by the destructor.
  m_verticalBar = m_horizontalBar = nullptr;
  m_verticalShown = m_horizontalShown = false;
  if (Container* old = m_content) {
    ForgetChild(old);
    old->SetParent(nullptr);
    old->SetScrollOwner(nullptr);
    old->SetScrollOffsets(0, 0);
  }
  AdoptContent(content);
}

void ScrollPane::UpdateOffsets() {
  if (m_content == nullptr) return;
  m_content->SetScrollOffsets(m_horizontalBar != nullptr ? -m_horizontalBar->GetScrollPosition() : 0,
                              m_verticalBar != nullptr ? -m_verticalBar->GetScrollPosition() : 0);
}

TPoint ScrollPane::GetScrollOffsets() const {
  return m_content != nullptr ? TPoint(m_content->GetScrollX(), m_content->GetScrollY()) : TPoint();
}

void ScrollPane::ScrollTo(int32_t x, int32_t y) {
  if (m_content == nullptr) return;
  if (x != -1) {
    // Page and total are refreshed from a new measurement before the clamp, so that the limit fits
    // the content as it is now and not as it was at the last layout.
    m_content->CalculateMinSize();
    m_horizontalBar->SetPage(int32_t(m_width));
    m_horizontalBar->SetTotal(int32_t(m_content->GetMinWidth()));
    m_horizontalBar->SetScrollPosition(x);
    m_horizontalBar->ClampPosition();
    UpdateOffsets();
    SendEvent(this, kEventLayout);
  }
  if (y != -1) {
    m_content->CalculateMinSize();
    m_verticalBar->SetPage(int32_t(m_height));
    m_verticalBar->SetTotal(int32_t(m_content->GetMinHeight()));
    m_verticalBar->SetScrollPosition(y);
    m_verticalBar->ClampPosition();
    UpdateOffsets();
    SendEvent(this, kEventLayout);
  }
}

void ScrollPane::Scroll(ScrollBar* bar, int32_t wheel) {
  // A positive wheel value scrolls back: with step 50, position 120 becomes 70 for a wheel of 1. A
  // wheel of 3 gives -30, which is left to ClampPosition.
  bar->SetScrollPosition(bar->GetScrollPosition() - m_wheelStep * wheel);
  bar->ClampPosition();
  UpdateOffsets();
}

bool ScrollPane::HandleEvent(Event* event) {
  const int32_t kind = event->kind;
  if (kind == kEventKeyDown || kind == kEventKeyRouted || kind == kEventKeyUp || kind == kEventCharacter) {
    if (m_content != nullptr) m_content->HandleEvent(event);
    return true;
  }
  if ((kind >= kEventLeftDown && kind <= kEventRightUp) || (kind >= kEventDoubleClick && kind <= kEventMouseLeave)) {
    // The content and the bars lie in the pane's parent's coordinates.
    const int32_t x = event->x;
    const int32_t y = event->y;
    // A pane at (100, 40) passes a click at (10, 5) on as (110, 45). The event belongs to the
    // caller, so its own coordinates are put back after the call.
    event->x = int(float(x) + m_x);
    event->y = int(float(y) + m_y);
    Container::HandleEvent(event);
    event->x = x;
    event->y = y;
    return true;
  }
  if (kind == kEventWheelAway || kind == kEventWheelToward) {
    if (Container::HandleEvent(event)) return true;  // something inside took the wheel
    // Alt without a shown horizontal bar falls to the vertical one; with neither shown the wheel
    // still counts as handled.
    if (event->alt && m_horizontalShown) {
      Scroll(m_horizontalBar, event->wheel);
    } else if (m_verticalShown) {
      Scroll(m_verticalBar, event->wheel);
    }
    return true;
  }
  if (kind == kEventLayout) {
    LayOutContent();
    return true;
  }
  return Container::HandleEvent(event);
}

void ScrollPane::PlaceBar(ScrollBar* bar, bool needed, bool& shown) {
  if (needed) {
    if (!shown) m_children.insert(m_children.begin(), bar);
    if (bar->GetOrientation() == kScrollBarVertical) {
      bar->SetBounds(TRectF(m_x + m_width - bar->GetMinWidth(), m_y, bar->GetMinWidth(), m_height));
      bar->SetPage(int32_t(m_height));
      bar->SetTotal(int32_t(m_content->GetMinHeight()));
    } else {
      bar->SetBounds(TRectF(m_x, m_y + m_height - bar->GetMinHeight(), m_width, bar->GetMinHeight()));
      bar->SetPage(int32_t(m_width));
      bar->SetTotal(int32_t(m_content->GetMinWidth()));
    }
    shown = true;
    // Content that shrank but still needs the bar keeps no offset past its end.
    bar->ClampPosition();
    UpdateOffsets();
  } else if (shown) {
    RemoveChild(bar);
    bar->SetScrollPosition(0);
    bar->ClampPosition();
    UpdateOffsets();
    shown = false;
  }
}

void ScrollPane::LayOutContent() {
  if (m_content == nullptr) return;
  m_content->SetBounds(GetBounds());
  SendEvent(m_content, kEventLayout);  // the content's subtree is told
  m_content->CalculateMinSize();
  if (const CssSkinnedObject* skinned = SkinOf(m_content)) SetMargins(skinned->GetMargins());
  const float minHeight = m_content->GetMinHeight();
  const float minWidth = m_content->GetMinWidth();
  // Both tests use the pane's full size, so the strip one bar takes does not call up the other. In
  // a pane 200 wide, content with minimum width 195 gets no horizontal bar even when a 16 wide
  // vertical bar leaves it 184. An unset minimum brings no bar.
  PlaceBar(m_verticalBar, IsSizeSet(minHeight) && minHeight > m_height, m_verticalShown);
  PlaceBar(m_horizontalBar, IsSizeSet(minWidth) && minWidth > m_width, m_horizontalShown);
  // The bars' pages stay the pane's full extents.
  TRectF bounds = m_content->GetBounds();
  if (m_verticalShown) bounds.width -= m_verticalBar->GetWidth();
  if (m_horizontalShown) bounds.height -= m_horizontalBar->GetHeight();
  m_content->SetBounds(bounds);
}

void ScrollPane::Layout() {
  // The event goes first because it settles the bars and narrows the content's bounds, which the
  // content's own Layout then works in.
  SendEvent(this, kEventLayout);
  ApplyStyle();
  if (m_content != nullptr) m_content->Layout();
}

void ScrollPane::CalculateMinSize() {
  if (m_verticalBar != nullptr) m_verticalBar->ApplyStyle();
  if (m_horizontalBar != nullptr) m_horizontalBar->ApplyStyle();
  if (m_content != nullptr) m_content->CalculateMinSize();
}

void ScrollPane::Draw() {
  if (m_content == nullptr) return;
  const float previousHeight = m_content->GetMinHeight();
  const float previousWidth = m_content->GetMinWidth();
  CalculateMinSize();
  const float minHeight = m_content->GetMinHeight();
  const float minWidth = m_content->GetMinWidth();
  // The last test catches content whose minimum did not change in this call but that no longer
  // fits, for example because the pane became lower.
  if (minHeight != float(int(previousHeight)) || minWidth != float(int(previousWidth)) ||
      (IsSizeSet(minHeight) && minHeight > m_height && !m_verticalShown)) {
    SendEvent(this, kEventLayout);
  }
  BaseContainer* root = GetRoot();
  PushClipRect(GetBounds());
  m_content->Draw();  // the content sits where the pane sits
  if (root != nullptr) root->PopClipRect();
  const TPointF origin = g_drawOrigin;
  for (ScrollBar* bar : {m_verticalBar, m_horizontalBar}) {
    const bool shown = bar == m_verticalBar ? m_verticalShown : m_horizontalShown;
    if (!shown) continue;
    // The bar's position is in the parent's coordinates while the origin already stands at the
    // pane: a bar at x 194 in a pane at x 10 is drawn 184 to the right.
    g_drawOrigin = TPointF{origin.x + bar->GetX() - m_x, origin.y + bar->GetY() - m_y};
    bar->Draw();
    g_drawOrigin = origin;
  }
}

void ScrollPane::PushClipRect(const TRectF& rect) {
  if (m_parent == nullptr) return;
  TRectF clip = rect;
  if (m_content != nullptr) {
    // Draw passes the pane's own rectangle: at y 40 with offset -30 it moves to 10, and the limit
    // below brings it back to 40 with its height unchanged, so the clip again covers the pane.
    clip.x += float(m_content->GetScrollX());
    clip.y += float(m_content->GetScrollY());
    // No clip starts above or left of the visible area.
    clip.x = std::max(clip.x, m_content->GetX());
    clip.y = std::max(clip.y, m_content->GetY());
  }
  m_parent->PushClipRect(clip);
}

void ScrollPane::LocalToScreen(int& x, int& y) {
  // A list box scrolls by itself.
  if (m_content != nullptr && dynamic_cast<ListBox*>(m_content) == nullptr) {
    x += m_content->GetScrollX();
    y += m_content->GetScrollY();
  }
  if (m_parent != nullptr) m_parent->LocalToScreen(x, y);
}

Component* ScrollPane::ComponentAt(float x, float y) {
  return m_content != nullptr ? m_content->ComponentAt(x, y) : this;
}
