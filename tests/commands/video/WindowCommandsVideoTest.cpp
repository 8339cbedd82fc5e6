// The window, screenshot and shader commands on an offscreen window with
// OpenGL (llvmpipe): the brightness SDL refuses there, screenshots written
// as PNG files with the frame's pixels or kept for savegames, and shaders
// compiled by the driver.
#include <png.h>

#include <gtest/gtest.h>

#include <memory>

#include "commands/CommandTestSupport.h"
#include "render/TRenderer.h"
#include "support/GLHarness.h"
#include "support/RendererTestSupport.h"
#include "support/TempFolder.h"

using namespace command_test;

namespace {

constexpr int kWidth = kLetterboxWidth;
constexpr int kHeight = kLetterboxHeight;

class WindowCommandsVideoTest : public TCommandTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    bool ok = false;
    renderer = MakeLetterboxRenderer(viewport, ok);  // viewport (10, 0, 60, 60)
    ASSERT_TRUE(ok);
  }
  void TearDown() override { DropWindowRenderer(renderer); }
  // One frame: the top half red, the bottom half blue.
  void DrawFrame() {
    renderer->BeginFrame(true, 0);
    renderer->FillRect(TRect(0, 0, 40, 20), 0x0000FF, 1.0f);
    renderer->FillRect(TRect(0, 20, 40, 20), 0xFF0000, 1.0f);
    renderer->EndFrame(TEndFrame::ApplyPasses);
  }

  TGLHarness gl{kWidth, kHeight};
  std::unique_ptr<TRenderer> renderer;
  TRect viewport;
};

// The PNG file's pixels as RGB rows from the top; empty when unreadable.
std::vector<uint8_t> ReadPng(const std::string& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = int(image.width);
  height = int(image.height);
  return pixels;
}

TEST_F(WindowCommandsVideoTest, BrightnessTheDriverRefuses) {
  // The window has the brightness already: SDL is not asked.
  Expect("setWindowBrightness(100) assert(getWindowBrightness() == 100)");
  TLogCapture log;
  ExpectError("setWindowBrightness(50)", "test:1: Failed to execute command setWindowBrightness");
  EXPECT_TRUE(log.Contains("Unable to set brightness: ")) << log.Text();
  Expect("assert(getWindowBrightness() == 100)");
}

TEST_F(WindowCommandsVideoTest, ScreenshotIntoAPngFile) {
  TTempFolder folder;
  DrawFrame();
  SetGlobalString("shot", WStringToUtf8(folder.Path("a.PNG")));
  Expect("createScreenshot(shot)");
  int width = 0, height = 0;
  const std::vector<uint8_t> pixels = ReadPng(folder.Native("a.PNG"), width, height);
  ASSERT_FALSE(pixels.empty());
  ASSERT_EQ(width, 60);
  ASSERT_EQ(height, 60);
  auto at = [&](int x, int y) {
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return TRgba{p[0], p[1], p[2], 255};
  };
  EXPECT_TRUE(RgbaNear(at(30, 5), TRgba{255, 0, 0, 255})) << at(30, 5);
  EXPECT_TRUE(RgbaNear(at(30, 55), TRgba{0, 0, 255, 255})) << at(30, 55);
  // The savegame screenshot is not touched.
  EXPECT_FALSE(renderer->IsScreenshotKept());

  // A folder that does not exist: only logged.
  TLogCapture log;
  SetGlobalString("missing", WStringToUtf8(folder.Path("no/such/folder/b.png")));
  Expect("createScreenshot(missing)");
  EXPECT_TRUE(log.Contains("Saving screenshot failed.")) << log.Text();
}

TEST_F(WindowCommandsVideoTest, SavegameScreenshotKeptAndCleared) {
  DrawFrame();
  Expect("createScreenshot({flags=1, clear=false})");  // like createScreenshot()
  EXPECT_TRUE(renderer->IsScreenshotKept());
  // An automatic capture leaves the kept one.
  renderer->TakeScreenshot(false);
  EXPECT_TRUE(renderer->IsScreenshotKept());
  Expect("createScreenshot({flags=1, clear=true})");
  EXPECT_FALSE(renderer->IsScreenshotKept());
}

TEST_F(WindowCommandsVideoTest, WindowModeSizeAndTitle) {
  Expect("assert(getWindowMode() == false)");
  Expect("setWindowSize({x=64, y=48})");
  EXPECT_EQ(renderer->GetWindowSize(), TPoint(64, 48));
  Expect("setWindowTitle('Ein Spiel ä')");
  EXPECT_STREQ(SDL_GetWindowTitle(g_window), "Ein Spiel ä");
  Expect("setWindowTitle('')");
  EXPECT_STREQ(SDL_GetWindowTitle(g_window), "Ein Spiel ä");
}

TEST_F(WindowCommandsVideoTest, ShaderNumbersOnTheDriver) {
  const char* const vertex = "attribute vec2 position; void main() { gl_Position = vec4(position, 0.0, 1.0); }";
  SetGlobalString("vsh", vertex);
  Expect("a = shaderCompile(vsh, 'void main() { gl_FragColor = vec4(1.0); }')");
  {
    TLogCapture log;  // the driver's compile errors are logged
    Expect("b = shaderCompile(vsh, 'void main() { this is no shader }')");
  }
  Expect("assert(a == 1 and b == 2, tostring(a) .. ' ' .. tostring(b))");
  ASSERT_EQ(g_userShaders.size(), 2u);
  EXPECT_TRUE(g_userShaders[0]->IsValid());
  EXPECT_FALSE(g_userShaders[1]->IsValid());
}

}  // namespace
