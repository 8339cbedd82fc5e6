// A disabled bitmap without a picture of its own by its pixels on OpenGL:
// the main picture in grey (the mean of red, green and blue, its alpha
// kept) at half the opacity, exactly over the picture's box.
#include <gtest/gtest.h>

#include <string>

#include "render/gl/GLRendererFixture.h"
#include "support/TempFolder.h"
#include "ui/SkinTestSupport.h"
#include "ui/core/Component.h"
#include "ui/widgets/Bitmap.h"

namespace {

using ui_test::TPixel;
using ui_test::WritePng;

class BitmapPixelsGLTest : public TGLRendererTest {
 protected:
  TTempFolder folder{"corv-bitmap-gl"};
};

TEST_F(BitmapPixelsGLTest, ADisabledBitmapIsGreyAtHalfItsOpacity) {
  const std::string path = folder.Native("icon.png");
  // Opaque orange on the left half, half-transparent blue on the right.
  ASSERT_TRUE(WritePng(path, 16, 16, [](int x, int) {
    return x < 8 ? TPixel{210, 90, 30, 255} : TPixel{0, 0, 240, 128};
  }));
  Bitmap bitmap(path, "");
  bitmap.SetSize(16, 16);
  Frame([&] {
    g_drawOrigin = TPointF{20, 10};
    bitmap.Draw();
    g_drawOrigin = TPointF{0, 0};
  });
  EXPECT_TRUE(RgbaNear(At(23, 14), TRgba{210, 90, 30, 255}, 2));

  bitmap.SetEnabled(false);
  Frame([&] {
    g_drawOrigin = TPointF{20, 10};
    bitmap.Draw();
    g_drawOrigin = TPointF{0, 0};
  });
  // Over black with alpha 0, premultiplied: grey (210 + 90 + 30) / 3 = 110
  // at alpha 0.5 gives 55; the blue half, grey 80 at alpha 128 / 255,
  // premultiplied 40, halved to 20 at alpha 64.
  EXPECT_TRUE(RgbaNear(At(23, 14), TRgba{55, 55, 55, 128}, 2)) << At(23, 14).r;
  EXPECT_TRUE(RgbaNear(At(20, 10), TRgba{55, 55, 55, 128}, 2));
  EXPECT_TRUE(RgbaNear(At(31, 25), TRgba{20, 20, 20, 64}, 2)) << int(At(31, 25).r) << " " << int(At(31, 25).a);
  EXPECT_TRUE(RgbaNear(At(19, 14), TRgba{0, 0, 0, 0}));
  EXPECT_TRUE(RgbaNear(At(36, 14), TRgba{0, 0, 0, 0}));
  EXPECT_TRUE(RgbaNear(At(23, 26), TRgba{0, 0, 0, 0}));
}

}  // namespace
