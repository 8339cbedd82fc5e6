// Drawing a skin on the recording renderer: a record's background, gradient,
// placed picture and borders, a widget's font colours from its record, the
// checked glyph, the skin's folder pictures and named colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "media/fonts/TFreetypeFont.h"
#include "media/pictures/TPictureIO.h"
#include "files/XmlReading.h"
#include "support/LogCapture.h"
#include "ui/skin/Skin.h"
#include "ui/skin/SkinStyle.h"

namespace {

using ui_test::Fills;
using ui_test::Lines;
using ui_test::SkinTest;
using ui_test::TexturedQuads;
using ui_test::TPixel;
using ui_test::TSkinnedBox;

// Drawn runs a callable and gives back the draws it recorded. Fills, Lines, TexturedQuads and
// Gradients then pick one kind out of them, so the tests compare shapes and colours instead of
// pixels.
class SkinDrawingTest : public SkinTest {};

// Colours hold alpha in the top byte and red in the lowest. The alpha here is 0x80 / 256 * 0.5 =
// 0.25, and the full red is multiplied by it. The rectangle's 10.7 and 20.2 are cut to 10 and 20.
TEST_F(SkinDrawingTest, TheBackgroundAlphaIsTheColoursTimesTheOpacity) {
  SkinStyle style;
  style.background_color = 0x800000FFu;
  style.opacity = 0.5f;
  const std::vector<ui_test::TDrawnShape> fills = Fills(Drawn([&] { style.Draw(TRectF(10.7f, 20.2f, 30, 40)); }));
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect.x, 10);
  EXPECT_EQ(fills[0].rect.y, 20);
  EXPECT_EQ(fills[0].rect.width, 30);
  EXPECT_EQ(fills[0].colour, (std::vector<float>{0.25f, 0, 0, 0.25f}));  // premultiplied

  SkinStyle gradient;
  gradient.gradient = {{0x000000FFu, 0}, {0xFF00FF00u, 1}};
  gradient.background_color = 0xFFFFFFFFu;  // the gradient wins
  // The opacity reaches the bottom colour and not the top one: 255 * 0.5 is cut to 127, which is
  // 0x7F.
  gradient.opacity = 0.5f;
  const std::vector<TRecordedDraw> draws = Drawn([&] { gradient.Draw(TRectF(0, 0, 8, 8)); });
  const std::vector<ui_test::TDrawnGradient> fill = ui_test::Gradients(draws);
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_TRUE(Fills(draws).empty());
  EXPECT_EQ(fill[0].top, 0xFF0000FFu);  // the top at alpha 1, the colour's own alpha replaced
  EXPECT_EQ(fill[0].bottom, 0x7F00FF00u);
  // A record with nothing set draws nothing at all.
  EXPECT_TRUE(Drawn([&] { SkinStyle().Draw(TRectF(0, 0, 8, 8)); }).empty());
}

// Setting right is enough to place the picture. It then keeps its 16 by 16 and sits 10 from the
// right edge: 100 + 200 - 16 - 10 = 274. With no vertical placement it stays at the top of the
// rectangle.
TEST_F(SkinDrawingTest, APlacedPictureTakesItsOwnSize) {
  SkinStyle style;
  style.background_image = SolidPng("icon.png", 16, 16, TPixel{0, 0, 255, 255});
  style.right = 10;
  const std::vector<ui_test::TTexturedQuad> quads = TexturedQuads(Drawn([&] { style.Draw(TRectF(100, 50, 200, 40)); }));
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].rect.x, 274.0f);  // x + w - 26
  EXPECT_EQ(quads[0].rect.y, 50.0f);
  EXPECT_EQ(quads[0].rect.width, 16.0f);
  EXPECT_EQ(quads[0].rect.height, 16.0f);
  // Drawing writes the picture's size into the record, so a record is changed by being drawn.
  EXPECT_EQ(style.width, 16);  // kept by the record
  EXPECT_EQ(quads[0].colour, (std::vector<float>{1, 1, 1, 1}));

  // Unplaced, the picture fills the rectangle; a tint is the background
  // colour only for nine-part pictures.
  SkinStyle plain;
  plain.background_image = style.background_image;
  plain.opacity = 0.5f;
  const std::vector<ui_test::TTexturedQuad> whole = TexturedQuads(Drawn([&] { plain.Draw(TRectF(1, 2, 30, 20)); }));
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].rect.width, 30.0f);
  // White at half opacity is 0.5 in all four values because the colours are premultiplied.
  EXPECT_EQ(whole[0].colour, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));

  SkinStyle nine;
  nine.background_image = style.background_image;
  // Borders of 4 cut the 40 by 30 rectangle into nine parts. The last part, the lower right
  // corner, starts at 40 - 4 = 36 and 30 - 4 = 26, and the middle one is 40 - 8 = 32 wide.
  nine.ninerect[0] = nine.ninerect[1] = nine.ninerect[2] = nine.ninerect[3] = 4;
  nine.background_color = 0x800000FFu;
  nine.right = 0;  // placed, but the grid fills the whole rectangle
  nine.width = 2;
  const std::vector<ui_test::TTexturedQuad> parts = TexturedQuads(Drawn([&] { nine.Draw(TRectF(0, 0, 40, 30)); }));
  ASSERT_EQ(parts.size(), 9u);
  EXPECT_EQ(parts[8].rect.x, 36.0f);
  EXPECT_EQ(parts[8].rect.y, 26.0f);
  EXPECT_EQ(parts[4].rect.width, 32.0f);
  // The tint is full red: the 0x80 in the alpha byte of the background colour does not make the
  // parts translucent.
  EXPECT_EQ(parts[4].colour, (std::vector<float>{1, 0, 0, 1}));
}

// The bar's top is at 20 + 40 - 3 = 57 and it is 2 high. The other three sides are lines along the
// edges of the rectangle, at x 10 and 40 and down to y 60, and the left width of 5 does not turn
// its line into a bar.
TEST_F(SkinDrawingTest, TheBottomBorderIsABarUnlessItIsOnePixel) {
  SkinStyle style;
  style.border_bottom_color = 0xFF0000FFu;
  style.border_bottom_width = 2;
  style.border_top_color = 0xFF00FF00u;
  style.border_left_color = 0xFFFF0000u;
  style.border_right_color = 0xFFFFFFFFu;
  style.border_left_width = 5;  // not drawn
  const std::vector<TRecordedDraw> draws = Drawn([&] { style.Draw(TRectF(10, 20, 30, 40)); });
  const std::vector<ui_test::TDrawnShape> bars = Fills(draws);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].rect.y, 57);  // y' + h' - 3
  EXPECT_EQ(bars[0].rect.height, 2);
  EXPECT_EQ(bars[0].rect.width, 30);
  const std::vector<ui_test::TDrawnLine> lines = Lines(draws);
  ASSERT_EQ(lines.size(), 3u);  // top, left, right
  EXPECT_EQ(lines[0].from.x, 10);
  EXPECT_EQ(lines[0].to.x, 40);
  EXPECT_EQ(lines[0].colour, 0xFF00FF00u);
  EXPECT_EQ(lines[1].to.y, 60);
  EXPECT_EQ(lines[2].from.x, 40);

  style.border_bottom_width = 1;
  const std::vector<ui_test::TDrawnLine> one = Lines(Drawn([&] { style.Draw(TRectF(10, 20, 30, 40)); }));
  // The bottom line is now the second of four, between the top and the left one, so the indexes
  // differ from those above.
  ASSERT_EQ(one.size(), 4u);
  EXPECT_EQ(one[1].from.y, 60);  // a line at y' + h'
  EXPECT_EQ(one[1].to.y, 60);
  // The double form draws every bottom border as a line.
  style.border_bottom_width = 3;
  const std::vector<TRecordedDraw> doubles = Drawn([&] { style.Draw(TRectD{10, 20, 30, 40}); });
  EXPECT_TRUE(Fills(doubles).empty());
  EXPECT_EQ(Lines(doubles).size(), 4u);
}

// Drawing a skin also prepares the font for the text that follows: text colour, alpha and the
// background that subpixel text is blended against. For a gradient that background is the mean of
// its two colours, here of black and red.
TEST_F(SkinDrawingTest, AWidgetsRecordSetsItsFontsColours) {
  Load("box { background-image: linear-gradient(#000, #f00); color: #0f0; opacity: 0.5; }"
       "tinted { background-color: #00f; text-background-color: #ff0; }");
  TSkinnedBox* box = Styled(new TSkinnedBox("box"));
  TFreetypeFont& font = *box->GetFont();
  // A colour unlike that of the record, so that the checks below can tell the colour set by
  // drawing from the one saved before it.
  font.SetTextColour(0x123456);
  Drawn([&] { box->DrawSkin(TRectF(0, 0, 20, 10), TSkinState::Normal); });
  // Each byte halved, then added: alpha 0xFE, red 0x7F.
  EXPECT_EQ(box->GetTextBackground(), 0xFE00007Fu);
  // The font gets the background without the alpha byte that GetTextBackground still has.
  EXPECT_EQ(font.GetSubpixelBackground(), 0x7F);
  EXPECT_EQ(font.GetTextColour(), 0x00FF00);
  EXPECT_EQ(font.GetSavedColour(), 0x123456);
  EXPECT_EQ(font.GetAlpha(), 0.5f);
  EXPECT_EQ(box->GetTextColor(), 0x0000FF00u);

  // The double form gives the font the colour without its alpha byte.
  box->GetStyle().color = 0xFF00FF00u;
  box->DrawSkin(TRectD{0, 0, 20, 10}, TSkinState::Normal);
  EXPECT_EQ(font.GetTextColour(), 0x00FF00);

  TSkinnedBox* tinted = Styled(new TSkinnedBox("tinted"));
  tinted->DrawSkin(TRectF(0, 0, 20, 10), TSkinState::Normal);
  // The text background of the record is used in preference to its background colour: the result
  // is yellow, with red and green set, and not the blue that fills the box.
  EXPECT_EQ(tinted->GetTextBackground(), 0xFF00FFFFu);
  EXPECT_EQ(tinted->GetFont()->GetSubpixelBackground(), 0x00FFFF);
  EXPECT_EQ(tinted->GetTextColor(), kUnsetColor);  // styled without a colour

  // Without a match nothing is drawn and the font keeps its settings.
  TSkinnedBox alone("box");
  alone.GetFont()->SetTextColour(0x445566);
  EXPECT_TRUE(Drawn([&] { alone.DrawSkin(TRectF(0, 0, 20, 10), TSkinState::Normal); }).empty());
  EXPECT_EQ(alone.GetFont()->GetTextColour(), 0x445566);
  // This differs from the styled widget without a colour above, which reports kUnsetColor; an
  // unstyled one falls back on the font.
  EXPECT_EQ(alone.GetTextColor(), 0x445566u);  // unstyled: the default font's colour
}

// The checked glyph does not fall back on the plain one: the checkbox has rules for "glyph" and
// none for "glyph:checked", so nothing is drawn for it. Asking for the second glyph draws nothing
// either, although there is a rule named glyph2.
TEST_F(SkinDrawingTest, TheCheckedGlyphNeedsItsOwnRules) {
  Load("checkbox glyph2 { background-color: #f00; } checkbox glyph { background-color: #0f0; }"
       "radio glyph:checked { background-color: #00f; } radio glyph2 { background-color: #fff; }");
  TSkinnedBox* checkbox = Styled(new TSkinnedBox("checkbox"));
  EXPECT_TRUE(Drawn([&] { checkbox->DrawGlyph(TRectF(0, 0, 8, 8), TSkinGlyph::Checked); }).empty());
  EXPECT_TRUE(Drawn([&] { checkbox->DrawGlyph(TRectF(0, 0, 8, 8), TSkinGlyph::Second); }).empty());
  // The plain glyph is drawn with the widget.
  EXPECT_EQ(Fills(Drawn([&] { checkbox->DrawSkin(TRectF(0, 0, 8, 8), TSkinState::Normal); })).size(), 1u);
  TSkinnedBox* radio = Styled(new TSkinnedBox("radio"));
  const std::vector<ui_test::TDrawnShape> checked =
      Fills(Drawn([&] { radio->DrawGlyph(TRectF(0, 0, 8, 8), TSkinGlyph::Checked); }));
  ASSERT_EQ(checked.size(), 1u);
  // Full blue comes out as 255 / 256 because fills divide a colour byte by 256, not by 255.
  EXPECT_EQ(checked[0].colour, (std::vector<float>{0, 0, 0.99609375f, 0.99609375f}));
  // "radio glyph2" is filed under glyph2: the second glyph has no rules.
  EXPECT_TRUE(Drawn([&] { radio->DrawGlyph(TRectF(0, 0, 8, 8), TSkinGlyph::Second); }).empty());
}

TEST_F(SkinDrawingTest, FolderPicturesAreLoadedOncePerName) {
  SolidPng("mark.png", 6, 4, TPixel{255, 255, 255, 255});
  const std::vector<ui_test::TTexturedQuad> quads =
      TexturedQuads(Drawn([&] { skin.DrawImage("mark.png", TPointF{5, 7}, 0x0000FF); }));
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].rect.x, 5.0f);
  EXPECT_EQ(quads[0].rect.y, 7.0f);
  EXPECT_EQ(quads[0].rect.width, 6.0f);
  EXPECT_EQ(quads[0].rect.height, 4.0f);
  EXPECT_EQ(quads[0].colour, (std::vector<float>{1, 0, 0, 1}));
  EXPECT_NE(skin.LoadPicture("mark.png"), nullptr);
  // LoadPicture finds the entry made by DrawImage, so the count stays at one.
  EXPECT_EQ(skin.GetPictureCount(), 1);

  TLogCapture log;
  EXPECT_TRUE(Drawn([&] { skin.DrawImage("missing.png", TPointF{0, 0}, 0xFFFFFF); }).empty());
  // One failed attempt may log the name more than once, so the test keeps the number and later
  // checks that it has not grown.
  const int tried = log.Count("missing.png");
  EXPECT_GT(tried, 0);
  skin.DrawImage("missing.png", TPointF{0, 0}, 0xFFFFFF);
  EXPECT_EQ(skin.LoadPicture("missing.png"), nullptr);
  EXPECT_EQ(log.Count("missing.png"), tried);  // tried once
  // The failed name has an entry too. That entry is what prevents a second attempt, so a picture
  // that appears in the folder later would not be picked up under this name.
  EXPECT_EQ(skin.GetPictureCount(), 2);
}

// Setting a name again replaces its colour. Named colours and part colours are separate tables,
// and a name missing from its table gives 0, which cannot be told from black.
TEST_F(SkinDrawingTest, NamedColoursAndColourTexts) {
  skin.SetNamedColor("keyword", 0x123456);
  skin.SetNamedColor("keyword", 0x654321);
  skin.SetPartColor("accent", 0x00AA00);
  EXPECT_EQ(skin.GetNamedColor("keyword"), 0x654321);
  EXPECT_EQ(skin.GetNamedColor("nothing"), 0);
  EXPECT_EQ(skin.GetPartColor("accent"), 0x00AA00);
  EXPECT_EQ(skin.GetPartColor("keyword"), 0);
  struct TCase {
    const char* text;
    uint32_t want;
  };
  // Short forms double their digits and the first pair goes to the lowest byte, so "#abc" becomes
  // 0xCCBBAA with no alpha. Text without "#" is looked up among the part colours. A wrong number
  // of digits or a leading space gives the fallback of 7, but "#zz0000" has the right length and
  // gives 0 for its bad digits.
  const TCase cases[] = {
      {"#abc", 0x00CCBBAAu}, {"#a1b2c3", 0x00C3B2A1u}, {"accent", 0x00AA00u}, {"#ab", 7u}, {" #fff", 7u},
      {"#abcd", 7u},         {"", 7u},                 {"#zz0000", 0u},
  };
  for (const TCase& c : cases) EXPECT_EQ(skin.ParseColour(c.text, 7), c.want) << c.text;
  EXPECT_EQ(skin.GetTextBoxColor(), 0u);

  // The XML forms read a node's text or an attribute; missing gives the fallback.
  char xml[] = "<c tint=\"#00f\" name=\"accent\">#f00</c>";
  TXmlDocument document;
  ASSERT_TRUE(ParseXmlInPlace(document, xml));
  const TXmlNode* node = document.first_node();
  EXPECT_EQ(skin.ParseNodeColour(node, 7), 0x0000FFu);
  EXPECT_EQ(skin.ParseNodeColour(node, "tint", 7), 0xFF0000u);
  EXPECT_EQ(skin.ParseNodeColour(node, "name", 7), 0x00AA00u);
  EXPECT_EQ(skin.ParseNodeColour(node, "none", 7), 7u);
  // The cast picks the overload for nodes, as a bare nullptr would also fit the one for
  // attributes. A missing node is treated like a missing attribute.
  EXPECT_EQ(skin.ParseNodeColour(static_cast<const TXmlNode*>(nullptr), 7), 7u);
  EXPECT_EQ(skin.ParseNodeColour(node->first_attribute("tint"), 7), 0xFF0000u);
}

}  // namespace
