// The pictures of particle systems through the installed picture code: a
// picture decoded to straight RGBA rows for an image emitter (PNG with
// alpha, JPEG without), the emitter's points from a PNG file, and an atlas
// picture whose texture a system draws from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PictureTestSupport.h"
#include "media/pictures/TPictureIO.h"
#include "render/ParticleEmitters.h"
#include "render/TParticles.h"
#include "support/RendererTestSupport.h"

using namespace picture_test;

namespace {

// Encodes small pictures into a temporary folder and sends them through the picture code the
// constructor installs: decoded straight to bytes, loaded as emitter points, and drawn from as a
// particle atlas. Native() gives the narrow path for writing a file and for emitters, Path() the
// same file as a WString for TPictureIO. Each test creates its renderer before the picture or
// particle system, so the renderer is destroyed after them.
class TParticlePicturesTest : public ::testing::Test {
 protected:
  TParticlePicturesTest() { InstallPictureHandlers(); }
  ~TParticlePicturesTest() override { SetScreenPictureFactory(nullptr); }
  std::string Native(const std::string& name) const { return temp.Native() + "/" + name; }
  WString Path(const std::string& name) const { return Utf8StdStringToWString(Native(name)); }

  TTempFolder temp{"corv-particle-pictures"};
};

// 3 x 2 RGBA: alpha 255, 127, 128 / 0, 200, 128.
std::vector<uint8_t> Dots() {
  // Alphas 127 and 128 sit on either side of the emitter's cut, and the alpha 0 pixel keeps a
  // colour, so a decoder that drops hidden colours is noticed.
  return {10, 20, 30, 255, 40, 50, 60, 127, 70, 80, 90, 128, 1, 2, 3, 0, 100, 110, 120, 200, 130, 140, 150, 128};
}

}  // namespace

TEST_F(TParticlePicturesTest, PicturesDecodeToStraightRgbaRows) {
  TTestRenderer renderer;
  ASSERT_TRUE(WriteBytes(Native("dots.png"), EncodeRgbaPng(3, 2, Dots())));
  TPictureIO picture;
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(picture.DecodeRgba(Path("dots.png"), rgba, width, height));
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  // Premultiplying would turn the red 40 at alpha 127 into about 20.
  EXPECT_EQ(rgba, Dots()) << "not premultiplied, top row first";
  EXPECT_EQ(picture.GetPixels(), nullptr) << "unloaded again";
  EXPECT_EQ(picture.GetTexture(), nullptr);
  EXPECT_TRUE(picture.IsPremultiplied()) << "the picture's own setting comes back";

  std::vector<uint8_t> grey(4 * 4 * 3, 200);
  ASSERT_TRUE(WriteBytes(Native("grey.jpg"), EncodeJpeg(4, 4, grey, 3, JCS_RGB)));
  ASSERT_TRUE(picture.DecodeRgba(Path("grey.jpg"), rgba, width, height));
  // The vector still held 24 bytes from the PNG; exactly 64 shows that a decode replaces the
  // contents.
  ASSERT_EQ(rgba.size(), size_t(4 * 4 * 4));
  EXPECT_EQ(rgba[3], 255) << "pictures without alpha are opaque";
  EXPECT_NEAR(rgba[0], 200, 2);

  // A failed decode must leave the caller's buffer as it was.
  std::vector<uint8_t> kept = {1, 2, 3};
  EXPECT_FALSE(picture.DecodeRgba(Path("missing.png"), kept, width, height));
  EXPECT_EQ(kept, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(TParticlePicturesTest, ImageEmittersTakeTheOpaquePixelsOfAPicture) {
  TTestRenderer renderer;
  ASSERT_TRUE(WriteBytes(Native("dots.png"), EncodeRgbaPng(3, 2, Dots())));
  ImageEmitter emitter;
  emitter.LoadImage(Native("dots.png"), kImageEmitterColor);
  ASSERT_EQ(emitter.m_points.size(), 4u);
  // Points follow the rows from the top: (0,0), (2,0), (1,1), (2,1). Alphas 127 and 0 are skipped,
  // so index 2 is pixel (1,1).
  EXPECT_EQ(emitter.m_points[2].x, 1.0f);
  EXPECT_EQ(emitter.m_points[2].y, 1.0f);
  // Packed as 0xAABBGGRR: alpha 200, blue 120, green 110, red 100.
  EXPECT_EQ(uint32_t(emitter.m_colours[2]), 0xC8786E64u);
  EXPECT_EQ(emitter.m_pictureWidth, 3);
  emitter.LoadImage(Native("dots.png"), kImageEmitterColor);
  EXPECT_EQ(emitter.m_points.size(), 8u) << "a second load appends";
  emitter.LoadImage(Native("missing.png"), kImageEmitterColor);
  EXPECT_EQ(emitter.m_points.size(), 8u);
}

TEST_F(TParticlePicturesTest, TheAtlasIsAPictureWhosePageIsDrawn) {
  TRecordingRenderer r;
  ASSERT_TRUE(WriteBytes(Native("atlas.png"), EncodeRgbaPng(4, 4, PatternPixels(4, 4))));
  TParticles system;
  auto* atlas = dynamic_cast<TPictureIO*>(system.GetAtlasPicture());
  ASSERT_NE(atlas, nullptr);
  ASSERT_TRUE(atlas->LoadFile(Path("atlas.png"), TPictureLoadMode::kTextureKeepPixels));
  ASSERT_NE(atlas->GetRenderTexture(), nullptr);
  system.Draw(TMatrix3(), 1.0f);
  EXPECT_EQ(r.Device().State().units[0], r->GetPageTexture(atlas->GetRenderTexture()));
  atlas->Unload();
}
