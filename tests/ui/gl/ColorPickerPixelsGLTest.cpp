// The colour picker's square by its pixels on OpenGL: white at its top
// left, the hue at its top right and black along its bottom, every pixel
// the blend the picked saturation and value stand for; the hue bar starts
// red and the rest of the pop-up is its grey background.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "render/TRenderer.h"
#include "support/GLHarness.h"
#include "support/RendererTestSupport.h"
#include "ui/core/Component.h"
#include "ui/skin/Skin.h"
#include "ui/widgets/ColorPicker.h"

namespace {

class ColorPickerPixelsGLTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 240;  // the pop-up is 230 pixels square at scale 1

  void SetUp() override {
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    bool ok = false;
    renderer = MakeSquareRenderer(kSize, ok);
    ASSERT_TRUE(ok);
    g_skin = &skin;
  }
  void TearDown() override {
    g_skin = nullptr;
    renderer.reset();
    g_renderer = nullptr;
    ResetRendererGlobals();
  }
  TRgba At(int x, int y) const { return RgbaAt(m_pixels, kSize, x, kSize - 1 - y); }

  TGLHarness gl{kSize, kSize};
  std::unique_ptr<TRenderer> renderer;
  std::vector<uint8_t> m_pixels;
  Skin skin;
};

// What the square shows at a pixel centre of a side-long square: white to
// the hue along x, down to black along y.
TRgba SquareAt(int x, int y, int side, const TRgba& hue) {
  const float s = (float(x) + 0.5f) / float(side);
  const float t = (float(y) + 0.5f) / float(side);
  auto channel = [&](uint8_t c) {
    return uint8_t(std::clamp((1 - t) * ((1 - s) + s * float(c) / 255) * 255 + 0.5f, 0.0f, 255.0f));
  };
  return TRgba{channel(hue.r), channel(hue.g), channel(hue.b), 255};
}

TEST_F(ColorPickerPixelsGLTest, TheSquareBlendsWhiteTheHueAndBlack) {
  ColorPickerPopup popup;
  popup.SetBounds(TRectF(0, 0, 230, 230));
  popup.SetHsv(0.5f, 0.5f, 0.5f);  // cyan; the markers stay off the corners
  const int side = popup.GetSquareWidth();
  ASSERT_EQ(side, 200);
  renderer->SetClearColor(0);
  renderer->BeginFrame(false, 0);
  g_drawOrigin = TPointF{0, 0};
  popup.Draw();
  m_pixels = gl.ReadRgba(0, 0, kSize, kSize);
  renderer->EndFrame(TEndFrame::None);

  const TRgba cyan{0, 255, 255, 255};
  EXPECT_TRUE(RgbaNear(At(0, 0), TRgba{255, 255, 255, 255}, 2)) << "white";
  EXPECT_TRUE(RgbaNear(At(side - 1, 0), cyan, 2)) << "the hue";
  EXPECT_TRUE(RgbaNear(At(0, side - 1), TRgba{0, 0, 0, 255}, 2)) << "black";
  EXPECT_TRUE(RgbaNear(At(side - 1, side - 1), TRgba{0, 0, 0, 255}, 2)) << "black";
  for (int y = 10; y < side; y += 47) {
    for (int x = 10; x < side; x += 53) {
      EXPECT_TRUE(RgbaNear(At(x, y), SquareAt(x, y, side, cyan), 2)) << x << "," << y;
    }
  }
  EXPECT_TRUE(RgbaNear(At(side + 10, 0), TRgba{255, 0, 0, 255}, 6)) << "the hue bar starts red";
  EXPECT_TRUE(RgbaNear(At(side + 25, 100), TRgba{0xCC, 0xCC, 0xCC, 255}, 1)) << "the background";
}

}  // namespace
