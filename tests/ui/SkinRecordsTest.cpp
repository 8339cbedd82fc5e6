// Style records and faces: what each declaration sets in a record, placing
// a box, reset and snapshot, the transitions' ends, and the gradient and
// sprite faces as the recording renderer sees them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "support/LogCapture.h"
#include "ui/skin/SkinFace.h"
#include "ui/skin/SkinStyle.h"

namespace {

using ui_test::SkinTest;
using ui_test::TexturedQuads;
using ui_test::TSkinnedBox;

// A record with the declarations of 'a { text }' applied.
SkinStyle Applied(const std::string& declarations, TStyleSizes sizes = TStyleSizes::AsGiven) {
  // The list below holds plain pointers to the sheet's declarations, so the sheet has to stay
  // alive until ApplyDeclarations has read them. The record itself goes back by value.
  CssStyleSheet sheet;
  sheet.ParseSkinCss("a { " + declarations + " }");
  std::vector<const CssDeclaration*> list;
  for (const CssDeclaration& d : sheet.GetRules().at(0).declarations) list.push_back(&d);
  SkinStyle style;
  style.ApplyDeclarations(list, sizes);
  return style;
}

// Compares exactly, without a tolerance. That works here because the expected edges and sizes are
// whole numbers, which a float holds exactly.
bool SameRect(const TRectF& a, const TRectF& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Each Applied call starts from a fresh record, so a field that no declaration names still has its
// unset value and can be checked for it.
TEST(SkinRecordsTest, DeclarationsFillTheirFields) {
  const SkinStyle colours =
      Applied("color: #11223344; background-color: #11223344; text-background-color: #112233; opacity: 0.5;"
              " font-family: DINPro-Light; font-size: 14px;");
  EXPECT_EQ(colours.color, 0x00332211u);  // without its alpha
  // Packed colours run 0xAABBGGRR, so #112233 (red 11, green 22, blue 33) becomes 332211. The
  // written alpha 44 is lost in both fields: a background gets FF in its place, a text colour 00.
  EXPECT_EQ(colours.background_color, 0xFF332211u);
  EXPECT_EQ(colours.text_background_color, 0xFF332211u);
  EXPECT_EQ(colours.opacity, 0.5f);
  EXPECT_EQ(colours.font_family, "DINPro-Light");
  EXPECT_EQ(colours.font_size, 14.0);

  EXPECT_TRUE(Applied("background-repeat: no-repeat;").background_repeat);
  EXPECT_EQ(Applied("background-image: url(x.png);").background_image, "x.png");
  const SkinStyle gradient = Applied("background-image: linear-gradient(#000, #f00);");
  // Stops written without positions are spread from 0 to 1, here one at each end. They are stored
  // opaque, so #f00 is 0xFF0000FF.
  EXPECT_EQ(gradient.gradient, (std::vector<GradientStop>{{0xFF000000u, 0.0f}, {0xFF0000FFu, 1.0f}}));
  // One colour makes no gradient, and the list stays empty rather than holding a single stop.
  EXPECT_TRUE(Applied("background-image: linear-gradient(#000);").gradient.empty());
  // The word transparent ends as kUnsetColor, the same value a border colour has when none was
  // given.
  EXPECT_TRUE(Applied("background-color: transparent;").background_color == kUnsetColor);
  EXPECT_EQ(Applied("color: #f00; color: #0f0;").color, 0x0000FF00u);  // the later one

  // A side's border may give only its width or only its colour. The half left out keeps its unset
  // value: kUnsetColor for the colour, 0 for the width.
  const SkinStyle widthOnly = Applied("border-top: 2px;");
  EXPECT_EQ(widthOnly.border_top_width, 2.0f);
  EXPECT_EQ(widthOnly.border_top_color, kUnsetColor);
  const SkinStyle colourOnly = Applied("border-bottom: #f00;");
  EXPECT_EQ(colourOnly.border_bottom_width, 0.0f);
  EXPECT_EQ(colourOnly.border_bottom_color, 0xFF0000FFu);
  // The shorthand without a side writes all four sides. Blue lies in bits 16 to 23, so #00f is
  // 0xFFFF0000.
  const SkinStyle sides = Applied("border: 3px solid #00f;");
  for (uint32_t c : {sides.border_left_color, sides.border_right_color, sides.border_top_color, sides.border_bottom_color})
    EXPECT_EQ(c, 0xFFFF0000u);
  EXPECT_EQ(sides.border_right_width, 3.0f);

  // Positions and sizes are whole numbers whose fraction is dropped, not rounded: 10.9 gives 10
  // and 7.9 gives 7. The unit may be left out, and a position may be negative.
  const SkinStyle placed = Applied("right: 10.9px; top: -2px; left: 3; bottom: 4; width: 7.9px; height: 1e10;");
  EXPECT_EQ(placed.right, 10);
  EXPECT_EQ(placed.top, -2);
  EXPECT_EQ(placed.left, 3);
  EXPECT_EQ(placed.bottom, 4);
  EXPECT_EQ(placed.width, 7);
  EXPECT_EQ(placed.height, INT32_MAX);  // saturated, never undefined

  // Paddings and margins are the object's, not the record's.
  const SkinStyle other = Applied("padding: 4px; margin: 2px; line-height: 3px; border-radius: 2px; zoom: 2;");
  EXPECT_EQ(other.width, kUnsetLength);
  EXPECT_EQ(other.left, kUnsetPosition);
}

// One value fills all four insets, and two repeat as a pair, so "4 6" gives 4, 6, 4, 6. Three
// values are not expanded as CSS does for its box shorthands: any count but one, two or four in
// these cases leaves the insets at 0.
TEST(SkinRecordsTest, NinerectTakesOneTwoOrFourValues) {
  struct TCase {
    const char* value;
    float want[4];
  };
  const TCase cases[] = {
      {"7", {7, 7, 7, 7}}, {"4 6", {4, 6, 4, 6}}, {"1 2 3 4", {1, 2, 3, 4}}, {"1 2 3", {0, 0, 0, 0}}, {"1 2 3 4 5", {0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    const SkinStyle style = Applied(std::string("ninerect: ") + c.value + ";");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(style.ninerect[i], c.want[i]) << c.value << " " << i;
  }
}

TEST(SkinRecordsTest, PlaceRectMovesByTheSetSides) {
  struct TCase {
    const char* declarations;
    TRectF want;
  };
  // A right or bottom side is measured from the box's far edge, and a left or top side is then
  // added to it. With right 10 and width 20 in a box 100 wide, x is 100 - 20 - 10 = 70, and left 5
  // makes it 75. With bottom 2, height 6 and top 3 in a box 20 high, y is 20 - 6 - 2 + 3 = 15. A
  // size that is not set keeps the box's own.
  const TCase cases[] = {
      {"right: 10;", {91, 0, 100, 20}},  // width -1 takes part
      {"right: 10; width: 20;", {70, 0, 20, 20}},
      {"right: 10; left: 5; width: 20;", {75, 0, 20, 20}},
      {"top: 3; bottom: 2; height: 6;", {0, 15, 100, 6}},
      {"left: 4; height: 5;", {4, 0, 100, 5}},
      {"", {0, 0, 100, 20}},
  };
  for (const TCase& c : cases) {
    const TRectF got = Applied(c.declarations).PlaceRect(TRectF(0, 0, 100, 20));
    EXPECT_TRUE(SameRect(got, c.want)) << c.declarations << ": " << got.x << "," << got.y << " " << got.width << "x"
                                       << got.height;
  }
}

TEST(SkinRecordsTest, ResetKeepsTheFamilyAndTheInsets) {
  SkinStyle style = Applied(
      "font-family: Mono; font-size: 9; ninerect: 4; background-image: url(x.png); background-repeat: repeat;"
      " border: 1px solid #fff; color: #fff; opacity: 0.2; right: 1; width: 3;");
  // The declarations above use background-image for a picture, so the stops are put in directly to
  // give Reset a gradient to clear.
  style.gradient = {{1, 0}, {2, 1}};
  style.Reset();
  EXPECT_EQ(style.font_family, "Mono");
  EXPECT_EQ(style.ninerect[2], 4.0f);
  EXPECT_EQ(style.font_size, kUnsetFontSize);
  EXPECT_TRUE(style.background_image.empty());
  EXPECT_FALSE(style.background_repeat);
  EXPECT_TRUE(style.gradient.empty());
  EXPECT_EQ(style.border_left_color, kUnsetColor);
  EXPECT_EQ(style.border_left_width, 0.0f);
  EXPECT_EQ(style.color, kUnsetColor);
  // Opacity goes back to 1, not to 0, so a record after Reset is fully visible.
  EXPECT_EQ(style.opacity, 1.0f);
  EXPECT_EQ(style.right, kUnsetPosition);
  EXPECT_EQ(style.width, kUnsetLength);

  const SkinStyle source = Applied("font-family: Mono; ninerect: 2; background-color: #123; opacity: 0.5; height: 4;"
                                   " background-image: linear-gradient(#000, #fff);");
  // Snapshot leaves out just what Reset keeps, the family and the insets, and copies the colours,
  // sizes, opacity and gradient checked here.
  const SkinStyle snapshot = SkinStyle::Snapshot(source);
  EXPECT_TRUE(snapshot.font_family.empty());
  EXPECT_EQ(snapshot.ninerect[0], 0.0f);
  EXPECT_EQ(snapshot.background_color, source.background_color);
  EXPECT_EQ(snapshot.opacity, 0.5f);
  EXPECT_EQ(snapshot.height, 4);
  EXPECT_EQ(snapshot.gradient, source.gradient);
}

// An end without a colour borrows the other end's colour with alpha 0. The fade from nothing to
// 0xFF123456 starts at 0x00123456, so only the alpha changes on the way and no foreign hue shows.
TEST(SkinRecordsTest, AColourThatComesOrGoesFadesFromOrToItself) {
  const StyleTransition in = StyleTransition::Colour(kUnsetColor, 0xFF123456u, kCssBackgroundColor);
  EXPECT_EQ(in.from_color, 0x00123456u);
  EXPECT_EQ(in.to_color, 0xFF123456u);
  const StyleTransition out = StyleTransition::Colour(0xFF654321u, kUnsetColor, kCssColor);
  EXPECT_EQ(out.to_color, 0x00654321u);
  EXPECT_EQ(out.elapsed, 0);
  // The alpha byte is divided by 256, not 255: FF gives 255 / 256 = 0.99609375 and 80 gives 128 /
  // 256 = 0.5. An opaque colour therefore never reaches exactly 1.
  EXPECT_EQ(ColorAlpha(0xFF000000u), 0.99609375f);
  EXPECT_EQ(ColorAlpha(0x80000000u), 0.5f);
}

class SkinFaceTest : public SkinTest {
 protected:
  // A 32 x 32 picture.
  std::string Sprite() { return SolidPng("sprite.png", 32, 32, ui_test::TPixel{200, 10, 10, 255}); }
};

TEST_F(SkinFaceTest, ASpriteFaceStretchesItsMiddleAndKeepsItsCorners) {
  SkinFaceSprite face("frame");
  face.file = Sprite();
  face.source = TRectF(0, 0, 32, 32);
  // A negative width or height is an inset from the far edge of the source. Draw works it out and
  // writes it back to the face: 32 - 4 - 4 = 24, which is why inner is checked only after drawing.
  face.inner = TRectF(4, 4, -4, -4);
  const std::vector<ui_test::TTexturedQuad> quads = TexturedQuads(Drawn([&] { face.Draw(TRectF(10, 20, 100, 50)); }));
  EXPECT_TRUE(SameRect(face.inner, TRectF(4, 4, 24, 24)));
  // Edges of the three columns and rows: the outer ones keep 4 pixels and the middle takes the
  // rest, so x runs 10, 10 + 4, 110 - 4, 110.
  const float columns[] = {10, 14, 106, 110};
  const float rows[] = {20, 24, 66, 70};
  // The quads come row by row from the top left, so row * 3 + column finds a part. The assertion
  // ends the test before a shorter list could be indexed.
  ASSERT_EQ(quads.size(), 9u);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const TRectF want(columns[column], rows[row], columns[column + 1] - columns[column], rows[row + 1] - rows[row]);
      EXPECT_TRUE(SameRect(quads[size_t(row * 3 + column)].rect, want)) << row << " " << column;
    }
  }
  // Narrower than the fixed columns: a middle of width 0, the right column from x + 4.
  const std::vector<ui_test::TTexturedQuad> narrow = TexturedQuads(Drawn([&] { face.Draw(TRectF(10, 20, 5, 50)); }));
  // The empty middle column is still drawn, so the count and the indices stay the same. The right
  // column gets 5 - 4 = 1 pixel and ends at the box's edge.
  ASSERT_EQ(narrow.size(), 9u);
  EXPECT_EQ(narrow[1].rect.width, 0.0f);
  EXPECT_EQ(narrow[2].rect.x, 14.0f);
  EXPECT_EQ(narrow[2].rect.width, 1.0f);
}

TEST_F(SkinFaceTest, ASpriteFaceWithoutAMiddleIsStretchedWholeAndDrawsAtAPoint) {
  SkinFaceSprite face("flat");
  face.file = Sprite();
  // With inner left unset there are no corners to keep, so one quad covers the target. DrawAt
  // takes only a point and uses the source's own size, 16 x 12.
  face.source = TRectF(8, 8, 16, 12);
  const std::vector<ui_test::TTexturedQuad> whole = TexturedQuads(Drawn([&] { face.Draw(TRectF(5, 6, 70, 30)); }));
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_TRUE(SameRect(whole[0].rect, TRectF(5, 6, 70, 30)));
  const std::vector<ui_test::TTexturedQuad> at = TexturedQuads(Drawn([&] { face.DrawAt(TPointF{3, 4}); }));
  ASSERT_EQ(at.size(), 1u);
  EXPECT_TRUE(SameRect(at[0].rect, TRectF(3, 4, 16, 12)));
  EXPECT_EQ(face.GetColor(), kNoFaceColor);

  // A picture that does not load draws nothing and is not tried again.
  TLogCapture log;
  SkinFaceSprite missing("missing");
  missing.file = Folder() + "gone.png";
  missing.source = TRectF(0, 0, 8, 8);
  EXPECT_TRUE(TexturedQuads(Drawn([&] { missing.Draw(TRectF(0, 0, 8, 8)); })).empty());
  // The count is taken after the first failed draw and compared later, so it does not matter how
  // many lines one failure logs. Draw and DrawAt both respect the remembered failure.
  const int tried = log.Count("gone.png");
  missing.Draw(TRectF(0, 0, 8, 8));
  missing.DrawAt(TPointF{0, 0});
  EXPECT_EQ(log.Count("gone.png"), tried);
}

TEST_F(SkinFaceTest, AGradientFaceDrawsItsPartsInOrder) {
  SkinFaceGradient face("button");
  face.has_gradient = true;
  // The stops carry no alpha. Drawing makes them opaque, so 0x0000FF appears as 0xFF0000FF, with
  // the first stop at the top and the second at the bottom.
  face.stops = {{0x000000, 0}, {0x0000FF, 0}};
  face.has_outline = true;
  face.outline_color = 0x00FF00;
  face.has_topline = true;
  face.topline_color = 0xFF0000;
  face.has_bottomline = true;
  face.bottomline_color = 0xFFFFFF;
  // The fractions of the position are dropped before drawing: 10.5 becomes 10 and 20.7 becomes 20.
  // The bottom line is then at 20 + 10 - 1 = 29 and ends at x 10 + 30 = 40.
  const std::vector<TRecordedDraw> draws = Drawn([&] { face.Draw(TRectF(10.5f, 20.7f, 30, 10)); });
  ASSERT_EQ(draws.size(), 4u);
  const std::vector<ui_test::TDrawnGradient> gradients = ui_test::Gradients(draws);
  ASSERT_EQ(gradients.size(), 1u);
  EXPECT_EQ(gradients[0].rect.x, 10);
  EXPECT_EQ(gradients[0].top, 0xFF000000u);
  EXPECT_EQ(gradients[0].bottom, 0xFF0000FFu);
  EXPECT_EQ(ui_test::Outlines({draws[1]}).size(), 1u);  // the outline over the gradient
  const std::vector<ui_test::TDrawnLine> lines = ui_test::Lines(draws);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].from.y, 20);
  EXPECT_EQ(lines[1].from.y, 29);  // y + h - 1
  EXPECT_EQ(lines[1].to.x, 40);
  EXPECT_EQ(face.GetColor(), 0x000000u);

  face.has_solid = true;
  face.color = 0x123456;
  EXPECT_EQ(face.GetColor(), 0x000000u);  // the first stop's over the flat colour
  face.has_gradient = false;
  EXPECT_EQ(face.GetColor(), 0x123456u);
  // The outline and both lines are still switched on here, yet they never supply the face's
  // colour: only the gradient and the flat colour do.
  face.has_solid = false;
  EXPECT_EQ(face.GetColor(), kNoFaceColor);

  SkinFaceGradient one("one");
  one.has_gradient = true;
  one.stops = {{0xFF, 0}};
  EXPECT_TRUE(Drawn([&] { one.Draw(TRectF(0, 0, 4, 4)); }).empty());  // a gradient needs two colours
}

TEST_F(SkinFaceTest, AtScaleTwoAGlyphWidthIsScaledTwice) {
  // The scale has to be set before Load, because loading already multiplies the sizes by it.
  skin.SetScale(2);
  Load("checkbox { width: 10px; } checkbox glyph { width: 10px; height: 3; }");
  TSkinnedBox* box = Styled(new TSkinnedBox("checkbox"));
  EXPECT_EQ(box->GetStyle().width, 20);
  EXPECT_EQ(box->GetGlyphStyle().width, 40);  // at load and again in the glyph record
  // A height without a unit takes the same two steps: 3, then 6, then 12.
  EXPECT_EQ(box->GetGlyphStyle().height, 12);
}

}  // namespace
