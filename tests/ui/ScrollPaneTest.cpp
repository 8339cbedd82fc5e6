// The scroll pane: when its bars show, wheel scrolling, scrolling to a
// place, the clip of its content and its screen positions.
#include "ui/core/ScrollPane.h"

#include "UiTestSupport.h"
#include "ui/core/Sizer.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/ScrollBar.h"

using namespace ui_test;

namespace {

class ScrollPaneTest : public UiTest {
 protected:
  // A 200 x 200 pane at (0, 0) of a window at (40, 30), over the given content.
  ScrollPane* MakePane(Container* content) {
    window = Made<Container>("window", 40, 30, 300, 300);
    pane = new ScrollPane(content);
    pane->SetBounds(TRectF(0, 0, 200, 200));
    window->AppendChild(pane);
    root->AddComponent(window);
    return pane;
  }
  // A pane laid out over content of that minimum size; the content.
  Container* LaidOutPane(float minWidth, float minHeight) {
    auto* content = new Container("content");
    content->SetMinSize(minWidth, minHeight);
    MakePane(content);
    pane->Layout();
    return content;
  }
  bool Wheel(int32_t wheel, bool alt = false) {
    TTestEvent e(wheel >= 1 ? kEventWheelAway : kEventWheelToward);
    e.wheel = wheel;
    e.alt = alt;
    return pane->HandleEvent(&e);
  }

  Container* window = nullptr;
  ScrollPane* pane = nullptr;
};

TEST_F(ScrollPaneTest, TheBarScrollsTheContentByPagesDragsAndTheWheel) {
  LaidOutPane(kUnsetSize, 800);
  ScrollBar* bar = pane->GetVerticalBar();
  // The bar at x 190 to 200 of the pane, the pane at (40, 30) of the root.
  Send(kEventMouseMove, 235, 100);
  Send(kEventLeftDown, 235, 150);
  EXPECT_EQ(bar->GetScrollPosition(), 200) << "a page down";
  EXPECT_EQ(pane->GetScrollOffsets(), TPoint(0, -200));
  Send(kEventLeftUp, 235, 150);
  // The thumb is 50 long at 50 now: a drag of 25 pixels moves 100.
  Send(kEventLeftDown, 235, 85);
  Send(kEventMouseMove, 235, 110);
  EXPECT_EQ(bar->GetScrollPosition(), 300);
  EXPECT_EQ(pane->GetScrollOffsets(), TPoint(0, -300));
  Send(kEventLeftUp, 235, 110);
  // The wheel over the bar scrolls the pane.
  TTestEvent wheel(kEventWheelToward);
  wheel.wheel = -1;
  root->DispatchEvent(&wheel);
  EXPECT_EQ(bar->GetScrollPosition(), 350);
}

TEST_F(ScrollPaneTest, ContentWithoutASetMinimumNeverShowsABar) {
  MakePane(new Container("content"));
  pane->SetBounds(TRectF(0, 0, 200, 50));
  pane->Layout();
  EXPECT_FALSE(pane->IsVerticalShown());
  EXPECT_FALSE(pane->IsHorizontalShown());
  EXPECT_EQ(pane->GetChildren().size(), 1u);
  EXPECT_EQ(pane->GetContent()->GetHeight(), 50.0f);
}

TEST_F(ScrollPaneTest, TallContentShowsTheBarAndTheWheelScrollsIt) {
  Container* content = LaidOutPane(kUnsetSize, 300);
  ASSERT_TRUE(pane->IsVerticalShown());
  EXPECT_FALSE(pane->IsHorizontalShown());
  ScrollBar* bar = pane->GetVerticalBar();
  EXPECT_EQ(bar->GetTotal(), 300);
  EXPECT_EQ(bar->GetPage(), 200);
  EXPECT_EQ(pane->GetChildren().front(), bar) << "the shown bar is the pane's first child";
  EXPECT_EQ(bar->GetBounds().x, 190.0f) << "at the pane's right edge, 10 wide";
  EXPECT_EQ(content->GetWidth(), 190.0f) << "the content leaves room for the bar";
  EXPECT_TRUE(Wheel(-1));
  EXPECT_EQ(bar->GetScrollPosition(), 50);
  EXPECT_EQ(pane->GetScrollOffsets(), TPoint(0, -50));
  Wheel(-3);
  EXPECT_EQ(bar->GetScrollPosition(), 100) << "clamped at total - page";
  Wheel(1);
  EXPECT_EQ(bar->GetScrollPosition(), 50);
  Wheel(1, true);
  EXPECT_EQ(bar->GetScrollPosition(), 0) << "Alt with only the vertical bar scrolls vertically";
}

TEST_F(ScrollPaneTest, AltScrollsTheHorizontalBarWhenItShows) {
  Container* content = LaidOutPane(500, 300);
  ASSERT_TRUE(pane->IsHorizontalShown());
  EXPECT_EQ(pane->GetHorizontalBar()->GetTotal(), 500);
  EXPECT_EQ(pane->GetHorizontalBar()->GetPage(), 200) << "the pane's full width, not less the other bar";
  EXPECT_EQ(content->GetHeight(), 190.0f);
  Wheel(-2, true);
  EXPECT_EQ(pane->GetScrollOffsets(), TPoint(-100, 0));
}

TEST_F(ScrollPaneTest, ShrinkingContentHidesTheBarAndResetsTheOffset) {
  // The content's minimum comes from its sizer, from one item.
  auto* content = new Container("content");
  auto* sizer = new AlignSizer(kSizerColumn);
  content->SetSizer(sizer);
  auto* item = new Component("item");
  sizer->AddComponent(item);
  item->SetMinSize(kUnsetSize, 300);
  MakePane(content);
  pane->Layout();
  ASSERT_TRUE(pane->IsVerticalShown());
  Wheel(-1);
  ASSERT_EQ(pane->GetScrollOffsets().y, -50);
  item->SetMinSize(kUnsetSize, 150);
  root->Draw();  // the changed minimum lays the pane out again
  EXPECT_FALSE(pane->IsVerticalShown());
  EXPECT_EQ(pane->GetScrollOffsets().y, 0);
  EXPECT_EQ(pane->GetChildren().size(), 1u);
  EXPECT_EQ(content->GetWidth(), 200.0f);
  item->SetMinSize(kUnsetSize, 250);
  root->Draw();
  EXPECT_TRUE(pane->IsVerticalShown()) << "taller than the pane again";
}

TEST_F(ScrollPaneTest, AWheelSomethingInsideTakesDoesNotScroll) {
  // A list that takes the wheel (a plain list box leaves it to the pane).
  class TWheelTaker : public ListBox {
   public:
    bool HandleEvent(Event* event) override {
      return event->kind == kEventWheelAway || event->kind == kEventWheelToward || Container::HandleEvent(event);
    }
  };
  Container* content = LaidOutPane(kUnsetSize, 300);
  auto* list = new TWheelTaker();
  list->SetBounds(TRectF(0, 0, 100, 100));
  content->AppendChild(list);
  Send(kEventMouseMove, 50, 50);  // over the list: the hover chain leads to it
  ASSERT_EQ(content->GetHoveredChild(), list);
  EXPECT_TRUE(Wheel(-1));
  EXPECT_EQ(pane->GetVerticalBar()->GetScrollPosition(), 0);
  Send(kEventMouseMove, 150, 150);  // off the list
  Wheel(-1);
  EXPECT_EQ(pane->GetVerticalBar()->GetScrollPosition(), 50);
}

TEST_F(ScrollPaneTest, ScrollToMovesAndLaysOutOnlyForTheAxesGiven) {
  Container* content = LaidOutPane(kUnsetSize, 300);
  int layouts = 0;  // the pane's layout tells its content
  content->AddEventHandler(kEventLayout, [&layouts](Event*) { return ++layouts, false; });
  pane->ScrollTo(-1, -1);
  EXPECT_EQ(layouts, 0);
  EXPECT_EQ(pane->GetScrollOffsets(), TPoint(0, 0));
  pane->ScrollTo(-1, 60);
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(pane->GetScrollOffsets(), TPoint(0, -60));
  pane->ScrollTo(-1, 1000);
  EXPECT_EQ(pane->GetScrollOffsets(), TPoint(0, -100)) << "clamped";
}

TEST_F(ScrollPaneTest, EventsReachScrolledContentInItsCoordinates) {
  Container* content = LaidOutPane(kUnsetSize, 300);
  Component* item = Made("item", 0, 150, 100, 20);
  content->AppendChild(item);
  pane->ScrollTo(-1, 100);
  log.WatchPositions(item);
  Send(kEventMouseMove, 45, 85);  // window (40, 30), item at content y 150 - 100
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"item 14 @0,0", "item 13 @5,5"}));
  EXPECT_EQ(root->ComponentAt(45, 85), item) << "the hit test scrolls too";
}

TEST_F(ScrollPaneTest, LocalToScreenAddsTheOffsetsExceptForAListBox) {
  Container* content = LaidOutPane(kUnsetSize, 300);
  Component* item = Made("item", 5, 150, 100, 20);
  content->AppendChild(item);
  pane->ScrollTo(-1, 100);
  int x = 0, y = 0;
  item->LocalToScreen(x, y);
  EXPECT_EQ(x, 45);
  EXPECT_EQ(y, 80) << "30 + 150 - 100";

  auto* list = new ListBox();
  list->SetMinSize(kUnsetSize, 300);
  pane->SetContent(list);
  delete content;  // handed back to the caller
  pane->Layout();
  list->SetScrollOffsets(0, -100);
  x = y = 0;
  list->LocalToScreen(x, y);
  EXPECT_EQ(y, 30) << "a list box scrolls by itself";
}

TEST_F(ScrollPaneTest, TheContentDrawsShiftedUnderTheClip) {
  std::vector<std::string> drawn;
  struct TPainter : Component {
    TPainter(std::vector<std::string>& drawn) : Component("painter"), drawn(drawn) {}
    void Draw() override {
      const TRect clip = GetRoot()->GetClipRect();
      drawn.push_back(std::to_string(int(g_drawOrigin.y)) + " clip " + std::to_string(clip.y) + "," +
                      std::to_string(clip.height));
    }
    std::vector<std::string>& drawn;
  };
  Container* content = LaidOutPane(kUnsetSize, 300);
  auto* painter = new TPainter(drawn);
  painter->SetBounds(TRectF(0, 150, 10, 10));
  content->AppendChild(painter);
  pane->ScrollTo(-1, 100);
  root->Draw();
  // Under the content's clip (30, 200 high; rows from the bottom: 480 - 200
  // - 30), inside the pane's, at 30 + 150 - 100.
  EXPECT_EQ(drawn, (std::vector<std::string>{"80 clip 250,200"}));
  EXPECT_FALSE(Device().State().scissor) << "every clip popped";
}

}  // namespace
