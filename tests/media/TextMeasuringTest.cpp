// Direction runs, shaping and measuring of FreeType texts: the run cases of
// Arabic words, digit groups and line breaks, widths with letter spacing,
// shaped widths against HarfBuzz, caret positions and hit offsets.
#include <gtest/gtest.h>

#include "media/FontTestSupport.h"

using namespace font_test;

namespace {

struct TRunCase {
  const char* name;
  WString text;
  std::vector<std::pair<WString, int>> runs;
};

std::vector<std::pair<WString, int>> RunsOf(const WString& text) {
  std::vector<std::pair<WString, int>> out;
  for (const TextRun& run : SplitDirectionRuns(text)) out.emplace_back(run.text, run.direction);
  return out;
}

class TTextMeasuringTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(renderer.Initialised()); }
  TRecordingRenderer renderer;
  TPlayerActiveScope noFallback{true};
};

}  // namespace

TEST(SplitDirectionRunsTest, RunCases) {
  const WString a1 = Wide(kArabic1);
  const WString a2 = Wide(kArabic2);
  const std::vector<TRunCase> cases = {
      {"Latin and digits are one run", u"ab12 cd", {{u"ab12 cd", 0}}},
      {"a digit group inside Arabic is put in visual order",
       a1 + u" 12 " + a2,
       {{a2, 1}, {u" 12", 0}, {a1 + u" ", 1}}},
      {"a Latin letter after it reverses the group and keeps the last Arabic run after it",
       a1 + u" 12 " + a2 + u" x",
       {{u"12 ", 0}, {a1 + u" ", 1}, {a2 + u" ", 1}, {u"x", 0}}},
      {"line breaks are runs of their own", u"ab\ncd", {{u"ab", 0}, {u"\n", 0}, {u"cd", 0}}},
      {"CR LF is one run of two units", u"ab\r\ncd", {{u"ab", 0}, {u"\r\n", 0}, {u"cd", 0}}},
      {"neutral text before Arabic joins its run", u"ab " + a1, {{u"ab ", 0}, {a1, 1}}},
      {"the text ends at its first NUL", WString(u"ab\0cd", 5), {{u"ab", 0}}},
  };
  for (const TRunCase& c : cases) EXPECT_EQ(RunsOf(c.text), c.runs) << c.name;
}

TEST_F(TTextMeasuringTest, WidthsCountLetterSpacingAndLines) {
  TFreetypeFont font;
  ASSERT_TRUE(LoadPlain(font, kMonoPath, 30));
  font.SetLetterSpacing(2);
  TReferenceFace reference(kMonoPath, 30);
  const int a = reference.Advance('a');
  EXPECT_EQ(font.GetTextWidth("abc"), 3 * (a + 2));
  EXPECT_EQ(font.GetTextWidth("ab\ncdef"), std::max(2 * (a + 2), 2 + 4 * (a + 2)));
  EXPECT_EQ(font.GetTextWidth("abcdef\nab"), 6 * (a + 2));
  const std::string text = "xabcx";
  EXPECT_EQ(font.GetRangeWidth(text.data() + 1, text.data() + 4), 3 * (a + 2));
  EXPECT_EQ(font.GetRangeWidth(text.data() + 4, text.data() + 1), 0);
  EXPECT_EQ(font.GetShapedTextWidth(text.data() + 1, text.data() + 4), 3 * (a + 2));
  EXPECT_EQ(text, "xabcx") << "the caller's text is not written";
}

TEST_F(TTextMeasuringTest, ShapedRunsAreAsWideAsHarfBuzzSays) {
  TFreetypeFont font;
  ASSERT_TRUE(LoadPlain(font, kSansPath, 30));
  TReferenceFace reference(kSansPath, 30);
  const std::string arabic = kArabic1;
  EXPECT_EQ(font.GetShapedTextWidth(arabic.data(), arabic.data() + arabic.size()),
            reference.ShapedWidth(Wide(kArabic1)));
  // Latin around it adds advance and spacing per unit.
  font.SetLetterSpacing(1);
  const std::string mixed = std::string("ab ") + kArabic1;
  const int latin = reference.Advance('a') + reference.Advance('b') + reference.Advance(' ') + 3;
  EXPECT_EQ(font.GetShapedTextWidth(mixed.data(), mixed.data() + mixed.size()),
            latin + reference.ShapedWidth(Wide(kArabic1)));
}

TEST_F(TTextMeasuringTest, OffsetsAtPixelPositions) {
  TFreetypeFont font;
  ASSERT_TRUE(LoadPlain(font, kMonoPath, 30));
  TReferenceFace reference(kMonoPath, 30);
  const int a = reference.Advance('a');
  const std::string text = "abcd";
  EXPECT_EQ(font.GetOffsetAtX(text, 1, 3, 0), 1u);
  EXPECT_EQ(font.GetOffsetAtX(text, 1, 3, a + a / 2), 2u) << "inside the second character of the range";
  EXPECT_EQ(font.GetOffsetAtX(text, 1, 3, 100 * a), 4u);
  const std::string withBreak = "ab\n";
  EXPECT_EQ(font.GetOffsetAtX(withBreak, 0, 3, 100 * a), 2u) << "a final line feed's offset";
  const std::string arabic = std::string("ab") + kArabic2;
  EXPECT_EQ(font.GetOffsetAtX(arabic, 0, arabic.size(), 0), 0u);
  EXPECT_EQ(font.GetOffsetAtX(arabic, 0, arabic.size(), 100000), arabic.size());
}

TEST_F(TTextMeasuringTest, CaretPositions) {
  TFreetypeFont font;
  ASSERT_TRUE(LoadPlain(font, kMonoPath, 30));
  font.SetLetterSpacing(1);
  TReferenceFace reference(kMonoPath, 30);
  const int a = reference.Advance('a') + 1;
  const std::string text = "abcd";
  EXPECT_EQ(font.GetCaretX(text, 0, 3, 0, nullptr), 0);
  EXPECT_EQ(font.GetCaretX(text, 0, 3, 2, nullptr), 2 * a);
  EXPECT_EQ(font.GetCaretX(text, 0, 3, 99, nullptr), 4 * a);

  // Through runs: Latin then Arabic. Before the first Arabic character the
  // caret stands at the Arabic run's right end.
  const std::string mixed = std::string("ab") + kArabic2;
  const int arabic = reference.ShapedWidth(Wide(kArabic2));
  std::vector<int> edges;
  EXPECT_EQ(font.GetCaretX(mixed, 0, mixed.size() - 1, 2, &edges), 2 * a + arabic);
  EXPECT_EQ(edges, (std::vector<int>{0, 2 * a, 2 * a + arabic, 2 * a})) << "each run's edges";
  EXPECT_EQ(font.GetCaretX(mixed, 0, mixed.size() - 1, 1, nullptr), a);
  // Behind the whole Arabic run, the caret is at the run's left end + 1.
  const int64_t end = font.GetCaretX(mixed, 0, mixed.size() - 1, int(mixed.size()), nullptr);
  EXPECT_EQ(end, 2 * a + 1);
}

TEST_F(TTextMeasuringTest, UnloadedFontsMeasureNothing) {
  TFreetypeFont font;
  const std::string text = "abc";
  EXPECT_EQ(font.GetTextWidth(text), 0);
  EXPECT_EQ(font.GetShapedTextWidth(text.data(), text.data() + 3), 0);
  EXPECT_EQ(font.GetCaretX(text, 0, 2, 2, nullptr), 0);
  EXPECT_EQ(font.GetOffsetAtX(text, 1, 2, 50), 1u);
}
