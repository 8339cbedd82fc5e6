// Labels: lines only after the first layout, unwrapped and wrapped line
// breaking, minimum sizes (a fixed one kept), the hover look only for links,
// clicks and the enabled query, and the two-column label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "ui/widgets/Label.h"

namespace {

using ui_test::WidgetTest;

// Checks label sizes, line breaks, colours and clicks against measurements made with the same
// font, so no pixel widths are written into the tests. A label goes through construction, placing,
// styling, layout and measuring, and its minimum size changes along that path: paddings count only
// once the style is applied, and line breaks only once it is laid out. Colours that fade need
// repeated draws before they can be compared. FirstOverflow repeats the wrapping rule
// independently to find where an unbroken word must be cut.
class LabelTest : public WidgetTest {
 protected:
  // Bytes of the text's first characters whose widths, one by one, first
  // exceed `width` (the character that does not fit included).
  size_t FirstOverflow(const std::string& text, int width) {
    int sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      // Tested before the next width is added, so the character that overflows is counted in. With
      // widths of 6 and a limit of 20, the sum passes at 24 and the result is 4. The text is cut
      // by bytes, which suits ASCII only.
      if (i > 0 && sum > width) return i;
      sum += Font().GetRangeWidth(text.data() + i, text.data() + i + 1);
    }
    return text.size();
  }
};

TEST_F(LabelTest, ALabelHasNoLinesBeforeItsFirstLayoutAndMeasuresTheWholeText) {
  LoadSkinCss("label { padding-top: 1px; padding-right: 2px; padding-bottom: 3px; padding-left: 4px; line-height: 2px; }");
  auto* label = new Label("first line\nsecond, longer line");
  EXPECT_TRUE(label->GetLines().empty());
  // The whole text is measured as one run, line break included, and no padding is added yet.
  EXPECT_EQ(label->GetMinWidth(), float(Width("first line\nsecond, longer line")));
  EXPECT_EQ(label->GetMinHeight(), kUnsetSize);
  EXPECT_EQ(label->GetBestHeight(), float(Font().GetLineHeight()));

  Placed(label, 300, 60);
  // Brings in the paddings: 1 + 3 = 4 vertically and 4 + 2 = 6 horizontally, both used in the sums
  // below.
  label->ApplyStyle();
  label->CalculateMinSize();
  // The CSS line-height is added to the font's own line height instead of replacing it.
  const float step = float(Font().GetLineHeight() + 2);
  EXPECT_EQ(label->GetMinHeight(), step + 4) << "one line until laid out";
  label->Layout();
  EXPECT_EQ(label->GetLines().size(), 2u);
  label->CalculateMinSize();
  EXPECT_EQ(label->GetMinHeight(), 2 * step + 4);
  // Once lines exist the widest of them counts, not the whole text.
  EXPECT_EQ(label->GetMinWidth(), float(Width("second, longer line") + 6));
  label->SetFixedWidth(40);
  label->CalculateMinSize();
  // The fixed width is that of the content, so the paddings still come on top: 40 + 6.
  EXPECT_EQ(label->GetMinWidth(), 46.0f);
}

TEST_F(LabelTest, WithoutWrapALongLineNeverBreaks) {
  LoadSkinCss("label { padding-top: 0px; padding-right: 5px; padding-bottom: 0px; padding-left: 5px; }");
  const std::string text = "a long single line that is far wider than the label";
  // Only 40 - 10 = 30 pixels are left for the text, yet it stays one line and the minimum width
  // asks for all of it.
  Label* label = Placed(new Label(text), 40, 20);
  label->Layout();
  EXPECT_EQ(label->GetLines(), (std::vector<TTextLine>{{0, int64_t(text.size())}}));
  label->CalculateMinSize();
  EXPECT_EQ(label->GetMinWidth(), float(Width(text) + 10));
}

TEST_F(LabelTest, WrappedLinesEndAtTheirLastSpaceOrAfterTheCharacterThatDidNotFit) {
  LoadSkinCss("label { padding-top: 0px; padding-right: 5px; padding-bottom: 0px; padding-left: 5px; }");
  const std::string word = "abcdefghijklmnopqrstuvwxyz";
  const int avail = Width("abcdefgh");
  // The 10 extra pixels are the two side paddings, so the text gets exactly the width of eight
  // letters.
  Label* label = Placed(new Label(word), float(avail + 10), 60);
  label->SetWrap();
  label->Layout();
  // If the single widths add up to that of the run, eight letters fit exactly and the ninth
  // overflows, so the first line takes nine.
  const size_t cut = FirstOverflow(word, avail);
  ASSERT_GE(label->GetLines().size(), 2u);
  EXPECT_EQ(label->GetLines()[0], (TTextLine{0, int64_t(cut)}));
  EXPECT_EQ(label->GetLines()[1].offset, int64_t(cut));

  const std::string words = "abc defg hijklmnop";
  // No Layout call follows: on a wrapped label that was laid out, the new text is broken into
  // lines at once.
  label->SetText(words);
  ASSERT_GE(label->GetLines().size(), 2u);
  // "abc " is 4 bytes and "defg " 5, so the first line covers 9 bytes and "hijklmnop" starts the
  // second.
  EXPECT_EQ(label->GetLines()[0], (TTextLine{0, 9})) << "up to and with the last space";
  EXPECT_EQ(label->GetLines()[1].offset, 9);
}

TEST_F(LabelTest, OnlyALabelWithClickHandlersLooksHovered) {
  LoadSkinCss("label { background-color: #111111; } label:hover { background-color: #222222; }");
  Label* label = Placed(new Label("Link"), 100, 20);
  Send(kEventMouseMove, 5, 5);
  ASSERT_TRUE(label->IsHovered());
  auto fillOf = [&] {
    // With no fill drawn the result is an empty colour, so the comparison fails instead of
    // indexing past the end.
    const std::vector<ui_test::TDrawnShape> fills = ui_test::Fills(DrawnAt(label));
    return fills.empty() ? std::vector<float>() : fills[0].colour;
  };
  // The label counts as hovered, but with no click handler it keeps its normal colour.
  EXPECT_EQ(fillOf(), FillColour(0xFF111111));
  int clicks = 0;
  label->Actions().AddClickHandler([&clicks] { ++clicks; });
  for (int frame = 0; frame < 20; ++frame) DrawnAt(label);  // past the fade
  EXPECT_EQ(fillOf(), FillColour(0xFF222222));
  Send(kEventLeftDown, 5, 5);
  EXPECT_EQ(clicks, 0) << "a label acts on the release";
  Send(kEventLeftUp, 5, 5);
  EXPECT_EQ(clicks, 1);
  // Every event is taken, also by a disabled label.
  label->SetEnabled(false);
  EXPECT_TRUE(SendTo(label, kEventRightDown));
  EXPECT_TRUE(SendTo(label, kEventMouseMove));
}

TEST_F(LabelTest, SetTextMeasuresAgainUnlessTheSizeIsFixed) {
  LoadSkinCss("");
  Label* label = Placed(new Label("x"), 100, 20);
  label->SetText("a longer text");
  EXPECT_EQ(label->GetMinWidth(), float(Width("a longer text")));
  EXPECT_EQ(label->GetMinHeight(), float(Font().GetLineHeight()));
  // An explicit minimum size is fixed: neither a new text nor CalculateMinSize replaces it.
  label->SetMinSize(50, 20);
  label->SetText("a much, much longer text than before");
  EXPECT_EQ(label->GetMinWidth(), 50.0f);
  EXPECT_EQ(label->GetMinHeight(), 20.0f);
  label->CalculateMinSize();
  EXPECT_EQ(label->GetMinWidth(), 50.0f);
  EXPECT_EQ(label->GetText(), "a much, much longer text than before");
}

TEST_F(LabelTest, TheEnabledQueryGreysTheLabelAtEachDraw) {
  LoadSkinCss("label { background-color: #111111; } label:disabled { background-color: #333333; }");
  Label* label = Placed(new Label("Query"), 100, 20);
  bool enabled = true;
  // The query reads the local variable by reference, so changing it shows at the next draw without
  // a call to the label.
  label->Actions().SetEnabledQuery([&enabled] { return enabled; });
  DrawnAt(label);
  EXPECT_TRUE(label->IsEnabled());
  enabled = false;
  DrawnAt(label);
  EXPECT_FALSE(label->IsEnabled());
  const CssSkinnedObject& skinned = *label;
  EXPECT_EQ(skinned.GetStateFlags(), int32_t(TSkinState::Disabled)) << "greyed from the same draw on";
  // The state flag changes at once but the colour fades, so it is compared after several more
  // draws.
  for (int frame = 0; frame < 20; ++frame) DrawnAt(label);
  EXPECT_EQ(ui_test::Fills(DrawnAt(label))[0].colour, FillColour(0xFF333333));
}

TEST_F(LabelTest, TheRightTextEndsAtTheRightPaddingInTheDisabledColour) {
  LoadSkinCss("label { padding-top: 2px; padding-right: 6px; padding-bottom: 2px; padding-left: 6px; color: #ffffff; } label:disabled { color: #808080; }");
  auto* label = new LabelWithRightText("Undo", "Ctrl+Z");
  EXPECT_EQ(label->GetMinWidth(), float(Width("Undo")));
  Placed(label, 200, 24);
  label->ApplyStyle();
  label->CalculateMinSize();
  // The full minimum adds a gap of 20 between the texts and the side paddings 6 + 6; before
  // styling only the left text was measured.
  EXPECT_EQ(label->GetMinWidth(), float(20 + Width("Undo") + Width("Ctrl+Z") + 12));
  EXPECT_EQ(label->GetMinHeight(), float(Font().GetLineHeight() + 4));
  const std::vector<ui_test::TTextDraw> texts = ui_test::TextDraws(DrawnAt(label, 10, 20));
  ASSERT_EQ(texts.size(), 2u);
  // The left text starts at 10 + 6 = 16 and 20 + 2 = 22. The right one is placed from its end at
  // 10 + 200 - 6 = 204, and takes the disabled rule's colour although the label is enabled.
  const std::vector<ui_test::TTextDraw> want = Expected(
      {{"Undo", 16, 22, 0xFFFFFF}, {"Ctrl+Z", float(10 + 200 - Width("Ctrl+Z") - 6), 22, 0x808080}});
  ASSERT_EQ(want.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(ui_test::SamePlace(texts[i], want[i])) << i;
    EXPECT_EQ(texts[i].colour, want[i].colour) << i;
  }
}

}  // namespace
