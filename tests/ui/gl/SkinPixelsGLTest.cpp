// Skin pictures by their pixels on OpenGL: a repeated background fills its
// box from a source twice the box's size (the picture repeats at half its
// size), and nine-part grids of a record and of a sprite face keep their
// corners and stretch their edges and middle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/gl/GLRendererFixture.h"
#include "support/TempFolder.h"
#include "ui/SkinTestSupport.h"
#include "ui/skin/Skin.h"
#include "ui/skin/SkinFace.h"
#include "ui/skin/SkinStyle.h"

namespace {

using ui_test::TPixel;
using ui_test::WritePng;

const TRgba kRed{255, 0, 0, 255};
const TRgba kGreen{0, 255, 0, 255};
const TRgba kBlue{0, 0, 255, 255};
const TRgba kClear{0, 0, 0, 0};

class SkinPixelsGLTest : public TGLRendererTest {
 protected:
  void SetUp() override {
    TGLRendererTest::SetUp();
    g_skin = &skin;
  }
  void TearDown() override {
    g_skin = nullptr;
    TGLRendererTest::TearDown();
  }

  // A 12 x 12 picture: a red frame 4 pixels wide around a green middle.
  std::string Framed() {
    const std::string path = folder.Native("framed.png");
    EXPECT_TRUE(WritePng(path, 12, 12, [](int x, int y) {
      const bool middle = x >= 4 && x < 8 && y >= 4 && y < 8;
      return middle ? TPixel{0, 255, 0, 255} : TPixel{255, 0, 0, 255};
    }));
    return path;
  }

  Skin skin;
  TTempFolder folder{"corv-skin-gl"};
};

TEST_F(SkinPixelsGLTest, ARepeatedBackgroundFillsTwiceItsSource) {
  const std::string path = folder.Native("stripes.png");
  // 8 x 8: four red columns, then four blue ones.
  ASSERT_TRUE(WritePng(path, 8, 8, [](int x, int) { return x < 4 ? TPixel{255, 0, 0, 255} : TPixel{0, 0, 255, 255}; }));
  {
    SkinStyle style;
    style.background_image = path;
    style.background_repeat = true;
    Frame([&] { style.Draw(TRectF(0, 0, 32, 16)); });
  }
  // The source is 64 x 32 picture pixels in a 32 x 16 box: a period of 4.
  for (int x = 0; x < 32; ++x) {
    EXPECT_TRUE(RgbaNear(At(x, 3), x % 4 < 2 ? kRed : kBlue, 2)) << x;
    EXPECT_TRUE(RgbaNear(At(x, 12), x % 4 < 2 ? kRed : kBlue, 2)) << x;
  }
  EXPECT_TRUE(RgbaNear(At(33, 3), kClear));
  EXPECT_TRUE(RgbaNear(At(3, 17), kClear));
}

TEST_F(SkinPixelsGLTest, ANinePartRecordKeepsItsCornersAndStretchesTheRest) {
  {
    SkinStyle style;
    style.background_image = Framed();
    for (float& inset : style.ninerect) inset = 4;
    Frame([&] { style.Draw(TRectF(4, 4, 40, 24)); });
  }
  // Tinted by the unset background colour, 0xFEFEFC.
  const TRgba red{252, 0, 0, 255};
  const TRgba green{0, 254, 0, 255};
  struct TCase {
    int x, y;
    TRgba want;
  };
  const TCase cases[] = {
      {5, 5, red},      {24, 5, red},     {42, 5, red},  // top row: corner, stretched edge, corner
      {5, 16, red},     {24, 16, green},  {42, 16, red},  // middle row: the middle stretches both ways
      {16, 12, green},  {32, 20, green},
      {5, 26, red},     {24, 26, red},    {42, 26, red},
      {2, 2, kClear},   {45, 16, kClear}, {24, 29, kClear},
  };
  for (const TCase& c : cases) EXPECT_TRUE(RgbaNear(At(c.x, c.y), c.want, 2)) << c.x << "," << c.y;
}

TEST_F(SkinPixelsGLTest, ANinePartSpriteFaceStretchesAroundItsMiddle) {
  {
    SkinFaceSprite face("frame");
    face.file = Framed();
    face.source = TRectF(0, 0, 12, 12);
    face.inner = TRectF(4, 4, -4, -4);
    Frame([&] { face.Draw(TRectF(10, 10, 30, 20)); });
  }
  EXPECT_TRUE(RgbaNear(At(11, 11), kRed, 2));
  EXPECT_TRUE(RgbaNear(At(25, 11), kRed, 2));
  EXPECT_TRUE(RgbaNear(At(25, 20), kGreen, 2));
  EXPECT_TRUE(RgbaNear(At(20, 20), kGreen, 2));
  EXPECT_TRUE(RgbaNear(At(38, 20), kRed, 2));
  EXPECT_TRUE(RgbaNear(At(25, 28), kRed, 2));
  EXPECT_TRUE(RgbaNear(At(41, 20), kClear));
}

}  // namespace
