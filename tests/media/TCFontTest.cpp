// Game fonts: construction of bitmap, FreeType and referring fonts with their
// messages, kerning tables, reloads on field changes, the bitmap atlas, and
// the measuring, wrapping, alignment and drawing of both kinds.
#include <gtest/gtest.h>

#include <limits>

#include "graphicslib/Matrix.h"
#include "media/GameFontTestSupport.h"

using namespace font_test;

namespace {

class TCFontTest : public TGameFontTest {
 protected:
  // Adds the object to the fixture's manager and returns the font found for it. The manager must
  // know the object by then, as the result of the lookup is dereferenced unchecked.
  TCFont& Add(const TCorObjRef& object) {
    manager.AddFonts({object});
    return *manager.FindFont(object);
  }
  // Counts the draws made so far before drawing, so the returned corners belong to this text
  // alone. There is one pair for each glyph drawn, in text order, and a glyph that draws nothing
  // has none.
  std::vector<std::pair<float, float>> DrawBitmap(TCFont& font, const WString& text, int alignment, TPoint anchor) {
    const size_t from = renderer.Device().Draws().size();
    font.DrawText(identity, text, alignment, anchor, 1.0f, kFontOwnColour, false);
    return GlyphCorners(renderer.Device(), from);
  }
  TMatrix3 identity;
};

int Id(const TCorObjRef& object) { return object.GetKey().objectId; }

}  // namespace

TEST_F(TCFontTest, BitmapFontsPairTheAlphabetWithTheRectangles) {
  // One rectangle too many and one too few give the same message, and pairing goes on up to the
  // shorter of the two. With 3 rectangles A, B and the added space exist; with 1 just A and the
  // space.
  for (const int rectangles : {3, 1}) {
    TLogCapture log;
    TCorObjRef object = NewBitmapFont("pair", u"AB", rectangles);
    TCFont& font = Add(object);
    const std::string message = "Font \"pair\" (Id: " + std::to_string(Id(object)) +
                                "): Number of font characters does not match with alphabet. Alphabet has 2 "
                                "characters, but there are " + std::to_string(rectangles) +
                                " characters in the font picture.";
    EXPECT_EQ(LogLines(log), std::vector<std::string>{message});
    EXPECT_EQ(font.GetGlyphs().count('A'), 1u);
    EXPECT_EQ(font.GetGlyphs().count('B'), rectangles >= 2 ? 1u : 0u);
    EXPECT_EQ(font.GetGlyphs().size(), rectangles >= 2 ? 3u : 2u) << "and the space";
    EXPECT_EQ(font.GetGlyph('A').rect, TRect(0, 0, 10, 12));
    EXPECT_EQ(font.GetAdvance('A'), 10);
    EXPECT_EQ(font.GetBitmapLineHeight(), 12);
  }
}

TEST_F(TCFontTest, AFontWithoutRectanglesHasOnlyTheSpace) {
  TLogCapture log;
  // No letters and no rectangles agree in number, so the mismatch message does not appear and the
  // log holds this single line.
  TCorObjRef object = NewBitmapFont("empty", u"", 0);
  TCFont& font = Add(object);
  EXPECT_EQ(LogLines(log),
            std::vector<std::string>{"Font 'empty' (id: " + std::to_string(Id(object)) +
                                     ") does not have a single character."});
  EXPECT_EQ(font.GetBitmapLineHeight(), 0);
  ASSERT_EQ(font.GetGlyphs().size(), 1u);
  EXPECT_EQ(font.GetGlyphs().begin()->first, 32);
}

TEST_F(TCFontTest, TheSpaceIsAlwaysTheSpaceWidth) {
  TCFont& font = Add(NewBitmapFont("space", u"A B", 3, TPoint(10, 12), 200));
  const TFontGlyph space = font.GetGlyph(' ');
  // The alphabet gives the space the second rectangle, 10 wide, but the glyph drops it: its
  // rectangle is empty and its advance comes from the space width of 200, that is 200 - 256 = -56.
  EXPECT_EQ(space.rect, TRect());
  EXPECT_EQ(space.advance, -56) << "200 as a signed byte";
  EXPECT_EQ(font.GetGlyph('?').code, 32) << "a character without glyph takes the smallest code's";
}

TEST_F(TCFontTest, KerningTables) {
  struct TCase {
    const char* table;
    std::map<int32_t, int32_t> kerning;
    std::vector<std::string> warnings;  // %s stands for the font's id
  };
  // A pair's key holds the first character in the low 16 bits and the second above them: 65 + 86 *
  // 65536 = 5636161. An entry for a single character is keyed by its bare code.
  const int32_t av = int32_t('A' + 'V' * 65536);
  // An entry without '=' voids the whole table, including entries read before it. An entry naming
  // three characters is skipped with a warning while its neighbours stay, and a value that is no
  // number counts as 0 without a warning.
  const std::vector<TCase> cases = {
      {"AV=3|W=-1", {{av, 3}, {'W', -1}}, {}},
      {"AV=3|X|W=1", {}, {"Invalid kerning for font 'k' (id: %s). Kerning is ignored."}},
      {"AV=3|ABC=2|W=x", {{av, 3}, {'W', 0}}, {"Invalid kerning value in font 'k' (id: %s) for 'ABC=2'."}},
      {"AV= 7junk||", {}, {"Invalid kerning for font 'k' (id: %s). Kerning is ignored."}},
      {"", {}, {}},
  };
  for (const TCase& c : cases) {
    TCorObjRef object = NewBitmapFont("k", u"AVW", 3);
    object.SetString(F::FontKerning, Wide(c.table));
    // The capture has to start before the font is added, because the table is read and its
    // warnings are logged during that step.
    TLogCapture log;
    TCFont& font = Add(object);
    EXPECT_EQ(font.GetKerning(), c.kerning) << c.table;
    std::vector<std::string> want;
    // The id is known once the object exists, so the placeholder is filled in here, on a copy that
    // leaves the table of cases unchanged.
    for (std::string w : c.warnings) want.push_back(std::regex_replace(w, std::regex("%s"), std::to_string(Id(object))));
    EXPECT_EQ(LogLines(log), want) << c.table;
  }
}

TEST_F(TCFontTest, KerningReplacesTheLetterSpacing) {
  TCorObjRef object = NewBitmapFont("kern", u"AVW", 3);
  object.SetString(F::FontKerning, u"AV=3|W=-1");
  object.SetInt(F::FontLetterSpacing, 2);
  TCFont& font = Add(object);
  // The arguments are the current character and then the previous one. The pair AV has kerning 3,
  // which is subtracted and takes the place of the letter spacing of 2: the result is -3, not -1.
  // V followed by A has no entry, so the plain letter spacing applies.
  EXPECT_EQ(font.GetSpacing('V', 'A'), -3);
  EXPECT_EQ(font.GetSpacing('A', 'V'), 2);
  EXPECT_EQ(font.GetSpacing('A', 'W'), 1) << "the previous character's own kerning";
  TTextSize size;
  font.MeasureText(u"AVA", size);
  // Three advances of 10, then -3 between A and V and +2 between V and A give 29. No spacing is
  // added outside the first and last character.
  EXPECT_EQ(size.width, 30 - 3 + 2);
}

TEST_F(TCFontTest, AMissingFreetypeFileIsLogged) {
  TCorObjRef object = NewFreetypeFont("ft", "/no/such.ttf", 30);
  object.SetInt(F::VerticalLetterSpacing, 4);
  TLogCapture log;
  TCFont& font = Add(object);
  // Just the last log line is compared, so other lines may come before it. The message shows the
  // path with backslashes although it was given with slashes.
  EXPECT_EQ(LogLines(log).back(), "Failed to create Freetype font 'ft' (id: " + std::to_string(Id(object)) +
                                      ") with font file '\\no\\such.ttf'");
  // Without a loaded file the line height falls back to the font size plus the vertical spacing:
  // 30 + 4 = 34.
  EXPECT_EQ(font.GetLineHeight(), 34);
  TTextSize size;
  font.MeasureText(u"abc", size);
  EXPECT_EQ(size.width, 0);
}

TEST_F(TCFontTest, FreetypeFontsSettleTheirLineHeightAndReloadOnChanges) {
  TCorObjRef object = NewFreetypeFont("ft", kSansPath, 30);
  object.SetInt(F::FontLetterSpacing, 1);
  TCFont& font = Add(object);
  TFreetypeFont* ft = font.GetFreetypeFont();
  ASSERT_NE(ft, nullptr);
  ASSERT_TRUE(ft->IsLoaded());
  EXPECT_EQ(ft->GetLetterSpacing(), 1);
  EXPECT_TRUE(ft->IsFixedMetrics());
  EXPECT_GE(ft->GetLineHeight(), 30);
  const int glyphs = ft->GetCachedGlyphCount();
  EXPECT_GE(glyphs, 56) << "the letter set is cached";

  // Setting the field is enough to reload the font; no update call is needed. The FreeType object
  // stays the same one, so the pointer taken above remains valid, while its size, line height and
  // glyph cache are built anew.
  object.SetFloat(F::FontSize, 15);
  EXPECT_EQ(font.GetFreetypeFont(), ft);
  EXPECT_EQ(ft->GetSize(), 15);
  // The first load settled on a height of at least 30, so a smaller value shows that the height
  // was settled again for the new size rather than kept.
  EXPECT_LT(ft->GetLineHeight(), 30);
  EXPECT_TRUE(ft->IsFixedMetrics());
  EXPECT_EQ(ft->GetCachedGlyphCount(), glyphs) << "the same letters, cached again";
}

TEST_F(TCFontTest, BitmapMeasuringAndWrapping) {
  TCorObjRef object = NewBitmapFont("bm", u"ab", 2);
  // The vertical spacing counts between lines but not after the last one: each cell is 12 high, a
  // further line adds 12 + 3 = 15, and two lines are 27 high.
  object.SetInt(F::VerticalLetterSpacing, 3);
  TCFont& font = Add(object);
  TTextSize size;
  font.MeasureText(u"ab\r\nb", size);
  EXPECT_EQ(size.width, 20);
  EXPECT_EQ(size.height, 12 + 15) << "CR LF is one break";
  // Measuring counts the empty line between two line feeds, giving 42, whereas wrapping the same
  // text below drops that line.
  font.MeasureText(u"a\n\nb", size);
  EXPECT_EQ(size.height, 12 + 2 * 15) << "LF LF is two";
  std::vector<WString> lines;
  font.MeasureLines({u"ab", u"a"}, size);
  EXPECT_EQ(size.width, 20);
  EXPECT_EQ(size.height, 12 + 3 + 12);
  EXPECT_EQ(font.GetLineHeight(), 15);

  struct TWrap {
    WString text;
    int width;
    std::vector<WString> lines;
  };
  // Letters and the space are 10 wide here, so "aaa bbb" needs 70 and breaks at the space, which
  // belongs to neither line. A width of -1 sets no limit. Empty lines between breaks vanish, but
  // an empty text still gives one empty line.
  const std::vector<TWrap> cases = {
      {u"aaa bbb", 50, {u"aaa", u"bbb"}},
      {u"aaa bbb", -1, {u"aaa bbb"}},
      {u"a\n\nb", -1, {u"a", u"b"}},
      {u"a\r\nb", -1, {u"a", u"b"}},
      {u"aaaaaaa b", 30, {u"aaaaaaa", u"b"}},  // a word longer than the width stays whole
      {u"", -1, {u""}},
  };
  for (const TWrap& c : cases) {
    lines.clear();
    font.WrapToWidth(c.text, lines, c.width);
    EXPECT_EQ(lines, c.lines) << WStringToUtf8(c.text) << " at " << c.width;
  }
  // WrapText takes no width and uses the object's own fields instead. They are set after the font
  // was added, so the font has to follow the change.
  object.SetBool(F::FontAutoLineBreak, true);
  object.SetInt(F::FontLineWidth, 50);
  lines.clear();
  font.WrapText(u"aaa bbb", lines);
  EXPECT_EQ(lines, (std::vector<WString>{u"aaa", u"bbb"}));
}

TEST_F(TCFontTest, FreetypeWrapping) {
  TCFont& font = Add(NewFreetypeFont("ft", kMonoPath, 20));
  std::vector<WString> lines;
  font.WrapToWidth(u"a\r\nb", lines, -1);
  EXPECT_EQ(lines, (std::vector<WString>{u"a", u"", u"b"})) << "CR and LF each end a line";
  const int a = font.GetFreetypeFont()->GetGlyph('a')->advance;
  lines.clear();
  // The font is monospaced: "aaa" takes three advances and the whole text seven, so a width of
  // five has room for the first word alone.
  font.WrapToWidth(u"aaa bbb", lines, 5 * a);
  EXPECT_EQ(lines, (std::vector<WString>{u"aaa", u"bbb"}));
}

// A line holding a tab measures and wraps by the tab's advance: in TabZero
// at 30 pixels 'a' is 15 wide, the tab 14 (two spaces) and the space 7, so
// "a\ta b" is 66 wide and breaks before "b" at any width up to 66.
TEST_F(TCFontTest, ALineWithATabMeasuresAndWrapsByIt) {
  TCFont& font = Add(NewFreetypeFont("tab", kTabZeroPath, 30));
  TTextSize size;
  font.MeasureText(u"a\ta", size);
  EXPECT_EQ(size.width, 44);
  font.MeasureText(u"a\ta b", size);
  EXPECT_EQ(size.width, 66);
  // A line must be narrower than the width, not equal to it: 66 breaks at 66 and fits at 67, and
  // "a\ta" with 44 fits at 45. A tab is no place to break: "a b\ta" at 66 goes back to the space,
  // although "a b" and the tab take just 51. Leading tabs form a line of their own.
  struct Case {
    const char16_t* text;
    int width;
    std::vector<WString> lines;
  } cases[] = {
      {u"a\ta b", 67, {u"a\ta b"}},
      {u"a\ta b", 66, {u"a\ta", u"b"}},
      {u"a\ta b", 45, {u"a\ta", u"b"}},
      {u"a b\ta", 67, {u"a b\ta"}},
      {u"a b\ta", 66, {u"a", u"b\ta"}},
      {u"\t\t\t a", 50, {u"\t\t\t", u"a"}},
  };
  for (const Case& c : cases) {
    std::vector<WString> lines;
    font.WrapToWidth(c.text, lines, c.width);
    EXPECT_EQ(lines, c.lines) << WStringToUtf8(WString(c.text)) << " at " << c.width;
  }
}

TEST_F(TCFontTest, BitmapAlignment) {
  TCFont& font = Add(NewBitmapFont("al", u"A", 1));
  // Glyphs are trimmed to their block at (2, 1) of each cell.
  std::vector<std::pair<float, float>> corners = DrawBitmap(font, u"AAAA\nAA", eAlignCentered, TPoint(100, 0));
  ASSERT_EQ(corners.size(), 6u);
  // "AAAA" is 40 wide and centred on 100, so it starts at 80; "AA" is 20 wide and starts at 90.
  // Corner 4 is the first glyph of the second line.
  EXPECT_FLOAT_EQ(corners[0].first, 80 + 2);
  EXPECT_FLOAT_EQ(corners[4].first, 90 + 2);
  EXPECT_FLOAT_EQ(corners[4].second, 12 + 1);
  corners = DrawBitmap(font, u"AAAA\nAA\nA", eAlignRight, TPoint(100, 0));
  EXPECT_FLOAT_EQ(corners[6].first, 90 + 2) << "the third line by its own width";
  // The anchor's 100 plays no part for this alignment value.
  corners = DrawBitmap(font, u"AA", 6, TPoint(100, 0));
  EXPECT_FLOAT_EQ(corners[0].first, 0 + 2) << "an unknown alignment starts at 0";
  corners = DrawBitmap(font, u"A A", eAlignLeft, TPoint(7, 3));
  ASSERT_EQ(corners.size(), 2u) << "the space draws nothing";
  // The second A follows one letter and one space, each 10 wide: 7 + 20, plus the block's offset
  // of 2.
  EXPECT_FLOAT_EQ(corners[1].first, 7 + 20 + 2);
  EXPECT_FLOAT_EQ(corners[1].second, 3 + 1);
}

// A text matrix that moves the anchor beyond the int range (a game's scale
// or position of 1e30) places the line at the range's nearest end; NaN
// places it at 0. The glyph block starts 2 into its cell; "AA" is 20 wide.
TEST_F(TCFontTest, AnchorsBeyondTheIntRangeDrawAtItsEnds) {
  TCFont& font = Add(NewBitmapFont("far", u"A", 1));
  struct TCase {
    const char* what;
    float translation;
    int alignment;
    // Near 2^31 neighbouring floats lie at least 128 apart, so the offset of 2 and the text width
    // of 20 are lost in rounding and the bare ends remain. For NaN the line is centred on 0: -10,
    // plus the offset of 2.
    float firstX;
  } cases[] = {
      {"left of 1e30", 1e30f, eAlignLeft, 2147483648.0f},
      {"right of -1e30", -1e30f, eAlignRight, -2147483648.0f},
      {"centred on NaN", std::numeric_limits<float>::quiet_NaN(), eAlignCentered, -10 + 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMatrix3 matrix;
    matrix.SetTranslation(c.translation, 0);
    const size_t from = renderer.Device().Draws().size();
    font.DrawText(matrix, u"AA", c.alignment, TPoint(0, 0), 1.0f, kFontOwnColour, false);
    const std::vector<std::pair<float, float>> corners = GlyphCorners(renderer.Device(), from);
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_FLOAT_EQ(corners[0].first, c.firstX);
  }
}

// FreeType sizes of the font object truncate; beyond the int range they give
// its nearest end and NaN gives 0.
TEST_F(TCFontTest, FreetypeSizesTruncateAndSaturate) {
  struct TCase {
    float size;
    int expected;
  } cases[] = {
      {30.9f, 30},
      {1e30f, std::numeric_limits<int>::max()},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.size);
    TCFont& font = Add(NewFreetypeFont("sized", kSansPath, c.size));
    // The size is checked but not whether the face is loaded, as sizes like 0 or the largest int
    // say nothing about a usable face.
    ASSERT_NE(font.GetFreetypeFont(), nullptr);
    EXPECT_EQ(font.GetFreetypeFont()->GetSize(), c.expected);
  }
}

TEST_F(TCFontTest, TheAtlasPacksTrimmedGlyphs) {
  TCFont& font = Add(NewBitmapFont("atlas", u"AB", 2));
  // Drawing comes first because it builds the atlas and trims the glyphs. Until then a glyph keeps
  // its whole cell of 10 by 12.
  DrawBitmap(font, u"AB", 0, TPoint());
  ASSERT_NE(font.GetAtlasTexture(), nullptr);
  // The cell of B starts at x 10 and its block at (2, 1) within it, hence 12 and 1. The offsets
  // put the trimmed block back in place when drawing, and the advance stays that of the whole
  // cell.
  EXPECT_EQ(font.GetSourceRects()[1], TRect(12, 1, 6, 10));
  const TFontGlyph b = font.GetGlyph('B');
  EXPECT_EQ(b.rect.width, 6);
  EXPECT_EQ(b.rect.height, 10);
  EXPECT_EQ(b.offsetX, 2);
  EXPECT_EQ(b.offsetY, 1);
  EXPECT_EQ(b.advance, 10);
  EXPECT_EQ(font.GetAtlasHeight(), 10);
}

TEST_F(TCFontTest, GlyphsBeyondTheAtlasRowsDoNotDraw) {
  // Four glyphs of 1100 rows: three fit into 4096 rows.
  TCFont& font = Add(NewBitmapFont("tall", u"ABCD", 4, TPoint(300, 1100)));
  const std::vector<std::pair<float, float>> corners = DrawBitmap(font, u"ABCD", 0, TPoint());
  EXPECT_EQ(corners.size(), 3u);
  // Trimming takes two rows off each glyph, leaving 1098. Three stacked glyphs need 3294 rows; a
  // fourth would need 4392, so its atlas rectangle stays empty.
  EXPECT_EQ(font.GetAtlasRects()[3], TRect());
  EXPECT_EQ(font.GetAtlasHeight(), 3 * 1098);
}

TEST_F(TCFontTest, FreetypeAlignments) {
  TCFont& font = Add(NewFreetypeFont("ft", kMonoPath, 20));
  auto mvpOf = [&](int alignment) {
    const size_t from = renderer.Device().Draws().size();
    font.DrawText(identity, u"ab", alignment, TPoint(30, 10), 1.0f, kFontOwnColour, false);
    const std::vector<TRecordedDraw> d = TriangleDraws(renderer.Device(), from);
    // The text's position reaches the device through this matrix, so equal matrices mean equal
    // positions. No draw gives an empty vector, which is why the left result is checked first: two
    // empty vectors would compare equal.
    return d.empty() ? std::vector<float>() : UniformOf(d.back(), "mvp_mat");
  };
  const std::vector<float> left = mvpOf(eAlignLeft);
  ASSERT_FALSE(left.empty());
  for (const int alignment : {3, 4, 5}) EXPECT_EQ(mvpOf(alignment), left) << alignment;
  EXPECT_NE(mvpOf(eAlignCentered), left);
}

TEST_F(TCFontTest, KeepOnScreen) {
  TCFont& font = Add(NewBitmapFont("keep", u"A", 1));
  const std::vector<WString> lines = {u"AAAAAAAAAA"};
  auto firstX = [&](int alignment, int x) {
    const size_t from = renderer.Device().Draws().size();
    // The line's width of 100 is passed in, so right alignment at 40 starts it at -60. Two is
    // taken off the corner below to get from the glyph's block to its cell.
    font.DrawLines(identity, lines, {100}, alignment, TPoint(x, 0), 1.0f, kFontOwnColour, TLineDrawFlags::KeepOnScreen);
    return GlyphCorners(renderer.Device(), from).at(0).first - 2;
  };
  EXPECT_FLOAT_EQ(firstX(eAlignRight, 40), -60) << "not while the scene is not drawn";
  g_sceneDrawing = true;
  EXPECT_FLOAT_EQ(firstX(eAlignRight, 40), -60) << "not without the nine-value text matrix";
  g_textMatrix.assign(9, 0.0f);
  EXPECT_FLOAT_EQ(firstX(eAlignRight, 40), 0);
  EXPECT_FLOAT_EQ(firstX(eAlignLeft, -20), 0);
  // The line would reach from 10 to 110. Ending it at 64 would start it at -46, so for a line
  // wider than the screen the left edge wins.
  EXPECT_FLOAT_EQ(firstX(eAlignLeft, 10), 0) << "pushed back from the right edge (render width 64)";
}

TEST_F(TCFontTest, ReferringFontsDrawInTheirOwnColour) {
  TCorObjRef bitmap = NewBitmapFont("target", u"A", 1);
  TCorObjRef freetype = NewFreetypeFont("ft", kMonoPath, 20);
  for (const TCorObjRef& target : {bitmap, freetype}) {
    TCorObjRef referring = NewFont("ref");
    referring.SetLink(F::FontFont, target, false);
    // The lowest byte is red, so this value gives the colour (1, 0, 0, 1) expected below for both
    // kinds of target.
    referring.SetInt(F::FontColor, 0x0000FF);
    manager.AddFonts({target, referring});
    TCFont& font = *manager.FindFont(referring);
    ASSERT_TRUE(font.IsReferring());
    EXPECT_EQ(font.Resolve(), manager.FindFont(target));
    const size_t from = renderer.Device().Draws().size();
    font.DrawText(identity, u"A", eAlignLeft, TPoint(5, 5), 1.0f, kFontOwnColour, false);
    const std::vector<TRecordedDraw> d = TriangleDraws(renderer.Device(), from);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(UniformOf(d[0], "color"), (std::vector<float>{1, 0, 0, 1}));
  }
}

TEST_F(TCFontTest, AReferenceLoopResolvesToNothing) {
  TCorObjRef a = NewFont("a");
  TCorObjRef b = NewFont("b");
  a.SetLink(F::FontFont, b, false);
  b.SetLink(F::FontFont, a, false);
  manager.AddFonts({a, b});
  TCFont& font = *manager.FindFont(a);
  EXPECT_EQ(font.Resolve(), nullptr);
  EXPECT_EQ(font.GetLineHeight(), 0);
  // The values are set beforehand to show that measuring without a resolved font leaves the size
  // untouched.
  TTextSize size{7, 8};
  font.MeasureText(u"x", size);
  EXPECT_EQ(size.width, 7);
  std::vector<WString> lines;
  font.WrapToWidth(u"x", lines, -1);
  EXPECT_TRUE(lines.empty());
  const size_t from = renderer.Device().Draws().size();
  font.DrawText(identity, u"x", 0, TPoint(), 1.0f, kFontOwnColour, false);
  font.DrawLines(identity, {u"x"}, {10}, 0, TPoint(), 1.0f, kFontOwnColour, TLineDrawFlags::None);
  EXPECT_TRUE(DrawsSince(renderer.Device(), from).empty());
}

TEST_F(TCFontTest, DrawLinesWalksTheShorterList) {
  TCFont& font = Add(NewBitmapFont("short", u"A", 1));
  const size_t from = renderer.Device().Draws().size();
  // Three texts but a single width are passed, and a line is drawn just where both lists have an
  // entry.
  font.DrawLines(identity, {u"A", u"A", u"A"}, {10}, eAlignLeft, TPoint(), 1.0f, kFontOwnColour, TLineDrawFlags::None);
  EXPECT_EQ(GlyphCorners(renderer.Device(), from).size(), 1u);
}
