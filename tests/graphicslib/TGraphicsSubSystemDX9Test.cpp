// The Direct3D 9 back end against the recording Direct3D 9: its start-up
// and messages, the calls and arguments of every operation, texel and
// buffer bytes, shaders with their declarations and constants, draws, the
// read-back, a lost device, and every object released exactly once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphicslib/Shader.h"
#include "graphicslib/ShaderBinary.h"
#include "graphicslib/platform/NativeWindow.h"
#include "graphicslib/subsystemD3D9/TGraphicsSubSystemDX9.h"
#include "support/FakeD3D9.h"
#include "support/FatalDeviceErrorRecorder.h"
#include "support/LogCapture.h"

using namespace d3d9;

namespace {

// Start-up expects the back buffer to have this size only when SDL gives no usable desktop mode
// for display 0; otherwise the desktop's own size is expected.
constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 200;

// Writes one entry of a shader binary. Layout and code each follow their own length, taken from
// the string, so a line feed at the end of the code counts. Language "hlsl3", stage "ps", layout
// "#size;0;" and code "PS" plus a line feed give "hlsl3;ps;8;#size;0;3;PS" and the line feed.
std::string Entry(const std::string& language, const std::string& stage, const std::string& layout,
                  const std::string& code) {
  return language + ";" + stage + ";" + std::to_string(layout.size()) + ";" + layout + std::to_string(code.size()) +
         ";" + code;
}

// A program of two stages: the vertex stage reads a position and a texture
// coordinate and has a matrix; the pixel stage has a colour and a texture.
std::string TexturedBinary() {
  // The glsl entry stands first, so a loader must choose by language and not take the first vertex
  // entry. In the hlsl3 vertex layout the matrix takes floats 0 to 15 and depth float 16, 17 in
  // all; the draw tests expect these as 5 registers of 4 floats.
  return "CSBIN\n" + Entry("glsl", "vs", "position;2;4;POSITION;uv;2;4;TEXCOORD;", "void main(){}\n") +
         Entry("hlsl3", "vs", "position;2;4;POSITION;uv;2;4;TEXCOORD;#mvp_mat;0;depth;16;#size;17;", "VSV3\n") +
         Entry("hlsl3", "ps", "#color;0;4;_t_texel;0;5;#size;4;", "PSP3\n");
}

// The shader words expected at the device for a program text: its bytes packed into DWORDs,
// followed by the end token. Callers leave out the line feed that ends the code in the binary,
// because the loaded program is expected without it.
std::vector<DWORD> Words(const std::string& program) {
  // Rounds the length up to whole DWORDs and fills with zeros: 4 characters take (4 + 3) / 4 = 1
  // word, 5 would take 2. The end token comes on top, so "PSP3" becomes two words.
  std::vector<DWORD> words((program.size() + 3) / 4, 0);
  std::memcpy(words.data(), program.data(), program.size());
  words.push_back(D3DSIO_END);
  return words;
}

// Gives each test a hidden SDL window and, on request, a fake Direct3D 9 with a started device.
// The fake has to exist before InitDevice runs and to outlive the device, as it counts the
// references the device gives back.
class DX9Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    m_window = SDL_CreateWindow("dx9", 0, 0, kWindowWidth, kWindowHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(m_window, nullptr) << SDL_GetError();
  }

  // Runs after the test body, so shaders, textures and buffers held in local variables are already
  // gone. What the fake still lists as unreleased here is a leak, and a wrong call it noted fails
  // the test even if the body did not look for it.
  void TearDown() override {
    // The device goes first: the objects it still holds would otherwise be reported as unreleased
    // just below.
    m_device.reset();
    // Null in tests that make fakes of their own, such as the failed starts and the adapter
    // choice; those either check for leftovers themselves or need no fake here.
    if (m_fake) {
      EXPECT_EQ(m_fake->Unreleased(), std::vector<std::string>());
      EXPECT_EQ(m_fake->Errors(), std::vector<std::string>());
      m_fake.reset();
    }
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Creates the fake on the first call and returns the same one afterwards. The module argument
  // therefore counts only on that first call; a later call with another value changes nothing.
  TFakeD3D9& Fake(TFakeD3D9Module module = TFakeD3D9Module::Full) {
    if (!m_fake) m_fake = std::make_unique<TFakeD3D9>(module);
    return *m_fake;
  }

  // A started device; its start-up calls are cleared.
  TGraphicsSubSystemDX9& Started() {
    // Keeps a fake the test has already configured, for instance with devCaps = 0, and otherwise
    // makes the full one. It must come before InitDevice, which looks for the Direct3D module.
    Fake();
    m_device = std::make_unique<TGraphicsSubSystemDX9>(m_window);
    // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and this function
    // has to return a reference.
    EXPECT_TRUE(m_device->InitDevice());
    // Only the call list is emptied. The objects made at start-up stay known to the fake, so
    // LastId and BackBuffer still work afterwards.
    m_fake->ClearCalls();
    return *m_device;
  }

  // The id of the last object of a kind the fake made.
  int LastId(const char* kind) const { return m_fake->ResourcesOf(kind).back()->id; }

  SDL_Window* m_window = nullptr;
  std::unique_ptr<TFakeD3D9> m_fake;
  // Declared after m_fake, so that it is also destroyed first if the members go without TearDown
  // having reset them.
  std::unique_ptr<TGraphicsSubSystemDX9> m_device;
};

// [SECTION] Start-up

TEST_F(DX9Test, InitDeviceMakesOneDeviceForTheWindowWithTheFixedStates) {
  // The fake is made by hand and the device is a local, not the one of Started(), so that the
  // state between construction and InitDevice can be seen. The local ends with the test body, in
  // time for the leak check in TearDown.
  TFakeD3D9& fake = Fake();
  TGraphicsSubSystemDX9 device(m_window);
  // Both flags must hold straight after construction, before a Direct3D device exists.
  EXPECT_TRUE(device.m_upsideDown);
  EXPECT_TRUE(device.m_halfPixelOffset);
  EXPECT_TRUE(fake.Calls().empty()) << "construction makes no Direct3D call";
  ASSERT_TRUE(device.InitDevice());

  EXPECT_EQ(fake.CallTexts("Direct3DCreate9"), std::vector<std::string>{"Direct3DCreate9(32)"});
  EXPECT_EQ(fake.CallTexts("GetDeviceCaps"), std::vector<std::string>{"GetDeviceCaps(0, 1)"});
  // The last argument is the behaviour mask in decimal: 64 (hardware vertex processing) + 4
  // (multithreaded) + 2 (FPU preserve) + 2048 (no window changes) = 2118. The check of
  // createdBehaviour below spells out the same flags.
  EXPECT_EQ(fake.CallTexts("CreateDevice"), std::vector<std::string>{"CreateDevice(0, 1, 1, 2118)"});
  EXPECT_EQ(fake.createdWindow, GetNativeWindowToken(m_window));
  EXPECT_EQ(fake.createdBehaviour, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED |
                                       D3DCREATE_FPU_PRESERVE | D3DCREATE_NOWINDOWCHANGES);
  // The back buffer has the screen's size; offscreen that is the window's.
  SDL_DisplayMode mode{};
  // Mirrors the choice the device has to make: the desktop mode counts only if the query succeeds
  // and both sides are positive. The test thus passes on a machine with a real display as well as
  // with an offscreen video driver.
  const bool desktop = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0;
  EXPECT_EQ(device.m_width, desktop ? mode.w : kWindowWidth);
  EXPECT_EQ(device.m_height, desktop ? mode.h : kWindowHeight);
  const D3DPRESENT_PARAMETERS& p = fake.presentParameters;
  EXPECT_EQ(p.BackBufferWidth, UINT(device.m_width));
  EXPECT_EQ(p.BackBufferHeight, UINT(device.m_height));
  EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(p.BackBufferCount, 1u);
  EXPECT_EQ(p.MultiSampleType, D3DMULTISAMPLE_NONE);
  EXPECT_EQ(p.MultiSampleQuality, 0u);
  EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(p.hDeviceWindow, GetNativeWindowToken(m_window));
  EXPECT_EQ(p.Windowed, 1);
  // The device gets no depth buffer of its own. Depth comes only from framebuffers created with
  // the Depth flag, which is why clearing the screen never carries the depth flag in the clear
  // test.
  EXPECT_EQ(p.EnableAutoDepthStencil, 0);
  // Direct3D ignores this format while automatic depth is off; the value is pinned all the same.
  EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
  EXPECT_EQ(p.Flags, D3DPRESENTFLAG_VIDEO);
  EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
  EXPECT_EQ(p.PresentationInterval, D3DPRESENT_INTERVAL_ONE);
  // The whole list is compared, so one more state set at start-up, a missing one or another order
  // fails here.
  EXPECT_EQ(fake.CallTexts("SetRenderState"),
            (std::vector<std::string>{"SetRenderState(139, 16777215)", "SetRenderState(137, 0)",
                                      "SetRenderState(22, 1)", "SetRenderState(7, 0)"}));
  EXPECT_EQ(fake.CallTexts("SetFVF"), std::vector<std::string>{"SetFVF(66)"});
  // The screen's surface is fetched once at start-up. A frame later sets it as the target without
  // asking again, as the call list of the frame test shows.
  EXPECT_EQ(fake.CountCalls("GetRenderTarget"), 1);

  // A second start is the first one's device.
  EXPECT_TRUE(device.InitDevice());
  // The repeated InitDevice returns true without creating anything. A second device would replace
  // the first while objects made from the first are still in use.
  EXPECT_EQ(fake.CountCalls("CreateDevice"), 1);
  EXPECT_EQ(fake.ResourcesOf("Device").size(), 1u);
}

TEST_F(DX9Test, WithoutHardwareTransformItProcessesVerticesInSoftware) {
  // Set before Started(), since the capabilities are read during start-up; Started() then keeps
  // this fake. The only difference expected from the normal mask is software in place of hardware
  // vertex processing.
  Fake().devCaps = 0;
  Started();
  EXPECT_EQ(m_fake->createdBehaviour, D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED |
                                          D3DCREATE_FPU_PRESERVE | D3DCREATE_NOWINDOWCHANGES);
}

// Each row breaks one step of the start-up, and InitDevice must return false each time. The fakes
// are local because one row needs no fake at all, which stands for a machine without the module,
// and the others need a different one each.
TEST_F(DX9Test, EachFailedStartSaysWhyOrNothing) {
  struct TCase {
    const char* name;
    bool registered;
    TFakeD3D9Module module;
    bool nullObject;
    const char* failing;
    bool withWindow;
    const char* message;  // null: no error line
  };
  // Rows with a null message must fail without a word. The number in the "no device" row is
  // D3DERR_NOTAVAILABLE printed as a signed decimal: 0x8876086A read as a 32-bit integer is
  // -2005530518.
  const TCase cases[] = {
      {"no module", false, TFakeD3D9Module::Full, false, nullptr, true, "No D3D9 module found - aborting!"},
      {"no entry point", true, TFakeD3D9Module::WithoutCreate, false, nullptr, true,
       "No Direct3DCreate9 function found - aborting!"},
      {"no runtime", true, TFakeD3D9Module::Full, true, nullptr, true, "DirectX runtime library is not installed."},
      {"no device", true, TFakeD3D9Module::Full, false, "CreateDevice", true,
       "Could not create Direct3D Device: -2005530518"},
      {"no capabilities", true, TFakeD3D9Module::Full, false, "GetDeviceCaps", true, nullptr},
      {"no window", true, TFakeD3D9Module::Full, false, nullptr, false, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TFakeD3D9> fake;
    if (c.registered) {
      fake = std::make_unique<TFakeD3D9>(c.module);
      fake->createGivesNull = c.nullObject;
      if (c.failing) fake->FailCall(c.failing, D3DERR_NOTAVAILABLE);
    }
    {
      // The inner block ends the device's life before the fake is asked for leftovers below. A
      // start that failed halfway must have released what it had made by then.
      TLogCapture log;
      TGraphicsSubSystemDX9 device(c.withWindow ? m_window : nullptr);
      EXPECT_FALSE(device.InitDevice());
      if (c.message) {
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
      } else {
        // Compares the full text, so a stray line of any kind fails the silent rows.
        EXPECT_EQ(log.Text(), "");
      }
    }
    if (fake) {
      EXPECT_EQ(fake->Unreleased(), std::vector<std::string>());
      EXPECT_EQ(fake->Errors(), std::vector<std::string>());
    }
  }
}

// The search runs over the adapters and the last match wins; without a match the choice falls back
// to 0. With both adapters on the window's display the answer is 1, with only the first there it
// is 0, and with neither it is 0 as well.
TEST_F(DX9Test, TheAdapterIsTheLastOnTheWindowsDisplayAndEachHasALine) {
  const TDisplayToken here = GetWindowDisplayToken(m_window);
  // Built from the next display index, so it differs from the window's own; it marks an adapter on
  // which the window does not lie.
  const TDisplayToken elsewhere = DisplayToken(SDL_GetWindowDisplayIndex(m_window) + 1);
  struct TCase {
    std::vector<TFakeD3D9::TAdapter> adapters;
    UINT chosen;
  };
  const TCase cases[] = {
      {{{"First", here}, {"Second", here}}, 1},
      {{{"First", here}, {"Second", elsewhere}}, 0},
      {{{"First", elsewhere}, {"Second", here}}, 1},
      {{{"First", elsewhere}, {"Second", elsewhere}}, 0},
  };
  for (const TCase& c : cases) {
    // Declared before the device in the loop body, so it is destroyed after it. The device would
    // otherwise release its objects into a fake that no longer exists.
    TFakeD3D9 fake;
    fake.adapters = c.adapters;
    TGraphicsSubSystemDX9 device(m_window);
    ASSERT_TRUE(device.InitDevice());
    EXPECT_EQ(fake.createdAdapter, c.chosen);
    // The text lists both adapters in index order whichever was chosen, so it is the same for all
    // four rows.
    EXPECT_EQ(device.GetDeviceInfo(), "[0] First\n[1] Second\n");
  }
}

TEST_F(DX9Test, FixedAnswersAndRuntimeShadersRefused) {
  TGraphicsSubSystemDX9& device = Started();
  EXPECT_EQ(device.GetMaxTextureSize(), 16384);
  EXPECT_EQ(device.GetReservedText(), "");
  std::unique_ptr<TShader> shader(device.CreateShader());
  TLogCapture log;
  EXPECT_FALSE(shader->CompileSource("void main(){}", "void main(){}", nullptr, nullptr));
  EXPECT_TRUE(log.Contains("SubSystem doesn't support runtime shaders"));
  EXPECT_FALSE(shader->IsValid());
}

// [SECTION] Frames, targets, clears, blending

TEST_F(DX9Test, AFrameBeginsOnTheScreenAndPresentsTheBackBuffer) {
  TGraphicsSubSystemDX9& device = Started();
  // A size that differs from both the window and the back buffer shows where the numbers come
  // from: the viewport and the two rectangles of Present follow m_width and m_height as they are
  // at the time of the frame.
  device.m_width = 300;
  device.m_height = 150;
  device.BeginFrame();
  device.EndFrame();
  const std::string target = std::to_string(m_fake->BackBuffer());
  // The scene has to be closed before Present, and the target is set before the viewport because
  // Direct3D 9 resets the viewport to the full target when the render target changes.
  EXPECT_EQ(m_fake->CallNames(), (std::vector<std::string>{"BeginScene", "SetRenderTarget", "SetViewport",
                                                            "EndScene", "Present"}));
  EXPECT_EQ(m_fake->CallTexts("SetRenderTarget"), std::vector<std::string>{"SetRenderTarget(0, " + target + ")"});
  EXPECT_EQ(m_fake->CallTexts("SetViewport"), std::vector<std::string>{"SetViewport(0, 0, 300, 150, 0, 1)"});
  EXPECT_EQ(m_fake->CallTexts("Present"), std::vector<std::string>{"Present(0, 0, 300, 150, 0, 0, 300, 150, 0, 0)"});
  EXPECT_EQ(m_fake->framesPresented, 1);
}

// Present is made to fail with different results. The three lost-device codes lead to a report
// with the code as caption; another failure has an empty caption and a text that starts with the
// source file. Both kinds end with exit code 255.
TEST_F(DX9Test, ALostOrFailingDeviceEndsTheProgramSayingWhy) {
  struct TCase {
    HRESULT result;
    const char* line;
    const char* caption;
    const char* text;
  };
  const TCase cases[] = {
      {D3DERR_DEVICELOST, "device lost: D3DERR_DEVICELOST", "D3DERR_DEVICELOST", "DX9 Device lost."},
      {D3DERR_DEVICEREMOVED, "device lost: D3DERR_DEVICEREMOVED", "D3DERR_DEVICEREMOVED", "DX9 Device lost."},
      {D3DERR_DEVICEHUNG, "device lost: D3DERR_DEVICEHUNG", "D3DERR_DEVICEHUNG", "DX9 Device lost."},
      {D3DERR_INVALIDCALL, "graphicslib/subsystemD3D9/TGraphicsSubSystemDX9.cpp ", "",
       "DX Error graphicslib/subsystemD3D9/TGraphicsSubSystemDX9.cpp in "},
  };
  TGraphicsSubSystemDX9& device = Started();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Takes the fatal report, so the test goes on and can read caption, text and exit code.
    TFatalDeviceErrorRecorder recorder;
    TLogCapture log;
    // The last argument limits the failure to one call, so the next row begins with a device that
    // presents normally again.
    m_fake->FailCall("Present", c.result, 1);
    device.BeginFrame();
    device.EndFrame();
    EXPECT_TRUE(log.Contains(c.line)) << log.Text();
    ASSERT_EQ(recorder.Reports().size(), 1u);
    EXPECT_EQ(recorder.Reports()[0].caption, c.caption);
    // rfind with start position 0 can only match at the very beginning, so this is a "starts with"
    // test. The rest of the text, such as the function and the result, is left open here.
    EXPECT_EQ(recorder.Reports()[0].text.rfind(c.text, 0), 0u) << recorder.Reports()[0].text;
    EXPECT_EQ(recorder.Reports()[0].exitCode, 255);
  }
  // The device error names the result in hexadecimal.
  TFatalDeviceErrorRecorder recorder;
  m_fake->FailCall("Present", D3DERR_INVALIDCALL, 1);
  device.BeginFrame();
  device.EndFrame();
  ASSERT_EQ(recorder.Reports().size(), 1u);
  EXPECT_NE(recorder.Reports()[0].text.find(" result: 8876086c"), std::string::npos) << recorder.Reports()[0].text;
  // A frame that presents reports nothing.
  TFatalDeviceErrorRecorder quiet;
  device.BeginFrame();
  device.EndFrame();
  EXPECT_TRUE(quiet.Reports().empty());
}

// Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, where rounding
// would give 128. Alpha is the first byte of ClearColor().
TEST_F(DX9Test, TheClearColourIsTruncatedBytesAndFillsTheTarget) {
  TGraphicsSubSystemDX9& device = Started();
  device.SetClearColor(0.5f, 0.5f, 0.5f, 1.0f);
  const uint8_t* bytes = device.ClearColor();
  EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::vector<int>{255, 127, 127, 127}));
  device.SetClearColor(1.0f, 0.2f, 0.0f, 0.5f);
  device.Clear(false);
  // Alpha 0.5 becomes 7F, red 1.0 FF, green 0.2 becomes 51 or 33 in hexadecimal, blue 00; packed
  // alpha first they form the decimal number in the expected call.
  EXPECT_EQ(m_fake->CallTexts("Clear"), std::vector<std::string>{"Clear(0, 0, 1, 2147431168, 1, 0)"});  // 0x7FFF3300
  const TFakeD3D9Resource* back = m_fake->Resource(m_fake->BackBuffer());
  ASSERT_GE(back->bytes.size(), 4u);
  // The same colour as it lies in memory, lowest byte first: blue 0, green 51, red 255, alpha 127.
  EXPECT_EQ((std::vector<int>{back->bytes[0], back->bytes[1], back->bytes[2], back->bytes[3]}),
            (std::vector<int>{0, 51, 255, 127}));
}

// The bool given to Clear has no influence. The depth flag is decided by whether the bound target
// owns a depth surface, so withDepth is cleared with it for false and true alike, and the screen
// never is.
TEST_F(DX9Test, DepthIsClearedWhenTheTargetHasDepthWhateverIsAsked) {
  TGraphicsSubSystemDX9& device = Started();
  std::unique_ptr<TFramebuffer> withDepth(device.CreateFramebuffer());
  std::unique_ptr<TFramebuffer> stencilOnly(device.CreateFramebuffer());
  withDepth->Create(TFramebufferFlags::Depth, 16, 8);
  stencilOnly->Create(TFramebufferFlags::DepthStencil, 16, 8);
  EXPECT_EQ(m_fake->CountCalls("CreateDepthStencilSurface"), 1) << "depth-stencil alone makes no depth";
  struct TCase {
    TFramebuffer* target;
    bool depth;
    DWORD flags;
  };
  // The order of the rows matters. The last one binds a target without depth after one with depth,
  // when the earlier depth surface may still be set on the device, and still expects only the
  // colour flag.
  const TCase cases[] = {{nullptr, true, D3DCLEAR_TARGET},
                         {nullptr, false, D3DCLEAR_TARGET},
                         {withDepth.get(), false, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER},
                         {withDepth.get(), true, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER},
                         {stencilOnly.get(), true, D3DCLEAR_TARGET}};
  for (const TCase& c : cases) {
    if (c.target) {
      c.target->BindAsTarget();
    } else {
      device.BindScreen();
    }
    m_fake->ClearCalls();
    device.Clear(c.depth);
    ASSERT_EQ(m_fake->Calls().size(), 1u);
    // The third argument of Clear holds the flags. The fake records arguments as double, hence the
    // cast.
    EXPECT_EQ(m_fake->Calls()[0].args[2], double(c.flags));
  }
}

// Two rules act together. A factor outside the accepted range becomes 1, the Direct3D value for
// "zero", and an alpha factor of exactly 0 takes over the colour factor of its side. Source and
// destination are treated separately.
TEST_F(DX9Test, BlendFactorsPassOrBecomeZeroAndAlphaFollowsColourWhenZero) {
  TGraphicsSubSystemDX9& device = Started();
  struct TCase {
    int src, dst, srcAlpha, dstAlpha;
    DWORD s, d, sa, da;
  };
  // In the last row -3 becomes 1, 11 and 7 pass, and the alpha factor 99 becomes 1 rather than the
  // colour's 11, since only 0 means "as the colour". In the row before it, 0 and 12 both become 1
  // and the zero alphas follow with 1.
  const TCase cases[] = {{2, 6, 0, 0, 2, 6, 2, 6},    {5, 6, 0, 0, 5, 6, 5, 6},   {2, 6, 2, 0, 2, 6, 2, 6},
                         {2, 6, 2, 2, 2, 6, 2, 2},    {0, 12, 0, 0, 1, 1, 1, 1}, {-3, 11, 7, 99, 1, 11, 7, 1}};
  for (const TCase& c : cases) {
    m_fake->ClearCalls();
    device.SetBlendFunc(c.src, c.dst, c.srcAlpha, c.dstAlpha);
    // Reads the device state as it stands after the call; at() throws if the state was never set,
    // so a missing SetRenderState cannot pass as a zero.
    auto value = [&](uint32_t state) { return m_fake->State().renderStates.at(state); };
    // The eight states are sent on each call, even when they already hold the same values; nothing
    // is remembered between calls.
    EXPECT_EQ(m_fake->CountCalls("SetRenderState"), 8);
    EXPECT_EQ(value(D3DRS_BLENDOP), DWORD(D3DBLENDOP_ADD));
    EXPECT_EQ(value(D3DRS_BLENDOPALPHA), DWORD(D3DBLENDOP_ADD));
    EXPECT_EQ(value(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(value(D3DRS_SEPARATEALPHABLENDENABLE), 1u);
    EXPECT_EQ(value(D3DRS_SRCBLEND), c.s) << c.src;
    EXPECT_EQ(value(D3DRS_DESTBLEND), c.d) << c.dst;
    EXPECT_EQ(value(D3DRS_SRCBLENDALPHA), c.sa) << c.srcAlpha;
    EXPECT_EQ(value(D3DRS_DESTBLENDALPHA), c.da) << c.dstAlpha;
  }
}

TEST_F(DX9Test, OperationsWithoutEffectMakeNoCall) {
  TGraphicsSubSystemDX9& device = Started();
  std::unique_ptr<TFramebuffer> target(device.CreateFramebuffer());
  std::unique_ptr<TTexture> texture(device.CreateTexture());
  target->Create(TFramebufferFlags::None, 4, 4);
  texture->Create(TTextureFlags::None, 4, 4, 4);
  m_fake->ClearCalls();
  const TVertexAttrib a{0, 0, 20, 2, kAttribFloat, true};
  // The third argument is the stride, 12 here. The device only keeps it, to hand it to
  // SetStreamSource at the next draw.
  device.SetVertexAttrib(0, 2, 12, 0, kAttribFloat);
  EXPECT_EQ(device.VertexStride(), 12);
  device.SetVertexAttribs(&a, &a, &a);
  device.SetVertexAttribs(&a, &a);
  device.SetVertexAttribs(&a);
  // The overloads with one, two and three attributes leave the stride of the attributes passed,
  // 20, in place of the 12 set before.
  EXPECT_EQ(device.VertexStride(), 20);
  device.DrawTriangles(0, 3);
  device.DrawLineLoop(0, 3);
  device.DrawIndexedLines(0, 2);
  device.EnableScissor(1, 2, 3, 4);
  device.DisableScissor();
  device.SetDepthTest(true);
  device.SetCulling(true);
  device.SetViewport(0, 0, 10, 10);
  device.SetBlending(false);
  // The new size is taken into m_width and m_height, which the next frame uses for its viewport
  // and for the rectangles of Present.
  device.SetSurfaceSize(640, 360, true);
  EXPECT_EQ(device.m_width, 640);
  EXPECT_EQ(device.m_height, 360);
  target->BindDepthTexture(0);
  target->BlitTo(nullptr);
  target->GenerateMipmaps();
  uint8_t pixels[64] = {};
  target->ReadPixels(pixels, 0, 0, 4, 4);
  target->ReadAllPixels(pixels);
  // The target gives nothing away: the result is null and the target stays valid and in possession
  // of its texture.
  EXPECT_EQ(target->TakeTexture(), nullptr);
  EXPECT_TRUE(target->IsValid());
  texture->SetMipmapFilter(true);
  texture->GenerateMipmaps();
  // Nothing is drawn without a shader and buffers; nothing is uploaded of nothing.
  device.DrawIndexedTriangles(0, 6);
  device.DrawLines(0, 2);
  std::unique_ptr<TBuffer> buffer(device.CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 64));
  m_fake->ClearCalls();
  buffer->Upload(0, static_cast<const void*>(pixels));
  texture->Upload(0, 0, 0, 0, pixels);
  EXPECT_EQ(m_fake->CallNames(), std::vector<std::string>());
}

TEST_F(DX9Test, RenderTargetsBindAsTargetAndAsClampedLinearTextures) {
  TGraphicsSubSystemDX9& device = Started();
  std::unique_ptr<TFramebuffer> target(device.CreateFramebuffer());
  EXPECT_FALSE(target->IsValid());
  // Before a successful creation the size is -1 in both directions, which cannot be mistaken for a
  // real one.
  EXPECT_EQ(target->m_width, -1);
  EXPECT_EQ(target->m_height, -1);
  // Asks for samples and for nearest filtering, and gets neither: the surface is made with sample
  // type 0, and the sampler check further down finds linear filters.
  target->CreateMultisampled(TFramebufferFlags::Depth | TFramebufferFlags::Nearest, 64, 32);
  ASSERT_TRUE(target->IsValid());
  EXPECT_EQ(m_fake->CallTexts("CreateDepthStencilSurface"),
            std::vector<std::string>{"CreateDepthStencilSurface(64, 32, 71, 0, 0, 0)"});
  EXPECT_EQ(m_fake->CallTexts("CreateTexture"), std::vector<std::string>{"CreateTexture(64, 32, 1, 1, 21, 0)"});
  const int texture = LastId("Texture");
  int depth = 0;
  // The back buffer and the texture's own level are surfaces too, so the depth surface is picked
  // by its usage and not by its position in the list.
  for (const TFakeD3D9Resource* surface : m_fake->ResourcesOf("Surface")) {
    if (surface->usage == D3DUSAGE_DEPTHSTENCIL) depth = surface->id;
  }
  m_fake->ClearCalls();
  target->BindAsTarget();
  EXPECT_EQ(device.GetCurrentFramebuffer(), target.get());
  EXPECT_EQ(m_fake->CallNames(), (std::vector<std::string>{"SetRenderTarget", "SetDepthStencilSurface", "SetViewport"}));
  EXPECT_EQ(m_fake->CallTexts("SetViewport"), std::vector<std::string>{"SetViewport(0, 0, 64, 32, 0, 1)"});
  EXPECT_EQ(m_fake->State().depthStencil, depth);
  // What is set as render target is a surface, level 0 of the texture. Its container must be the
  // same texture that BindTexture later puts on a unit, or drawing and sampling would use
  // different pixels.
  EXPECT_EQ(m_fake->Resource(m_fake->State().renderTarget)->container, texture);
  device.BindScreen();
  EXPECT_EQ(device.GetCurrentFramebuffer(), nullptr);
  EXPECT_EQ(m_fake->State().depthStencil, depth) << "the depth surface stays set";

  m_fake->ClearCalls();
  target->BindTexture(3);
  EXPECT_EQ(m_fake->CallTexts("SetTexture"), std::vector<std::string>{"SetTexture(3, " + std::to_string(texture) + ")"});
  // The map is compared whole, so exactly these five sampler states are set on the unit and no
  // others.
  EXPECT_EQ(m_fake->State().samplers[3],
            (std::map<uint32_t, uint32_t>{{D3DSAMP_BORDERCOLOR, 0},
                                          {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
                                          {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
                                          {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
                                          {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP}}));
  device.UnbindTexture(3);
  EXPECT_EQ(m_fake->State().textures[3], 0);
  // A target deleted while bound is no longer the current one.
  target->BindAsTarget();
  // The destructor has to clear the device's pointer to the current target; a later Clear or frame
  // would otherwise reach into a deleted object.
  target.reset();
  EXPECT_EQ(device.GetCurrentFramebuffer(), nullptr);
}

// The steps fail in the order in which they are taken, so each row leaves more to undo: nothing,
// then the depth surface, then depth surface and texture. TearDown reports whatever was not
// released.
TEST_F(DX9Test, AFailedRenderTargetReleasesWhatItMadeAndStaysInvalid) {
  TGraphicsSubSystemDX9& device = Started();
  for (const char* failing : {"CreateDepthStencilSurface", "CreateTexture", "Texture::GetSurfaceLevel"}) {
    SCOPED_TRACE(failing);
    m_fake->FailCall(failing, D3DERR_OUTOFVIDEOMEMORY, 1);
    std::unique_ptr<TFramebuffer> target(device.CreateFramebuffer());
    TLogCapture log;
    target->Create(TFramebufferFlags::Depth, 32, 32);
    EXPECT_FALSE(target->IsValid());
    EXPECT_TRUE(log.Contains("DX9 render target 32x32 not created")) << log.Text();
    m_fake->ClearCalls();
    // Both calls must return without touching Direct3D, as there is no surface or texture to hand
    // over.
    target->BindAsTarget();
    target->BindTexture(0);
    EXPECT_EQ(m_fake->CallNames(), std::vector<std::string>());
  }
  // Created again, a target releases its first objects.
  std::unique_ptr<TFramebuffer> target(device.CreateFramebuffer());
  target->Create(TFramebufferFlags::Depth, 8, 8);
  // The second creation has no Depth flag, so the old depth surface must go along with the old
  // texture; TearDown would list it if it stayed.
  target->Create(TFramebufferFlags::None, 16, 16);
  EXPECT_TRUE(target->IsValid());
  EXPECT_EQ(target->m_width, 16);
}

// [SECTION] Textures

TEST_F(DX9Test, TexturesConvertRgbAndRgbaToBgraTexels) {
  TGraphicsSubSystemDX9& device = Started();
  std::unique_ptr<TTexture> rgb(device.CreateTexture());
  // Three components per source pixel, yet the texture has four bytes per texel like the RGBA one.
  // Upload adds the alpha of 255 while it swaps red and blue.
  rgb->Create(TTextureFlags::None, 3, 2, 2);
  EXPECT_EQ(m_fake->CallTexts("CreateTexture"), std::vector<std::string>{"CreateTexture(2, 2, 1, 0, 21, 1)"});
  ASSERT_TRUE(rgb->IsValid());
  const uint8_t pixel[3] = {10, 20, 30};
  rgb->Upload(1, 0, 1, 1, pixel);
  const std::vector<uint8_t>& texels = m_fake->ResourcesOf("Texture").back()->bytes;
  // The pixel went to x = 1, so its texel starts at byte 4: 10, 20, 30 is stored as 30, 20, 10,
  // 255. The texel before it must remain zero.
  EXPECT_EQ(std::vector<uint8_t>(texels.begin() + 4, texels.begin() + 8), (std::vector<uint8_t>{30, 20, 10, 255}));
  EXPECT_EQ(std::vector<uint8_t>(texels.begin(), texels.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 0}));

  std::unique_ptr<TTexture> rgba(device.CreateTexture());
  rgba->Create(TTextureFlags::None, 4, 2, 2);
  const uint8_t all[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  rgba->UploadAll(all);
  EXPECT_EQ(m_fake->ResourcesOf("Texture").back()->bytes,
            (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16}));
  // One lock and one unlock per upload, counted over both textures. A lock without its unlock
  // would leave the texture unusable for drawing.
  EXPECT_EQ(m_fake->CountCalls("Texture::LockRect"), 2);
  EXPECT_EQ(m_fake->CountCalls("Texture::UnlockRect"), 2);
}

TEST_F(DX9Test, UploadsAreClippedToTheTexture) {
  TGraphicsSubSystemDX9& device = Started();
  std::unique_ptr<TTexture> texture(device.CreateTexture());
  texture->Create(TTextureFlags::None, 4, 3, 2);
  // A 2 x 2 rectangle at (2, 1): only its top-left pixel lies inside.
  const uint8_t block[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // The texture is 3 x 2, so (2, 1) starts at byte (1 * 3 + 2) * 4 = 20. Only source bytes 1, 2,
  // 3, 4 arrive, stored as 3, 2, 1, 4. Columns beyond the right edge must not run on into the next
  // row.
  texture->Upload(2, 1, 2, 2, block);
  std::vector<uint8_t> expected(24, 0);
  expected[20] = 3, expected[21] = 2, expected[22] = 1, expected[23] = 4;
  EXPECT_EQ(m_fake->ResourcesOf("Texture").back()->bytes, expected);
  // From (-1, -1): the source's bottom-right pixel lands on (0, 0).
  texture->Upload(-1, -1, 2, 2, block);
  // Clipping on the left and top has to move the source as well: one row of two pixels and one
  // pixel are skipped, (1 * 2 + 1) * 4 = 12 bytes, so 13, 14, 15, 16 is read. The source keeps its
  // own row width of 2 although only one column is copied.
  expected[0] = 15, expected[1] = 14, expected[2] = 13, expected[3] = 16;
  EXPECT_EQ(m_fake->ResourcesOf("Texture").back()->bytes, expected);
  // Wholly outside: no lock at all.
  m_fake->ClearCalls();
  // Both rectangles just touch the texture: x = 3 equals its width, and rows -2 and -1 end right
  // above row 0. The upper bounds are exclusive, so nothing is left to copy.
  texture->Upload(3, 0, 2, 2, block);
  texture->Upload(0, -2, 2, 2, block);
  EXPECT_EQ(m_fake->CountCalls("Texture::LockRect"), 0);
}

// NearestMin decides the filter for both directions; a texture with only NearestMag is still
// linear. Without SetAddressing the mode is border, and an unknown mode such as 7 is treated as
// wrap.
TEST_F(DX9Test, TexturesBindWithTheirFilterAndAddressing) {
  TGraphicsSubSystemDX9& device = Started();
  std::unique_ptr<TTexture> nearest(device.CreateTexture());
  nearest->Create(TTextureFlags::NearestMin, 4, 4, 4);
  std::unique_ptr<TTexture> linear(device.CreateTexture());
  linear->Create(TTextureFlags::NearestMag | TTextureFlags::Mipmapped | TTextureFlags::Compressed, 4, 4, 4);
  struct TCase {
    TTexture* texture;
    int mode;  // -1: none set
    DWORD filter;
    DWORD address;
  };
  // The linear texture's row without a mode has to come before the rows that set one, because a
  // texture keeps its addressing from one bind to the next.
  const TCase cases[] = {{nearest.get(), -1, D3DTEXF_POINT, D3DTADDRESS_BORDER},
                         {linear.get(), -1, D3DTEXF_LINEAR, D3DTADDRESS_BORDER},
                         {linear.get(), 1, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP},
                         {linear.get(), 2, D3DTEXF_LINEAR, D3DTADDRESS_WRAP},
                         {linear.get(), 7, D3DTEXF_LINEAR, D3DTADDRESS_WRAP},
                         {nearest.get(), 0, D3DTEXF_POINT, D3DTADDRESS_BORDER}};
  for (const TCase& c : cases) {
    // The colour passed here is not black, yet the border colour expected below is 0 in each row:
    // this back end takes the mode and drops the colour.
    if (c.mode >= 0) c.texture->SetAddressing(c.mode, 1.0f, 0.5f, 0.25f, 1.0f);
    c.texture->Bind(5);
    // The fake lists textures in the order of creation, so index 0 is the nearest one and index 1
    // the linear one.
    EXPECT_EQ(m_fake->State().textures[5], m_fake->ResourcesOf("Texture")[c.texture == nearest.get() ? 0 : 1]->id);
    EXPECT_EQ(m_fake->State().samplers[5],
              (std::map<uint32_t, uint32_t>{{D3DSAMP_BORDERCOLOR, 0},
                                            {D3DSAMP_MAGFILTER, c.filter},
                                            {D3DSAMP_MINFILTER, c.filter},
                                            {D3DSAMP_ADDRESSU, c.address},
                                            {D3DSAMP_ADDRESSV, c.address}}))
        << c.mode;
  }
}

TEST_F(DX9Test, FloatTexturesAreRefused) {
  TGraphicsSubSystemDX9& device = Started();
  std::unique_ptr<TTexture> texture(device.CreateTexture());
  TLogCapture log;
  texture->CreateFloat(8, 4);
  EXPECT_FALSE(texture->IsValid());
  EXPECT_TRUE(log.Contains("DX9 has no float textures")) << log.Text();
  const float texels[8 * 4 * 4] = {};
  // Uploading to the refused texture and binding it must do no harm: the object has no Direct3D
  // texture behind it, so there is nothing to lock.
  texture->UploadAll(texels);
  texture->Bind(0);
  EXPECT_EQ(m_fake->CountCalls("CreateTexture"), 0);
  EXPECT_EQ(m_fake->CountCalls("Texture::LockRect"), 0);
}

// [SECTION] Buffers

TEST_F(DX9Test, BuffersAreMadeAtOnceAndGrowButNeverShrink) {
  TGraphicsSubSystemDX9& device = Started();
  // Both storage kinds create their buffer immediately at the size asked for, also the one named
  // OnFirstUpload.
  std::unique_ptr<TBuffer> vertices(device.CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 200000));
  std::unique_ptr<TBuffer> indices(device.CreateBuffer(TBufferKind::Index, TBufferStorage::OnFirstUpload, 24));
  EXPECT_EQ(m_fake->CallTexts("CreateVertexBuffer"), std::vector<std::string>{"CreateVertexBuffer(200000, 520, 0, 0)"});
  EXPECT_EQ(m_fake->CallTexts("CreateIndexBuffer"), std::vector<std::string>{"CreateIndexBuffer(24, 520, 102, 0)"});

  std::vector<uint8_t> big(300000, 7);
  m_fake->ClearCalls();
  // 300000 bytes do not fit into 200000, so a new buffer of just the uploaded size replaces the
  // old one. Old contents are not carried over; the upload fills the new buffer from its start.
  vertices->Upload(int(big.size()), static_cast<const void*>(big.data()));
  EXPECT_EQ(m_fake->CallTexts("CreateVertexBuffer"), std::vector<std::string>{"CreateVertexBuffer(300000, 520, 0, 0)"});
  // The fake keeps released objects in its list with a count of 0, so index 0 is still the old
  // buffer and index 1 the larger one.
  const TFakeD3D9Resource* first = m_fake->ResourcesOf("VertexBuffer")[0];
  const TFakeD3D9Resource* grown = m_fake->ResourcesOf("VertexBuffer")[1];
  EXPECT_EQ(first->references, 0) << "the old buffer is released";
  EXPECT_EQ(grown->bytes, big);
  m_fake->ClearCalls();
  const uint8_t small[100] = {1, 2, 3};
  vertices->Upload(100, static_cast<const void*>(small));
  EXPECT_EQ(m_fake->CallNames(), (std::vector<std::string>{"VertexBuffer::Lock", "VertexBuffer::Unlock"}));
  EXPECT_EQ(m_fake->CallTexts("VertexBuffer::Lock"),
            std::vector<std::string>{"VertexBuffer::Lock(" + std::to_string(grown->id) + ", 0, 100, 8192)"});
  // Capacity stays at the largest size reached. The upload of 100 bytes locks only those 100 and
  // creates nothing.
  EXPECT_EQ(static_cast<TBufferDX9*>(vertices.get())->Capacity(), 300000);
  EXPECT_EQ(std::vector<uint8_t>(grown->bytes.begin(), grown->bytes.begin() + 3), (std::vector<uint8_t>{1, 2, 3}));

  // A buffer made without allocateNow takes every upload whole.
  const uint32_t quad[6] = {0, 1, 2, 2, 3, 0};
  const uint32_t other[6] = {4, 5, 6, 6, 7, 4};
  // Two uploads of the same size as the buffer: the second must overwrite the first in place, with
  // still only one index buffer made.
  indices->Upload(24, quad);
  indices->Upload(24, other);
  const TFakeD3D9Resource* indexBuffer = m_fake->ResourcesOf("IndexBuffer").back();
  EXPECT_EQ(m_fake->ResourcesOf("IndexBuffer").size(), 1u);
  EXPECT_EQ(std::memcmp(indexBuffer->bytes.data(), other, 24), 0);
}

// [SECTION] Shaders and draws

TEST_F(DX9Test, AShaderMakesBothStagesItsDeclarationAndWhiteColour) {
  TGraphicsSubSystemDX9& device = Started();
  std::unique_ptr<TShader> shader(device.CreateShader());
  ASSERT_TRUE(shader->LoadBinary(TexturedBinary(), "textured.bin"));
  EXPECT_TRUE(shader->IsValid());
  // The order matters for clean-up: the pixel shader is made first, so it is the one to be
  // released when the vertex shader is refused.
  EXPECT_EQ(m_fake->CallNames(),
            (std::vector<std::string>{"CreatePixelShader", "CreateVertexShader", "CreateVertexDeclaration"}));
  EXPECT_EQ(m_fake->ResourcesOf("PixelShader").back()->words, Words("PSP3"));
  EXPECT_EQ(m_fake->ResourcesOf("VertexShader").back()->words, Words("VSV3"));
  // Six numbers per element: stream, offset, type, method, usage, usage index. The texture
  // coordinate starts at byte 8, after a position of 2 components of 4 bytes. The end marker is
  // not part of the recorded text.
  EXPECT_EQ(m_fake->CallTexts("CreateVertexDeclaration"),
            std::vector<std::string>{"CreateVertexDeclaration(0, 0, 1, 0, 0, 0, 0, 8, 1, 0, 5, 0)"});
  // Both locations are 0 without clashing: one is a place among the pixel constants, the other a
  // texture unit, each as given in the layout.
  EXPECT_EQ(shader->GetUniformLocation("color"), 0);
  EXPECT_EQ(shader->GetUniformLocation("_t_texel"), 0);
  EXPECT_EQ(shader->GetAttribLocation("position"), 0);

  m_fake->ClearCalls();
  shader->Bind();
  // Bind sets the two stages and the declaration and nothing else. The constants are left to the
  // draws, so values set after Bind still reach the device.
  const std::vector<std::string> expected = {
      "SetVertexShader(" + std::to_string(LastId("VertexShader")) + ")",
      "SetPixelShader(" + std::to_string(LastId("PixelShader")) + ")",
      "SetVertexDeclaration(" + std::to_string(LastId("VertexDeclaration")) + ")"};
  std::vector<std::string> texts;
  for (const TFakeD3D9Call& call : m_fake->Calls()) texts.push_back(call.Text());
  EXPECT_EQ(texts, expected);
}

// Usage is found by looking for known names inside the semantic, so S_POSITION counts as a
// position and POSITIONTEXCOORD as a texture coordinate. COLOR has to match exactly: COLOR0 falls
// back to position, as an unknown name does. Only a single digit after TEXCOORD becomes the index;
// TEXCOORD12 gets 0.
TEST_F(DX9Test, TheDeclarationFollowsTheInputRecords) {
  struct TCase {
    const char* semantic;
    int components;
    int bytes;
    BYTE type;
    BYTE usage;
    BYTE index;
  };
  // The component count picks the float type, and counts outside 1 to 4, here 0 and 5, end up as
  // FLOAT1. Four components of one byte become UBYTE4.
  const TCase cases[] = {
      {"POSITION", 2, 4, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_POSITION, 0},
      {"TEXCOORD", 2, 4, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
      {"TEXCOORD3", 2, 4, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 3},
      {"TEXCOORD12", 1, 4, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_TEXCOORD, 0},
      {"COLOR", 4, 1, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_COLOR, 0},
      {"COLOR0", 4, 1, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_POSITION, 0},
      {"NORMAL", 3, 4, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
      {"BLENDWEIGHT", 4, 4, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT, 0},
      {"BLENDINDICES", 4, 4, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDINDICES, 0},
      {"S_POSITION", 0, 4, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_POSITION, 0},
      {"POSITIONTEXCOORD", 5, 4, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_TEXCOORD, 0},
      {"WHATEVER", 2, 4, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_POSITION, 0},
  };
  std::vector<TShaderInputRecord> inputs;
  for (const TCase& c : cases) inputs.push_back(TShaderInputRecord{c.semantic, "x", c.components, c.bytes});
  const std::vector<D3DVERTEXELEMENT9> elements = MakeVertexDeclaration(inputs);
  // One element more than inputs, for the end marker. ASSERT, because the loop below indexes the
  // vector.
  ASSERT_EQ(elements.size(), std::size(cases) + 1);
  // Offsets add up components times bytes as recorded, not the size of the chosen type. S_POSITION
  // with 0 components starts at 80 and adds nothing, so the next element starts at 80 too; that
  // one adds 5 * 4 = 20 although its type is FLOAT1, and the last starts at 100.
  int offset = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].semantic);
    EXPECT_EQ(elements[i].Stream, 0);
    EXPECT_EQ(elements[i].Offset, offset);
    EXPECT_EQ(elements[i].Type, cases[i].type);
    EXPECT_EQ(elements[i].Method, D3DDECLMETHOD_DEFAULT);
    EXPECT_EQ(elements[i].Usage, cases[i].usage);
    EXPECT_EQ(elements[i].UsageIndex, cases[i].index);
    offset += cases[i].components * cases[i].bytes;
  }
  // Direct3D reads elements until it meets stream 0xFF; without this marker it would run past the
  // end of the array.
  EXPECT_EQ(elements.back().Stream, 0xFF);
  EXPECT_EQ(elements.back().Type, D3DDECLTYPE_UNUSED);
}

TEST_F(DX9Test, AShaderWithoutBothStagesOrCodeStaysInvalidWithNothingMade) {
  TGraphicsSubSystemDX9& device = Started();
  const std::string vs = Entry("hlsl3", "vs", "position;2;4;POSITION;#size;0;", "VS\n");
  const std::string ps = Entry("hlsl3", "ps", "#size;0;", "PS\n");
  struct TCase {
    const char* name;
    std::string text;
    const char* line;
  };
  // A program needs both stages in the hlsl3 language, each with code. A lone line feed counts as
  // no code, since the feed that ends an entry is dropped: length 1 leaves nothing.
  const TCase cases[] = {
      {"no vertex stage", "CSBIN\n" + ps, "Shader Binary doesnt contain hlsl3 "},
      {"no pixel stage", "CSBIN\n" + vs, "Shader Binary doesnt contain hlsl3 "},
      {"Direct3D 11 only", "CSBIN\n" + Entry("hlsl4", "vs", "#size;0;", "x\n") + Entry("hlsl4", "ps", "#size;0;", "x\n"),
       "Shader Binary doesnt contain hlsl3 "},
      {"code length 0", "CSBIN\n" + vs + "hlsl3;ps;8;#size;0;0;", "Shader Binary has no code"},
      {"code length -1", "CSBIN\n" + vs + "hlsl3;ps;8;#size;0;-1;", "Shader Binary"},
      {"only its line feed", "CSBIN\n" + Entry("hlsl3", "vs", "#size;0;", "\n") + ps, "Shader Binary has no code"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TShader> shader(device.CreateShader());
    TLogCapture log;
    EXPECT_FALSE(shader->LoadBinary(c.text, "broken.bin"));
    EXPECT_FALSE(shader->IsValid());
    EXPECT_TRUE(log.Contains(c.line)) << log.Text();
    m_fake->ClearCalls();
    // Binding a shader that failed to load must leave the device's current stages alone.
    shader->Bind();
    EXPECT_EQ(m_fake->CallNames(), std::vector<std::string>());
  }
  // A device that refuses the vertex shader leaves nothing behind.
  m_fake->FailCall("CreateVertexShader", E_OUTOFMEMORY, 1);
  std::unique_ptr<TShader> shader(device.CreateShader());
  EXPECT_FALSE(shader->LoadBinary("CSBIN\n" + vs + ps, "refused.bin"));
  // The pixel shader had already been created when the vertex shader was refused, so the failed
  // load must give it back at once and not wait for the destructor.
  EXPECT_EQ(m_fake->ResourcesOf("PixelShader").back()->references, 0);
  // Loaded twice, a shader releases its first objects.
  EXPECT_TRUE(shader->LoadBinary(TexturedBinary(), "one.bin"));
  EXPECT_TRUE(shader->LoadBinary(TexturedBinary(), "two.bin"));
}

// The textured program bound with a vertex buffer of two quads' worth and
// the quad's indices.
struct TDrawSetup {
  // Owns what the device draws with. The device only refers to these objects, so the caller has to
  // keep the setup alive until its last draw; deleting a member makes later draws do nothing.
  std::unique_ptr<TShader> shader;
  std::unique_ptr<TBuffer> vertices;
  std::unique_ptr<TBuffer> indices;
};

// Leaves the device ready to draw. The buffers are never bound explicitly: creating and filling
// them is enough for the next draw to use them.
TDrawSetup SetUpDraw(TGraphicsSubSystemDX9& device) {
  TDrawSetup setup;
  setup.shader.reset(device.CreateShader());
  EXPECT_TRUE(setup.shader->LoadBinary(TexturedBinary(), "textured.bin"));
  setup.shader->Bind();
  setup.vertices.reset(device.CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 200000));
  setup.indices.reset(device.CreateBuffer(TBufferKind::Index, TBufferStorage::OnFirstUpload, 24));
  // Four vertices of four floats, x, y, u, v, which makes a stride of 16 bytes. The attributes
  // below match it: position at byte 0, texture coordinate at byte 8.
  const float quad[16] = {0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1};
  setup.vertices->Upload(sizeof quad, quad);
  const uint32_t order[6] = {0, 1, 2, 2, 3, 0};
  setup.indices->Upload(sizeof order, order);
  const TVertexAttrib position{0, 0, 16, 2, kAttribFloat, true};
  const TVertexAttrib uv{1, 8, 16, 2, kAttribFloat, true};
  device.SetVertexAttribs(&position, &uv);
  return setup;
}

TEST_F(DX9Test, EveryDrawSendsBothConstantBlocksWhole) {
  TGraphicsSubSystemDX9& device = Started();
  TDrawSetup setup = SetUpDraw(device);
  setup.shader->SetFloat("depth", 0.25f);
  setup.shader->SetVec4("color", 0.5f, 0.5f, 0.5f, 0.5f);
  // Overwrites the 0.25 set just before. In this back end an int is stored as a float in the
  // constants, so the device must receive 3.0 and not the bit pattern of the integer 3.
  setup.shader->SetInt("depth", 3);
  device.BeginFrame();
  m_fake->ClearCalls();
  device.DrawIndexedTriangles(0, 6);
  device.DrawIndexedTriangles(0, 6);  // nothing changed: sent again
  const int vb = LastId("VertexBuffer");
  const int ib = LastId("IndexBuffer");
  std::vector<std::string> texts;
  for (const TFakeD3D9Call& call : m_fake->Calls()) texts.push_back(call.Text());
  // The calls of a single draw in order. The 17 vertex floats are sent as 5 registers and the 4
  // pixel floats as 1, and 6 indices make 2 triangles.
  const std::vector<std::string> one = {"SetStreamSource(0, " + std::to_string(vb) + ", 0, 16)",
                                        "SetIndices(" + std::to_string(ib) + ")", "SetVertexShaderConstantF(0, 5)",
                                        "SetPixelShaderConstantF(0, 1)", "DrawIndexedPrimitive(4, 0, 0, 6, 0, 2)"};
  std::vector<std::string> two = one;
  two.insert(two.end(), one.begin(), one.end());
  EXPECT_EQ(texts, two);

  ASSERT_EQ(m_fake->Draws().size(), 2u);
  const TFakeD3D9Draw& draw = m_fake->Draws()[1];
  // 5 registers of 4 floats: the 17 from the layout plus 3 of padding.
  ASSERT_EQ(draw.state.vertexShaderConstants.size(), 20u);
  EXPECT_EQ(draw.state.vertexShaderConstants[16], 3.0f) << "ints are stored as floats";
  EXPECT_EQ(draw.state.pixelShaderConstants, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(draw.indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(draw.state.streamStride, 16u);
  ASSERT_EQ(draw.elements.size(), 2u);
  EXPECT_EQ(draw.elements[1].Usage, D3DDECLUSAGE_TEXCOORD);
  float uv[2];
  // Skips vertex 0 (16 bytes) and the position of vertex 1 (8 bytes) to read the texture
  // coordinate of vertex 1, which is (1, 0) in the quad.
  std::memcpy(uv, draw.vertexBytes.data() + 16 + 8, 8);
  EXPECT_EQ(uv[0], 1.0f);
  EXPECT_EQ(uv[1], 0.0f);
  device.EndFrame();
}

TEST_F(DX9Test, LinesDrawUnindexedFromAByteOffset) {
  TGraphicsSubSystemDX9& device = Started();
  TDrawSetup setup = SetUpDraw(device);
  device.BeginFrame();
  m_fake->ClearCalls();
  // The first argument counts bytes, not vertices: with a stride of 16 the line starts at vertex
  // 1. It goes into the stream offset, so DrawPrimitive itself starts at 0, and 2 vertices make 1
  // line.
  device.DrawLines(16, 2);
  const int vb = LastId("VertexBuffer");
  std::vector<std::string> texts;
  for (const TFakeD3D9Call& call : m_fake->Calls()) texts.push_back(call.Text());
  EXPECT_EQ(texts, (std::vector<std::string>{"SetStreamSource(0, " + std::to_string(vb) + ", 16, 16)", "SetIndices(0)",
                                             "SetVertexShaderConstantF(0, 5)", "SetPixelShaderConstantF(0, 1)",
                                             "DrawPrimitive(2, 0, 1)"}));
  // A deleted shader or buffer is not drawn with.
  setup.shader.reset();
  m_fake->ClearCalls();
  // The buffers and the stride are still in place, so the missing shader alone must stop both
  // kinds of draw.
  device.DrawLines(0, 2);
  device.DrawIndexedTriangles(0, 6);
  EXPECT_EQ(m_fake->CallNames(), std::vector<std::string>());
  device.EndFrame();
}

// [SECTION] Read-back

TEST_F(DX9Test, ReadPixelsGivesTheBackBufferBottomRowFirstAsRgb) {
  TGraphicsSubSystemDX9& device = Started();
  TFakeD3D9Resource* back = m_fake->Resource(m_fake->BackBuffer());
  // The back buffer may have the desktop's size, so the expected values are derived from its real
  // width and height and not from fixed numbers.
  const int width = int(back->width);
  const int height = int(back->height);
  // Texel (x, row-from-top) holds blue x, green row, red 200.
  for (int row = 0; row < height; ++row) {
    for (int x = 0; x < width; ++x) {
      uint8_t* texel = back->bytes.data() + (size_t(row) * width + x) * 4;
      texel[0] = uint8_t(x), texel[1] = uint8_t(row), texel[2] = 200, texel[3] = 255;
    }
  }
  // Filled with 0xEE, so a byte that ReadPixels fails to write shows up in the comparison.
  std::vector<uint8_t> pixels(2 * 2 * 3, 0xEE);
  m_fake->ClearCalls();
  device.ReadPixels(3, 0, 2, 2, pixels.data());
  // Cut to a byte just as the fill above does it, so the comparison also holds for tall screens: a
  // height of 1080 gives 1079, stored as 55.
  const uint8_t bottom = uint8_t(height - 1);
  EXPECT_EQ(pixels, (std::vector<uint8_t>{200, bottom, 3, 200, bottom, 4, 200, uint8_t(bottom - 1), 3, 200,
                                           uint8_t(bottom - 1), 4}));
  // The back buffer is not locked directly. It is copied into a plain surface first, and that copy
  // is locked; the leak check in TearDown covers the surfaces taken on the way.
  EXPECT_EQ(m_fake->CallNames(), (std::vector<std::string>{"GetBackBuffer", "Surface::GetDesc",
                                                            "CreateOffscreenPlainSurface", "GetRenderTargetData",
                                                            "Surface::LockRect", "Surface::UnlockRect"}));
  // GetRenderTargetData needs a destination of the same size and format, so the surface covers the
  // whole back buffer even for a request of 2 x 2 pixels.
  EXPECT_EQ(m_fake->CallTexts("CreateOffscreenPlainSurface"),
            std::vector<std::string>{"CreateOffscreenPlainSurface(" + std::to_string(width) + ", " +
                                     std::to_string(height) + ", 22, 2)"});

  // A rectangle reaching past the back buffer reads black there.
  device.ReadPixels(width - 1, height - 1, 2, 2, pixels.data());
  // Only the first pixel lies inside. y = height - 1 counted from the bottom is the top row, so
  // green is 0 and blue is the last column; the other three pixels are written as zeros.
  EXPECT_EQ(pixels, (std::vector<uint8_t>{200, 0, uint8_t(width - 1), 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  device.ReadPixels(-5, -5, 2, 2, pixels.data());
  // Wholly outside, the result is twelve zeros. The buffer still held the 200 of the previous
  // read, so the zeros must really have been written.
  EXPECT_EQ(pixels, std::vector<uint8_t>(12, 0));
}

}  // namespace
