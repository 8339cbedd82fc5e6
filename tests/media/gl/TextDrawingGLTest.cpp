// FreeType text on OpenGL (llvmpipe): a glyph drawn in its colour where the
// atlas says, a bordered glyph with its fill and border colours, and a text
// whose glyphs grow the atlas's texture while it is laid out.
#include <gtest/gtest.h>

#include <memory>

#include "media/FontTestSupport.h"
#include "support/GLHarness.h"

using namespace font_test;

namespace {

constexpr int kSize = 64;

class TTextDrawingGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    bool ok = false;
    renderer = MakeSquareRenderer(kSize, ok);
    ASSERT_TRUE(ok);
  }
  void TearDown() override {
    font.reset();
    DropWindowRenderer(renderer);
  }
  TRgba Screen(int x, int y) { return gl.Pixel(x, kSize - 1 - y); }
  // Draws the full block at (8, 8); its glyph record.
  TGlyphInfo DrawBlock() {
    const TGlyphInfo block = *font->GetGlyph(0x2588);  // cached first: the baseline knows its bearing
    renderer->SetClearColor(0);
    renderer->BeginFrame(true, 0);
    font->DrawString(8, 8, "\xE2\x96\x88", 1.0f, nullptr, false, nullptr);
    renderer->EndFrame(TEndFrame::ApplyPasses);
    return block;
  }

  TGLHarness gl{kSize, kSize};
  std::unique_ptr<TRenderer> renderer;
  std::unique_ptr<TFreetypeFont> font = std::make_unique<TFreetypeFont>();
  TPlayerActiveScope noFallback{true};
};

}  // namespace

TEST_F(TTextDrawingGLTest, AGlyphIsDrawnInItsColour) {
  ASSERT_TRUE(font->LoadFont(Wide(kSansPath), 30, 0x0000FF, TFontEffects::None, 0, 0, TPoint()));
  const TGlyphInfo g = DrawBlock();
  const int left = 8 + g.bearingX;
  const int top = 8 + font->GetMaxBearing() - g.bearingY;
  const int w = g.x1 - g.x0;
  const int h = g.y1 - g.y0;
  EXPECT_TRUE(RgbaNear(Screen(left + w / 2, top + h / 2), TRgba{255, 0, 0, 255}, 2))
      << Screen(left + w / 2, top + h / 2);
  EXPECT_TRUE(RgbaNear(Screen(left + 2, top + 2), TRgba{255, 0, 0, 255}, 2)) << "the top row is the glyph's top";
  EXPECT_TRUE(RgbaNear(Screen(left + w / 2, top + h + 3), TRgba{0, 0, 0, 0}, 2)) << "nothing below";
  EXPECT_TRUE(RgbaNear(Screen(left - 3, top + h / 2), TRgba{0, 0, 0, 0}, 2)) << "nothing beside";
}

TEST_F(TTextDrawingGLTest, ABorderedGlyphHasItsFillAndBorderColours) {
  ASSERT_TRUE(font->LoadFont(Wide(kSansPath), 30, 0x0000FF, TFontEffects::Border, 3.0f, 0xFF0000, TPoint()));
  const TGlyphInfo g = DrawBlock();
  const int left = 8 + g.bearingX;
  const int top = 8 + font->GetMaxBearing() - g.bearingY;
  const int w = g.x1 - g.x0;
  const int h = g.y1 - g.y0;
  EXPECT_TRUE(RgbaNear(Screen(left + w / 2, top + h / 2), TRgba{255, 0, 0, 255}, 2))
      << "fill " << Screen(left + w / 2, top + h / 2);
  EXPECT_TRUE(RgbaNear(Screen(left + 1, top + h / 2), TRgba{0, 0, 255, 255}, 2))
      << "border " << Screen(left + 1, top + h / 2);
}

// The block is at the page's origin and a filler beside it reaches row 127,
// so the W, wider than the block, lands below row 128: the texture doubles
// while the text is laid out, after the block's quad. Both glyphs are drawn
// from their own texels.
TEST_F(TTextDrawingGLTest, ATextThatGrowsTheAtlasDrawsItsGlyphs) {
  ASSERT_TRUE(font->LoadFont(Wide(kSansPath), 30, 0x0000FF, TFontEffects::None, 0, 0, TPoint()));
  const TGlyphInfo block = *font->GetGlyph(0x2588);
  TSpritePartTexture& page = font->GetPage();
  ASSERT_EQ(block.x0, 0);
  ASSERT_EQ(block.y0, 0);
  ASSERT_EQ(page.GetTextureHeight(), 128);
  const int fillerWidth = 1024 - (block.x1 + 1) - 1;
  const std::vector<uint8_t> zeros(size_t(fillerWidth) * 126 * 4, 0);
  ASSERT_EQ(page.AddImage(fillerWidth, 126, zeros.data()).y, 0);
  ASSERT_EQ(page.GetTextureHeight(), 128);

  renderer->SetClearColor(0);
  renderer->BeginFrame(true, 0);
  font->DrawString(8, 8, "\xE2\x96\x88W", 1.0f, nullptr, false, nullptr);
  renderer->EndFrame(TEndFrame::ApplyPasses);
  const TGlyphInfo w = *font->GetGlyph('W');
  ASSERT_GT(w.x1 - w.x0, block.x1 - block.x0);
  ASSERT_GE(w.y0, 127);
  ASSERT_EQ(page.GetTextureHeight(), 256);

  // Red over the whole block; a W covers a good part of its box, and
  // nothing else is drawn there.
  auto redIn = [&](const TGlyphInfo& g, int penX) {
    const int left = penX + g.bearingX;
    const int top = 8 + font->GetMaxBearing() - g.bearingY;
    int red = 0;
    int other = 0;
    for (int y = top; y < top + (g.y1 - g.y0); ++y) {
      for (int x = left; x < left + (g.x1 - g.x0) && x < kSize; ++x) {
        const TRgba p = Screen(x, y);
        red += p.r > 200 && p.g < 30 && p.b < 30;
        other += p.g > 30 || p.b > 30;
      }
    }
    EXPECT_EQ(other, 0);
    return double(red) / double((g.x1 - g.x0) * (g.y1 - g.y0));
  };
  EXPECT_GT(redIn(block, 8), 0.8) << "the block, laid out before the texture grew";
  EXPECT_GT(redIn(w, 8 + block.advance), 0.2) << "the W";
}
