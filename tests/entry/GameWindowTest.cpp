// Tests of the graphics back end's choice and of the game window: one case
// per device value, the fallback from Direct3D 11 to Direct3D 9 to OpenGL
// with stand-in Direct3D devices, a last back end that fails, and the
// window's flags, title and the OpenGL context its device made, and the
// driver loaded ahead of the window. SDL runs offscreen (llvmpipe).
#include "entry/GameWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/PlayerState.h"
#include "entry/StartupSettings.h"
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "render/TRenderer.h"
#include "support/LogCapture.h"

namespace {

// A back end that only records the window it was started in.
class TStandInDevice : public TGraphicsSubSystemRecording {
 public:
  TStandInDevice(TDeviceKind kind, bool starts, std::vector<std::pair<TDeviceKind, uint32_t>>* starts_log)
      : TGraphicsSubSystemRecording(Options(starts)), m_kind(kind), m_log(starts_log) {}
  bool InitDevice() override {
    m_log->push_back({m_kind, g_window ? SDL_GetWindowID(g_window) : 0});
    return TGraphicsSubSystemRecording::InitDevice();
  }

 private:
  static TRecordingOptions Options(bool starts) {
    TRecordingOptions options;
    options.initSucceeds = starts;
    return options;
  }
  TDeviceKind m_kind;
  std::vector<std::pair<TDeviceKind, uint32_t>>* m_log;
};

// The list with Direct3D 11 loadable (or not), stand-ins for both Direct3D
// back ends (starting or not), and OpenGL the real one unless it is to fail
// too; in place for the object's scope.
class TStandInBackEnds {
 public:
  bool direct3D11 = true;
  bool direct3DStarts = false;
  bool openGLFails = false;
  std::vector<std::pair<TDeviceKind, uint32_t>> starts;

 private:
  TGraphicsBackEnd StandIn(TDeviceKind kind, const char16_t* name) {
    TGraphicsBackEnd entry;
    entry.kind = kind;
    entry.name = name;
    entry.isLoadable = [this, kind] { return kind != TDeviceKind::Direct3D11 || direct3D11; };
    entry.makeDevice = [this, kind](SDL_Window*) -> TGraphicsSubSystem* {
      return new TStandInDevice(kind, direct3DStarts, &starts);
    };
    return entry;
  }
  TGraphicsBackEnd OpenGL() {
    TGraphicsBackEnd entry = OpenGLBackEnd();
    const auto real = entry.makeDevice;
    entry.makeDevice = [this, real](SDL_Window* window) -> TGraphicsSubSystem* {
      if (!openGLFails) return real(window);
      return new TStandInDevice(TDeviceKind::OpenGL, false, &starts);
    };
    return entry;
  }

  TScopedGraphicsBackEnds m_installed{
      {StandIn(TDeviceKind::Direct3D11, u"DX11"), StandIn(TDeviceKind::Direct3D9, u"DX9"), OpenGL()}};
};

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    g_windowTitle = u"Quest";
    g_windowFlags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    g_renderer = new TRenderer(TRendererOptions());
  }
  void TearDown() override {
    delete g_renderer;
    g_renderer = nullptr;
    DeleteGraphicsDevice();
    if (g_window) SDL_DestroyWindow(g_window);
    g_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // The flag that the game load adds for OpenGL, then the window.
  bool Open(int brightness = 100) {
    if (GetDeviceKind() == TDeviceKind::OpenGL) g_windowFlags |= SDL_WINDOW_OPENGL;
    return CreateGameWindow(TPoint(320, 240), TPoint(320, 240), brightness);
  }
};

TEST_F(GameWindowTest, EveryDeviceValueEndsOnOpenGLHere) {
  struct TCase {
    const char* name;
    int device;
    bool compression;
    std::vector<std::string> lines;
  };
  const TCase cases[] = {
      {"automatic", kDeviceAuto, false, {"Using GL Subsystem as fallback"}},
      {"gl", kDeviceOpenGL, false, {"Using GL Subsystem"}},
      {"dx9", kDeviceDX9, false, {"Using DX9 Subsystem", "Cant load DX9, falling back to GL"}},
      {"dx11", kDeviceDX11, false, {"Using DX11 Subsystem", "Cant load DX11, falling back to GL"}},
      {"metal", kDeviceMetal, false, {"Cant load Metal, falling back to GL"}},
      {"tc with dx11", kDeviceDX11, true, {"Using GL Subsystem"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The choice's own lines; the loader's trace lines of the libraries it
    // tries are not part of it.
    TLogCapture log(LOG_INFO);
    ChooseGraphicsBackEnd(c.device, c.compression);
    EXPECT_EQ(GetDeviceKind(), TDeviceKind::OpenGL);
    EXPECT_EQ(gGraphicsSubSystem, nullptr) << "the window makes the device";
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines()) lines.push_back(line.substr(line.find(": ") + 2));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(GameWindowTest, WithDirect3DPresentItsBackEndsAreChosen) {
  TStandInBackEnds backEnds;
  backEnds.direct3DStarts = true;
  struct TCase {
    int device;
    bool compression;
    TDeviceKind kind;
    const char* line;
  };
  const TCase cases[] = {{kDeviceAuto, false, TDeviceKind::Direct3D11, "Using DX11 Subsystem"},
                         {kDeviceDX11, false, TDeviceKind::Direct3D11, "Using DX11 Subsystem"},
                         {kDeviceDX9, false, TDeviceKind::Direct3D9, "Using DX9 Subsystem"},
                         {kDeviceOpenGL, false, TDeviceKind::OpenGL, "Using GL Subsystem"},
                         {kDeviceAuto, true, TDeviceKind::OpenGL, "Using GL Subsystem"}};
  for (const TCase& c : cases) {
    TLogCapture log;
    ChooseGraphicsBackEnd(c.device, c.compression);
    EXPECT_EQ(GetDeviceKind(), c.kind) << c.device;
    EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_TRUE(log.Contains(c.line)) << log.Text();
  }
  // A Direct3D 9 device that starts keeps its window; nothing falls back.
  ChooseGraphicsBackEnd(kDeviceDX9, false);
  ASSERT_TRUE(Open());
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::Direct3D9);
  EXPECT_EQ(SDL_GetWindowFlags(g_window) & SDL_WINDOW_OPENGL, 0u);
}

// Direct3D 11 fails, Direct3D 9 fails in the same window, OpenGL gets a new
// window with the OpenGL flag and ends as the device.
TEST_F(GameWindowTest, FailingDirect3DFallsBackToOpenGLInANewWindow) {
  TStandInBackEnds backEnds;
  ChooseGraphicsBackEnd(kDeviceAuto, false);
  ASSERT_EQ(GetDeviceKind(), TDeviceKind::Direct3D11);
  TLogCapture log;
  ASSERT_TRUE(Open());
  EXPECT_TRUE(log.Contains("DX11 failed to initialize, trying DX9")) << log.Text();
  EXPECT_TRUE(log.Contains("DX9 failed to initialize, trying GL")) << log.Text();
  ASSERT_EQ(backEnds.starts.size(), 2u);
  EXPECT_EQ(backEnds.starts[0].first, TDeviceKind::Direct3D11);
  EXPECT_EQ(backEnds.starts[1].first, TDeviceKind::Direct3D9);
  EXPECT_EQ(backEnds.starts[0].second, backEnds.starts[1].second);
  ASSERT_NE(g_window, nullptr);
  EXPECT_NE(SDL_GetWindowID(g_window), backEnds.starts[0].second);
  EXPECT_NE(SDL_GetWindowFlags(g_window) & SDL_WINDOW_OPENGL, 0u);
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::OpenGL);
  auto* device = dynamic_cast<TGraphicsSubSystemGL*>(gGraphicsSubSystem);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->Window(), g_window);
  EXPECT_NE(device->Context(), nullptr);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), device->Context());
}

TEST_F(GameWindowTest, ALastBackEndThatFailsEndsWithTheGraphicsLines) {
  TStandInBackEnds backEnds;
  backEnds.openGLFails = true;
  for (int device : {kDeviceOpenGL, kDeviceDX11}) {
    SCOPED_TRACE(device);
    ChooseGraphicsBackEnd(device, false);
    TLogCapture log;
    EXPECT_FALSE(Open());
    EXPECT_TRUE(log.Contains("problem with initialization of graphics interface: ")) << log.Text();
    EXPECT_TRUE(log.Contains("Make sure graphics driver is up-to-date.")) << log.Text();
    DeleteGraphicsDevice();
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
  }
}

TEST_F(GameWindowTest, TheOpenGLWindowHasItsTitleSizeAndCurrentContext) {
  ChooseGraphicsBackEnd(kDeviceAuto, false);
  TLogCapture log;
  ASSERT_TRUE(Open());
  EXPECT_FALSE(log.Contains("brightness")) << log.Text();
  EXPECT_STREQ(SDL_GetWindowTitle(g_window), "Quest");
  EXPECT_NE(SDL_GetWindowFlags(g_window) & SDL_WINDOW_OPENGL, 0u);
  int width = 0, height = 0;
  SDL_GetWindowSize(g_window, &width, &height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  auto* device = dynamic_cast<TGraphicsSubSystemGL*>(gGraphicsSubSystem);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->Window(), g_window);
  EXPECT_NE(device->Context(), nullptr);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), device->Context());
  EXPECT_EQ(SDL_GL_GetSwapInterval(), 1);
  // The log names what runs: SDL's driver, then the context's own strings.
  using TGetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
  ASSERT_NE(getString, nullptr);
  auto text = [&](unsigned int which) {
    const unsigned char* value = getString(which);
    return std::string(value != nullptr ? reinterpret_cast<const char*>(value) : "");
  };
  constexpr unsigned int kVendor = 0x1F00, kRenderer = 0x1F01, kVersion = 0x1F02;  // GL_VENDOR ...
  ASSERT_FALSE(text(kRenderer).empty());
  const std::string line = std::string("Graphics: SDL's video driver \"") + SDL_GetCurrentVideoDriver() +
                           "\", OpenGL: vendor \"" + text(kVendor) + "\", renderer \"" + text(kRenderer) +
                           "\", version \"" + text(kVersion) + "\"\n";
  EXPECT_TRUE(log.Contains(line)) << line << log.Text();
}

// SDL's offscreen driver taken by SDL itself gets a line that says why and
// how to get a window; a driver asked for, or any other, gets none.
TEST(OffscreenFallbackLine, OnlyForTheOffscreenDriverNobodyAskedFor) {
  const std::string hint = ". For a window, play on a desktop or under a virtual X server: "
                           "xvfb-run -a -s \"-screen 0 1280x720x24\" make run ARGS=-w";
  const std::string none =
      "Playing offscreen, without a window: no display was given (neither DISPLAY nor WAYLAND_DISPLAY nor "
      "SDL_VIDEODRIVER is set)" + hint;
  struct TCase {
    const char* name;
    const char* driver;
    const char* sdlVideoDriver;
    const char* display;
    const char* wayland;
    std::string line;
  };
  const TCase cases[] = {
      {"nothing given", "offscreen", nullptr, nullptr, nullptr, none},
      {"all given empty", "offscreen", "", "", "", none},
      {"offscreen asked for", "offscreen", "offscreen", nullptr, nullptr, ""},
      {"x11 asked for, offscreen taken", "offscreen", "x11,offscreen", ":0", nullptr, ""},
      {"an X display that did not open", "offscreen", nullptr, ":42", nullptr,
       "Playing offscreen, without a window: the display given could not be opened (DISPLAY=:42)" + hint},
      {"a Wayland display that did not open", "offscreen", nullptr, nullptr, "wayland-7",
       "Playing offscreen, without a window: the display given could not be opened (WAYLAND_DISPLAY=wayland-7)" +
           hint},
      {"both did not open", "offscreen", "", ":1", "wayland-0",
       "Playing offscreen, without a window: the display given could not be opened (DISPLAY=:1, "
       "WAYLAND_DISPLAY=wayland-0)" + hint},
      {"an X window", "x11", nullptr, ":0", nullptr, ""},
      {"a Wayland window", "wayland", nullptr, nullptr, "wayland-0", ""},
      {"the console's display", "KMSDRM", nullptr, nullptr, nullptr, ""},
      {"no driver", nullptr, nullptr, nullptr, nullptr, ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(OffscreenFallbackLine(c.driver, c.sdlVideoDriver, c.display, c.wayland), c.line) << c.name;
  }
}

// The driver loaded ahead on its thread serves the window; its end gives
// back only its own reference to the library, so the window keeps drawing
// and nothing stays loaded once the window is gone.
TEST_F(GameWindowTest, TheDriverLoadedAheadServesTheWindowAndGivesBackItsReference) {
  ChooseGraphicsBackEnd(kDeviceOpenGL, false);
  {
    TGLDriverLoad alone;
    alone.Start();
  }
  EXPECT_EQ(SDL_GL_GetProcAddress("glClear"), nullptr) << "a load without a window leaves nothing";
  {
    TGLDriverLoad ahead;
    ahead.Start();
    ahead.Finish();
    EXPECT_NE(SDL_GL_GetProcAddress("glClear"), nullptr) << SDL_GetError();
    ASSERT_TRUE(Open());
  }
  auto* device = dynamic_cast<TGraphicsSubSystemGL*>(gGraphicsSubSystem);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), device->Context());
  EXPECT_NE(SDL_GL_GetProcAddress("glClear"), nullptr) << SDL_GetError();
  delete g_renderer;
  g_renderer = nullptr;
  DeleteGraphicsDevice();
  SDL_DestroyWindow(g_window);
  g_window = nullptr;
  EXPECT_EQ(SDL_GL_GetProcAddress("glClear"), nullptr);
}

// A brightness other than 100 is asked for; the window stays either way.
TEST_F(GameWindowTest, ABrightnessThatCannotBeSetKeepsTheWindow) {
  ChooseGraphicsBackEnd(kDeviceOpenGL, false);
  TLogCapture log;
  ASSERT_TRUE(Open(50));
  if (SDL_GetWindowBrightness(g_window) != 0.5f) {
    EXPECT_TRUE(log.Contains("Unable to set brightness: ")) << log.Text();
  }
}

TEST_F(GameWindowTest, AWindowThatCannotOpenIsReported) {
  ChooseGraphicsBackEnd(kDeviceOpenGL, false);
  TLogCapture log;
  g_windowFlags |= SDL_WINDOW_OPENGL | SDL_WINDOW_VULKAN;  // SDL refuses both at once
  EXPECT_FALSE(CreateGameWindow(TPoint(320, 240), TPoint(320, 240), 100));
  EXPECT_TRUE(log.Contains("problem with SDL_SetVideoMode (320, 240): ")) << log.Text();
  EXPECT_TRUE(log.Contains(". Make sure your screen color depth is set to 32 bit.")) << log.Text();
}

}  // namespace
