// Static widgets: empty space at any UI scale, the titled box's margins and
// title, the skinned container's insets and fixed minimum width, bars,
// separators and paint boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "ui/core/Sizer.h"
#include "ui/widgets/StaticWidgets.h"

namespace {

using ui_test::WidgetTest;

class StaticWidgetsTest : public WidgetTest {};

TEST_F(StaticWidgetsTest, EmptySpaceTakesItsSizeAtAnyScale) {
  // The scale is doubled only to show that it has no effect: a space of 40 still measures 40.
  skin.SetScale(2.0f);
  for (const int32_t orientation : {kSizerRow, kSizerColumn}) {
    Container panel("panel");
    panel.SetSizer(new AlignSizer(orientation));
    auto* space = new EmptySpace(0, 40);
    auto* rest = new Container("rest");
    static_cast<AlignSizer*>(panel.GetSizer())->AddComponent(space);
    static_cast<AlignSizer*>(panel.GetSizer())->AddComponent(rest);
    EXPECT_EQ(space->GetMinWidth(), 0.0f);
    EXPECT_EQ(space->GetMinHeight(), 40.0f);
    EXPECT_EQ(space->GetBestHeight(), 40.0f);
    panel.Resize(300, 200);
    // Resize lays the children out by itself. In a row the space has no width, so the rest gets
    // all 300 pixels from x 0. In a column the rest starts below the 40 pixels of space.
    if (orientation == kSizerRow) {
      EXPECT_EQ(space->GetWidth(), 0.0f);
      EXPECT_EQ(rest->GetX(), 0.0f);
      EXPECT_EQ(rest->GetWidth(), 300.0f);
    } else {
      EXPECT_EQ(space->GetHeight(), 40.0f);
      EXPECT_EQ(rest->GetY(), 40.0f);
    }
  }
}

TEST_F(StaticWidgetsTest, AStaticBoxLeavesItsTitleRoomAboveAndDrawsItThere) {
  // Declared before the box, so that it outlives the box's pointer to it. Its size shows in the
  // top margin: 5 as on the other sides, plus 14, is 19.
  TFreetypeFont fourteen(14);
  StaticBox box("Title");
  box.SetFont(&fourteen);
  box.CalculateMinSize();
  const TSkinEdges margins = box.GetMargins();
  EXPECT_EQ(margins.left, 5.0f);
  EXPECT_EQ(margins.top, 19.0f);
  EXPECT_EQ(margins.right, 5.0f);
  EXPECT_EQ(margins.bottom, 5.0f);
  // Every measuring sets them again.
  box.SetMargins(TSkinEdges{});
  box.CalculateMinSize();
  EXPECT_EQ(box.GetMargins().top, 19.0f);
  box.SetFont(&Font());

  LoadSkinCss("");
  auto* titled = new StaticBox("Options");
  Placed(titled, 200, 100);
  const float lineHeight = float(Font().GetLineHeight());
  const std::vector<ui_test::TTextDraw> texts = ui_test::TextDraws(DrawnAt(titled, 20, 50));
  ASSERT_EQ(texts.size(), 1u);
  // The title's line ends two pixels above the y the box is drawn at, and starts at the box's own
  // x.
  EXPECT_TRUE(ui_test::SamePlace(texts[0], Expected({{"Options", 20, 50 - 2 - lineHeight}})[0]));
}

TEST_F(StaticWidgetsTest, ACssContainerInsetsItsChildrenAndKeepsItsFixedMinimumWidth) {
  LoadSkinCss("panel { padding-left: 7px; padding-top: 3px; padding-right: 2px; padding-bottom: 4px; }");
  skin.SetScale(1.5f);
  auto* panel = new CssContainer("panel");
  panel->SetSizer(new AlignSizer(kSizerColumn));
  auto* wide = new EmptySpace(500, 20);
  static_cast<AlignSizer*>(panel->GetSizer())->AddComponent(wide);
  Placed(panel, 600, 100);
  // The paddings come from the style, so it has to be applied before the minimum size is
  // calculated.
  panel->ApplyStyle();
  panel->CalculateMinSize();
  // The child's size plus the paddings as written, not multiplied by the scale of 1.5: 500 + 7 + 2
  // = 509 wide and 20 + 3 + 4 = 27 high.
  EXPECT_EQ(panel->GetMinWidth(), 509.0f);
  EXPECT_EQ(panel->GetMinHeight(), 27.0f);
  panel->Layout();
  EXPECT_EQ(wide->GetX(), 7.0f);
  EXPECT_EQ(wide->GetY(), 3.0f);

  panel->SetFixedMinWidth(200);
  panel->CalculateMinSize();
  // The fixed width, unlike the paddings, is scaled: 200 * 1.5 = 300. It replaces the 509 the
  // child asks for instead of being a lower limit.
  EXPECT_EQ(panel->GetMinWidth(), 300.0f) << "whatever the children need";
}

TEST_F(StaticWidgetsTest, BarsLinesAndPaintBoxes) {
  Bar column(kSizerColumn);
  EXPECT_EQ(column.GetMinWidth(), 25.0f);
  EXPECT_EQ(column.GetBestWidth(), 25.0f);
  // The bar brings its own sizer. Checking its type here makes the static_cast below valid.
  ASSERT_NE(dynamic_cast<AlignSizer*>(column.GetSizer()), nullptr);
  EXPECT_EQ(static_cast<AlignSizer*>(column.GetSizer())->GetOrientation(), kSizerColumn);

  StaticLine line;
  EXPECT_EQ(line.GetMinHeight(), 5.0f);
  // This handler accepts every event, so the false result below comes from the line itself and not
  // from a lack of handlers.
  line.AddEventHandler(kEveryEventKind, [](Event*) { return true; });
  EXPECT_FALSE(SendTo(&line, kEventLeftDown)) << "a separator takes nothing";
  EXPECT_TRUE(DrawnAt(&line).empty());

  LoadSkinCss("paintbox { background-color: #102030; }");
  Viewport* box = Placed(new Viewport(), 50, 40, 10, 10);
  const size_t skinOnly = DrawnAt(box, 10, 10).size();
  EXPECT_GT(skinOnly, 0u);
  // Static, so that the lambda given to SetPaint can write to it without capturing anything.
  static Viewport* painted = nullptr;
  box->SetPaint([](Viewport* v) { painted = v; });
  DrawnAt(box, 10, 10);
  EXPECT_EQ(painted, box);
}

}  // namespace
