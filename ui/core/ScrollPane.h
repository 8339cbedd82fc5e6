// ScrollPane: shows one content container that may be larger than the pane,
// with a vertical and a horizontal ScrollBar that appear only while the
// content's minimum size does not fit. The content is laid out at its
// minimum size, sits where the pane sits and is drawn shifted by its scroll
// offsets (minus the bars' positions) under a clip rectangle; the wheel
// scrolls it when nothing inside takes the wheel (Alt: sideways). The bars
// come and go only in the pane's layout (kind 18), which runs from Layout,
// ScrollTo and Draw when the content's minimum size changed.
#pragma once

#include <cstdint>

#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"

class ScrollBar;

class ScrollPane : public Container, public CssSkinnedObject {
 public:
  static constexpr int32_t kWheelStep = 50;  // pixels a wheel unit

  // Without content (and so without bars).
  ScrollPane();
  // The content becomes the pane's only child; the pane takes the content's
  // minimum and best size; both bars are made hidden.
  explicit ScrollPane(Container* content);
  // Deletes the hidden bars; the content and the shown bars go with the
  // children.
  ~ScrollPane() override;

  bool HandleEvent(Event* event) override;
  void Draw() override;
  void Layout() override;
  // Adds the content's scroll offsets (unless the content is a list box,
  // which scrolls by itself) and asks the parent; the content has already
  // added the pane's position.
  void LocalToScreen(int& x, int& y) override;
  // The bars' styles and the content's minimum; the pane's own minimum stays.
  void CalculateMinSize() override;
  // r (in the pane's parent's coordinates, as the content uses them) moved by
  // the scroll offsets and kept from starting above or left of the content.
  void PushClipRect(const TRectF& rect) override;
  Component* ComponentAt(float x, float y) override;
  void DrawDebug() override;

  // Replaces the content and the bars; the old content goes back to the
  // caller, unparented.
  void SetContent(Container* content);
  Container* GetContent() const { return m_content; }
  // Scrolls to x and y (-1 keeps that axis), clamped, and lays out.
  void ScrollTo(int32_t x, int32_t y);
  // The content's scroll offsets (minus the bars' positions).
  TPoint GetScrollOffsets() const;
  // Pixels a wheel unit scrolls (text content sets its line height).
  void SetWheelStep(int32_t step) { m_wheelStep = step; }
  int32_t GetWheelStep() const { return m_wheelStep; }
  ScrollBar* GetHorizontalBar() const { return m_horizontalBar; }
  ScrollBar* GetVerticalBar() const { return m_verticalBar; }
  bool IsHorizontalShown() const { return m_horizontalShown; }
  bool IsVerticalShown() const { return m_verticalShown; }

 private:
  void AdoptContent(Container* content);
  // The layout of kind 18: the content takes the pane's rectangle, the bars
  // appear or go.
  void LayOutContent();
  // One bar shown beside the content or taken away; the bar's orientation
  // says on which side.
  void PlaceBar(ScrollBar* bar, bool needed, bool& shown);
  // The content's offsets from both bars' positions.
  void UpdateOffsets();
  void Scroll(ScrollBar* bar, int32_t wheel);

  int32_t m_wheelStep = kWheelStep;
  Container* m_content = nullptr;  // a child
  bool m_horizontalShown = false;
  bool m_verticalShown = false;
  ScrollBar* m_horizontalBar = nullptr;  // owned; a child while shown
  ScrollBar* m_verticalBar = nullptr;
};
