// Test helper of the renderer's GL tests: a renderer initialised on the GL
// harness with a render size equal to the window, whose frame is read back
// from its offscreen target (pixels counted from the top left), and the
// reviewed goldens of tests/render/gl/goldens.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "graphicslib/GoldenImage.h"
#include "support/GLHarness.h"
#include "support/RendererTestSupport.h"

class TGLRendererTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override {
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    bool ok = false;
    renderer = MakeSquareRenderer(kSize, ok);
    ASSERT_TRUE(ok);
  }
  void TearDown() override { DropWindowRenderer(renderer); }

  // Draws one frame on black (alpha 0) and keeps the target's pixels.
  void Frame(const std::function<void()>& draw) {
    renderer->SetClearColor(0);
    renderer->BeginFrame(false, 0);
    draw();
    m_pixels = gl.ReadRgba(0, 0, kSize, kSize);
    renderer->EndFrame(TEndFrame::None);
  }
  // Pixel (x, y) of the last frame, y counted from the top.
  TRgba At(int x, int y) const { return RgbaAt(m_pixels, kSize, x, kSize - 1 - y); }

  // Compares the last frame with its golden within tolerance a channel
  // (CORV_UPDATE_GOLDENS=1 writes it instead).
  void ExpectGolden(const std::string& name, int tolerance) {
    const std::string path = GoldenPath(name);
    if (UpdatingGoldens()) {
      ASSERT_TRUE(WriteGoldenPng(path, kSize, kSize, m_pixels)) << path;
      return;
    }
    std::vector<uint8_t> want;
    ASSERT_TRUE(ReadGoldenPng(path, kSize, kSize, want)) << path;
    int off = 0;
    for (size_t i = 0; i < want.size(); ++i) off += std::abs(int(want[i]) - int(m_pixels[i])) > tolerance ? 1 : 0;
    EXPECT_EQ(off, 0) << name << ": " << off << " channel values differ by more than " << tolerance;
  }

  TGLHarness gl{kSize, kSize};
  std::unique_ptr<TRenderer> renderer;
  std::vector<uint8_t> m_pixels;
};
