// Painting a frame: the layers in order with the scene shader split after
// the layer GameShaderExclude names, the overlay, a paint into the caller's
// target (no frame begun, ended or shown), and, on OpenGL, the overlay's
// pixels.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "GameControlTestSupport.h"
#include "TestGame.h"
#include "data/hooks/LuaState.h"
#include "lua/api/LuaDrawFunctions.h"
#include "nemra/runtime/ScriptDrawFunctions.h"
#include "support/GLHarness.h"
#include "support/RendererTestSupport.h"

using namespace frame_test;
namespace F = SchemaId;

namespace {

// The colours the stages' draw functions fill with (0x00BBGGRR).
constexpr uint32_t kBeforeSceneColour = 0x0000FF;
constexpr uint32_t kAfterSceneColour = 0x00FF00;
// With red in the lowest byte, 0xFF0000 is blue, which DrawNames finds again as the uniform {0, 0,
// 1, 1}.
constexpr uint32_t kAfterInterfacesColour = 0xFF0000;
// White at half alpha reaches the shader as {0.5, 0.5, 0.5, 0.5}, the colour already multiplied by
// its alpha; DrawNames looks for exactly that.
constexpr uint32_t kOverlayColour = 0xFFFFFF;

// Starts each test with the action text off, the overlay invisible and no shader split, so the
// recorded draws are the ones the test asks for.
class FramePaintTest : public GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    m_control->SetGameRegistry(&game.registry);
    TCorObjRef settings = game.Game();
    settings.SetInt(F::GameDrawActionText, 0);
    settings.SetInt(F::GameOverlayVisibility, 0);
    settings.SetInt(F::GameOverlayColor, static_cast<int>(kOverlayColour));
    settings.SetInt(F::GameShaderExclude, 0);
  }
  // The script draw functions hold references to the fixture's own strings and count them through
  // `scripts`. They are cleared here, while those members still exist.
  void TearDown() override {
    ClearScriptDrawFunctions();
    ClearLuaDrawFunctions();
    m_control->SetGameRegistry(nullptr);
    GameControlTest::TearDown();
  }
  // Each stage's script draw function fills the render area with its colour.
  void DrawAtEveryStage() {
    const struct {
      std::string* name;
      TDrawStage stage;
      uint32_t colour;
    } stages[] = {{&before, TDrawStage::BeforeScene, kBeforeSceneColour},
                  {&after, TDrawStage::AfterScene, kAfterSceneColour},
                  {&late, TDrawStage::AfterInterfaces, kAfterInterfacesColour}};
    for (const auto& s : stages) {
      const uint32_t colour = s.colour;
      // The string itself plays the script object: the recording runtime reads the name through
      // the reference and runs the action stored under it. The colour is captured by value because
      // the action runs after this loop has ended.
      nemra.actions[*s.name] = [colour] { g_renderer->FillRect(TRect(0, 0, 64, 48), colour, 1.0f); };
      AddScriptDrawFunction(TScriptRef::Retain(s.name), s.stage);
    }
  }

  TTestGame game;
  TRecordingNemra nemra;
  TCountingScriptHooks scripts;
  std::string before = "before";
  std::string after = "after";
  std::string late = "late";
};

// The recorded draws as names: a fill by its colour, "screen" for another
// draw into the window (the scene pass composed).
std::vector<std::string> DrawNames(const std::vector<TRecordedDraw>& draws) {
  // Identifies a draw by its colour uniform alone, so the stage colours and the overlay's must
  // stay distinct. Anything else is "screen" when it has no target, which means the window, and
  // "other" when it goes into a texture.
  std::vector<std::string> names;
  for (const TRecordedDraw& draw : draws) {
    const std::vector<float> c = UniformOf(draw, "color");
    if (c == std::vector<float>{1, 0, 0, 1}) {
      names.push_back("before");
    } else if (c == std::vector<float>{0, 1, 0, 1}) {
      names.push_back("after");
    } else if (c == std::vector<float>{0, 0, 1, 1}) {
      names.push_back("late");
    } else if (c == std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}) {
      names.push_back("overlay");
    } else {
      names.push_back(draw.state.target == nullptr ? "screen" : "other");
    }
  }
  return names;
}

TEST_F(FramePaintTest, TheSceneShaderStopsAfterTheLayerTheGameNames) {
  TRecordingRenderer r;
  ASSERT_TRUE(r.Initialised());
  DrawAtEveryStage();
  game.Game().SetInt(F::GameOverlayVisibility, 50);
  using Names = std::vector<std::string>;
  // Mode 0 composes the scene once at the end. The other modes add an earlier "screen" where the
  // shader stops: after the AfterScene draws for 1 and 2, after the AfterInterfaces draws for 3.
  // Modes 1 and 2 look alike here because this test draws nothing that would separate them.
  const struct {
    int mode;
    Names want;
  } cases[] = {
      {0, Names{"before", "after", "late", "overlay", "screen"}},
      {1, Names{"before", "after", "screen", "late", "overlay", "screen"}},
      {2, Names{"before", "after", "screen", "late", "overlay", "screen"}},
      {3, Names{"before", "after", "late", "screen", "overlay", "screen"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    game.Game().SetInt(F::GameShaderExclude, c.mode);
    // The device keeps adding to its lists, so the sizes before the paint mark where this pass
    // begins.
    const size_t from = r.Device().Draws().size();
    const int presented = r.Device().State().framesPresented;
    m_control->Paint(true);
    EXPECT_EQ(DrawNames(DrawsSince(r.Device(), from)), c.want);
    EXPECT_EQ(r.Device().State().framesPresented, presented + 1);
  }
}

// At each stage the Lua draw code runs before the scripts' draw functions.
TEST_F(FramePaintTest, LuaDrawCodeRunsBeforeTheScriptsAtItsStage) {
  TRecordingRenderer r;
  ASSERT_TRUE(r.Initialised());
  InitLuaState(&game.registry, m_temp.Path("config"), m_temp.Path(""));
  // A lambda without captures converts to the plain function pointer Lua needs; it draws through
  // the global renderer.
  lua_register(GetLuaState(), "fillOverlay", [](lua_State*) -> int {
    // White at 0.5 is what DrawNames calls "overlay". The real overlay is invisible in this test,
    // so that name can only stand for this Lua draw.
    g_renderer->FillRect(TRect(0, 0, 64, 48), kOverlayColour, 0.5f);
    return 0;
  });
  DrawAtEveryStage();
  AddLuaDrawFunction("fillOverlay()", TDrawStage::AfterScene);
  AddLuaDrawFunction("fillOverlay()", TDrawStage::AfterScene);  // listed once
  const size_t from = r.Device().Draws().size();
  m_control->Paint(false);
  // The Lua fill sits between "before" and "after", so it ran at the AfterScene stage ahead of the
  // script function there. It appears once although it was added twice.
  EXPECT_EQ(DrawNames(DrawsSince(r.Device(), from)), (std::vector<std::string>{"before", "overlay", "after", "late"}));
}

// Also with a shader split: the caller's target stays bound to the end.
TEST_F(FramePaintTest, APaintIntoTheCallersTargetNeitherBeginsEndsNorShows) {
  TRecordingRenderer r;
  ASSERT_TRUE(r.Initialised());
  DrawAtEveryStage();
  // Mode 1 would split the scene in a presented frame; here it must give the same three draws as
  // mode 0, with no "screen" among them.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    game.Game().SetInt(F::GameShaderExclude, mode);
    const size_t calls = r.Device().Calls().size();
    const size_t from = r.Device().Draws().size();
    const int presented = r.Device().State().framesPresented;
    m_control->Paint(false);
    EXPECT_EQ(DrawNames(DrawsSince(r.Device(), from)), (std::vector<std::string>{"before", "after", "late"}));
    EXPECT_EQ(r.Device().State().framesPresented, presented);
    int clears = 0;
    // Each comparison adds 0 or 1, so this counts the clears among the calls made since the paint
    // began.
    for (size_t i = calls; i < r.Device().Calls().size(); ++i) clears += r.Device().Calls()[i].call == TGraphicsCall::Clear;
    EXPECT_EQ(clears, 0) << "no frame begun";
  }
}

// The overlay at 50 lays its colour at half alpha over the whole target.
TEST_F(FramePaintTest, TheOverlayCoversTheTargetAtItsVisibility) {
  TGLHarness gl(32, 32);
  ASSERT_TRUE(gl.Ready()) << gl.Error();
  ResetRendererGlobals();
  TRendererOptions options;
  // The graphics context comes from the harness, so the renderer is told that the device is not
  // its own.
  options.ownsDevice = false;
  options.windowSize = TPoint(32, 32);
  auto renderer = std::make_unique<TRenderer>(options);
  // The draw code reaches the renderer through this global, so it is set by hand; the unique_ptr
  // remains the owner.
  g_renderer = renderer.get();
  TPoint render(32, 32);
  TRect viewport;
  ASSERT_TRUE(renderer->Init(TPoint(32, 32), render, viewport));
  game.Game().SetInt(F::GameOverlayColor, 0x0000FF);
  // The colour is red, stored multiplied by alpha: at 50 both red and alpha are 255 * 0.5, about
  // 128, and the tolerance of 2 absorbs the rounding.
  const struct {
    int visibility;
    TRgba want;
  } cases[] = {{0, TRgba{0, 0, 0, 0}}, {50, TRgba{128, 0, 0, 128}}, {100, TRgba{255, 0, 0, 255}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.visibility);
    game.Game().SetInt(F::GameOverlayVisibility, c.visibility);
    renderer->SetClearColor(0);
    // Paint(false) begins no frame, so the test opens and clears one itself. The clear to 0 is why
    // visibility 0 must read back as all zeros.
    renderer->BeginFrame(true, 0);
    m_control->Paint(false);
    // Read before EndFrame, while the painted target is still the current one.
    const std::vector<uint8_t> pixels = gl.ReadRgba(0, 0, 32, 32);
    renderer->EndFrame(TEndFrame::None);
    // Two opposite corners and a point inside stand for the whole target; an overlay that is too
    // small or shifted would miss a corner.
    for (const TPoint& at : {TPoint(0, 0), TPoint(31, 31), TPoint(16, 5)}) {
      EXPECT_TRUE(RgbaNear(RgbaAt(pixels, 32, at.x, at.y), c.want, 2)) << at.x << "," << at.y;
    }
  }
  // The renderer goes while the harness and its context still exist, and the global is then set to
  // null so that it does not point at a destroyed object.
  renderer.reset();
  g_renderer = nullptr;
  ResetRendererGlobals();
}

}  // namespace
