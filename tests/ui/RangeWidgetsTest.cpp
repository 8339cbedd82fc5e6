// Range widgets: the scroll bar's thumb, paging and dragging (also for a
// bar with nothing to scroll, one shorter than its thumb and one whose total
// is zero), its drawing; the progress bar's glyph width; the slider.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "ui/widgets/RangeWidgets.h"
#include "ui/widgets/ScrollBar.h"

namespace {

using ui_test::WidgetTest;

class RangeWidgetsTest : public WidgetTest {
 protected:
  // A bar of the given extent in a window, so that it can capture the mouse.
  ScrollBar* Bar(int32_t orientation, float length, int32_t total, int32_t page) {
    auto* bar = new ScrollBar(orientation);
    const bool vertical = orientation == kScrollBarVertical;
    Placed(bar, vertical ? 10 : length, vertical ? length : 10);
    bar->SetTotal(total);
    bar->SetPage(page);
    return bar;
  }
  static void Press(ScrollBar* bar, int32_t along) {
    const bool vertical = bar->GetOrientation() == kScrollBarVertical;
    SendTo(bar, kEventLeftDown, vertical ? 5 : along, vertical ? along : 5);
  }
  static void MoveTo(ScrollBar* bar, int32_t along) {
    const bool vertical = bar->GetOrientation() == kScrollBarVertical;
    SendTo(bar, kEventMouseMove, vertical ? 5 : along, vertical ? along : 5);
  }
};

TEST_F(RangeWidgetsTest, PressesBeforeAndAfterTheThumbMoveAPage) {
  ScrollBar* bar = Bar(kScrollBarVertical, 300, 600, 100);
  int changes = 0;
  bar->AddChangedHandler([&changes] { ++changes; });
  EXPECT_EQ(bar->Thumb().length, 50.0f);
  // The thumb is at position / 2 here: 290 is after it until position 500.
  for (const int32_t want : {100, 200, 300, 400, 500}) {
    Press(bar, 290);
    EXPECT_EQ(bar->GetScrollPosition(), want);
    EXPECT_FALSE(bar->IsDragging());
  }
  Press(bar, 290);
  EXPECT_EQ(bar->GetScrollPosition(), 500) << "on the thumb now: a drag begins";
  EXPECT_TRUE(bar->IsDragging());
  SendTo(bar, kEventLeftUp, 5, 290);
  Press(bar, 0);
  EXPECT_EQ(bar->GetScrollPosition(), 400);
  EXPECT_EQ(changes, 6);
  bar->SetScrollPosition(50);
  Press(bar, 0);
  EXPECT_EQ(bar->GetScrollPosition(), 0) << "no further back than 0";

  // Nothing to scroll: page as large as total; the thumb fills the bar.
  ScrollBar* full = Bar(kScrollBarVertical, 300, 100, 100);
  EXPECT_EQ(full->Thumb().length, 300.0f);
  Press(full, -1);
  EXPECT_EQ(full->GetScrollPosition(), 0);
  Press(full, 301);
  EXPECT_EQ(full->GetScrollPosition(), 0);
  EXPECT_FALSE(full->IsDragging());
}

TEST_F(RangeWidgetsTest, TheThumbKeepsInsideItsTrack) {
  struct TCase {
    int32_t orientation;
    float length;
    int32_t total, page, position;
    float offset, size;
  };
  const TCase cases[] = {
      {kScrollBarVertical, 300, 600, 100, 0, 0, 50},
      {kScrollBarVertical, 300, 600, 300, 150, 75, 150},
      {kScrollBarVertical, 300, 600, 100, 600, 250, 50},    // past the end: at the end
      {kScrollBarHorizontal, 80, 600, 100, 300, 0, 100},    // shorter than its thumb: at 0
      {kScrollBarHorizontal, 400, 1000, 100, 500, 200, 100},
      {kScrollBarVertical, 300, 0, 100, 5, 0, 300},         // no total: counted as 1
      {kScrollBarVertical, 300, 100, 400, 0, 0, 300},       // more page than total: the whole track
      {kScrollBarVertical, 300, -8, 0, 0, 0, 50},
  };
  for (const TCase& c : cases) {
    ScrollBar* bar = Bar(c.orientation, c.length, c.total, c.page);
    bar->SetScrollPosition(c.position);
    const ScrollBar::TThumb thumb = bar->Thumb();
    EXPECT_EQ(thumb.offset, c.offset) << c.total << " " << c.position;
    EXPECT_EQ(thumb.length, c.size) << c.total << " " << c.page;
    EXPECT_FALSE(std::isnan(thumb.offset));
  }
}

TEST_F(RangeWidgetsTest, DraggingTheThumbFollowsTheMouse) {
  ScrollBar* bar = Bar(kScrollBarHorizontal, 300, 600, 100);
  int changes = 0;
  bar->AddChangedHandler([&changes] { ++changes; });
  Press(bar, 10);
  EXPECT_TRUE(bar->IsDragging());
  EXPECT_TRUE(bar->HasMouseCapture());
  EXPECT_EQ(bar->GetScrollPosition(), 0) << "a press on the thumb only grabs it";
  MoveTo(bar, 70);
  EXPECT_EQ(bar->GetScrollPosition(), 120);
  MoveTo(bar, 1000);
  EXPECT_EQ(bar->GetScrollPosition(), 500);
  MoveTo(bar, -50);
  EXPECT_EQ(bar->GetScrollPosition(), 0);
  EXPECT_EQ(changes, 3);
  SendTo(bar, kEventLeftUp, 0, 5);
  EXPECT_FALSE(bar->IsDragging());
  EXPECT_FALSE(bar->HasMouseCapture());
  MoveTo(bar, 200);
  EXPECT_EQ(bar->GetScrollPosition(), 0) << "no drag after the release";

  // A total of zero or a bar of no length drags nowhere, without a division
  // by zero.
  ScrollBar* empty = Bar(kScrollBarVertical, 300, 0, 1);
  Press(empty, 1);
  MoveTo(empty, 200);
  EXPECT_EQ(empty->GetScrollPosition(), 0);
  ScrollBar* flat = Bar(kScrollBarVertical, 0, 600, 100);
  Press(flat, 0);
  ASSERT_TRUE(flat->IsDragging());
  MoveTo(flat, 40);
  EXPECT_EQ(flat->GetScrollPosition(), 0);
}

TEST_F(RangeWidgetsTest, TheThumbIsDrawnWithTheSecondGlyphWhileHovered) {
  // "scrollbar glyph2" is filed under "glyph2", so the second glyph of a
  // scroll bar has no rules: the hovered thumb draws an empty record.
  LoadSkinCss("scrollbar glyph:checked { background-color: #0000ff; }"
              "scrollbar glyph2 { background-color: #ff0000; }");
  auto* bar = new ScrollBar(kScrollBarVertical);
  Placed(bar, 10, 200, 100, 100);  // away from the resting mouse
  bar->SetTotal(400);
  bar->SetPage(100);
  bar->ApplyStyle();
  bar->SetScrollPosition(100);
  const std::vector<ui_test::TDrawnShape> normal = ui_test::Fills(DrawnAt(bar, 30, 40));
  ASSERT_EQ(normal.size(), 1u);
  EXPECT_EQ(normal[0].rect, TRect(30, 90, 10, 50));
  EXPECT_EQ(normal[0].colour, FillColour(0xFFFF0000));
  EXPECT_TRUE(SendTo(bar, kEventMouseEnter));
  EXPECT_TRUE(ui_test::Fills(DrawnAt(bar, 30, 40)).empty());
  EXPECT_TRUE(SendTo(bar, kEventMouseLeave)) << "every event is taken";
  EXPECT_EQ(ui_test::Fills(DrawnAt(bar, 30, 40)).size(), 1u);
}

TEST_F(RangeWidgetsTest, AProgressBarsGlyphIsAsWideAsItsShare) {
  LoadSkinCss("progressbar glyph:checked { background-color: #00ff00; }");
  skin.SetScale(1.5f);
  auto* bar = new ProgressBar();
  EXPECT_EQ(bar->GetMinHeight(), 30.0f);
  EXPECT_TRUE(bar->IsFixedSize());
  Placed(bar, 200, 20);
  bar->ApplyStyle();
  struct TCase {
    int32_t maximum, value;
    int width;
  };
  const TCase cases[] = {{100, 50, 100}, {100, 0, 0}, {100, 100, 200}, {100, 250, 200},
                         {100, -5, 0},   {0, 50, 0},  {-3, 50, 0},     {3, 1, 66}};
  for (const TCase& c : cases) {
    bar->SetMaximum(c.maximum);
    bar->SetValue(c.value);
    const std::vector<ui_test::TDrawnShape> fills = ui_test::Fills(DrawnAt(bar, 5, 5));
    if (c.width == 0) {
      EXPECT_TRUE(fills.empty() || fills[0].rect.width == 0) << c.maximum << " " << c.value;
      continue;
    }
    ASSERT_EQ(fills.size(), 1u) << c.maximum << " " << c.value;
    EXPECT_EQ(fills[0].rect.x, 5);
    EXPECT_EQ(fills[0].rect.width, c.width) << c.maximum << " " << c.value;
    EXPECT_EQ(fills[0].rect.height, 20);
  }
}

TEST_F(RangeWidgetsTest, ASliderOnlyHoldsItsValue) {
  Slider slider(5, 0, 10);
  EXPECT_EQ(slider.GetValue(), 5);
  slider.SetRange(-2, 3);
  slider.SetValue(40);
  EXPECT_EQ(slider.GetValue(), 40);
  EXPECT_EQ(slider.GetMinimum(), -2);
  slider.AddEventHandler(kEveryEventKind, [](Event*) { return true; });
  EXPECT_FALSE(SendTo(&slider, kEventLeftDown));
  EXPECT_TRUE(DrawnAt(&slider).empty());
}

}  // namespace
