// The Direct3D 11 back end on the recording device: the choice and start on
// the window, the device's state and draws, resources as bytes, shaders from
// binaries and from GLSL, device errors through the fatal-error hook.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphicslib/GraphicsBackEnds.h"
#include "graphicslib/ShaderBinary.h"
#include "graphicslib/crosscompiler/ProgramTranslation.h"
#include "graphicslib/subsystemD3D11/D3D11BackEnd.h"
#include "graphicslib/subsystemD3D11/TGraphicsSubSystemDX11.h"
#include "support/FakeD3D11.h"
#include "support/FatalDeviceErrorRecorder.h"
#include "support/LogCapture.h"

namespace {

// The literal rectangles and viewports expected below are worked out from this size, for instance
// a scissor top of 600 - 20 - 50 = 530, so they must change together with it.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Gives each test a hidden window and a recording Direct3D 11 library, but no device: tests of the
// choice and of failing starts need to make their own, the others call Start(). TearDown then
// checks for leaks and broken rules in every test, so a test that provokes errors on purpose has
// to clear them before it ends.
class D3D11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    m_window = SDL_CreateWindow("dx11", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(m_window, nullptr) << SDL_GetError();
    // The swap chain is asked for with a width of 0, which leaves the size to the window, so the
    // recording device has to be told what that size is.
    m_fake.windowWidth = kWidth;
    m_fake.windowHeight = kHeight;
    m_library = m_fake.Register();
  }
  // Runs even when SetUp stopped at a failed assertion, hence the null check on the window. The
  // device goes first: its own objects would otherwise still be counted as live. Objects held by a
  // test's local pointers are already gone by now, because the test body has returned.
  void TearDown() override {
    m_device.reset();
    // Everything made is released once, and nothing broke a rule.
    EXPECT_EQ(m_fake.LiveObjects(), std::vector<std::string>());
    EXPECT_EQ(m_fake.Errors(), std::vector<std::string>());
    // The library stays registered until the device is gone and the records have been checked; the
    // window, which the device was made for, is destroyed after both.
    m_library.reset();
    if (m_window != nullptr) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // Makes the fixture's device and keeps it in m_device, so the reference holds until TearDown.
  // The check is an EXPECT because gtest's ASSERT macros return without a value and can't be used
  // in a function that returns one.
  TGraphicsSubSystemDX11& Start() {
    m_device = std::make_unique<TGraphicsSubSystemDX11>(m_window);
    EXPECT_TRUE(m_device->InitDevice());
    return *m_device;
  }
  // The arguments after the first (an object id).
  static std::string AfterId(const std::string& args) { return args.substr(args.find(',')); }
  // Arguments of the latest recorded call of that name, as text. The placeholder makes a missing
  // call show up as a readable mismatch, where back() on an empty vector would be undefined.
  std::string Last(const std::string& call) const {
    const std::vector<std::string> calls = m_fake.CallsOf(call);
    return calls.empty() ? "(none)" : calls.back();
  }

  // Declared first and therefore destroyed last, after the library registration and the device
  // that use it.
  FakeD3D11 m_fake;
  TFatalDeviceErrorRecorder m_fatal;
  // The library can be loaded only while this is held; tests reset it early to play a system
  // without Direct3D 11.
  std::unique_ptr<TScopedInProcessLibrary> m_library;
  SDL_Window* m_window = nullptr;
  std::unique_ptr<TGraphicsSubSystemDX11> m_device;
};

// [SECTION] Choice and start

TEST_F(D3D11Test, AutomaticChoiceTakesDX11WhenItsLibraryLoads) {
  TLogCapture log;
  ChooseGraphicsBackEnd(kDeviceAuto, false);
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::Direct3D11);
  EXPECT_TRUE(log.Contains("Using DX11 Subsystem"));
  ChooseGraphicsBackEnd(kDeviceDX11, false);
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::Direct3D11);
  // Texture compression still forces OpenGL.
  ChooseGraphicsBackEnd(kDeviceAuto, true);
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::OpenGL);
  // The factory returns an owning raw pointer. The device is deleted here without ever being
  // started, which has to work as well.
  TGraphicsSubSystem* device = MakeGraphicsDevice(TDeviceKind::Direct3D11, m_window);
  EXPECT_NE(dynamic_cast<TGraphicsSubSystemDX11*>(device), nullptr);
  delete device;
  // From here on the library can't be found: even the explicit request for DX11 falls back to
  // OpenGL, and the factory answers null instead of a device that could not start.
  m_library.reset();
  // A second capture, so that the fallback message is looked for only in what is logged after the
  // library went away.
  TLogCapture unloaded;
  ChooseGraphicsBackEnd(kDeviceDX11, false);
  EXPECT_EQ(GetDeviceKind(), TDeviceKind::OpenGL);
  EXPECT_TRUE(unloaded.Contains("Cant load DX11, falling back to GL"));
  EXPECT_EQ(MakeGraphicsDevice(TDeviceKind::Direct3D11, m_window), nullptr);
}

TEST_F(D3D11Test, InitDeviceMakesOneDeviceForTheWindow) {
  TGraphicsSubSystemDX11& device = Start();
  // Start() has already initialised the device. A repeated call reports success and makes nothing
  // new, which the count of 1 below proves.
  EXPECT_TRUE(device.InitDevice());
  EXPECT_EQ(m_fake.Count("D3D11CreateDeviceAndSwapChain"), 1);
  EXPECT_EQ(Last("D3D11CreateDeviceAndSwapChain"), "null, 1, null, 1, 3 levels, 7");
  // The order matters: Direct3D tries the levels from first to last and takes the first one
  // supported, so the highest stands in front.
  EXPECT_EQ(m_fake.RequestedLevels(), (std::vector<D3D_FEATURE_LEVEL>{D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                                                      D3D_FEATURE_LEVEL_10_0}));
  const DXGI_SWAP_CHAIN_DESC& desc = m_fake.SwapChainDesc();
  // A width of 0 lets DXGI take the size from the output window; the device has to ask for the
  // real size afterwards, as the back buffer checks below show.
  EXPECT_EQ(desc.BufferDesc.Width, 0u);
  EXPECT_EQ(desc.BufferDesc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
  EXPECT_EQ(desc.BufferUsage, DXGI_USAGE_RENDER_TARGET_OUTPUT);
  EXPECT_EQ(desc.BufferCount, 1u);
  EXPECT_EQ(desc.OutputWindow, GetNativeWindowToken(m_window));
  EXPECT_TRUE(desc.Windowed);
  EXPECT_EQ(Last("MakeWindowAssociation"), "window, 3");
  EXPECT_EQ(device.BackBufferWidth(), kWidth);
  EXPECT_EQ(device.BackBufferHeight(), kHeight);
  EXPECT_TRUE(device.m_upsideDown);
  EXPECT_FALSE(device.m_halfPixelOffset);
  EXPECT_EQ(device.GetDeviceInfo(), "Recording Adapter 256MB dedicated");
}

TEST_F(D3D11Test, InitDeviceFailuresLogTheirCause) {
  {
    TLogCapture log;
    m_fake.createResult = DXGI_ERROR_UNSUPPORTED;
    // Made directly and not through Start(), which expects success. The inner scope ends the
    // device before the next cause is set up.
    TGraphicsSubSystemDX11 device(m_window);
    EXPECT_FALSE(device.InitDevice());
    EXPECT_TRUE(log.Contains("D3D_FEATURE_LEVEL_10_0 needs to be supported for DX11. HRESULT: 887a0004\nYou can start "
                             "with OpenGL or DX9 by adding \"-dev gl\" or \"-dev dx9\" to the command line."))
        << log.Text();
    // Put back so that the following failures come from their own causes and not from this result.
    m_fake.createResult = S_OK;
  }
  {
    TGraphicsSubSystemDX11 device(nullptr);  // no window: no handle, no message
    TLogCapture log;
    EXPECT_FALSE(device.InitDevice());
    EXPECT_FALSE(log.Contains("D3D"));
  }
  m_library.reset();
  TLogCapture log;
  // One device goes through both remaining failures, so a failed InitDevice must leave it able to
  // try again: first no module is found, then a module without the entry point.
  TGraphicsSubSystemDX11 device(m_window);
  EXPECT_FALSE(device.InitDevice());
  EXPECT_TRUE(log.Contains("No D3D11 module found - aborting!"));
  // Registered by hand with no functions at all: loading succeeds and only the lookup of the entry
  // point fails.
  RegisterInProcessLibrary(u"d3d11.dll", {});
  EXPECT_FALSE(device.InitDevice());
  EXPECT_TRUE(log.Contains("No D3D11CreateDeviceAndSwapChain function found - aborting!"));
  // No scoped object owns this registration, so it has to be undone here or it would still be
  // there for the next test.
  UnregisterInProcessLibrary(u"d3d11.dll");
}

// [SECTION] The device

TEST_F(D3D11Test, ScissorRectanglesCountFromTheTop) {
  TGraphicsSubSystemDX11& device = Start();
  struct TCase {
    int x, y, w, h;
    // Expected left, top, right and bottom. Callers give y from the bottom edge, so top = height -
    // y - h: with y 20 and h 50 that is 600 - 20 - 50 = 530, and bottom is 580. In the second case
    // the negative origin becomes 0 and the negative sizes become 1, which leaves the lowest row,
    // 599 to 600.
    const char* rect;
  } const cases[] = {{10, 20, 100, 50, "10,530,110,580"}, {-5, -5, -1, -1, "0,599,1,600"}, {0, 0, 800, 600, "0,0,800,600"}};
  for (const TCase& c : cases) {
    device.EnableScissor(c.x, c.y, c.w, c.h);
    EXPECT_EQ(Last("RSSetScissorRects"), c.rect);
  }
  std::unique_ptr<TFramebuffer> target(device.CreateFramebuffer());
  target->Create(TFramebufferFlags::None, 64, 32);
  target->BindAsTarget();
  // The flip uses the height of the bound target, not of the window: 32 - 2 - 4 = 26, bottom 30.
  device.EnableScissor(0, 2, 10, 4);
  EXPECT_EQ(Last("RSSetScissorRects"), "0,26,10,30");
  // Disabling does not switch the test off but sets a rectangle over the whole current target, so
  // it must be repeated after the target changes, as done for the screen below.
  device.DisableScissor();
  EXPECT_EQ(Last("RSSetScissorRects"), "0,0,64,32");
  device.BindScreen();
  device.DisableScissor();
  EXPECT_EQ(Last("RSSetScissorRects"), "0,0,800,600");
}

TEST_F(D3D11Test, BlendStatesFollowTheCodes) {
  TGraphicsSubSystemDX11& device = Start();
  // A call with the codes already remembered returns without making a state, so the very first
  // call with these values has no effect on the device.
  device.SetBlendFunc(1, 1, 1, 1);
  EXPECT_EQ(m_fake.Count("CreateBlendState"), 0) << "the first remembered codes are 1, 1, 1, 1";
  device.SetBlendFunc(2, 6, 0, 0);
  // The same codes again: only the first of the two calls may make a state.
  device.SetBlendFunc(2, 6, 0, 0);
  EXPECT_EQ(m_fake.Count("CreateBlendState"), 1);
  device.SetBlendFunc(0, 12, 5, 0);
  ASSERT_EQ(m_fake.Count("CreateBlendState"), 2);
  const auto states = m_fake.MadeAs<FakeD3D11::Blend>("BlendState");
  // Codes 2 and 6 give ONE and INV_SRC_ALPHA. Both alpha codes are 0 here, and the alpha factors
  // then come out equal to the colour factors.
  const D3D11_RENDER_TARGET_BLEND_DESC& first = states[0]->desc.RenderTarget[0];
  EXPECT_TRUE(first.BlendEnable);
  EXPECT_EQ(first.SrcBlend, D3D11_BLEND_ONE);
  EXPECT_EQ(first.DestBlend, D3D11_BLEND_INV_SRC_ALPHA);
  EXPECT_EQ(first.SrcBlendAlpha, D3D11_BLEND_ONE);
  EXPECT_EQ(first.DestBlendAlpha, D3D11_BLEND_INV_SRC_ALPHA);
  // With an alpha code other than 0 the alpha pair stands on its own: 5 gives SRC_ALPHA while the
  // colour source, code 0, is ZERO. The colour destination code 12 also ends as ZERO.
  const D3D11_RENDER_TARGET_BLEND_DESC& second = states[1]->desc.RenderTarget[0];
  EXPECT_EQ(second.SrcBlend, D3D11_BLEND_ZERO);
  EXPECT_EQ(second.DestBlend, D3D11_BLEND_ZERO);
  EXPECT_EQ(second.SrcBlendAlpha, D3D11_BLEND_SRC_ALPHA);
  EXPECT_EQ(second.DestBlendAlpha, D3D11_BLEND_ZERO);
  EXPECT_EQ(m_fake.Bound().blend, states[1]);
  EXPECT_EQ(m_fake.Bound().sampleMask, 0xFFFFFFFFu);
  // Blending is turned off by another state object with BlendEnable false, so the newest one made
  // is looked at.
  device.SetBlending(false);
  EXPECT_FALSE(m_fake.MadeAs<FakeD3D11::Blend>("BlendState").back()->desc.RenderTarget[0].BlendEnable);
}

TEST_F(D3D11Test, ClearAndReadBackOfTheBackBuffer) {
  TGraphicsSubSystemDX11& device = Start();
  device.BeginFrame();
  device.SetClearColor(1, 0.5f, 0, 1);
  device.Clear(true);
  EXPECT_EQ(m_fake.Count("ClearRenderTargetView"), 1);
  EXPECT_EQ(m_fake.Count("ClearDepthStencilView"), 0) << "the back buffer has no depth";
  // Rows 2 and 3 of a marked back buffer, read bottom row first, 3 bytes each.
  FakeD3D11::Resource* back = m_fake.BackBuffer();
  // Writes the row number into the red byte of texel 5 in each row. It wraps above 255, which does
  // no harm because only rows 2 and 3 are read back. Rows are stepped by rowPitch, which need not
  // be width times 4.
  for (int row = 0; row < kHeight; ++row) back->bytes[size_t(row) * back->rowPitch + 4 * 5] = uint8_t(row);
  uint8_t pixels[2 * 2 * 3] = {};
  // Reads columns 4 and 5 of rows 2 and 3, counted from the top. A row is 2 * 3 = 6 bytes without
  // padding, row 3 comes first: its marked texel 5 starts at byte 3, that of row 2 at 6 + 3 = 9.
  // Bytes 0 to 2 are the untouched texel 4 and show the clear colour, with 0.5 stored as 128.
  device.ReadPixels(4, 2, 2, 2, pixels);
  EXPECT_EQ(pixels[3], 3);
  EXPECT_EQ(pixels[9], 2);
  EXPECT_EQ(pixels[0], 255);
  EXPECT_EQ(pixels[1], 128);
  EXPECT_EQ(pixels[2], 0);
  // A region reaching outside is clipped.
  uint8_t outside[3 * 4] = {};
  // Four columns are asked for from 798 on, but only 798 and 799 exist. The third pixel starts at
  // byte 6 and must keep the zero it had before.
  device.ReadPixels(kWidth - 2, kHeight - 1, 4, 1, outside);
  EXPECT_EQ(outside[6], 0);
  device.SetSurfaceSize(1024, 768, false);
  EXPECT_EQ(Last("ResizeBuffers"), "2, 1024x768, 28, 0");
  EXPECT_EQ(device.BackBufferHeight(), 768);
  // Binding the screen again must pick up the new size, not the one the device started with.
  device.BindScreen();
  EXPECT_EQ(Last("RSSetViewports"), "0,0,1024,768,0,1");
}

TEST_F(D3D11Test, DeviceErrorsAndALostDeviceEndTheProgramWith255) {
  TGraphicsSubSystemDX11& device = Start();
  // Makes the creation of the state fail. The fatal error ends in the recorder instead of ending
  // the process, so the test can go on with the same device.
  m_fake.Fail("CreateBlendState", E_OUTOFMEMORY);
  TLogCapture log;
  device.SetBlendFunc(2, 6, 0, 0);
  ASSERT_EQ(m_fatal.Reports().size(), 1u);
  EXPECT_EQ(m_fatal.Reports()[0].caption, "");
  // rfind with position 0 is a test for "starts with". What follows the file name up to the result
  // is not compared.
  EXPECT_EQ(m_fatal.Reports()[0].text.rfind("DX Error graphicslib/subsystemD3D11/TGraphicsSubSystemDX11.cpp in ", 0),
            0u)
      << m_fatal.Reports()[0].text;
  EXPECT_NE(m_fatal.Reports()[0].text.find(" result: 8007000e"), std::string::npos);
  EXPECT_EQ(m_fatal.Reports()[0].exitCode, 255);
  EXPECT_TRUE(log.Contains("graphicslib/subsystemD3D11/TGraphicsSubSystemDX11.cpp "));

  // The caption comes from the device's removal reason and not from what Present returned: a known
  // reason is given by name, an unknown one as bare hexadecimal digits, 0x12ab as "12ab".
  struct TCase {
    HRESULT reason;
    const char* name;
  } const cases[] = {{DXGI_ERROR_DEVICE_HUNG, "DXGI_ERROR_DEVICE_HUNG"}, {0x12ab, "12ab"}};
  for (const TCase& c : cases) {
    m_fake.removedReason = c.reason;
    m_fake.Fail("Present", DXGI_ERROR_DEVICE_REMOVED);
    device.EndFrame();
    EXPECT_EQ(m_fatal.Reports().back().caption, c.name);
    EXPECT_EQ(m_fatal.Reports().back().text, "DX11 Device lost.");
    EXPECT_EQ(m_fatal.Reports().back().exitCode, 255);
    EXPECT_TRUE(log.Contains(std::string("device lost: ") + c.name));
  }
  // An ordinary failure of Present is reported too, by one more report: one for the blend state,
  // two for the lost devices and this one make 4.
  m_fake.Fail("Present", E_FAIL);
  device.EndFrame();
  EXPECT_EQ(m_fatal.Reports().size(), 4u);
  EXPECT_EQ(Last("Present"), "1, 0");
}

// [SECTION] Resources

TEST_F(D3D11Test, TexturesTakeRowsAsRGBAWithABorderUntilAddressed) {
  TGraphicsSubSystemDX11& device = Start();
  std::unique_ptr<TTexture> texture(device.CreateTexture());
  texture->Create(TTextureFlags::NearestMin, 3, 16, 32);
  ASSERT_TRUE(texture->IsValid());
  std::vector<uint8_t> rgb(8 * 8 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i);
  texture->Upload(0, 16, 8, 8, rgb.data());
  // Three bytes per texel are widened to four before the upload, so a row of 8 texels takes 32
  // bytes and the 8 rows take 256.
  EXPECT_EQ(AfterId(Last("UpdateSubresource")), ", 0, (0,16,0)-(8,24,1), 32, 256");
  FakeD3D11::Resource* bytes = m_fake.MadeAs<FakeD3D11::Resource>("Texture2D").back();
  EXPECT_EQ(bytes->textureDesc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
  for (int row = 0; row < 32; ++row) {
    // Texel 7 is the last column the upload covers. Rows outside 16 to 23 must still have alpha 0
    // there.
    const uint8_t* texel = &bytes->bytes[size_t(row) * bytes->rowPitch + 4 * 7];
    if (row < 16 || row >= 24) {
      EXPECT_EQ(texel[3], 0) << row;
      continue;
    }
    // A source row is 8 * 3 = 24 bytes and texel 7 starts at 21 in it. Row 16 therefore holds 21,
    // 22, 23 and an added alpha of 255; rows are not flipped.
    const uint8_t* source = &rgb[size_t(row - 16) * 24 + 21];
    EXPECT_EQ(std::vector<uint8_t>(texel, texel + 4), (std::vector<uint8_t>{source[0], source[1], source[2], 255}));
  }
  // Clipped to the texture: the rows below it are not written.
  texture->Upload(12, 30, 8, 8, rgb.data());
  EXPECT_EQ(AfterId(Last("UpdateSubresource")), ", 0, (12,30,0)-(16,32,1), 16, 32");

  // Until SetAddressing is called, reads outside the texture give the border colour, whose alpha
  // is 0.
  const auto samplers = m_fake.MadeAs<FakeD3D11::Sampler>("SamplerState");
  EXPECT_EQ(samplers.back()->desc.Filter, D3D11_FILTER_MIN_MAG_MIP_POINT);
  EXPECT_EQ(samplers.back()->desc.AddressU, D3D11_TEXTURE_ADDRESS_BORDER);
  EXPECT_EQ(samplers.back()->desc.BorderColor[3], 0.0f);
  texture->SetAddressing(kAddressClamp, 0, 0, 0, 0);
  // SetAddressing makes a new sampler, and this one filters linearly although the texture was
  // created with NearestMin.
  const FakeD3D11::Sampler* clamped = m_fake.MadeAs<FakeD3D11::Sampler>("SamplerState").back();
  EXPECT_EQ(clamped->desc.AddressU, D3D11_TEXTURE_ADDRESS_CLAMP);
  EXPECT_EQ(clamped->desc.Filter, D3D11_FILTER_MIN_MAG_MIP_LINEAR);
  EXPECT_EQ(clamped->desc.MaxLOD, D3D11_FLOAT32_MAX);
  texture->Bind(3);
  EXPECT_EQ(m_fake.Bound().samplers[3], clamped);
}

TEST_F(D3D11Test, CompressedVideoAndFloatTextures) {
  TGraphicsSubSystemDX11& device = Start();
  std::unique_ptr<TTexture> bc7(device.CreateTexture());
  bc7->Create(TTextureFlags::Compressed, 4, 8, 8);
  std::unique_ptr<TTexture> video(device.CreateTexture());
  video->Create(TTextureFlags::None, 5, 8, 4);
  std::unique_ptr<TTexture> floats(device.CreateTexture());
  floats->CreateFloat(2, 2);
  ASSERT_TRUE(bc7->IsValid() && video->IsValid() && floats->IsValid());
  // Index 0 is the back buffer's texture, so the three made here start at 1, in the order of their
  // creation.
  const auto textures = m_fake.MadeAs<FakeD3D11::Resource>("Texture2D");
  EXPECT_EQ(textures[1]->textureDesc.Format, DXGI_FORMAT_BC7_UNORM);
  EXPECT_EQ(textures[2]->textureDesc.Format, DXGI_FORMAT_NV12);
  EXPECT_EQ(textures[3]->textureDesc.Format, DXGI_FORMAT_R32G32B32A32_FLOAT);
  const auto views = m_fake.MadeAs<FakeD3D11::View>("ShaderResourceView");
  // The video texture takes two views of one NV12 texture, brightness as R8 and colour as R8G8;
  // the other two take one each, which makes 4.
  ASSERT_EQ(views.size(), 4u);
  EXPECT_EQ(views[0]->format, DXGI_FORMAT_BC7_UNORM);
  EXPECT_EQ(views[1]->format, DXGI_FORMAT_R8_UNORM);
  EXPECT_EQ(views[2]->format, DXGI_FORMAT_R8G8_UNORM);
  // Binding a video texture fills the given unit and the next one, so unit 5 is not free for
  // another texture.
  video->Bind(4);
  EXPECT_EQ(m_fake.Bound().views[4], views[1]);
  EXPECT_EQ(m_fake.Bound().views[5], views[2]);
  // BC7 stores blocks of 4 by 4 texels in 16 bytes each: 8 by 8 texels are 2 * 2 blocks, 64 bytes.
  std::vector<uint8_t> blocks(2 * 2 * 16, 7);
  bc7->Upload(0, 0, 8, 8, blocks.data());
  EXPECT_EQ(textures[1]->bytes, blocks);
  const float texels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  floats->UploadAll(texels);
  // A texel is four floats, 16 bytes, so a row of 2 takes 32 and both rows 64.
  EXPECT_EQ(AfterId(Last("UpdateSubresource")), ", 0, whole, 32, 64");
  EXPECT_EQ(std::memcmp(textures[3]->bytes.data(), texels, sizeof texels), 0);
  // An odd-sized video texture is refused and stays invalid.
  std::unique_ptr<TTexture> odd(device.CreateTexture());
  TLogCapture log;
  // NV12 keeps its colour at half the width and height, so both must be even; 7 is not.
  odd->Create(TTextureFlags::None, 5, 7, 4);
  EXPECT_FALSE(odd->IsValid());
  EXPECT_EQ(m_fake.Errors().size(), 1u);
  // The 1 lets the first view succeed, so the failure hits the second one and the texture is
  // already half made when it happens.
  m_fake.Fail("CreateShaderResourceView", E_OUTOFMEMORY, 1);
  video->Create(TTextureFlags::None, 5, 8, 4);
  EXPECT_FALSE(video->IsValid()) << "the chroma view failed: no texture is kept";
  // The odd size was recorded as a broken rule on purpose; TearDown would fail on it. The accessor
  // returns a const reference, hence the cast.
  const_cast<std::vector<std::string>&>(m_fake.Errors()).clear();
}

TEST_F(D3D11Test, BuffersGrowDiscardAndTakeEachUploadWhole) {
  TGraphicsSubSystemDX11& device = Start();
  std::unique_ptr<TBuffer> ring(device.CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 200000));
  auto* dynamic = static_cast<TBufferDX11*>(ring.get());
  ID3D11Buffer* first = dynamic->Buffer();
  // One byte more than the buffer's capacity, so that the same data serves for the upload that
  // just fits and for the one that doesn't.
  std::vector<uint8_t> data(200001, 9);
  ring->Upload(200000, data.data());
  EXPECT_EQ(dynamic->Buffer(), first);
  EXPECT_EQ(AfterId(Last("Map")), ", 0, 4, 0");
  // One byte too many replaces the buffer by a new one with 16 bytes to spare, 200001 + 16 =
  // 200017. A pointer taken from Buffer() earlier must not be used after such an upload.
  ring->Upload(200001, data.data());
  EXPECT_NE(dynamic->Buffer(), first);
  EXPECT_EQ(dynamic->Capacity(), 200001 + 16);
  EXPECT_EQ(Last("CreateBuffer"), "200017, usage 2, bind 1, cpu 10000, no data");

  std::unique_ptr<TBuffer> once(device.CreateBuffer(TBufferKind::Index, TBufferStorage::OnFirstUpload, 0));
  auto* fixed = static_cast<TBufferDX11*>(once.get());
  const uint32_t a[3] = {1, 2, 3};
  const uint32_t b[2] = {4, 5};
  once->Upload(12, a);
  once->Upload(8, b);
  // Fetched only after the second upload, because going from 12 to 8 bytes has to give a buffer of
  // exactly 8.
  FakeD3D11::Resource* bytes = FakeD3D11::As<FakeD3D11::Resource>(fixed->Buffer());
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes->bufferDesc.BindFlags, D3D11_BIND_INDEX_BUFFER);
  ASSERT_EQ(bytes->bytes.size(), 8u);
  EXPECT_EQ(std::memcmp(bytes->bytes.data(), b, 8), 0) << "the second upload replaces the first";
  // An upload of the same size must land in the same buffer: bytes still refers to the one fetched
  // before.
  once->Upload(8, a);
  EXPECT_EQ(std::memcmp(bytes->bytes.data(), a, 8), 0);
}

TEST_F(D3D11Test, RenderTargetsReadBackTheirWayAndLetGoOfUnitZero) {
  TGraphicsSubSystemDX11& device = Start();
  std::unique_ptr<TFramebuffer> target(device.CreateFramebuffer());
  EXPECT_FALSE(target->IsValid());
  target->Create(TFramebufferFlags::Depth, 2, 2);
  ASSERT_TRUE(target->IsValid());
  // Texture 0 is the back buffer's, so 1 is this target's colour texture.
  FakeD3D11::Resource* colour = m_fake.MadeAs<FakeD3D11::Resource>("Texture2D")[1];
  for (int i = 0; i < 16; ++i) colour->bytes[size_t(i)] = uint8_t(i);  // top row 0..7, bottom 8..15
  uint8_t all[16];
  target->ReadAllPixels(all);
  // The two reads differ in row order. ReadAllPixels gives the bottom row first, so byte 0 is 8
  // and the top row starts at byte 8; ReadPixels below gives the top row first.
  EXPECT_EQ(all[0], 8);
  EXPECT_EQ(all[8], 0);
  uint8_t some[16];
  target->ReadPixels(some, 0, 0, 2, 2);
  EXPECT_EQ(some[0], 0);
  EXPECT_EQ(some[8], 8);

  target->BindTexture(0);
  target->BindTexture(1);
  // Direct3D 11 does not allow a texture to be read and drawn to at once, so binding the target
  // clears unit 0 if the texture is there. Other units are the caller's task, which is why unit 1
  // is unbound by hand further down.
  target->BindAsTarget();
  EXPECT_EQ(m_fake.Bound().views[0], nullptr);
  EXPECT_NE(m_fake.Bound().views[1], nullptr) << "only unit 0 is looked at";
  EXPECT_NE(m_fake.Bound().depthView, nullptr);
  EXPECT_EQ(Last("RSSetViewports"), "0,0,2,2,0,1");
  device.SetClearColor(0, 0, 0, 1);
  device.Clear(true);
  EXPECT_EQ(AfterId(Last("ClearDepthStencilView")), ", 1, 1, 0");
  device.UnbindTexture(1);
  device.BindScreen();

  // A view that cannot be made leaves nothing behind.
  std::unique_ptr<TFramebuffer> broken(device.CreateFramebuffer());
  m_fake.Fail("CreateShaderResourceView", E_OUTOFMEMORY);
  TLogCapture log;
  broken->Create(TFramebufferFlags::None, 4, 4);
  EXPECT_FALSE(broken->IsValid());
  // Binding and reading an invalid target must both be harmless calls; the copy count at the end
  // also shows that no copy was made for it.
  broken->BindAsTarget();
  uint8_t nothing[64] = {};
  broken->ReadAllPixels(nothing);

  // The texture taken outlives its render target.
  std::unique_ptr<TTexture> taken(target->TakeTexture());
  target.reset();
  ASSERT_TRUE(taken->IsValid());
  taken->Bind(2);
  EXPECT_EQ(m_fake.Bound().views[2]->resource, colour);
  device.UnbindTexture(2);

  // Multisampled targets resolve into one of their size.
  std::unique_ptr<TFramebuffer> samples(device.CreateFramebuffer());
  samples->CreateMultisampled(TFramebufferFlags::None, 4, 4);
  std::unique_ptr<TFramebuffer> resolved(device.CreateFramebuffer());
  resolved->Create(TFramebufferFlags::None, 4, 4);
  samples->BlitTo(resolved.get());
  EXPECT_EQ(m_fake.Count("ResolveSubresource"), 1);
  samples->ReadAllPixels(nothing);  // no staging copy of a multisampled texture
  // The two copies are those of the two reads of the first target; neither the broken nor the
  // multisampled one adds any.
  EXPECT_EQ(m_fake.Count("CopyResource"), 2);
  const_cast<std::vector<std::string>&>(m_fake.Errors()).clear();
}

// [SECTION] Shaders

const char* const kVertexSource =
    "attribute vec2 position;\nattribute vec2 uv;\nattribute vec4 color;\n"
    "uniform mat4 mvp_mat;\nvarying vec2 v_uv;\nvarying vec4 v_color;\n"
    "void main() { v_uv = uv; v_color = color / 255.0; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }\n";
// Five floats take 20 bytes, which is not a whole number of 16-byte registers, so the block made
// from this source shows the rounding up to 32.
const char* const kPixelSource =
    "uniform sampler2D tex;\nuniform float a;\nuniform float b;\nuniform float c;\nuniform float d;\n"
    "uniform float e;\nvarying vec2 v_uv;\nvarying vec4 v_color;\n"
    "void main() { gl_FragColor = texture2D(tex, v_uv) * v_color * (a + b + c + d + e); }\n";

TEST_F(D3D11Test, InputElementsFromTheVertexRecords) {
  // The numbers are the count of components and the bytes of each: 4 bytes make a float format, 1
  // byte an unsigned integer one.
  const std::vector<TShaderInputRecord> records = {
      {"POSITION", "position", 2, 4}, {"TEXCOORD", "uv", 2, 4}, {"COLOR", "color", 4, 1}, {"TEXCOORD3", "x", 3, 4},
      {"TEXCOORD12", "y", 1, 4}};
  // Offsets add up from the sizes before: 2 * 4 = 8, again 8, then 4 * 1 = 4 and 3 * 4 = 12,
  // giving 0, 8, 16, 20 and 32. A single digit at the end of the name becomes the semantic index;
  // with two digits, as in TEXCOORD12, the name stays whole and the index is 0.
  const TInputElements made = MakeInputElements(records);
  ASSERT_EQ(made.elements.size(), 5u);
  struct TCase {
    const char* name;
    UINT index;
    DXGI_FORMAT format;
    UINT offset;
  } const cases[] = {{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0},
                     {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 8},
                     {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UINT, 16},
                     {"TEXCOORD", 3, DXGI_FORMAT_R32G32B32_FLOAT, 20},
                     {"TEXCOORD12", 0, DXGI_FORMAT_R32_FLOAT, 32}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_STREQ(made.elements[i].SemanticName, cases[i].name) << i;
    EXPECT_EQ(made.elements[i].SemanticIndex, cases[i].index) << i;
    EXPECT_EQ(made.elements[i].Format, cases[i].format) << i;
    EXPECT_EQ(made.elements[i].AlignedByteOffset, cases[i].offset) << i;
    EXPECT_EQ(made.elements[i].InputSlot, 0u);
  }
}

TEST_F(D3D11Test, CompiledGlslDrawsWithItsBlocksUploadedWhenChanged) {
  TGraphicsSubSystemDX11& device = Start();
  std::unique_ptr<TShader> shader(device.CreateShader());
  ASSERT_TRUE(shader->CompileSource(kPixelSource, kVertexSource, nullptr, nullptr));
  ASSERT_TRUE(shader->IsValid());
  EXPECT_EQ(Last("CreateInputLayout"), "POSITION@0 16 +0, TEXCOORD@0 16 +8, COLOR@0 30 +16");
  // Taken before the vertex buffer is made, so that only the shader's two constant buffers are in
  // the list, the vertex block in front of the pixel block.
  const auto buffers = m_fake.MadeAs<FakeD3D11::Resource>("Buffer");
  ASSERT_EQ(buffers.size(), 2u);
  EXPECT_EQ(buffers[0]->bufferDesc.ByteWidth, 64u) << "the vertex block: one matrix";
  EXPECT_EQ(buffers[1]->bufferDesc.ByteWidth, 32u) << "the pixel block: five floats";

  std::unique_ptr<TBuffer> vertices(device.CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 200000));
  // Three vertices of 20 bytes: two floats of position, two of uv and four colour bytes, which
  // fill the place of one float.
  const float quad[3 * 5] = {};
  vertices->Upload(sizeof quad, quad);
  device.SetVertexAttrib(0, 2, 20, 0, kAttribFloat);
  device.BeginFrame();
  shader->Bind();
  shader->SetFloat("c", 0);  // unchanged: nothing to upload
  // Counted after Bind, so that only uploads caused by the draws are measured. Uniforms start at
  // 0, so setting c to 0 changes nothing and the first draw maps no buffer.
  const int mapsBefore = m_fake.Count("Map");
  device.DrawTriangles(0, 3);
  EXPECT_EQ(m_fake.Count("Map"), mapsBefore);
  shader->SetFloat("c", 2.5f);
  // A changed value is uploaded at the next draw, not when it is set, and only once: two draws add
  // a single Map.
  device.DrawTriangles(0, 3);
  device.DrawTriangles(0, 3);
  EXPECT_EQ(m_fake.Count("Map"), mapsBefore + 1);
  ASSERT_EQ(m_fake.Draws().size(), 3u);
  // The first draw after the change. Each record holds the state and the constant bytes as they
  // were at that draw.
  const FakeD3D11::Draw& draw = m_fake.Draws()[1];
  EXPECT_EQ(draw.count, 3u);
  EXPECT_EQ(draw.state.stride, 20u);
  EXPECT_EQ(draw.state.topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  EXPECT_EQ(draw.state.indexBuffer, nullptr);
  EXPECT_EQ(draw.state.viewport.Width, float(kWidth));
  EXPECT_EQ(draw.state.rasterizer->desc.CullMode, D3D11_CULL_NONE);
  EXPECT_FALSE(draw.state.depthStencil->desc.DepthEnable);
  float c = 0;
  // For a pixel uniform the location is its byte offset in the pixel block, so it can index the
  // recorded bytes directly; the assertion keeps a negative one from being used.
  const int offset = shader->GetUniformLocation("c");
  ASSERT_GE(offset, 0);
  std::memcpy(&c, draw.pixelConstantBytes.data() + offset, 4);
  EXPECT_EQ(c, 2.5f);
  device.EndFrame();
  shader.reset();
  vertices.reset();
}

// Blocks that end inside a register (behind an array's last element or a
// matrix's last column): the buffer is the block rounded up to whole
// registers, and each value lands where the shader reads it, the matrix's
// columns leaving the scalar behind them alone.
TEST_F(D3D11Test, BlocksEndingInsideARegisterTakeWholeRegisters) {
  struct TCase {
    const char* pixel;
    UINT bytes;
    std::vector<std::pair<const char*, int>> floats;  // name, byte offset of the value stored
  };
  // Array elements start on their own registers: w lies at 0, 16 and 32, its last one ends at 36,
  // z follows right there and ends at 40, rounded up to 48. big[255] starts at 255 * 16 = 4080 and
  // ends at 4084, rounded up to 4096. The matrix's third column takes 32 to 43, so f fits at 44
  // and the block is exactly 48.
  const TCase cases[] = {
      {"uniform float w[3];\nuniform float z;\n"
       "void main() { gl_FragColor = vec4(w[0] + w[1] + w[2] + z); }\n",
       48, {{"w[0]", 0}, {"w[1]", 16}, {"w[2]", 32}, {"z", 36}}},
      {"uniform float big[256];\nvoid main() { gl_FragColor = vec4(big[0] + big[255]); }\n", 4096,
       {{"big[0]", 0}, {"big[255]", 4080}}},
      {"uniform mat3 m;\nuniform float f;\nvoid main() { gl_FragColor = vec4(m * vec3(f), 1.0); }\n", 48,
       {{"f", 44}}},
  };
  TGraphicsSubSystemDX11& device = Start();
  std::unique_ptr<TBuffer> vertices(device.CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 200000));
  const float quad[3 * 5] = {};
  vertices->Upload(sizeof quad, quad);
  device.SetVertexAttrib(0, 2, 20, 0, kAttribFloat);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.pixel);
    // The vertex buffer and the shaders of earlier cases are in the list too, so this shader's
    // buffers are found relative to the count before it.
    const size_t made = m_fake.MadeAs<FakeD3D11::Resource>("Buffer").size();
    std::unique_ptr<TShader> shader(device.CreateShader());
    ASSERT_TRUE(shader->CompileSource(c.pixel, kVertexSource, nullptr, nullptr));
    const auto buffers = m_fake.MadeAs<FakeD3D11::Resource>("Buffer");
    ASSERT_EQ(buffers.size(), made + 2);
    EXPECT_EQ(buffers[made + 1]->bufferDesc.ByteWidth, c.bytes) << "the pixel block";
    device.BeginFrame();
    shader->Bind();
    float value = 1.0f;
    // Stores 1, 2, 3 and so on in list order; the check below restarts at 1 and walks the same
    // list, so every slot holds a different expected value.
    for (const auto& [name, byte] : c.floats) shader->SetFloat(name, value++);
    // Row after row; HLSL reads the columns, one register each.
    const float m[9] = {11, 12, 13, 14, 15, 16, 17, 18, 19};
    // Called in each case though only the last one has an m; a name the shader lacks is ignored.
    // It comes after f was set, so a third column written as four floats would overwrite f at byte
    // 44 and be noticed.
    shader->SetMat3("m", m);
    device.DrawTriangles(0, 3);
    ASSERT_FALSE(m_fake.Draws().empty());
    const std::vector<uint8_t>& bytes = m_fake.Draws().back().pixelConstantBytes;
    ASSERT_EQ(bytes.size(), size_t(c.bytes));
    const auto at = [&](int byte) {
      float stored = 0;
      std::memcpy(&stored, bytes.data() + byte, 4);
      return stored;
    };
    value = 1.0f;
    for (const auto& [name, byte] : c.floats) EXPECT_EQ(at(byte), value++) << name;
    if (shader->HasUniform("m")) {
      for (int column = 0; column < 3; ++column) {
        // Column 1, row 2 for example is read at 16 + 8 = 24 and must be m[2 * 3 + 1], which is
        // 18.
        for (int row = 0; row < 3; ++row) EXPECT_EQ(at(16 * column + 4 * row), m[row * 3 + column]);
      }
    }
    device.EndFrame();
  }
  vertices.reset();
}

TEST_F(D3D11Test, BinariesWithoutUsableEntriesDoNotLoad) {
  TGraphicsSubSystemDX11& device = Start();
  std::string text;
  ASSERT_TRUE(TranslateProgram(kPixelSource, kVertexSource, TranslationTarget::Hlsl40, text)) << text;
  std::string hlsl3 = text;
  // Both words have the same length, and a replaced one no longer matches, so searching again from
  // the same position ends after the last entry.
  for (size_t at = 0; (at = hlsl3.find("hlsl4;", at)) != std::string::npos;) hlsl3.replace(at, 6, "hlsl3;");
  struct TCase {
    const char* what;
    std::string text;
  } const cases[] = {
      {"empty", ""},
      {"hlsl3 only", hlsl3},
      {"a vertex entry whose code is empty", "CSBIN\nhlsl4;vs;17;p;2;4;POSITION;##size;0;0;"},
  };
  TLogCapture log;
  for (const TCase& c : cases) {
    std::unique_ptr<TShader> shader(device.CreateShader());
    EXPECT_FALSE(shader->LoadBinary(c.text, "case")) << c.what;
  }
  std::unique_ptr<TShader> shader(device.CreateShader());
  // The unchanged text loads, so the refusals above are due to what the cases changed and not to
  // the translation.
  EXPECT_TRUE(shader->LoadBinary(text, "full"));
}

TEST_F(D3D11Test, CompileErrorsAreLoggedAtInfo) {
  TGraphicsSubSystemDX11& device = Start();
  struct TCase {
    const char* pixel;
    const char* message;
  } const cases[] = {
      {"void main() { gl_FragColor = undeclared; }\n", "undeclared"},
      {"#extension GL_GOOGLE_include_directive : enable\n#include \"other.glsl\"\nvoid main() {}\n", "include"},
  };
  for (const TCase& c : cases) {
    // A new capture for each case, so that a message from the case before can't satisfy the check.
    TLogCapture log;
    std::unique_ptr<TShader> shader(device.CreateShader());
    EXPECT_FALSE(shader->CompileSource(c.pixel, kVertexSource, nullptr, nullptr));
    EXPECT_FALSE(shader->IsValid());
    EXPECT_TRUE(log.Contains(c.message)) << log.Text();
  }
}

}  // namespace
