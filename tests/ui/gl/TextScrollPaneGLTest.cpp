// The text scroll pane drawn on llvmpipe and checked by pixels: the
// nine-sliced background, text clipped to the inner rectangle at both
// edges, and the thumb's length and place; the scrollbar only when the text
// is taller than the pane or when it is forced.
#include <gtest/gtest.h>

#include <memory>

#include "support/GLHarness.h"
#include "support/RendererTestSupport.h"
#include "ui/PaneTestSupport.h"

namespace pane_test {
namespace {

constexpr int kSize = 64;
const TRgba kBlue{0, 0, 255, 255};
const TRgba kGreen{0, 255, 0, 255};
const TRgba kWhite{255, 255, 255, 255};

class TextScrollPaneGL : public TPaneTest {
 protected:
  TextScrollPaneGL() {
    if (!gl.Ready()) return;
    m_renderer = MakeSquareRenderer(kSize, m_initialised);
    Prepare();
    m_bg = world.Picture("bg", 8, 8, TColor(0, 0, 255, 255));
    m_thumb = world.Picture("thumb", 6, 10, TColor(0, 255, 0, 255));
  }
  ~TextScrollPaneGL() override {
    Release();
    m_renderer.reset();
    g_renderer = nullptr;
    ResetRendererGlobals();
  }
  void SetUp() override {
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    ASSERT_TRUE(m_initialised);
  }

  // rect (4, 4, 56, 56), padding 4: inner (8, 8, 48, 48), right edge 56.
  // Six lines of "AB" (12 high): content 72, track 48, thumb 32 long.
  TextScrollPane& SixLines(const WString& lines) {
    TextScrollPane& pane = MakePane();
    pane.Rect() = TRect(4, 4, 56, 56);
    pane.SetPadding(4);
    SetPicture(pane, "bg", m_bg);
    pane.BackgroundInsets() = TRect(2, 2, 2, 2);
    SetPicture(pane, "scroll", m_thumb);
    pane.ThumbInsets() = TRect(0, 2, 0, 2);
    AddText(pane, world.Text(lines), world.mono, 0xFFFFFF, 0, 0);
    return pane;
  }

  // Draws the pane on black and keeps the pixels.
  void DrawPane(TextScrollPane* pane) {
    m_renderer->SetClearColor(0);
    m_renderer->BeginFrame(false, 0);
    pane->Draw();
    m_pixels = gl.ReadRgba(0, 0, kSize, kSize);
    m_renderer->EndFrame(TEndFrame::None);
  }
  // Pixel (x, y), y from the top.
  TRgba At(int x, int y) const { return RgbaAt(m_pixels, kSize, x, kSize - 1 - y); }

  TGLHarness gl{kSize, kSize};
  std::unique_ptr<TRenderer> m_renderer;
  bool m_initialised = false;
  std::vector<uint8_t> m_pixels;
  WString m_bg;
  WString m_thumb;
};

TEST_F(TextScrollPaneGL, ClippedTextAndThumb) {
  TextScrollPane* pane = &SixLines(u"AB<br/>AB<br/>AB<br/>AB<br/>AB<br/>AB");
  DrawPane(pane);
  EXPECT_TRUE(RgbaNear(At(2, 2), (TRgba{0, 0, 0, 0}), 0));  // outside the pane
  EXPECT_TRUE(RgbaNear(At(5, 5), kBlue, 2));   // the background's corner
  EXPECT_TRUE(RgbaNear(At(30, 58), kBlue, 2));
  // The first glyph block of line 1 (x 10 to 15, y 9 to 18) and of line 4.
  EXPECT_TRUE(RgbaNear(At(12, 12), kWhite, 8));
  EXPECT_TRUE(RgbaNear(At(12, 50), kWhite, 8));
  // Line 5 starts at y 56, the inner bottom: its glyphs are clipped away.
  EXPECT_TRUE(RgbaNear(At(12, 58), kBlue, 2));
  // The thumb: x 50 to 55, y 8 to 39.
  EXPECT_TRUE(RgbaNear(At(52, 9), kGreen, 2));
  EXPECT_TRUE(RgbaNear(At(52, 38), kGreen, 2));
  EXPECT_TRUE(RgbaNear(At(52, 42), kBlue, 2));

  // Scrolled by 24: the thumb moves to y 24 to 55; line 2 (top -4) is
  // clipped at the inner top.
  pane->SetScrollPosition(24);
  pane->ClampScrollPosition();
  DrawPane(pane);
  EXPECT_TRUE(RgbaNear(At(52, 20), kBlue, 2));
  EXPECT_TRUE(RgbaNear(At(52, 30), kGreen, 2));
  EXPECT_TRUE(RgbaNear(At(52, 54), kGreen, 2));
  EXPECT_TRUE(RgbaNear(At(12, 6), kBlue, 2));
  EXPECT_TRUE(RgbaNear(At(12, 12), kWhite, 8));  // line 3, top 8
}

TEST_F(TextScrollPaneGL, ScrollbarOnlyWhenNeededOrForced) {
  TextScrollPane* pane = &SixLines(u"AB<br/>AB");
  DrawPane(pane);
  EXPECT_TRUE(RgbaNear(At(52, 20), kBlue, 2));
  EXPECT_TRUE(RgbaNear(At(12, 12), kWhite, 8));
  // Forced: the thumb fills the track (48 / 24 x 48, kept to 48).
  pane->SetAlwaysShowScrollbar(true);
  DrawPane(pane);
  EXPECT_TRUE(RgbaNear(At(52, 9), kGreen, 2));
  EXPECT_TRUE(RgbaNear(At(52, 54), kGreen, 2));
  EXPECT_TRUE(RgbaNear(At(52, 58), kBlue, 2));
}

}  // namespace
}  // namespace pane_test
