// A skeleton drawn on OpenGL and read back by pixels: an opaque red region
// shows red where it lies and the clear colour around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "animation/spine/BonesSystem_Spine.h"
#include "base/Paths.h"
#include "graphicslib/Matrix.h"
#include "media/PictureTestSupport.h"
#include "support/GLHarness.h"
#include "support/RendererTestSupport.h"
#include "support/TempFolder.h"

namespace {

constexpr int kSize = 64;

// A 16 x 8 region centred on the root.
constexpr char kRegion[] = R"({"skeleton":{},"bones":[{"name":"root"}],
  "slots":[{"name":"s","bone":"root","attachment":"red"}],
  "skins":[{"name":"default","attachments":{"s":{"red":{"width":16,"height":8}}}}],
  "animations":{"idle":{}}})";

TEST(SpineDrawingGL, AnOpaqueRedRegionShowsRedOnlyWhereItLies) {
  TGLHarness gl(kSize, kSize);
  ASSERT_TRUE(gl.Ready()) << gl.Error();
  TTempFolder folder("corv-spine-gl");
  ASSERT_TRUE(WriteBytes(folder.Native("red.png"),
                         picture_test::EncodeRgbaPng(16, 8, SolidRgba(16, 8, 255, 0, 0, 255))));
  bool ok = false;
  std::unique_ptr<TRenderer> renderer = MakeSquareRenderer(kSize, ok);
  ASSERT_TRUE(ok);
  {
    BonesSystem_Spine system;
    const std::string json = kRegion;
    system.LoadFromMemory(u"red.json", GetDirectory(folder.Engine("red.json")), json.data(), int64_t(json.size()),
                          nullptr, 0);
    ASSERT_EQ(system.StartAnimationByName("idle", true), 0);
    system.SetTrackTime(0, 0, true);
    system.SetPosition(0, 32, 20);

    // The clear colour is a dark blue.
    renderer->SetClearColor(0x400000);
    renderer->BeginFrame(true, 0);
    system.Render(0, TMatrix3(), 1, 1, 1, 1);
    const std::vector<uint8_t> pixels = gl.ReadRgba(0, 0, kSize, kSize);
    renderer->EndFrame(TEndFrame::None);
    // Rows counted from the top: the region covers x 24..39, y 16..23.
    auto at = [&](int x, int y) { return RgbaAt(pixels, kSize, x, kSize - 1 - y); };
    for (const TPoint inside : {TPoint(24, 16), TPoint(31, 20), TPoint(39, 23)}) {
      EXPECT_TRUE(RgbaNear(at(inside.x, inside.y), TRgba{255, 0, 0, 255})) << inside.x << "," << inside.y;
    }
    for (const TPoint outside : {TPoint(23, 20), TPoint(40, 20), TPoint(31, 15), TPoint(31, 24), TPoint(2, 60)}) {
      const TRgba got = at(outside.x, outside.y);
      EXPECT_TRUE(RgbaNear(TRgba{got.r, got.g, got.b, 0}, TRgba{0, 0, 0x40, 0})) << outside.x << "," << outside.y;
    }
    EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
  }
  renderer.reset();
  g_renderer = nullptr;
  ResetRendererGlobals();
}

}  // namespace
