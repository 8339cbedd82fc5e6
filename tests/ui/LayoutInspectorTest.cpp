// The layout inspector: outlines, fills and texts of components, sizers and
// the root, checked on the recording renderer against the same texts drawn
// directly in the default font (DejaVu Sans).
#include "ui/core/LayoutInspector.h"

#include "UiTestSupport.h"
#include "ui/core/Container.h"
#include "ui/core/FormSizer.h"
#include "ui/core/Sizer.h"

using namespace ui_test;

namespace {

// Draws the debug view of containers and the root on a recording renderer, then compares its
// outlines, fills and texts one by one. The expected texts are not stored: Expected draws each
// TText with the same font and compares the recorded results, so the font must be in the same
// state for both. For that the fixture first loads the font and draws the characters it will meet.
// The lists are compared in drawing order, so a change in the order of traversal fails the tests
// too.
struct TText {
  std::string text;
  float x, y;
};

class LayoutInspectorTest : public UiTest {
 protected:
  // The font's line metrics grow with the glyphs it has met: it meets every
  // character of the tests first, so every text below sits on one baseline.
  LayoutInspectorTest() {
    LoadDefaultFont();
    // A test that expects a text with a new character should have it added here, or the line
    // metrics could change midway through.
    SkinDefaultFont().DrawString(0, 0, "ComponentEmpty cq 0123456789", 1.0f, nullptr, false, nullptr);
  }

  // The texts drawn directly, in order: one draw each.
  std::vector<TDrawnText> Expected(const std::vector<TText>& texts) {
    const std::vector<TDrawnText> bytes = Texts(Drawn([&] {
      for (const TText& t : texts) SkinDefaultFont().DrawString(t.x, t.y, t.text, 1.0f, nullptr, false, nullptr);
    }));
    // A text that gave no draw or several would shift the comparison, so the count is checked
    // first.
    EXPECT_EQ(bytes.size(), texts.size());
    return bytes;
  }
};

// Red, green, blue and alpha. Yellow marks components, and red, below, marks the areas of sizers.
const std::vector<float> kYellow = {1, 1, 0, 0.7f};
const std::vector<float> kRed = {1, 0, 0, 1};

TEST_F(LayoutInspectorTest, AContainerWithoutASizerShowsEveryChildHiddenOrNot) {
  Container panel("panel");
  panel.SetBounds(TRectF(0, 0, 100, 80));
  Component* shown = Made("shown", 10, 10, 20, 20);
  Component* hidden = Made("hidden", 40, 40, 30, 30);
  hidden->Hide();
  Holding(&panel, {shown, hidden});
  // The draw origin is global, so it is put back right after the recording; the expected texts are
  // drawn afterwards at absolute places.
  g_drawOrigin = TPointF{3, 4};
  const std::vector<TRecordedDraw> drawn = Drawn([&] { panel.DrawDebug(); });
  g_drawOrigin = TPointF{0, 0};
  const std::vector<TDrawnShape> outlines = Outlines(drawn);
  ASSERT_EQ(outlines.size(), 3u);
  EXPECT_EQ(outlines[0].rect, TRect(3, 4, 98, 78)) << "the size less 2";
  EXPECT_EQ(outlines[1].rect, TRect(13, 14, 18, 18));
  EXPECT_EQ(outlines[2].rect, TRect(43, 44, 28, 28)) << "hidden children are shown too";
  for (const TDrawnShape& o : outlines) EXPECT_EQ(o.colour, kYellow);
  // Each text sits 5 pixels inside its component: the panel at 3,4 gives 8,9, and the child at
  // 10,10 within it gives 18,19.
  EXPECT_EQ(Texts(drawn), Expected({{"Empty", 8, 9}, {"Component", 18, 19}, {"Component", 48, 49}}));
}

TEST_F(LayoutInspectorTest, SizersOutlineTheirAreaAndShowTheItemsMinimums) {
  Container panel("panel");
  panel.Resize(200, 200);
  auto* column = new AlignSizer(kSizerColumn);
  panel.SetSizer(column);
  auto* a = new Component("a");
  // One side is left unset on purpose; an unset minimum appears as 10000 in the texts below.
  a->SetMinSize(kUnsetSize, 20);
  column->AddComponent(a);
  auto* row = new AlignSizer(kSizerRow);
  column->AddSizer(row);
  auto* b = new Component("b");
  b->SetMinSize(50, kUnsetSize);
  auto* c = new Component("c");
  row->AddComponent(b);
  row->AddComponent(c);
  panel.Layout();
  const std::vector<TRecordedDraw> drawn = Drawn([&] { panel.DrawDebug(); });

  const std::vector<TDrawnShape> outlines = Outlines(drawn);
  // Drawing order: the column, its item "a", the nested row, then that row's "b" and "c".
  ASSERT_EQ(outlines.size(), 5u);
  EXPECT_EQ(outlines[0].rect, TRect(0, 0, 200, 200)) << "the container's own sizer: its whole size";
  EXPECT_EQ(outlines[0].colour, kRed);
  EXPECT_EQ(outlines[1].rect, TRect(1, 1, 198, 18)) << "items one pixel in";
  EXPECT_EQ(outlines[1].colour, kYellow);
  // "a" takes its minimum of 20, so the row gets the remaining 180 of the height.
  EXPECT_EQ(outlines[2].rect, TRect(0, 20, 200, 180)) << "the nested sizer's area";
  EXPECT_EQ(outlines[2].colour, kRed);
  EXPECT_EQ(outlines[3].rect, TRect(1, 21, 48, 178));
  // "b" is 50 wide and "c" takes the other 150; one pixel in on each side makes that 148 from x
  // 51.
  EXPECT_EQ(outlines[4].rect, TRect(51, 21, 148, 178));
  const std::vector<TDrawnShape> fills = Fills(drawn);
  // Only the nested sizer is filled; the container's own sizer gets just the outline.
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect, TRect(5, 25, 190, 170)) << "inset by 5";
  EXPECT_EQ(fills[0].colour, (std::vector<float>{0, 0, 0.1f, 0.1f})) << "blue at 0.1, premultiplied";
  // An item's minimum stands 15 below its name, at 21 after 6. The nested sizer's line, marked
  // "q", comes after its children's texts and starts 45 across, clear of theirs.
  EXPECT_EQ(Texts(drawn), Expected({{"Component", 6, 6},
                                        {"c 10000 20", 6, 21},
                                        {"Component", 6, 26},
                                        {"c 50 10000", 6, 41},
                                        {"Component", 56, 26},
                                        {"c 10000 10000", 56, 41},
                                        {"q 10000 10000", 45, 25}}));
}

TEST_F(LayoutInspectorTest, AFormShowsEachRowsLabelAndField) {
  Container panel("panel");
  panel.Resize(300, 100);
  auto* form = new FormSizer();
  panel.SetSizer(form);
  auto* label = new Component("label");
  label->SetMinSize(40, 10);
  auto* field = new Component("field");
  field->SetMinSize(kUnsetSize, 20);
  // The field comes first in the call but is placed to the right of its label.
  form->AddRow(field, label);
  const std::vector<TRecordedDraw> drawn = Drawn([&] { panel.DrawDebug(); });
  const std::vector<TDrawnShape> outlines = Outlines(drawn);
  ASSERT_EQ(outlines.size(), 3u);
  EXPECT_EQ(outlines[0].rect, TRect(0, 0, 300, 100));
  // The row is as high as its taller part, 20, so the label of height 10 starts at 5; one pixel in
  // gives y 6 and height 8.
  EXPECT_EQ(outlines[1].rect, TRect(1, 6, 38, 8)) << "the label, centred on its 20-pixel row";
  // The field begins where the 40-wide label ends and takes 240, ending 20 short of the form's
  // width of 300.
  EXPECT_EQ(outlines[2].rect, TRect(41, 1, 238, 18));
  EXPECT_EQ(Texts(drawn), Expected({{"Component", 6, 11},
                                        {"c 40 10", 6, 26},
                                        {"Component", 46, 6},
                                        {"c 10000 20", 46, 21}}));
}

TEST_F(LayoutInspectorTest, TheRootDrawsWindowsOverBlackInWhite) {
  // A colour unlike the inspector's white, so that a missing restore would show.
  SkinDefaultFont().SetTextColour(0x123456);
  auto* window = Made<Container>("window", 100, 50, 60, 40);
  root->AddComponent(window);
  const std::vector<TRecordedDraw> drawn = Drawn([&] { root->DrawDebug(); });
  EXPECT_EQ(SkinDefaultFont().GetTextColour(), 0x123456) << "the colour is put back";
  const std::vector<TDrawnShape> fills = Fills(drawn);
  ASSERT_EQ(fills.size(), 1u);
  // The fill covers the window's full 60 by 40, while its outline is 2 smaller each way.
  EXPECT_EQ(fills[0].rect, TRect(100, 50, 60, 40));
  EXPECT_EQ(fills[0].colour, (std::vector<float>{0, 0, 0, 1}));
  const std::vector<TDrawnShape> outlines = Outlines(drawn);
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[0].rect, TRect(0, 0, 638, 478));
  EXPECT_EQ(outlines[1].rect, TRect(100, 50, 58, 38));
  // Puts the font in the state the inspector draws with, white on black; otherwise the recorded
  // texts would differ in colour even at the right places.
  SkinDefaultFont().SetTextColour(0xFFFFFF);
  SkinDefaultFont().SetSubpixelBackground(0);
  EXPECT_EQ(Texts(drawn), Expected({{"Empty", 5, 5}, {"Empty", 105, 55}}));
}

}  // namespace
