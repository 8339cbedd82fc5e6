// Bitmaps on the recording renderer: sizes of PNG and SVG pictures at a UI
// scale, the picture drawn into its box, the disabled picture or the grey
// form of the main one, clicks and the space key, a picture that does not
// load, and picture lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "support/LogCapture.h"
#include "ui/widgets/Bitmap.h"

namespace {

using ui_test::TPixel;
using ui_test::TTexturedQuad;
using ui_test::WidgetTest;

// Widgets draw on a recording renderer, and the tests read the draws back as data instead of
// comparing pixels. Picture files are written into the test's folder first, then handed to a
// bitmap or list by path. Pictures reduces the recorded draws to rectangle, shader, texture and
// colour, which the expectations compare with sizes worked out by hand. Style rules and the UI
// scale are set before a widget is measured or drawn, since both feed into its size.
class BitmapTest : public WidgetTest {
 protected:
  std::string Svg(const std::string& name, int w, int h) {
    // One rectangle covers the whole stated size, so nothing but width and height varies between
    // pictures. Write takes the bare name, while callers need the full path that is returned.
    Write(name, "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
                    std::to_string(h) + "'><rect width='" + std::to_string(w) + "' height='" + std::to_string(h) +
                    "' fill='#00ff00'/></svg>");
    return Folder() + name;
  }
  // The quads of any shader that drew a texture: the renderer's textured
  // one or the grey one.
  struct TPictureDraw {
    TRectF rect;
    TShader* shader;
    // Compared by address only, to tell whether two draws used the same picture.
    const void* texture;
    std::vector<float> colour;
  };
  std::vector<TPictureDraw> Pictures(const std::vector<TRecordedDraw>& draws) {
    std::vector<TPictureDraw> out;
    for (const TRecordedDraw& d : draws) {
      // An empty unit 0 means the draw had no texture, so plain fills drop out here.
      if (d.call != TGraphicsCall::DrawIndexedTriangles || d.state.units[0] == nullptr) continue;
      // Glyphs are textured quads as well and would otherwise be counted as pictures.
      if (d.state.shader == g_renderer->GetShader(TRendererShader::Text)) continue;
      // Positions lie flat as x, y pairs. The width is the second corner's x (p[2]) less the
      // first's, the height the third corner's y (p[5]) less the first's, so this relies on the
      // quad going right along its top edge and then down.
      const std::vector<float> p = d.Attribute(0);
      out.push_back(
          {TRectF(p[0], p[1], p[2] - p[0], p[5] - p[1]), d.state.shader, d.state.units[0], UniformOf(d, "color")});
    }
    return out;
  }
};

TEST_F(BitmapTest, APngIsScaledAndAnSvgKeepsItsRasterisedSize) {
  LoadSkinCss("bitmap { padding-left: 2px; padding-right: 3px; padding-top: 1px; padding-bottom: 4px; }");
  skin.SetScale(1.5f);
  const std::string png = SolidPng("icon.png", 32, 32, TPixel{255, 0, 0, 255});
  const std::string svg = Svg("icon.svg", 32, 32);
  Bitmap* bitmap = Placed(new Bitmap(png, ""), 100, 100);
  bitmap->ApplyStyle();
  bitmap->CalculateMinSize();
  // 32 * 1.5 = 48. The paddings are not scaled: 48 + 2 + 3 = 53 wide and 48 + 1 + 4 = 53 high.
  EXPECT_EQ(bitmap->GetPictureWidth(), 48);
  EXPECT_EQ(bitmap->GetMinWidth(), 53.0f);
  EXPECT_EQ(bitmap->GetMinHeight(), 53.0f);
  EXPECT_EQ(bitmap->GetBestWidth(), 53.0f);
  // The whole picture fills its scaled box.
  const std::vector<TPictureDraw> drawn = Pictures(DrawnAt(bitmap, 10, 20));
  ASSERT_EQ(drawn.size(), 1u);
  // The left and top paddings move the picture: 10 + 2 and 20 + 1.
  EXPECT_EQ(drawn[0].rect.x, 12.0f);
  EXPECT_EQ(drawn[0].rect.y, 21.0f);
  EXPECT_EQ(drawn[0].rect.width, 48.0f);
  EXPECT_EQ(drawn[0].rect.height, 48.0f);
  EXPECT_EQ(drawn[0].shader, g_renderer->GetShader(TRendererShader::Textured));

  bitmap->SetPictures(svg, "");
  EXPECT_EQ(bitmap->GetPictureWidth(), 48) << "rasterised at the scale, not scaled again";
  EXPECT_EQ(bitmap->GetPictureHeight(), 48);
  EXPECT_EQ(bitmap->GetMinWidth(), 53.0f);
  // ".SVG" is not ".svg": that picture's size is scaled once more.
  const std::string upper = Svg("upper.SVG", 32, 32);
  bitmap->SetPictures(upper, "");
  // The rasterised 48 is multiplied again: 48 * 1.5 = 72.
  EXPECT_EQ(bitmap->GetPictureWidth(), 72);
}

TEST_F(BitmapTest, AnSvgIsCentredInTheStylesBox) {
  LoadSkinCss("bitmap { width: 40px; height: 30px; padding-left: 2px; padding-top: 2px; }");
  const std::string svg = Svg("icon.svg", 16, 10);
  Bitmap* bitmap = Placed(new Bitmap(svg, ""), 60, 40);
  bitmap->ApplyStyle();
  const std::vector<TPictureDraw> drawn = Pictures(DrawnAt(bitmap, 100, 100));
  ASSERT_EQ(drawn.size(), 1u);
  // The centre comes from the style's 40 by 30, not from the 60 by 40 the bitmap was placed with,
  // which would give x = 122 instead of 112. The paddings do not shift it either.
  EXPECT_EQ(drawn[0].rect.x, 100.0f + 20 - 8);
  EXPECT_EQ(drawn[0].rect.y, 100.0f + 15 - 5);
}

TEST_F(BitmapTest, ADisabledBitmapShowsItsDisabledPictureOrTheMainOneGreyAtHalfTheOpacity) {
  LoadSkinCss("");
  const std::string main = SolidPng("main.png", 16, 16, TPixel{200, 100, 0, 255});
  const std::string off = SolidPng("off.png", 16, 16, TPixel{50, 50, 50, 255});
  Bitmap* plain = Placed(new Bitmap(main, ""), 16, 16);
  Bitmap* twin = Placed(new Bitmap(main, off), 16, 16, 0, 20, "other");
  // Drawn while enabled, as the baseline that both disabled forms are compared with.
  const std::vector<TPictureDraw> enabled = Pictures(DrawnAt(plain));
  ASSERT_EQ(enabled.size(), 1u);

  plain->SetEnabled(false);
  const std::vector<TPictureDraw> grey = Pictures(DrawnAt(plain));
  ASSERT_EQ(grey.size(), 1u);
  // Checked first, because two null shaders would also compare equal on the next line.
  ASSERT_NE(GrayscaleShader(), nullptr);
  EXPECT_EQ(grey[0].shader, GrayscaleShader());
  // Same texture: the grey is made by the shader, not by a second picture.
  EXPECT_EQ(grey[0].texture, enabled[0].texture);
  ASSERT_EQ(grey[0].colour.size(), 4u);
  EXPECT_FLOAT_EQ(grey[0].colour[3], enabled[0].colour[3] * 0.5f);

  twin->SetEnabled(false);
  const std::vector<TPictureDraw> own = Pictures(DrawnAt(twin));
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].shader, g_renderer->GetShader(TRendererShader::Textured));
  EXPECT_NE(own[0].texture, enabled[0].texture);
  // A disabled picture of its own is drawn at full opacity, without the halving.
  EXPECT_EQ(own[0].colour, enabled[0].colour);
}

TEST_F(BitmapTest, ClicksAndTheSpaceKeysReleaseRunTheHandlers) {
  LoadSkinCss("");
  Bitmap* bitmap = Placed(new Bitmap(SolidPng("b.png", 8, 8, TPixel{}), ""), 8, 8);
  int clicks = 0;
  bitmap->Actions().AddClickHandler([&clicks] { ++clicks; });
  EXPECT_TRUE(SendTo(bitmap, kEventKeyDown, 0, 0, kKeySpace));
  EXPECT_EQ(clicks, 0) << "not on the key going down";
  EXPECT_TRUE(SendTo(bitmap, kEventKeyUp, 0, 0, kKeySpace));
  EXPECT_EQ(clicks, 1);
  // Neither the return key's release nor a mouse press is a click; only the release that follows
  // counts.
  SendTo(bitmap, kEventKeyUp, 0, 0, kKeyReturn);
  SendTo(bitmap, kEventLeftDown, 2, 2);
  EXPECT_EQ(clicks, 1);
  SendTo(bitmap, kEventLeftUp, 2, 2);
  EXPECT_EQ(clicks, 2);
  // A disabled bitmap takes events without acting.
  bitmap->SetEnabled(false);
  EXPECT_TRUE(SendTo(bitmap, kEventLeftUp, 2, 2));
  EXPECT_EQ(clicks, 2);
  // Its own handlers come first and may take an event.
  bitmap->SetEnabled(true);
  // Returning true ends the event there, so the click handler does not run and the count stays at
  // 2.
  bitmap->AddEventHandler(kEventLeftUp, [](Event*) { return true; });
  SendTo(bitmap, kEventLeftUp, 2, 2);
  EXPECT_EQ(clicks, 2);
}

TEST_F(BitmapTest, APictureThatDoesNotLoadIsLoggedOnceAndTakesNoRoom) {
  LoadSkinCss("bitmap { padding-left: 3px; padding-right: 3px; }");
  TLogCapture log;
  Bitmap* bitmap = Placed(new Bitmap(), 40, 40);
  bitmap->ApplyStyle();
  const std::string missing = Folder() + "missing.png";
  bitmap->SetPictures(missing, "");
  // Five enabled frames and a disabled one follow, so a load tried again on each draw would log
  // more than once.
  for (int frame = 0; frame < 5; ++frame) DrawnAt(bitmap);
  bitmap->SetEnabled(false);
  DrawnAt(bitmap);
  EXPECT_EQ(log.Count("couldn't load " + missing), 1);
  // Only the paddings remain: 3 + 3 across, and none were given vertically.
  EXPECT_EQ(bitmap->GetMinWidth(), 6.0f);
  EXPECT_EQ(bitmap->GetMinHeight(), 0.0f);
  EXPECT_TRUE(Pictures(DrawnAt(bitmap)).empty());
}

TEST_F(BitmapTest, APictureListDrawsEachPictureAtItsScaledSize) {
  skin.SetScale(2.0f);
  PictureList list;
  // Unequal sides (5 by 7 becomes 10 by 14) would show a swap of width and height.
  list.AddPicture(SolidPng("a.png", 5, 7, TPixel{1, 2, 3, 255}));
  list.AddPicture(Folder() + "missing.png");
  // A picture that fails to load still takes its index, so those added after it would keep theirs.
  EXPECT_EQ(list.Count(), 2u);
  std::vector<TPictureDraw> drawn = Pictures(Drawn([&] { list.DrawPicture(0, 30, 40); }));
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].rect.x, 30.0f);
  EXPECT_EQ(drawn[0].rect.width, 10.0f);
  EXPECT_EQ(drawn[0].rect.height, 14.0f);
  // Index 1 has no picture and index 5 is past the end; both must record no draw at all, not even
  // an empty quad.
  EXPECT_TRUE(Drawn([&] { list.DrawPicture(1, 0, 0); }).empty());
  EXPECT_TRUE(Drawn([&] { list.DrawPicture(5, 0, 0); }).empty());
}

}  // namespace
