// Picture.Draw with a mat4 on OpenGL (offscreen), by pixels: a picture of a
// red and a blue column lands where mat4.Ortho puts it, in order, and
// mirrored the other way round.

#include <gtest/gtest.h>

#include "media/PictureTestSupport.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/library/GraphicsNatives.h"
#include "nemra/runtime/library/NativeObjects.h"
#include "data/TSprite.h"
#include "graphicslib/Matrix.h"
#include "media/pictures/TPictureIO.h"
#include "support/FileHelpers.h"
#include "support/GLHarness.h"
#include "support/RendererTestSupport.h"
#include "support/TempFolder.h"

namespace {

constexpr int kSize = 8;

TRgba At(const std::vector<uint8_t>& pixels, int x, int yFromBottom) {
  // Rows run from the bottom up with four bytes per pixel: (1, 0) starts at byte 4 and (0, 1) at
  // byte 32.
  const size_t i = (size_t(yFromBottom) * kSize + size_t(x)) * 4;
  return TRgba{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

TEST(PictureDrawGL, AMat4DrawShowsThePictureInOrderAndMirrored) {
  TGLHarness gl(kSize, kSize);
  ASSERT_TRUE(gl.Ready()) << gl.Error();
  bool ok = false;
  std::unique_ptr<TRenderer> renderer = MakeSquareRenderer(kSize, ok);
  ASSERT_TRUE(ok);
  {
    // The inner block ends the picture's use and removes the folder before the renderer is
    // destroyed below.
    TTempFolder folder;
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255};  // red, blue
    ASSERT_TRUE(WriteBytes(folder.Native("rb.png"), picture_test::EncodeRgbaPng(2, 1, rgba)));
    alignas(8) unsigned char path[kScriptStringSize];
    ConstructString(path, folder.Native("rb.png"));
    void* picture = GraphicsLoadFromFile(path);
    StringCleanUp(path);
    ASSERT_NE(picture, nullptr);
    TMatrix4 projection;
    // Eight units span eight pixels, so one unit is one pixel and the 2 by 1 picture covers just
    // the first two pixels of the bottom row.
    Mat4Ortho(&projection, 0, 0, kSize, kSize);

    const auto frame = [&](bool mirrored) {
      // Both frames draw the same picture object, so the flags are set on each call, with 0 taking
      // the mirroring off.
      ScriptPicture(picture)->SetFlags(mirrored ? TSprite::kMirrored : 0);
      renderer->SetClearColor(0);
      renderer->BeginFrame(false, 0);
      PictureDrawMat4(picture, &projection, 1.0f, 0xFFFFFF);
      // The pixels are read while the frame is still open, before EndFrame.
      std::vector<uint8_t> pixels = gl.ReadRgba(0, 0, kSize, kSize);
      renderer->EndFrame(TEndFrame::None);
      return pixels;
    };
    const std::vector<uint8_t> plain = frame(false);
    // Drawn colours may be off by 8 per channel, while pixels outside the picture must be within 1
    // of the clear colour.
    EXPECT_TRUE(RgbaNear(At(plain, 0, 0), TRgba{255, 0, 0, 255}, 8)) << At(plain, 0, 0);
    EXPECT_TRUE(RgbaNear(At(plain, 1, 0), TRgba{0, 0, 255, 255}, 8)) << At(plain, 1, 0);
    EXPECT_TRUE(RgbaNear(At(plain, 2, 0), TRgba{0, 0, 0, 0}, 1)) << "nothing beyond the picture";
    EXPECT_TRUE(RgbaNear(At(plain, 0, 1), TRgba{0, 0, 0, 0}, 1)) << "one row high";
    const std::vector<uint8_t> mirrored = frame(true);
    // Mirroring swaps the columns within the same two pixels; the picture does not move to the
    // left of x = 0.
    EXPECT_TRUE(RgbaNear(At(mirrored, 0, 0), TRgba{0, 0, 255, 255}, 8)) << At(mirrored, 0, 0);
    EXPECT_TRUE(RgbaNear(At(mirrored, 1, 0), TRgba{255, 0, 0, 255}, 8)) << At(mirrored, 1, 0);
    ReleaseStrongRef(picture);
  }
  renderer.reset();
  // The global is cleared once the renderer is gone, so a later test in the same process does not
  // find a pointer to a destroyed object.
  g_renderer = nullptr;
  ResetRendererGlobals();
}

}  // namespace
