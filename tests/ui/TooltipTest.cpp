// Tooltips: the rest count of drawn frames and the 4-pixel slack, showing at
// the rest point and staying inside the root, hiding when the mouse leaves,
// wrapping into at most 101 lines, and a shown tooltip's end with its owner
// or its root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Tooltip.h"

namespace {

using ui_test::WidgetTest;

class TooltipTest : public WidgetTest {
 protected:
  // A label with a tooltip in a window at (100, 50), the mouse resting on
  // it at (10, 10) of the label.
  Label* Owner(const std::string& tip = "Tip") {
    LoadSkinCss("tooltip { padding-top: 3px; padding-right: 4px; padding-bottom: 3px; padding-left: 4px; }");
    Label* label = Placed(new Label("Owner"), 200, 40, 100, 50);
    label->SetTooltip(tip);
    Send(kEventMouseMove, 110, 60);
    return label;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) root->Draw();
  }
};

TEST_F(TooltipTest, ItShowsOnThe31stFrameAtRestAndSmallMovesCountAsRest) {
  Label* label = Owner();
  Frames(20);
  Send(kEventMouseMove, 114, 64);  // 4 pixels: still at rest
  Frames(10);
  EXPECT_FALSE(label->IsTooltipShown());
  Frames(1);
  ASSERT_TRUE(label->IsTooltipShown());
  // At the point where the rest began, in root coordinates.
  Tooltip& tip = label->GetTooltip();
  EXPECT_TRUE(root->HasWindow(&tip));
  EXPECT_EQ(tip.GetX(), 110.0f);
  EXPECT_EQ(tip.GetY(), 60.0f);

  // A jump of 5 pixels starts the count again.
  label->HideTooltip();
  Frames(10);
  Send(kEventMouseMove, 119, 60);
  EXPECT_EQ(label->GetHoverFrames(), 0);
  Frames(30);
  EXPECT_FALSE(label->IsTooltipShown());
  Frames(1);
  EXPECT_TRUE(label->IsTooltipShown());
  EXPECT_EQ(tip.GetX(), 119.0f);
}

TEST_F(TooltipTest, AnEmptyTextNeverShows) {
  Label* label = Owner("");
  Frames(100);
  EXPECT_FALSE(label->IsTooltipShown());
  EXPECT_EQ(root->GetWindows().size(), 1u);
}

TEST_F(TooltipTest, MovesInsideTheOwnerKeepItAndLeavingHidesIt) {
  Label* label = Owner();
  int clicks = 0;
  label->Actions().AddClickHandler([&clicks] { ++clicks; });
  Frames(31);
  ASSERT_TRUE(label->IsTooltipShown());
  Send(kEventMouseMove, 250, 80);
  EXPECT_TRUE(label->IsTooltipShown());
  // The mouse passes through the tooltip: the owner under it is clicked.
  Send(kEventMouseMove, 112, 62);
  Send(kEventLeftDown, 112, 62);
  Send(kEventLeftUp, 112, 62);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(label->IsTooltipShown());
  EXPECT_EQ(root->ComponentAt(112, 62), label);
  Send(kEventMouseMove, 500, 300);
  EXPECT_FALSE(label->IsTooltipShown());
  EXPECT_FALSE(root->HasWindow(&label->GetTooltip()));
  EXPECT_EQ(label->GetHoverFrames(), 0);
}

TEST_F(TooltipTest, TheTextWrapsIntoAtMost101LinesAndAFinalLineFeedCounts) {
  LoadSkinCss(
      "tooltip { padding-top: 3px; padding-right: 4px; padding-bottom: 3px; padding-left: 4px; line-height: 2px; }");
  Tooltip tip;
  std::string lines;
  for (int i = 0; i < 150; ++i) lines += "line " + std::to_string(i) + "\n";
  tip.SetText(lines);
  EXPECT_EQ(tip.GetLines().size(), 101u);

  // Wrapped at 500 pixels less the paddings, once styled.
  root->AddComponent(&tip);
  const std::string words = "word word word word word word word word word word word word word word word word word";
  tip.SetText(words);
  tip.FitToScreen();
  ASSERT_GE(tip.GetLines().size(), 2u);
  const TTextLine first = tip.GetLines()[0];
  EXPECT_EQ(words[size_t(first.offset + first.length - 1)], ' ');
  const std::string line = words.substr(0, size_t(first.length));
  EXPECT_LE(Width(line.substr(0, line.size() - 1)), 500 - 8);
  EXPECT_GT(Width(line + "word"), 500 - 8) << "the next word did not fit";

  const int step = Font().GetLineHeight() + 2;
  tip.SetText("a\nb\n");
  tip.FitToScreen();
  EXPECT_EQ(tip.GetLines().size(), 3u);
  EXPECT_EQ(tip.GetFittedHeight(), 3 * step + 6);
  EXPECT_EQ(tip.GetFittedWidth(), std::max(Width("a\n"), Width("b\n")) + 8);
  tip.SetText("one line");
  tip.FitToScreen();
  EXPECT_EQ(tip.GetFittedHeight(), step + 6);
  EXPECT_EQ(tip.GetFittedWidth(), Width("one line") + 8);
  root->RemoveComponent(&tip);
}

TEST_F(TooltipTest, ATooltipReachingTheRootsEdgeMovesBackOntoIt) {
  LoadSkinCss("");
  Tooltip tip;
  tip.SetText("Edge");
  root->AddComponent(&tip);
  tip.FitToScreen();
  const float w = float(tip.GetFittedWidth());
  const float h = float(tip.GetFittedHeight());
  struct TCase {
    float x, y, wantX, wantY;
  };
  const TCase cases[] = {
      {640 - w - 1, 10, 640 - w - 1, 10},  // one pixel short stays
      {640 - w, 10, 640 - w, 10},          // reaching the edge lies on it
      {700, 10, 640 - w, 10},              // beyond it moves back
      {10, 480 - h - 1, 10, 480 - h - 1},
      {10, 470, 10, 480 - h},
  };
  for (const TCase& c : cases) {
    tip.SetBounds(TRectF(c.x, c.y, 0, 0));
    tip.FitToScreen();
    EXPECT_EQ(tip.GetX(), c.wantX) << c.x;
    EXPECT_EQ(tip.GetY(), c.wantY) << c.y;
  }
  root->RemoveComponent(&tip);
}

TEST_F(TooltipTest, ItDrawsItsLinesInsideItsPaddings) {
  Label* label = Owner("first\nsecond");
  Frames(31);
  Tooltip& tip = label->GetTooltip();
  ASSERT_TRUE(label->IsTooltipShown());
  const float step = float(Font().GetLineHeight());
  const std::vector<ui_test::TTextDraw> texts = ui_test::TextDraws(DrawnAt(&tip, 110, 60));
  ASSERT_EQ(texts.size(), 2u);
  const std::vector<ui_test::TTextDraw> want = Expected({{"first\n", 114, 63}, {"second", 114, 63 + step}});
  ASSERT_EQ(want.size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(ui_test::SamePlace(texts[i], want[i])) << i;
}

TEST_F(TooltipTest, AShownTooltipGoesWithItsOwnerOrItsRoot) {
  Label* label = Owner();
  Frames(31);
  ASSERT_TRUE(label->IsTooltipShown());
  Component* window = label->GetParent();
  root->RemoveComponent(window);
  delete window;
  EXPECT_EQ(root->GetWindows().size(), 0u);
  Frames(1);

  // The root going first: its windows are deleted, the tooltip taken out.
  Label* again = Owner();
  Frames(31);
  ASSERT_TRUE(again->IsTooltipShown());
  root.reset();
}

}  // namespace
