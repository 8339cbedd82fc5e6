// The game window on the real Direct3D back ends over the recording
// devices: Direct3D 9 asked for and started in the game's window, a failing
// Direct3D 9 as the first choice (final) and as the step after Direct3D 11
// (OpenGL takes over), and Direct3D 11 that refuses every feature level
// handing over to Direct3D 9. Every Direct3D object goes with the device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entry/GameWindow.h"
#include "game/PlayerState.h"
#include "graphicslib/GraphicsBackEnds.h"
#include "graphicslib/platform/NativeWindow.h"
#include "graphicslib/subsystemD3D9/D3D9BackEnd.h"
#include "graphicslib/subsystemD3D9/TGraphicsSubSystemDX9.h"
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "render/TRenderer.h"
#include "graphicslib/subsystemD3D11/TGraphicsSubSystemDX11.h"
#include "support/FakeD3D11.h"
#include "support/FakeD3D9.h"
#include "support/LogCapture.h"

namespace {

// A Direct3D 11 that loads and does not start.
TGraphicsBackEnd FailingDirect3D11() {
  TGraphicsBackEnd entry;
  entry.kind = TDeviceKind::Direct3D11;
  entry.name = u"DX11";
  entry.isLoadable = [] { return true; };
  entry.makeDevice = [](SDL_Window*) -> TGraphicsSubSystem* {
    TRecordingOptions options;
    options.initSucceeds = false;
    return new TGraphicsSubSystemRecording(options);
  };
  return entry;
}

class Direct3DFallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    g_windowTitle = u"Quest";
    g_windowFlags = SDL_WINDOW_SHOWN;
    g_renderer = new TRenderer(TRendererOptions());
  }
  void TearDown() override {
    delete g_renderer;  // and the device
    g_renderer = nullptr;
    DeleteGraphicsDevice();
    if (g_window) SDL_DestroyWindow(g_window);
    g_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(m_fake.Unreleased(), std::vector<std::string>());
    EXPECT_EQ(m_fake.Errors(), std::vector<std::string>());
    EXPECT_EQ(m_fake11.LiveObjects(), std::vector<std::string>());
    EXPECT_EQ(m_fake11.Errors(), std::vector<std::string>());
  }
  bool Open() {
    if (GetDeviceKind() == TDeviceKind::OpenGL) g_windowFlags |= SDL_WINDOW_OPENGL;
    return CreateGameWindow(TPoint(320, 240), TPoint(320, 240), 100);
  }

  // Both outlive the device the renderer deletes at the end.
  TFakeD3D9 m_fake;
  FakeD3D11 m_fake11;
};

TEST_F(Direct3DFallbackTest, Direct3D9AskedForStartsInTheGameWindow) {
  TLogCapture log;
  ChooseGraphicsBackEnd(kDeviceDX9, false);
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::Direct3D9);
  EXPECT_TRUE(log.Contains("Using DX9 Subsystem")) << log.Text();
  EXPECT_FALSE(log.Contains("Cant load DX9")) << log.Text();
  ASSERT_TRUE(Open());
  EXPECT_NE(dynamic_cast<TGraphicsSubSystemDX9*>(gGraphicsSubSystem), nullptr);
  EXPECT_EQ(SDL_GetWindowFlags(g_window) & SDL_WINDOW_OPENGL, 0u);
  EXPECT_EQ(m_fake.createdWindow, GetNativeWindowToken(g_window));
  EXPECT_EQ(m_fake.CountCalls("CreateDevice"), 1);
  EXPECT_GT(m_fake.CountCalls("CreatePixelShader"), 0) << "the renderer loaded its shaders";
  // The adapter the stand-in reports, as the log names what runs.
  EXPECT_TRUE(log.Contains("Graphics: SDL's video driver \"offscreen\", Direct3D 9: [0] Fake Direct3D 9 adapter\n"))
      << log.Text();
  // Without "d3d11.dll" the automatic choice stays OpenGL.
  ChooseGraphicsBackEnd(kDeviceAuto, false);
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::OpenGL);
}

TEST_F(Direct3DFallbackTest, ADirect3D9ChosenFirstThatFailsIsFinal) {
  m_fake.FailCall("CreateDevice", d3d9::D3DERR_NOTAVAILABLE);
  ChooseGraphicsBackEnd(kDeviceDX9, false);
  TLogCapture log;
  EXPECT_FALSE(Open());
  EXPECT_TRUE(log.Contains("Could not create Direct3D Device: ")) << log.Text();
  EXPECT_TRUE(log.Contains("problem with initialization of graphics interface: ")) << log.Text();
  EXPECT_FALSE(log.Contains("trying GL")) << log.Text();
}

TEST_F(Direct3DFallbackTest, AfterDirect3D11ADirect3D9ThatFailsHandsOverToOpenGL) {
  TScopedGraphicsBackEnds list({FailingDirect3D11(), Direct3D9BackEnd(), OpenGLBackEnd()});
  m_fake.createGivesNull = true;
  ChooseGraphicsBackEnd(kDeviceAuto, false);
  ASSERT_EQ(GetDeviceKind(), TDeviceKind::Direct3D11);
  TLogCapture log;
  ASSERT_TRUE(Open());
  EXPECT_TRUE(log.Contains("DX11 failed to initialize, trying DX9")) << log.Text();
  EXPECT_TRUE(log.Contains("DirectX runtime library is not installed.")) << log.Text();
  EXPECT_TRUE(log.Contains("DX9 failed to initialize, trying GL")) << log.Text();
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::OpenGL);
  EXPECT_TRUE(log.Contains("Graphics: SDL's video driver \"offscreen\", OpenGL: vendor \"")) << log.Text();
  EXPECT_EQ(log.Count("Graphics: SDL's video driver"), 1) << "the back end that runs only\n" << log.Text();
  EXPECT_NE(dynamic_cast<TGraphicsSubSystemGL*>(gGraphicsSubSystem), nullptr);
  EXPECT_NE(SDL_GetWindowFlags(g_window) & SDL_WINDOW_OPENGL, 0u);
}

TEST_F(Direct3DFallbackTest, AfterDirect3D11Direct3D9RunsInTheSameWindow) {
  TScopedGraphicsBackEnds list({FailingDirect3D11(), Direct3D9BackEnd(), OpenGLBackEnd()});
  ChooseGraphicsBackEnd(kDeviceAuto, false);
  TLogCapture log;
  ASSERT_TRUE(Open());
  EXPECT_TRUE(log.Contains("DX11 failed to initialize, trying DX9")) << log.Text();
  EXPECT_FALSE(log.Contains("trying GL")) << log.Text();
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::Direct3D9);
  EXPECT_NE(dynamic_cast<TGraphicsSubSystemDX9*>(gGraphicsSubSystem), nullptr);
  EXPECT_EQ(m_fake.createdWindow, GetNativeWindowToken(g_window));
}

TEST_F(Direct3DFallbackTest, WithBothDirect3DModulesTheAutomaticChoiceIsDirect3D11) {
  const auto d3d11 = m_fake11.Register();
  TLogCapture log(LOG_INFO);
  ChooseGraphicsBackEnd(kDeviceAuto, false);
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::Direct3D11);
  EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
  EXPECT_TRUE(log.Contains("Using DX11 Subsystem")) << log.Text();
  ASSERT_TRUE(Open());
  EXPECT_NE(dynamic_cast<TGraphicsSubSystemDX11*>(gGraphicsSubSystem), nullptr);
  EXPECT_EQ(m_fake.CountCalls("Direct3DCreate9"), 0);
  EXPECT_TRUE(log.Contains("Graphics: SDL's video driver \"offscreen\", Direct3D 11: Recording Adapter 256MB dedicated\n"))
      << log.Text();
}

TEST_F(Direct3DFallbackTest, Direct3D11RefusingEveryFeatureLevelHandsOverToDirect3D9) {
  const auto d3d11 = m_fake11.Register();
  m_fake11.createResult = DXGI_ERROR_UNSUPPORTED;
  ChooseGraphicsBackEnd(kDeviceAuto, false);
  ASSERT_EQ(GetDeviceKind(), TDeviceKind::Direct3D11);
  TLogCapture log;
  ASSERT_TRUE(Open());
  const std::string text = log.Text();
  const size_t refused = text.find("D3D_FEATURE_LEVEL_10_0 needs to be supported for DX11. HRESULT: 887a0004");
  const size_t handedOver = text.find("DX11 failed to initialize, trying DX9");
  ASSERT_NE(refused, std::string::npos) << text;
  ASSERT_NE(handedOver, std::string::npos) << text;
  EXPECT_LT(refused, handedOver);
  EXPECT_FALSE(log.Contains("trying GL")) << text;
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::Direct3D9);
  EXPECT_NE(dynamic_cast<TGraphicsSubSystemDX9*>(gGraphicsSubSystem), nullptr);
  EXPECT_EQ(m_fake.createdWindow, GetNativeWindowToken(g_window));
  EXPECT_EQ(SDL_GetWindowFlags(g_window) & SDL_WINDOW_OPENGL, 0u) << "Direct3D 9 keeps the window";
}

}  // namespace

// The start asks the back ends' libraries ahead of the OpenGL driver's load:
// the choice that follows takes those answers, a later one asks again, and
// a test's list in place is asked itself.
TEST(GraphicsBackEndProbeTest, AnswersTheChoiceThatFollowsOnly) {
  {
    TFakeD3D9 fake;  // "d3d9.dll" loads while it lives
    ProbeGraphicsBackEnds();
  }
  ChooseGraphicsBackEnd(kDeviceDX9, false);
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::Direct3D9) << "the probe's answer";
  ChooseGraphicsBackEnd(kDeviceDX9, false);
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::OpenGL) << "asked again, without the library";

  ProbeGraphicsBackEnds();
  TScopedGraphicsBackEnds list({FailingDirect3D11(), OpenGLBackEnd()});
  ChooseGraphicsBackEnd(kDeviceAuto, false);
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::Direct3D11) << "the stand-in list's own answer";
}

// On a system without Direct3D the start passes its libraries over: the
// probe, which runs while the log still writes every level, logs nothing,
// and the choice names them only at the trace level the settings chose.
TEST(GraphicsBackEndProbeTest, AbsentLibrariesAreNamedOnlyAtTheTraceLevel) {
  for (const int level : {LOG_INFO, LOG_MAX}) {
    SCOPED_TRACE(level);
    std::string probed;
    {
      TLogCapture log(LOG_MAX);
      ProbeGraphicsBackEnds();
      probed = log.Text();
    }
    EXPECT_EQ(probed, "");
    TLogCapture log(level);
    ChooseGraphicsBackEnd(kDeviceAuto, false);
    EXPECT_EQ(GetDeviceKind(), TDeviceKind::OpenGL);
    const bool named = level == LOG_MAX;
    EXPECT_EQ(log.Contains("Library d3d11.dll not loaded: "), named) << log.Text();
    EXPECT_EQ(log.Contains("Library d3d9.dll not loaded: "), named) << log.Text();
    EXPECT_TRUE(log.Contains("Using GL Subsystem as fallback")) << log.Text();
  }
}
