// The text box: lines and rows of plain and wrapped texts (the row limit
// and whole characters kept), offsets under points, scrolling with and
// without a scroll pane, highlights, sizes, and drawing: rows of at most 300
// bytes, the placeholder, the caret and the selection (run by run in a row
// of Arabic and Latin), carets beyond the text after SetText.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "render/TRenderer.h"
#include "ui/core/ScrollPane.h"
#include "ui/text/TextBox.h"
#include "ui/widgets/ScrollBar.h"

namespace {

using ui_test::Outlines;
using ui_test::TDrawnShape;
using ui_test::TextDraws;
using ui_test::TextTest;
using ui_test::TTextDraw;

// An Arabic word (DejaVu Sans has the glyphs; HarfBuzz shapes them).
const char kArabic[] = "\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85";

// Each test puts a box into the window, gives it a text and then compares either its row and line
// records or the draws recorded from it. The helpers TextDraws, Outlines and Fills split a
// recording into texts, carets and selection. Expected positions come from Width and LineHeight at
// run time, so the tests hold no glyph sizes of their own.
class TextBoxTest : public TextTest {
 protected:
  // Drops the colours and keeps the drawing order, so an expected list has to name its rectangles
  // in the order the box paints them.
  std::vector<TRect> FillRects(const std::vector<TRecordedDraw>& draws) {
    std::vector<TRect> out;
    for (const TDrawnShape& f : ui_test::Fills(draws)) out.push_back(f.rect);
    return out;
  }
  int LineHeight() { return Font().GetLineHeight(); }
};

TEST_F(TextBoxTest, AnEmptyTextHasOneRowAndOneLineAndEveryPointIsOffsetZero) {
  TextBox* box = Placed(new TextBox(), 200, 60);
  box->SetText("");
  EXPECT_EQ(box->GetRows(), (std::vector<TextRow>{{0, 0, 0}}));
  EXPECT_EQ(box->GetLines(), (std::vector<TextLine>{{0, 0, 0, false}}));
  // Points left of, above and far beyond the 200 x 60 box are limited to the text rather than
  // reported as misses.
  for (const TPoint p : {TPoint(0, 0), TPoint(50, 30), TPoint(-10, -10), TPoint(500, 500)}) {
    EXPECT_EQ(box->OffsetAt(p.x, p.y), 0) << p.x << "," << p.y;
  }
  EXPECT_EQ(box->LineIndexOf(5), 0u);
  EXPECT_EQ(box->RowIndexOf(5), 0u);
  EXPECT_TRUE(box->IsEmpty());
}

TEST_F(TextBoxTest, RowsAndLinesCoverTheTextWithAFinalEmptyRowAfterALineFeed) {
  TextBox* box = Placed(new TextBox(), 200, 60);
  box->SetText("ab\n");
  EXPECT_EQ(box->GetRows(), (std::vector<TextRow>{{0, 3, 0}, {3, 0, 1}}));
  EXPECT_EQ(box->GetLines(), (std::vector<TextLine>{{0, 3, 0, false}, {3, 0, 0, false}}));
  EXPECT_EQ(box->RowOfLine(1), 1);
  EXPECT_EQ(box->RowOfLine(7), 0) << "a line without rows";
  EXPECT_EQ(box->RowIndexOf(2), 0u);
  EXPECT_EQ(box->RowIndexOf(3), 1u);
  EXPECT_EQ(box->RowIndexOf(99), 1u) << "beyond the text: the last row";
  EXPECT_EQ(box->LineIndexOf(99), 1u);

  box->SetText("one\ntwo\n\nthree");
  // The rows join without gaps: 0 + 4 = 4, 4 + 4 = 8, 8 + 1 = 9, and 9 + 5 = 14 is the size of the
  // text. The blank line still owns one byte, its line feed.
  EXPECT_EQ(box->GetRows(), (std::vector<TextRow>{{0, 4, 0}, {4, 4, 1}, {8, 1, 2}, {9, 5, 3}}));
  EXPECT_EQ(box->GetLines().size(), 4u);
  EXPECT_EQ(box->LineIndexOf(8), 2u);
  SetCaret(box, 10);
  EXPECT_EQ(box->CaretRow(), 3);
  // Offset 14 is one past the last row, which covers 9 to 13. CaretRow answers 0 here, whereas
  // RowIndexOf takes an offset beyond the text to the last row, so the two can't be swapped.
  SetCaret(box, 14);
  EXPECT_EQ(box->CaretRow(), 0) << "the end of a text without a final line feed has no row";
}

TEST_F(TextBoxTest, ALongLineIsOneRowOfWhichThreeHundredBytesAreDrawn) {
  TextBox* box = Placed(new TextBox(), 200, 60);
  const std::string line(5000, 'a');
  box->SetText(line);
  EXPECT_EQ(box->GetRows(), (std::vector<TextRow>{{0, 5000, 0}}));
  const std::vector<TTextDraw> drawn = TextDraws(DrawnAt(box, 10, 20));
  ASSERT_EQ(drawn.size(), 1u);
  // The box is drawn at y 20 and its text is expected at 22, while the selection and caret
  // rectangles of a later test start at the row's top itself.
  const std::vector<TTextDraw> expected = Expected({{std::string(300, 'a'), 10, 22}});
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_TRUE(ui_test::SamePlace(drawn[0], expected[0]));
  EXPECT_EQ(box->GetRowCacheCount(), 1u);

  // A cut never falls inside a character.
  box->SetText(std::string(299, 'a') + "\xC3\xA9" + "bbb");
  // The two-byte character takes bytes 299 and 300, so a cut at 300 would split it. The whole
  // character is left out and 299 bytes remain.
  const std::vector<TTextDraw> cut = TextDraws(DrawnAt(box, 10, 20));
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_TRUE(ui_test::SamePlace(cut[0], Expected({{std::string(299, 'a'), 10, 22}})[0]));
}

TEST_F(TextBoxTest, WrappedRowsBreakAfterTheirBlankOrInsideAWordThatDoesNotFit) {
  // Three characters wide: 'b' is a little wider than 'a'.
  const int three = 3 * std::max(Width("a"), Width("b"));
  // Guards the premise of the row counts below: three characters of either letter fit, but a
  // fourth 'a' must not.
  ASSERT_GT(Width("aaaa"), three);
  TextBox* box = Placed(new TextBox(), float(three), 60);
  box->EnableWrap();
  box->SetText("aaa bbb");
  EXPECT_EQ(box->GetRows(), (std::vector<TextRow>{{0, 4, 0}, {4, 3, 0}}));
  EXPECT_EQ(box->GetLines(), (std::vector<TextLine>{{0, 7, 0, false}}));
  box->SetText("aaaaaa");
  EXPECT_EQ(box->GetRows(), (std::vector<TextRow>{{0, 3, 0}, {3, 3, 0}}));
  EXPECT_EQ(box->RowOfLine(0), 1) << "a line's last row";
  box->SetText("aaa\nb");
  // The line feed joins the full row of three instead of wrapping into a row of its own.
  EXPECT_EQ(box->GetRows(), (std::vector<TextRow>{{0, 4, 0}, {4, 1, 1}}));

  // A box narrower than one character still takes a whole character a row.
  box->SetBounds(TRectF(0, 0, 1, 60));
  // Two characters of two bytes give rows of length 2. Taking at least one character a row is what
  // lets wrapping advance when nothing fits.
  box->SetText("\xC3\xA9\xC3\xA9");
  EXPECT_EQ(box->GetRows(), (std::vector<TextRow>{{0, 2, 0}, {2, 2, 0}}));
  EXPECT_EQ(box->GetLines(), (std::vector<TextLine>{{0, 4, 0, false}})) << "the last row ends the line";
  // A box narrower than its gutter and paddings (an editor before its
  // first layout) still has rows of a character each.
  box->SetBounds(TRectF(0, 0, 0, 60));
  box->SetPaddings(TSkinEdges{5, 0, 5, 0});
  box->SetText("ab");
  EXPECT_EQ(box->GetRows(), (std::vector<TextRow>{{0, 1, 0}, {1, 1, 0}}));
  EXPECT_EQ(box->GetLines(), (std::vector<TextLine>{{0, 2, 0, false}}));
  // Clears the paddings so that they take nothing from the 400 pixels of the next layout.
  box->SetPaddings(TSkinEdges{});
  // Layout re-wraps to the new width.
  box->SetBounds(TRectF(0, 0, 400, 60));
  box->Layout();
  EXPECT_EQ(box->GetRows(), (std::vector<TextRow>{{0, 2, 0}}));
}

TEST_F(TextBoxTest, LayoutStopsAfterTheRowLimitWithTheRestUnreachable) {
  TextBox* box = Placed(new TextBox(), 200, 60);
  std::string text;
  for (size_t i = 0; i < TextBox::kMaxRows + 5; ++i) text += "a\n";
  box->SetText(text);
  // The text would need kMaxRows + 6 rows: one for each line feed and the final empty one. Layout
  // keeps kMaxRows + 1, so the last valid index is kMaxRows.
  EXPECT_EQ(box->GetRows().size(), TextBox::kMaxRows + 1);
  EXPECT_EQ(box->GetLines().size(), TextBox::kMaxRows + 1);
  // The offset of the last 'a', which has no row. RowOfOffset reports that with -1, while the two
  // index lookups fall back to the last entry, so only the former can tell an unreachable offset.
  const uint64_t beyond = text.size() - 2;
  EXPECT_EQ(box->RowOfOffset(beyond), -1);
  EXPECT_EQ(box->RowIndexOf(beyond), TextBox::kMaxRows);
  EXPECT_EQ(box->LineIndexOf(beyond), TextBox::kMaxRows);
}

TEST_F(TextBoxTest, OffsetsUnderPointsFollowTheRowsTheScrollAndTheLineFeeds) {
  TextBox* box = Placed(new TextBox(), 300, 200);
  box->SetText("abc\ndefgh\nij");
  const int h = LineHeight();
  const int a = Width("a");
  EXPECT_EQ(box->OffsetAt(0, 0), 0);
  EXPECT_EQ(box->OffsetAt(Width("ab") + 1, 1), 2);
  // Offset 3 is the line feed itself; 4 would already put the caret at the start of the next row.
  EXPECT_EQ(box->OffsetAt(1000, 1), 3) << "never past the line feed";
  EXPECT_EQ(box->OffsetAt(Width("de") + 1, h + 1), 6);
  EXPECT_EQ(box->OffsetAt(1000, 10 * h), 12) << "below the rows: the last row's end";
  EXPECT_EQ(box->OffsetAt(a / 2, -50), 0) << "above: the first row";
  // Scroll offsets are zero or negative: -h moves the text up by one row, so the top of the box
  // shows the row that starts at offset 4.
  box->SetScrollOffsets(0, -h);
  EXPECT_EQ(box->OffsetAt(1, 1), 4) << "scrolled by a row";
}

TEST_F(TextBoxTest, ScrollingKeepsTheRowTwoRowsAboveTheBottomAndNeverAboveTheTop) {
  TFreetypeFont lines(20);  // unloaded, 20-pixel lines
  TextBox* box = Placed(new TextBox(), 200, 100);
  box->SetTextFont(&lines);
  box->ScrollToRow(0);
  EXPECT_EQ(box->GetScrollY(), 0);
  box->ScrollToRow(10);
  // Row 10 starts at 200 and should sit at 100 - 2 x 20 = 60 in the box, so the offset is 60 - 200
  // = -140.
  EXPECT_EQ(box->GetScrollY(), -140);
  box->ScrollToRow(9);
  EXPECT_EQ(box->GetScrollY(), -140) << "already visible: no move back";
  box->ScrollToRow(2);
  EXPECT_EQ(box->GetScrollY(), -40) << "not above the top";
  box->CenterRow(10);
  // The row's middle, 210, goes to the middle of the box, 50, which gives -160. For row 1 the same
  // sum is positive, 50 - 30 = 20, and is limited to 0.
  EXPECT_EQ(box->GetScrollY(), -160);
  box->CenterRow(1);
  EXPECT_EQ(box->GetScrollY(), 0);
  // The font above is local to this test, so the box gets the fixture's font back before that one
  // is destroyed.
  box->SetTextFont(&Font());
}

TEST_F(TextBoxTest, AScrollPaneFollowsTheBoxAndTheCaretStaysInView) {
  TFreetypeFont lines(20);
  auto* box = new TextBox();
  box->SetTextFont(&lines);
  box->EnableWrap();
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line\n";
  box->SetText(text);
  auto* pane = new ScrollPane(box);
  pane->SetBounds(TRectF(0, 0, 200, 100));
  root->AddComponent(pane);
  pane->Layout();
  box->CalculateMinSize();
  EXPECT_EQ(pane->GetWheelStep(), 20) << "a line a wheel unit";
  SetCaret(box, uint64_t(text.size()));
  // The caret is in row 30, which starts at 600. The rule of the previous test would ask for 600 -
  // 60 = 540, more than the pane can scroll.
  box->EnsureCaretVisible();
  // The final empty row two rows above the bottom would lie past the
  // content's end: the pane keeps its last page (31 rows of 20 pixels).
  EXPECT_EQ(pane->GetVerticalBar()->GetScrollPosition(), 31 * 20 - 100);
  // The box holds the bar's position with the opposite sign; the two have to agree after a scroll
  // from either call.
  EXPECT_EQ(box->GetScrollY(), -(31 * 20 - 100));
  SetCaret(box, 0);
  box->ScrollToRow(0);
  EXPECT_EQ(box->GetScrollY(), 0);
  EXPECT_EQ(pane->GetVerticalBar()->GetScrollPosition(), 0);
  box->SetTextFont(&Font());
}

TEST_F(TextBoxTest, HighlightAllFindsOverlappingOccurrences) {
  TextBox* box = Placed(new TextBox(), 200, 60);
  box->SetText("aaa");
  box->HighlightAll("aa");
  // The search goes on one byte after a match's start, not after its end, so the middle 'a' is in
  // both spans. A span's end is exclusive.
  EXPECT_EQ(box->Highlights(), (std::vector<TextSpan>{{0, 2, 0x00FF00, false}, {1, 3, 0x00FF00, false}}));
  box->HighlightAll("");
  EXPECT_TRUE(box->Highlights().empty());
}

TEST_F(TextBoxTest, LineHighlightsOutliveALayoutButNotANewText) {
  TextBox* box = Placed(new TextBox(), 200, 60);
  box->SetText("one\ntwo\nthree");
  box->SetLineHighlight(1, 0x220000);
  box->SetLineHighlight(7, 0x220000);  // no such line
  box->EnableWrap();
  box->Relayout();
  ASSERT_EQ(box->GetLines().size(), 3u);
  EXPECT_TRUE(box->GetLines()[1].highlighted);
  EXPECT_EQ(box->GetLines()[1].highlight_color, 0x220000u);
  EXPECT_FALSE(box->GetLines()[0].highlighted);
  box->SetText("one\ntwo");
  EXPECT_FALSE(box->GetLines()[1].highlighted);
}

TEST_F(TextBoxTest, SizesFollowThePreferredWidthTheRowsAndTheStyle) {
  LoadSkinCss("textbox { padding-top: 3px; padding-bottom: 4px; line-height: 2px; min-height: 40px; }");
  skin.SetScale(1.5f);
  TextBox* box = Placed(new TextBox(), 200, 60);
  box->SetPreferredWidth(80);
  // The preferred width is given unscaled and read back scaled: 80 x 1.5 = 120.
  EXPECT_EQ(box->GetPreferredWidth(), 120);
  box->SetText("a\nb");
  box->CalculateMinSize();
  EXPECT_EQ(box->GetMinWidth(), 120.0f);
  EXPECT_EQ(box->GetBestWidth(), 120.0f);
  const float padding = box->GetPaddings().top + box->GetPaddings().bottom;
  EXPECT_GT(padding, 0.0f);
  // Keeps the next check meaningful: a style minimum no higher than one padded row could not show
  // which of the two decides.
  ASSERT_GT(box->GetStyleMinHeight(), LineHeight() + int(padding)) << "the style's minimum wins";
  EXPECT_EQ(box->GetMinHeight(), float(box->GetStyleMinHeight()));
  box->EnableWrap();
  box->CalculateMinSize();
  // The box's GetLineHeight is the style's extra space between rows, not the font's line height.
  // The step from row to row is the sum of both.
  EXPECT_EQ(box->GetMinHeight(), 2.0f * float(LineHeight() + box->GetLineHeight()) + padding)
      << "rows times the line step, padded";
}

TEST_F(TextBoxTest, ThePlaceholderShowsInAnEmptyUnfocusedBox) {
  TextBox* box = Placed(new TextBox(), 200, 60);
  box->SetPlaceholder("Filter");
  const std::vector<TTextDraw> shown = TextDraws(DrawnAt(box));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(ui_test::SamePlace(shown[0], Expected({{"Filter", 0, 0}})[0]));
  // Focus alone hides the placeholder; the text is still empty.
  box->RequestFocus();
  EXPECT_TRUE(TextDraws(DrawnAt(box)).empty());
}

TEST_F(TextBoxTest, CaretAndSelectionShowOnlyWhileFocusedAndTheCaretOnlyWhileEnabled) {
  LoadSkinCss("selection { color: #ff0000; opacity: 0.5; }");
  TextBox* box = Placed(new TextBox(), 300, 100);
  box->Layout();
  // Colours are stored with red in the low byte, so the style's #ff0000 reads back as 0x0000FF.
  EXPECT_EQ(box->GetSelectionColor(), 0x0000FFu);
  EXPECT_EQ(box->GetSelectionOpacity(), 0.5f);
  box->SetText("abcdef\nghij");
  SetCaret(box, 9, 2, 9);
  const int h = LineHeight();

  EXPECT_TRUE(Outlines(DrawnAt(box)).empty());
  EXPECT_TRUE(ui_test::Fills(DrawnAt(box)).empty());

  box->RequestFocus();
  // Starts the blink in its lit part, so the caret check doesn't depend on how long the test has
  // run.
  box->GetBlink().Restart();
  std::vector<TRecordedDraw> drawn = DrawnAt(box, 10, 20);
  const std::vector<TDrawnShape> carets = Outlines(drawn);
  ASSERT_EQ(carets.size(), 1u);
  EXPECT_EQ(carets[0].rect, TRect(10 + Width("gh"), 20 + h, 1, h));
  const std::vector<TDrawnShape> fills = ui_test::Fills(drawn);
  ASSERT_EQ(fills.size(), 2u);
  // The first row's fill includes the width of its line feed, as the selection runs on into the
  // next row. The second ends at the caret, offset 9, two characters after the row's start at 7.
  EXPECT_EQ(fills[0].rect, TRect(10 + Width("ab"), 20, Width("abcdef\n") - Width("ab"), h));
  EXPECT_EQ(fills[1].rect, TRect(10, 20 + h, Width("gh"), h));
  EXPECT_EQ(fills[0].colour, FillColourOf(0x0000FF, 0.5f));

  box->GetBlink().MoveStart(-700);  // in the dark half of the blink
  EXPECT_TRUE(Outlines(DrawnAt(box)).empty());

  // Lights the caret again, so that its absence in the next drawing comes from Disable and not
  // from the blink.
  box->GetBlink().Restart();
  box->Disable();
  drawn = DrawnAt(box, 10, 20);
  EXPECT_TRUE(Outlines(drawn).empty()) << "no caret while disabled";
  EXPECT_EQ(ui_test::Fills(drawn).size(), 2u) << "the selection stays";
}

TEST_F(TextBoxTest, CaretsBeyondANewTextAreDrawnAtItsEnd) {
  TextBox* box = Focused(new TextBox(), 300, 100);
  box->SetText("a long first text");
  SetCaret(box, 17, 1, 17);
  box->SetText("ab");
  EXPECT_EQ(Caret(box).position, 17u) << "SetText leaves the caret";
  box->GetBlink().Restart();
  const std::vector<TRecordedDraw> drawn = DrawnAt(box);
  const std::vector<TDrawnShape> carets = Outlines(drawn);
  ASSERT_EQ(carets.size(), 1u);
  EXPECT_EQ(carets[0].rect.x, Width("ab"));
  EXPECT_EQ(FillRects(drawn), (std::vector<TRect>{TRect(Width("a"), 0, Width("ab") - Width("a"), LineHeight())}));
  // After drawing, the record itself is limited to the new text: position and selection end go
  // from 17 to 2, while the start, 1, still lies inside and stays.
  EXPECT_EQ(Caret(box), (TextBoxCaret{2, 1, 2, 0}));
}

TEST_F(TextBoxTest, ARowOfArabicAndLatinIsSelectedRunByRun) {
  TextBox* box = Focused(new TextBox(), 400, 100);
  const std::string text = std::string("ab") + kArabic + "cd";
  box->SetText(text);
  const size_t start = 1;
  const size_t end = text.size() - 1;
  SetCaret(box, end, start, end);
  std::vector<int> edges;
  // Besides the x of the offset, the call fills in the runs' edges, two a run: entries 0 and 1 for
  // "ab", 2 and 3 for the Arabic word, 4 onwards for "cd".
  const int endX = int(Font().GetCaretX(text, 0, text.size() - 1, int(end), &edges));
  const int startX = int(Font().GetCaretX(text, 0, text.size() - 1, int(start), nullptr));
  ASSERT_GE(edges.size(), 4u) << "the font reports runs";
  // Runs: "ab", the Arabic word (right to left), "cd"; the selection takes
  // the part of "ab" after the start, the whole Arabic run, "cd" up to the
  // end.
  const std::vector<TRect> expected = {
      TRect(startX, 0, edges[1] - startX, LineHeight()),
      TRect(std::min(edges[2], edges[3]), 0, std::abs(edges[2] - edges[3]), LineHeight()),
      TRect(edges[4], 0, endX - edges[4], LineHeight()),
  };
  // One unbroken range of bytes, 1 to 13 of 14, gives three rectangles. The Arabic run's edges may
  // come in either order, hence the minimum and the absolute difference above.
  EXPECT_EQ(FillRects(DrawnAt(box)), expected);
}

}  // namespace
