// Tests of the text scroll pane widget on the recording renderer: layout
// with "<br/>" and fontless entries, clamping, the wheel, the buttons,
// paging and dragging the thumb, and a pane without content. (Its Lua type
// is tested in tests/lua/api/LuaTextScrollPaneTest.cpp.)
#include <gtest/gtest.h>

#include "PaneTestSupport.h"
#include "support/RendererTestSupport.h"

namespace pane_test {
namespace {

class TextScrollPanes : public TPaneTest {
 protected:
  TextScrollPanes() { Prepare(); }
  ~TextScrollPanes() override { Release(); }

  // rect (10, 10, 100, 50), padding 5: inner (15, 15, 90, 40). Entries:
  // three lines, one without a usable font, one line after 4 pixels: 52
  // high.
  TextScrollPane& ThreeEntries() {
    TextScrollPane& pane = MakePane();
    pane.Rect() = TRect(10, 10, 100, 50);
    pane.SetPadding(5);
    AddText(pane, world.Text(u"A<br/>B<br/>A"), world.mono, 0xFFFFFF, 0, 0);
    AddText(pane, world.Text(u"AAAA"), world.nofont, 0xFFFFFF, 0, 0);
    AddText(pane, world.Text(u"B"), world.mono, 0xFFFFFF, 0, 4, WString(), TPoint(0, 0), 2);
    return pane;
  }
  // What a script's scrollPosition assignment does.
  static void Scroll(TextScrollPane& pane, int32_t position) {
    pane.SetScrollPosition(position);
    pane.ClampScrollPosition();
  }

  TRecordingRenderer m_renderer{TRecordingOptions(), TPoint(200, 200), TPoint(200, 200)};
};

TEST_F(TextScrollPanes, LayoutAndClamping) {
  TextScrollPane* pane = &ThreeEntries();
  pane->Layout();
  const auto& entries = pane->GetEntries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]->lines, (std::vector<WString>{u"A", u"B", u"A"}));
  EXPECT_EQ(entries[0]->lineWidths, (std::vector<int32_t>{10, 10, 10}));
  EXPECT_TRUE(entries[1]->lines.empty());
  EXPECT_EQ(pane->GetContentHeight(), 36 + 4 + 12);
  // The end: content + 2 x padding - rect height = 12.
  Scroll(*pane, 99);
  EXPECT_EQ(pane->GetScrollPosition(), 12);
  Scroll(*pane, -5);
  EXPECT_EQ(pane->GetScrollPosition(), 0);
  EXPECT_EQ(pane->GetFirstLineHeight(), 12);

  // Text shorter than the pane: nothing to scroll.
  TextScrollPane& small = MakePane();
  AddText(small, world.Text(u"A"), world.mono, 0, 0, 0);
  small.Rect() = TRect(0, 0, 50, 50);
  Scroll(small, 5);
  EXPECT_EQ(small.GetScrollPosition(), 0);
  // An entry added before the rect wraps to the rect of its first layout;
  // it keeps its lines afterwards.
  TextScrollPane& late = MakePane();
  AddText(late, world.Text(u"AB AB AB"), world.mono, 0, 0, 0);
  late.Rect() = TRect(0, 0, 50, 100);
  Scroll(late, 0);
  late.Rect() = TRect(0, 0, 200, 100);
  late.Layout();
  EXPECT_EQ(late.GetEntries()[0]->lines.size(), 3u);
}

TEST_F(TextScrollPanes, WheelButtonsPagingAndDragging) {
  const WString thumb = world.Picture("thumb", 6, 10, TColor(0, 255, 0, 255));
  TextScrollPane* pane = &ThreeEntries();
  SetPicture(*pane, "scroll", thumb);

  // Outside the pane nothing is taken.
  EXPECT_FALSE(pane->HandleMouseEvent(TMouseKind::WheelDown, TPoint(5, 5)));
  EXPECT_EQ(pane->GetScrollPosition(), 0);
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::WheelDown, TPoint(20, 20)));
  EXPECT_EQ(pane->GetScrollPosition(), 12);
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::WheelUp, TPoint(20, 20)));
  EXPECT_EQ(pane->GetScrollPosition(), 0);
  EXPECT_FALSE(pane->HandleMouseEvent(TMouseKind::RightButtonDoubleClick, TPoint(20, 20)));

  // Track 40, content 52: the thumb is 30 long at offset 0, x 99 to 105.
  const TPaneScrollbar bar = pane->MeasureScrollbar(false);
  EXPECT_EQ(bar.track, 40);
  EXPECT_EQ(bar.thumbLength, 30);
  EXPECT_EQ(bar.thumbOffset, 0);
  // A click on the track below the thumb pages forward (by 39, clamped).
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::Move, TPoint(102, 50)));
  EXPECT_FALSE(pane->IsThumbHovered());
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::LeftButtonUp, TPoint(102, 50)));
  EXPECT_EQ(pane->GetScrollPosition(), 12);
  // Thumb offset now (int)(12 / 52 x 40) = 9, limited to track - length = 10.
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::LeftButtonUp, TPoint(102, 16)));
  EXPECT_EQ(pane->GetScrollPosition(), 0);

  // Dragging the thumb; leaving the pane keeps the drag going.
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::Move, TPoint(102, 20)));
  EXPECT_TRUE(pane->IsThumbHovered());
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::LeftButtonDown, TPoint(102, 20)));
  EXPECT_TRUE(pane->IsDragging());
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::Move, TPoint(102, 28)));
  EXPECT_EQ(pane->GetScrollPosition(), 10);  // (int)(8 / 40 x 52)
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::Move, TPoint(300, 300)));
  EXPECT_EQ(pane->GetScrollPosition(), 12);
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::LeftButtonHold, TPoint(300, 300)));
  EXPECT_FALSE(pane->IsDragging());
  EXPECT_FALSE(pane->HandleMouseEvent(TMouseKind::Move, TPoint(300, 300)));
  EXPECT_FALSE(pane->IsThumbHovered());
}

TEST_F(TextScrollPanes, UpAndDownButtons) {
  TextScrollPane* pane = &MakePane();
  pane->Rect() = TRect(0, 0, 100, 40);
  SetPicture(*pane, "scrollUp", world.Picture("up", 6, 5, TColor(255, 0, 0, 255)));
  SetPicture(*pane, "scrollDown", world.Picture("down", 6, 5, TColor(0, 0, 255, 255)));
  SetPicture(*pane, "scroll", world.Picture("thumb", 6, 10, TColor(0, 255, 0, 255)));
  AddText(*pane, world.Text(u"A<br/>B<br/>A<br/>B<br/>A<br/>B"), world.mono, 0, 0, 0);
  pane->ClampScrollPosition();
  // The button pictures load with the first draw.
  pane->Draw();
  const TPaneScrollbar bar = pane->MeasureScrollbar(false);
  EXPECT_EQ(bar.upHeight, 5);
  EXPECT_EQ(bar.downHeight, 5);
  EXPECT_EQ(bar.track, 30);
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::Move, TPoint(97, 38)));
  EXPECT_TRUE(pane->IsDownHovered());
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::LeftButtonUp, TPoint(97, 38)));
  EXPECT_EQ(pane->GetScrollPosition(), 32);  // 72 - 40: 3 x 12 clamped
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::Move, TPoint(97, 2)));
  EXPECT_TRUE(pane->IsUpHovered());
  EXPECT_TRUE(pane->HandleMouseEvent(TMouseKind::LeftButtonDoubleClick, TPoint(97, 2)));
  EXPECT_EQ(pane->GetScrollPosition(), 0);
}

TEST_F(TextScrollPanes, NoContentNoThumb) {
  TextScrollPane* pane = &MakePane();
  pane->Rect() = TRect(0, 0, 100, 40);
  SetPicture(*pane, "scroll", world.Picture("thumb", 6, 10, TColor(0, 255, 0, 255)));
  pane->SetAlwaysShowScrollbar(true);
  AddText(*pane, TCorObjRef(), world.nofont, 0, 0, 0);
  EXPECT_FALSE(pane->MeasureScrollbar(true).usable);
  pane->Draw();
  for (TMouseKind kind : {TMouseKind::Move, TMouseKind::LeftButtonDown, TMouseKind::Move, TMouseKind::LeftButtonUp,
                          TMouseKind::WheelDown}) {
    EXPECT_TRUE(pane->HandleMouseEvent(kind, TPoint(97, 20)));
  }
  EXPECT_FALSE(pane->IsDragging());
  EXPECT_EQ(pane->GetScrollPosition(), 0);
}

}  // namespace
}  // namespace pane_test
