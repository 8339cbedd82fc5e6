// FreeType text on OpenGL (llvmpipe): a glyph drawn in its colour where the
// atlas says, and a bordered glyph with its fill and border colours.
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
    ResetRendererGlobals();
    TRendererOptions options;
    options.ownsDevice = false;
    options.windowSize = TPoint(kSize, kSize);
    renderer = std::make_unique<TRenderer>(options);
    g_renderer = renderer.get();
    TPoint render(kSize, kSize);
    TRect viewport;
    ASSERT_TRUE(renderer->Init(TPoint(kSize, kSize), render, viewport));
  }
  void TearDown() override {
    font.reset();
    renderer.reset();
    g_renderer = nullptr;
    ResetRendererGlobals();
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
