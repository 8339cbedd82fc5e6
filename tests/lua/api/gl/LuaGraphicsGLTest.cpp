// The graphics table's drawing on OpenGL (llvmpipe), read back from the
// render target: boxes premultiplied, gradients, lines, clears, sprites
// rotated about their centre or the target's origin, nine-slice pictures
// with unscaled corners, and text aligned with its shadow.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lua/api/GraphicsTestSupport.h"
#include "media/FontTestSupport.h"
#include "media/fonts/TFontManager.h"
#include "support/GLHarness.h"

using namespace graphics_test;

namespace {

constexpr int kSize = 64;

// The smallest rectangle holding every pixel that passes; width 0 when none.
struct TBox {
  int left = kSize;
  int top = kSize;
  int right = -1;  // inclusive
  int bottom = -1;
  int Width() const { return right >= left ? right - left + 1 : 0; }
  int Height() const { return bottom >= top ? bottom - top + 1 : 0; }
};

class LuaGraphicsGLTest : public TGraphicsTest {
 protected:
  LuaGraphicsGLTest() {
    if (gl.Ready()) renderer = MakeSquareRenderer(kSize, m_ready);
  }
  ~LuaGraphicsGLTest() override {
    // Sprites hold textures of the renderer: the Lua state goes first.
    ReleaseGameControl();
    CloseLuaState();
    renderer.reset();
    g_renderer = nullptr;
    ResetRendererGlobals();
  }
  void SetUp() override {
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    ASSERT_TRUE(m_ready);
  }

  // Runs the Lua draw code in one frame on a clear of transparent black and
  // keeps the target's pixels.
  void Frame(const std::string& code) {
    renderer->SetClearColor(0);
    renderer->BeginFrame(false, 0);
    Expect(code);
    m_pixels = gl.ReadRgba(0, 0, kSize, kSize);
    renderer->EndFrame(TEndFrame::None);
  }
  // Pixel (x, y) of the last frame, y counted from the top.
  TRgba At(int x, int y) const { return RgbaAt(m_pixels, kSize, x, kSize - 1 - y); }
  template <typename Test>
  TBox BoxOf(Test test) const {
    TBox box;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        if (!test(At(x, y))) continue;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
    }
    return box;
  }
  // A PNG from rgba(x, y) (0xAABBGGRR); its path as Lua text.
  std::string Png(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& rgba) {
    EXPECT_TRUE(WritePng(folder.Path(name), w, h, rgba));
    return folder.Native(name);
  }
  // A FreeType font object of DejaVu Sans, current in the game control's
  // font manager.
  void UseFont(float size, uint32_t colour, bool shadow, TPoint shadowOffset) {
    TCorObjRef font = game.CreateObject(T::Fonts, game.GetGameObjectRef(), F::GameFontLinks, false);
    font.SetName(TUtf8Buffer("sans"));
    font.SetInt(F::FontLetterSpacing, 0);
    font.SetInt(F::VerticalLetterSpacing, 0);
    font.SetBool(F::FontTrueTypeFont, true);
    font.SetPath(F::FontTrueTypeFontPath, font_test::Wide(font_test::kSansPath));
    font.SetFloat(F::FontSize, size);
    font.SetInt(F::FontColor, int32_t(colour));
    font.SetBool(F::FontBorder, false);
    font.SetBool(F::FontShadow, shadow);
    font.SetPoint(F::FontShadowOffset, shadowOffset);
    TFontManager* fonts = UseGameControl().GetFontManager();
    fonts->AddFonts({font});
    fonts->SelectFont(font, false);
    ASSERT_NE(fonts->GetCurrentFont(), nullptr);
  }

  TGLHarness gl{kSize, kSize};
  std::unique_ptr<TRenderer> renderer;
  font_test::TPlayerActiveScope noFallback{true};
  TTempFolder folder;
  std::vector<uint8_t> m_pixels;

 private:
  bool m_ready = false;
};

// The box's place and size as one comparable list.
std::vector<int> Place(const TBox& box) { return {box.left, box.top, box.Width(), box.Height()}; }

bool IsRed(const TRgba& c) { return c.r > 200 && c.g < 40 && c.b < 40; }
bool IsBlue(const TRgba& c) { return c.b > 200 && c.r < 40 && c.g < 40; }
bool IsLit(const TRgba& c) { return c.a > 100; }

}  // namespace

TEST_F(LuaGraphicsGLTest, BoxesGradientsLinesAndClears) {
  Frame("graphics.drawBox(8, 8, 20, 10, 0x0000FF, 0.5)");
  EXPECT_TRUE(RgbaNear(At(15, 12), TRgba{128, 0, 0, 128}, 2)) << "premultiplied: " << At(15, 12);
  EXPECT_TRUE(RgbaNear(At(30, 12), TRgba{0, 0, 0, 0}, 0)) << "outside";
  EXPECT_EQ(Place(BoxOf(IsLit)), (std::vector<int>{8, 8, 20, 10}));

  Frame("graphics.drawGradient(0, 0, 64, 64, 0x0000FF, 0xFF0000)");
  EXPECT_TRUE(IsRed(At(30, 0))) << At(30, 0);
  EXPECT_TRUE(IsBlue(At(30, 63))) << At(30, 63);
  const TRgba middle = At(30, 32);
  EXPECT_NEAR(middle.r, 127, 6) << middle;
  EXPECT_NEAR(middle.b, 127, 6) << middle;
  EXPECT_GT(At(30, 16).r, At(30, 48).r) << "red fades downwards";

  Frame("graphics.drawLine(0, 20, 63, 20, 0x00FF00)");
  EXPECT_TRUE(RgbaNear(At(30, 20), TRgba{0, 255, 0, 255}, 2)) << At(30, 20);
  const TBox line = BoxOf(IsLit);
  EXPECT_LE(line.Height(), 2);
  EXPECT_GE(line.Width(), 62);

  Frame("graphics.drawBox(0, 0, 10, 10, 0x0000FF) graphics.clear(0, 0, 1, 1)");
  EXPECT_TRUE(RgbaNear(At(5, 5), TRgba{0, 0, 255, 255}, 0)) << "the clear covers what was drawn";
  EXPECT_TRUE(RgbaNear(At(60, 60), TRgba{0, 0, 255, 255}, 0));
}

// A 16 x 8 sprite at its position turned a quarter: about the target's
// origin (0, 0) a point (x, y) goes to (y, -x) for -90 degrees; about a
// centre it stays around that point.
TEST_F(LuaGraphicsGLTest, SpritesTurnAboutTheirRotationCentre) {
  SetGlobalString("path", Png("bar.png", 16, 8, [](int, int) { return 0xFF0000FFu; }));
  Expect("s = graphics.loadFromFile(path)");
  Frame("s.position = {x = 20, y = 20} graphics.drawSprite(s)");
  EXPECT_EQ(Place(BoxOf(IsRed)), (std::vector<int>{20, 20, 16, 8}));

  Frame("s.position = {x = -40, y = 30} s.rotation = -math.pi / 2 graphics.drawSprite(s)");
  EXPECT_EQ(Place(BoxOf(IsRed)), (std::vector<int>{30, 24, 8, 16})) << "about the origin";

  Frame("s.position = {x = 20, y = 20} s.rotationCenter = {x = 28, y = 24} graphics.drawSprite(s)");
  EXPECT_EQ(Place(BoxOf(IsRed)), (std::vector<int>{24, 16, 8, 16})) << "about the sprite's middle";

  Frame("s.rotation = 0 s.scale = 2 s.rotationCenter = {x = 20, y = 20} graphics.drawSprite(s, 0.5)");
  EXPECT_EQ(Place(BoxOf([](const TRgba& c) { return c.r > 100; })), (std::vector<int>{20, 20, 32, 16}))
      << "scaled away from the centre";
  EXPECT_TRUE(RgbaNear(At(30, 25), TRgba{128, 0, 0, 128}, 2)) << At(30, 25);
}

// 12 x 12: green 4 x 4 corners, red edges, a blue middle.
TEST_F(LuaGraphicsGLTest, NineSliceCornersKeepTheirSize) {
  SetGlobalString("path", Png("frame.png", 12, 12, [](int x, int y) {
                    const bool edgeX = x < 4 || x >= 8;
                    const bool edgeY = y < 4 || y >= 8;
                    return edgeX && edgeY ? 0xFF00FF00u : edgeX || edgeY ? 0xFF0000FFu : 0xFFFF0000u;
                  }));
  Expect("s = graphics.loadFromFile(path)");
  Frame("graphics.drawSpriteWithNineRect(s, {x = 4, y = 6, width = 40, height = 24},"
        " {x = 4, y = 4, width = 4, height = 4})");
  EXPECT_EQ(Place(BoxOf(IsLit)), (std::vector<int>{4, 6, 40, 24}));
  const auto green = [](const TRgba& c) { return c.g > 200 && c.r < 40 && c.b < 40; };
  int corners = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) corners += green(At(x, y)) ? 1 : 0;
  }
  EXPECT_EQ(corners, 4 * 16) << "four corners of 4 x 4, unscaled";
  for (const auto& [x, y] : {std::pair{4, 6}, std::pair{40, 6}, std::pair{4, 26}, std::pair{40, 26}}) {
    EXPECT_TRUE(green(At(x, y)) && green(At(x + 3, y + 3))) << x << "," << y;
  }
  EXPECT_TRUE(IsRed(At(24, 7))) << "top edge stretched " << At(24, 7);
  EXPECT_TRUE(IsRed(At(42, 18))) << "right edge stretched " << At(42, 18);
  EXPECT_TRUE(IsBlue(At(24, 18))) << "middle " << At(24, 18);

  // Borders wider than the destination leave no middle.
  Frame("graphics.drawSpriteWithNineRect(s, {x = 10, y = 10, width = 6, height = 6},"
        " {x = 4, y = 4, width = 4, height = 4})");
  EXPECT_EQ(BoxOf([](const TRgba& c) { return c.b > 100; }).Width(), 0) << "no middle";
  EXPECT_EQ(Place(BoxOf(IsLit)), (std::vector<int>{10, 10, 6, 6})) << "the corners squeezed into it";

  ExpectError("graphics.drawSpriteWithNineRect(s, {x = 1, y = 1, width = 2}, {x = 0, y = 0, width = 0, height = 0})",
              "destRect invalid");
  ExpectError("graphics.drawSpriteWithNineRect(s, {x = 1, y = 1, width = 2, height = 2}, 5)", "ninerect invalid");
}

// The full block U+2588 in red on white, its black shadow four pixels right
// and down.
TEST_F(LuaGraphicsGLTest, TextIsAlignedAndCastsItsShadow) {
  UseFont(20, 0x0000FF, true, TPoint(4, 4));
  const std::string block = "'\xE2\x96\x88'";
  Frame("graphics.clear(1, 1, 1, 1) graphics.drawFont(" + block + ", 10, 10)");
  const TBox glyph = BoxOf(IsRed);
  ASSERT_GT(glyph.Width(), 4);
  ASSERT_GT(glyph.Height(), 4);
  EXPECT_NEAR(glyph.left, 10, 2) << "left aligned at x";
  const auto dark = [](const TRgba& c) { return c.r < 40 && c.g < 40 && c.b < 40; };
  const TBox shadow = BoxOf(dark);
  EXPECT_EQ(shadow.right, glyph.right + 4);
  EXPECT_EQ(shadow.bottom, glyph.bottom + 4);
  EXPECT_EQ(shadow.left, glyph.left + 4);
  EXPECT_EQ(shadow.top, glyph.top + 4);
  EXPECT_TRUE(IsRed(At(glyph.right, glyph.bottom))) << "the glyph is drawn over its shadow";
  EXPECT_TRUE(RgbaNear(At(glyph.left - 2, (glyph.top + glyph.bottom) / 2), TRgba{255, 255, 255, 255}, 2));

  const int width = glyph.Width();
  Frame("graphics.drawFont(" + block + ", 50, 10, 1, 1)");
  const TBox right = BoxOf(IsRed);
  EXPECT_NEAR(right.right + 1, 50, 2) << "right aligned: ends at x";
  EXPECT_EQ(right.Width(), width);
  Frame("graphics.drawFont(" + block + ", 32, 10, 1, 2)");
  const TBox centred = BoxOf(IsRed);
  EXPECT_NEAR((centred.left + centred.right + 1) / 2.0, 32, 2) << "centred on x";
  EXPECT_EQ(centred.top, glyph.top) << "the same line";
}
