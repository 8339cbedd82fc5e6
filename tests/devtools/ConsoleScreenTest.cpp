// The console and the overlay on the real canvas: one run over the
// renderer on the recording device, and one offscreen frame per viewer
// mode, checked by its pixels (the bar, the output's background, the
// texture page, the texts).
#include "ConsoleTestSupport.h"
#include "devtools/console/DebugAreas.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "media/fonts/TFontManager.h"
#include "support/GLHarness.h"
#include "support/RendererTestSupport.h"

using namespace console_test;
namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Draws the console through the renderer instead of the list of calls that the other console tests
// compare. The first fixture swaps the canvas, adds a real font and counts draw calls on a
// recording device; the second builds on it with an offscreen GL context and reads pixels back.
// Order matters in both: the renderer is made before the font is added, and the base fixture is
// torn down, fonts included, before the renderer goes.
constexpr char kSansPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class ConsoleScreenTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    InstallConsoleCanvas(nullptr);  // the renderer's canvas
  }
  void TearDown() override {
    // These switches are globals and would stay on for the tests that run afterwards.
    g_displayInteractionArea = g_displayWaySystem = g_displayActionArea = false;
    // The fonts go with the game control, before the device they drew on.
    ConsoleTest::TearDown();
    recording.reset();
  }
  // The game's first font: DejaVu Sans, white, at 12 pixels.
  void AddFont() {
    // Called once a renderer exists, since both fixtures create theirs first.
    TCorObjRef font = game.Add(T::Fonts, game.Game(), F::GameFontLinks, "Console");
    font.SetInt(F::FontLetterSpacing, 0);
    font.SetInt(F::VerticalLetterSpacing, 0);
    font.SetBool(F::FontTrueTypeFont, true);
    font.SetPath(F::FontTrueTypeFontPath, Utf8StdStringToWString(kSansPath));
    font.SetFloat(F::FontSize, 12);
    font.SetInt(F::FontColor, 0xFFFFFF);
    font.SetBool(F::FontBorder, false);
    font.SetBool(F::FontShadow, false);
    m_control->GetFontManager()->AddFonts({font});
    // The base fixture set the margins when there was no font yet. The row limit depends on the
    // line height, so it has to be worked out again here.
    console->AdjustMarginsToScreen();
  }

  // A member and not a local of the test, so that it is still alive while TearDown releases the
  // fonts.
  std::unique_ptr<TRecordingRenderer> recording;
};

TEST_F(ConsoleScreenTest, TheRendererCanvasDrawsEveryPartOnTheRecordingDevice) {
  recording = std::make_unique<TRecordingRenderer>(TRecordingOptions(), TPoint(640, 480), TPoint(640, 480));
  TRecordingRenderer& renderer = *recording;
  ASSERT_TRUE(renderer.Initialised());
  AddFont();
  ASSERT_GT(console->GetRowLimit(), 1u) << "the row limit comes from the font's line height";
  // HELP leaves lines in the output, and the typed SET with its blank opens the box of object
  // words, so one Draw has every part to show.
  Run("HELP");
  console->SetOpen(true);
  Type("SET ");
  // The device keeps adding to its list of draws, so only the growth since this point counts.
  size_t before = renderer.Device().Draws().size();
  console->Draw();
  EXPECT_GT(renderer.Device().Draws().size(), before + 10) << "the bar, the texts, the page and the box";
  for (const char* viewer : {"SHOW TEXTURES ON", "SHOW ANIMATIONDETAILS ON"}) {
    Run(viewer);
    before = renderer.Device().Draws().size();
    console->Draw();
    EXPECT_GT(renderer.Device().Draws().size(), before) << viewer;
  }

  TEntityRegistry& registry = GetEntityRegistry();
  const uint32_t entity = registry.CreateEntity();
  registry.Emplace<EActive>(entity);
  auto* polygons = new TPolygonList();
  polygons->AppendCopy({TPoint(0, 0), TPoint(20, 0), TPoint(20, 20)});
  registry.Emplace<EInteractionArea>(entity, EInteractionArea{polygons, TRect(0, 0, 21, 21)});
  // An area without a transform is skipped by the overlay, so even this default one is needed.
  registry.Emplace<RTransform>(entity, RTransform());
  g_displayInteractionArea = g_displayWaySystem = g_displayActionArea = true;
  before = renderer.Device().Draws().size();
  TDebugAreas areas;
  areas.Draw();
  EXPECT_GT(renderer.Device().Draws().size(), before) << "the area's outline and rectangle";
}

class ConsoleScreenGLTest : public ConsoleScreenTest {
 protected:
  static constexpr int kSize = 256;

  void SetUp() override {
    ConsoleScreenTest::SetUp();
    // A failed assertion here skips the test body, but TearDown still runs, so it has to cope with
    // a renderer that was never made.
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    bool ok = false;
    renderer = MakeSquareRenderer(kSize, ok);
    ASSERT_TRUE(ok);
    AddFont();
  }
  void TearDown() override {
    // The base goes first because it releases the fonts, which need the renderer. The global
    // pointer is cleared afterwards so that it doesn't point at a destroyed object.
    ConsoleScreenTest::TearDown();
    renderer.reset();
    g_renderer = nullptr;
    ResetRendererGlobals();
  }
  void Frame() {
    // Clearing to zero leaves only what the console itself blends in, alpha included.
    renderer->SetClearColor(0);
    renderer->BeginFrame(false, 0);
    console->Draw();
    // Read while the frame is still open, directly after the console has drawn.
    pixels = gl.ReadRgba(0, 0, kSize, kSize);
    renderer->EndFrame(TEndFrame::None);
  }
  // Pixel (x, y) of the last frame, y counted from the top.
  TRgba At(int x, int y) const { return RgbaAt(pixels, kSize, x, kSize - 1 - y); }
  // Whether any pixel of the rectangle is bright (a white text).
  bool AnyBright(const TRect& r) const {
    // All three channels must be above 128, so neither the bar (0, 0, 112) nor the output
    // background (0, 0, 153) can pass for text.
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) {
        const TRgba c = At(x, y);
        if (c.r > 128 && c.g > 128 && c.b > 128) return true;
      }
    }
    return false;
  }

  // Declared before the renderer, so the context is destroyed after it.
  TGLHarness gl{kSize, kSize};
  std::unique_ptr<TRenderer> renderer;
  std::vector<uint8_t> pixels;
};

TEST_F(ConsoleScreenGLTest, EachViewerModeShowsItsPicture) {
  const int lineHeight = m_control->GetFontManager()->GetLineHeight();
  ASSERT_GT(lineHeight, 0);
  // The first row below the bar: the margin of 10 plus one line of text.
  const int y0 = 10 + lineHeight;
  Run("HELP");
  Frame();
  // Sampled near the right edge, away from the text. 0xA0 is 160, and 70 % of it is 112, which
  // lands in the blue channel; the alpha is 70 % of 255, about 178.
  EXPECT_TRUE(RgbaNear(At(kSize - 3, 11), TRgba{0, 0, 112, 178}, 2)) << "the bar, 0xA00000 at 70 % on the clear target";
  // 60 % of 255 is 153, for the blue and for the alpha alike.
  EXPECT_TRUE(RgbaNear(At(kSize - 3, y0 + 2), TRgba{0, 0, 153, 153}, 2)) << "the output, blue at 60 %";
  EXPECT_TRUE(AnyBright(TRect(10, y0, 60, lineHeight))) << "the first help line";

  Run("SHOW TEXTURES ON");
  Frame();
  EXPECT_TRUE(RgbaNear(At(kSize - 3, 11), TRgba{0, 0, 112, 178}, 2));
  EXPECT_TRUE(RgbaNear(At(kSize - 3, y0 + 2), TRgba{0, 0, 0, 0}, 2)) << "no output background";
  EXPECT_TRUE(AnyBright(TRect(10, y0 + lineHeight, 100, lineHeight))) << "Texture Is Empty";

  Run("SHOW ANIMATIONDETAILS ON");
  // An open suggestion box could lie over the rows checked next, so it is dismissed before the
  // frame.
  Key(SDLK_ESCAPE);
  Frame();
  EXPECT_TRUE(AnyBright(TRect(10, y0, 100, lineHeight))) << "the heading";
  EXPECT_TRUE(AnyBright(TRect(10, y0 + 2 * lineHeight, 100, lineHeight))) << "Invalid Animation";
  EXPECT_TRUE(RgbaNear(At(kSize - 3, y0 + 2), TRgba{0, 0, 0, 0}, 2));
}

}  // namespace
