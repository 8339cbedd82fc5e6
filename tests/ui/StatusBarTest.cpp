// The status bar (its cut text, its background colour, its fields) and the
// resizer grip: drags that widen and narrow a target down to its best width,
// inverted grips, and the handlers of a drag's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "support/LogCapture.h"
#include "ui/core/Sizer.h"
#include "ui/widgets/StatusBar.h"

namespace {

using ui_test::WidgetTest;

class StatusBarTest : public WidgetTest {};

TEST_F(StatusBarTest, ALongTextIsCutAtACharacterBoundaryAndEndsInDots) {
  StatusBar bar;
  // The limit is 300 bytes, and a text of exactly that length is kept whole. One byte more is cut
  // to 300, and the dots are added after that, so the result may be 303 bytes long.
  const std::string exact(300, 'a');
  bar.SetText(exact);
  EXPECT_EQ(bar.GetText(), exact);
  bar.SetText(exact + "b");
  EXPECT_EQ(bar.GetText(), exact + "...");
  // A two-byte character across the 300th byte is left out whole.
  const std::string accented = std::string(299, 'a') + "\xC3\xA9" + "tail";
  bar.SetText(accented);
  EXPECT_EQ(bar.GetText(), std::string(299, 'a') + "...");
  const std::string threeBytes = std::string(298, 'a') + "\xE2\x82\xAC" + "x";  // the euro sign ends at byte 301
  bar.SetText(threeBytes);
  EXPECT_EQ(bar.GetText(), std::string(298, 'a') + "...");
  // A character that ends exactly at the limit is kept. The function only cuts; the dots are added
  // by the bar.
  EXPECT_EQ(CutAtCharacter(std::string(298, 'a') + "\xE2\x82\xAC", 301), std::string(298, 'a') + "\xE2\x82\xAC");

  // Setting field 2 of an empty bar creates the fields before it as well, with empty texts.
  bar.SetFieldText(2, "third");
  EXPECT_EQ(bar.GetFieldCount(), 3u);
  EXPECT_EQ(bar.GetFieldText(0), "");
  EXPECT_EQ(bar.GetFieldText(2), "third");
  bar.ClearFields();
  EXPECT_EQ(bar.GetFieldCount(), 0u);
}

TEST_F(StatusBarTest, ABackgroundColourIsFilledAndTheTextDrawnInBlackOverIt) {
  LoadSkinCss("statusbar { padding-left: 4px; padding-top: 2px; }");
  skin.SetScale(2.0f);
  auto* bar = new StatusBar();
  EXPECT_EQ(bar->GetMinHeight(), 40.0f);
  EXPECT_EQ(bar->GetBestHeight(), 40.0f);
  Placed(bar, 300, 20);
  bar->ApplyStyle();
  bar->SetText("Ready");
  const std::vector<TRecordedDraw> plain = DrawnAt(bar, 10.6f, 400.2f);
  EXPECT_TRUE(ui_test::Fills(plain).empty());
  std::vector<ui_test::TTextDraw> texts = ui_test::TextDraws(plain);
  ASSERT_EQ(texts.size(), 1u);
  // The paddings are added unscaled: 10.6 + 4 = 14.6 and 400.2 + 2 = 402.2. The text keeps the
  // fractions, while the fill checked below drops them and starts at 10, 400.
  EXPECT_TRUE(ui_test::SamePlace(texts[0], Expected({{"Ready", 14.6f, 402.2f}})[0]));

  bar->SetBackgroundColor(0x203040);
  const std::vector<TRecordedDraw> coloured = DrawnAt(bar, 10.6f, 400.2f);
  const std::vector<ui_test::TDrawnShape> fills = ui_test::Fills(coloured);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect, TRect(10, 400, 300, 20));
  texts = ui_test::TextDraws(coloured);
  ASSERT_EQ(texts.size(), 1u);
  // Expected works with the test's font, so that font needs the same background before the two
  // draws can be compared.
  Font().SetSubpixelBackground(0x203040);
  const ui_test::TTextDraw want = Expected({{"Ready", 14.6f, 402.2f, 0}})[0];
  EXPECT_EQ(texts[0].colour, want.colour);
  EXPECT_EQ(texts[0].background, want.background);
}

class ResizerTest : public WidgetTest {
 protected:
  // A row of the target (minimum width 100, best width 80), the grip and
  // the rest, in a window 400 wide.
  void Build(TResizerDirection direction) {
    auto* window = new Container("window");
    window->SetBounds(TRectF(0, 0, 400, 50));
    auto* row = new AlignSizer(kSizerRow);
    window->SetSizer(row);
    target = new Component("target");
    // The target starts at its minimum width of 100, and the best width of 80 is the floor for a
    // drag, so it can be narrowed by 20.
    target->SetMinSize(100, kUnsetSize);
    target->SetBestSize(80, 20);
    grip = new ResizerHandle(target, kResizerVertical, direction);
    auto* rest = new Component("rest");
    row->AddComponent(target);
    row->AddComponent(grip);
    row->AddComponent(rest);
    root->AddComponent(window);
    grip->AddResizedHandler([this](int width) { resized.push_back(width); });
  }
  // A move of the mouse to x in the grip's coordinates at that moment.
  void Drag(int x) { SendTo(grip, kEventMouseMove, x, 2); }

  // Both pointers are null until Build has run, so each test calls it before using them.
  Component* target = nullptr;
  ResizerHandle* grip = nullptr;
  std::vector<int> resized;
};

TEST_F(ResizerTest, AGripIsThinAndShowsTheResizeCursor) {
  skin.SetScale(2.0f);
  Build(TResizerDirection::Normal);
  EXPECT_EQ(grip->GetMinWidth(), 6.0f);
  EXPECT_EQ(grip->GetBestWidth(), 6.0f);
  EXPECT_EQ(grip->GetBestHeight(), kUnsetSize);
  EXPECT_EQ(grip->GetCursorKind(), kCursorSizeWe);
  // Turning the grip moves its thin side from the width to the height, and the cursor changes with
  // it.
  grip->SetOrientation(kResizerHorizontal);
  EXPECT_EQ(grip->GetMinHeight(), 6.0f);
  EXPECT_EQ(grip->GetCursorKind(), kCursorSizeNs);
  ResizerHandle unset(nullptr, kResizerUnset, TResizerDirection::Normal);
  EXPECT_EQ(unset.GetOrientation(), kResizerUnset);
  EXPECT_EQ(unset.GetCursorKind(), kCursorDefault);
}

TEST_F(ResizerTest, DraggingWidensTheTargetAndStopsAtItsBestWidth) {
  Build(TResizerDirection::Normal);
  EXPECT_EQ(grip->GetX(), 100.0f);
  // The capture has to start before the drag, at the info level, to catch the line with the
  // distance.
  TLogCapture log(LOG_INFO);
  SendTo(grip, kEventLeftDown, 1, 2);
  EXPECT_TRUE(grip->IsDragging());
  // The move's x counts in full, without taking off the 1 where the press was: 100 + 31 = 131. The
  // grip moves along with the edge, so the next x is measured from its new place.
  Drag(31);
  EXPECT_EQ(target->GetMinWidth(), 131.0f);
  EXPECT_EQ(target->GetWidth(), 131.0f) << "the parent laid out again";
  EXPECT_EQ(grip->GetX(), 131.0f);
  EXPECT_TRUE(log.Contains("31"));
  // 131 - 100 would be 31, so the floor of 80 holds. The handlers hear nothing of the moves; only
  // the release calls them, with the final width.
  Drag(-100);
  EXPECT_EQ(target->GetMinWidth(), 80.0f) << "not below the best width";
  EXPECT_TRUE(resized.empty());
  SendTo(grip, kEventLeftUp, 0, 2);
  EXPECT_EQ(target->GetMinWidth(), 80.0f);
  EXPECT_EQ(resized, std::vector<int>{80});
  EXPECT_FALSE(grip->IsDragging());
}

TEST_F(ResizerTest, AnInvertedGripNarrowsItsTargetWhenDraggedRight) {
  Build(TResizerDirection::Inverted);
  SendTo(grip, kEventLeftDown, 0, 2);
  // The distance is subtracted instead of added: 100 - 15 = 85.
  Drag(15);
  EXPECT_EQ(target->GetMinWidth(), 85.0f);
  // The release repeats the last move's distance.
  SendTo(grip, kEventLeftUp, 15, 2);
  // Taking the 15 off once more would give 70, so the width stops at 80, and that is what the
  // handler gets.
  EXPECT_EQ(target->GetMinWidth(), 80.0f);
  EXPECT_EQ(resized, std::vector<int>{80});
}

TEST_F(ResizerTest, APressAndReleaseWithoutMovingCallTheHandlersOnce) {
  Build(TResizerDirection::Normal);
  SendTo(grip, kEventLeftDown, 1, 2);
  // There was no move whose distance the release could repeat, so the width stays at 100. The
  // handlers are still called.
  SendTo(grip, kEventLeftUp, 1, 2);
  EXPECT_EQ(target->GetMinWidth(), 100.0f);
  EXPECT_EQ(resized, std::vector<int>{100});
  // A move without a press changes nothing.
  Drag(50);
  EXPECT_EQ(target->GetMinWidth(), 100.0f);
}

}  // namespace
