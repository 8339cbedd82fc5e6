// The Direct3D 11 device: start on the window, the frame, the fixed-function
// state the interface asks for, the draws, read-back and presentation.
#include "graphicslib/subsystemD3D11/TGraphicsSubSystemDX11.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "base/WString.h"
#include "graphicslib/FatalDeviceError.h"
#include "graphicslib/platform/NativeWindow.h"

namespace {

// Codes 2 to 11 have the same numbers as the D3D11_BLEND values, so 5 becomes
// D3D11_BLEND_SRC_ALPHA. Anything else, such as 0, 1 or 12, becomes D3D11_BLEND_ZERO.
D3D11_BLEND BlendOf(int code) {
  return code >= 2 && code <= 11 ? static_cast<D3D11_BLEND>(code) : D3D11_BLEND_ZERO;
}

// The scissor test is on in every state built here, so a scissor rectangle must always be set; "no
// scissor" means a rectangle covering the whole target. With depth clipping off, geometry beyond
// the near or far plane isn't cut away.
D3D11_RASTERIZER_DESC RasterizerDesc(D3D11_CULL_MODE cull, bool frontCounterClockwise) {
  D3D11_RASTERIZER_DESC desc{};
  desc.FillMode = D3D11_FILL_SOLID;
  desc.CullMode = cull;
  desc.FrontCounterClockwise = frontCounterClockwise;
  desc.DepthClipEnable = false;
  desc.ScissorEnable = true;
  return desc;
}

// Returns null for a code it doesn't know, and LoseDevice then prints the number instead.
const char16_t* RemovalName(HRESULT reason) {
  switch (reason) {
    case DXGI_ERROR_INVALID_CALL: return u"DXGI_ERROR_INVALID_CALL";
    case DXGI_ERROR_DEVICE_REMOVED: return u"DXGI_ERROR_DEVICE_REMOVED";
    case DXGI_ERROR_DEVICE_HUNG: return u"DXGI_ERROR_DEVICE_HUNG";
    case DXGI_ERROR_DEVICE_RESET: return u"DXGI_ERROR_DEVICE_RESET";
    case DXGI_ERROR_DRIVER_INTERNAL_ERROR: return u"DXGI_ERROR_DRIVER_INTERNAL_ERROR";
    default: return nullptr;
  }
}

}  // namespace

// Passes every success code, not just S_OK, and reports a failure with the place of the call
// before returning false.
bool DX11Check(HRESULT result, const char* file, int line) {
  if (SUCCEEDED(result)) return true;
  ReportFailedDeviceCall(result, file, line);
  return false;
}

// Only stores the window and the conventions for this device; nothing is created until InitDevice.
TGraphicsSubSystemDX11::TGraphicsSubSystemDX11(SDL_Window* window) : m_window(window) {
  m_upsideDown = true;
  m_halfPixelOffset = false;
}

// The library goes last, because releasing the Direct3D objects runs code that lives in it.
TGraphicsSubSystemDX11::~TGraphicsSubSystemDX11() {
  SafeRelease(m_frameRasterizer);
  SafeRelease(m_cullingRasterizer);
  SafeRelease(m_blendFuncState);
  SafeRelease(m_blendingState);
  SafeRelease(m_backBufferView);
  SafeRelease(m_swapChain);
  SafeRelease(m_device);
  SafeRelease(m_context);
  if (m_library != nullptr) FreeDynamicLibrary(m_library);
}

// May be called again: an existing device returns true at once, and a library loaded by an earlier
// failed attempt is reused.
bool TGraphicsSubSystemDX11::InitDevice() {
  if (m_device != nullptr) return true;
  if (m_library == nullptr && !LoadDynamicLibrary(m_library, kD3D11LibraryName)) {
    LOG_ERR(u"No D3D11 module found - aborting!\n");
    return false;
  }
  // The entry point is looked up at run time, so a system without Direct3D 11 gets a logged error
  // here instead of failing to start the program.
  const auto create = reinterpret_cast<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(
      GetLibrarySymbol(m_library, u"D3D11CreateDeviceAndSwapChain"));
  if (create == nullptr) {
    LOG_ERR(u"No D3D11CreateDeviceAndSwapChain function found - aborting!\n");
    return false;
  }
  const TNativeWindowToken window = GetNativeWindowToken(m_window);
  if (window == nullptr) return false;
  SDL_GetWindowSize(m_window, &m_backBufferWidth, &m_backBufferHeight);

  DXGI_SWAP_CHAIN_DESC desc{};
  desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
  desc.SampleDesc.Count = 1;
  desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
  desc.BufferCount = 1;
  desc.OutputWindow = window;
  desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
  desc.Windowed = (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) == 0;
  // Listed in order of preference; the runtime takes the first level the hardware supports, and
  // 10_0 is the minimum.
  const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};
  D3D_FEATURE_LEVEL chosen{};
  // The single-threaded flag turns off the runtime's locking, so the device and its context must
  // not be used from several threads at once.
  const HRESULT result = create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_SINGLETHREADED,
                                levels, 3, D3D11_SDK_VERSION, &desc, &m_swapChain, &m_device, &chosen, &m_context);
  // Stricter than the usual check: a success code other than S_OK also counts as failure.
  if (result != S_OK) {
    LOG_ERR(u"D3D_FEATURE_LEVEL_10_0 needs to be supported for DX11. HRESULT: %x\nYou can start with OpenGL or DX9 "
            u"by adding \"-dev gl\" or \"-dev dx9\" to the command line.",
            static_cast<uint32_t>(result));
    // Whatever a failed call handed out goes back.
    SafeRelease(m_swapChain);
    SafeRelease(m_device);
    SafeRelease(m_context);
    return false;
  }

  // DXGI neither watches the window's messages nor switches modes on its own.
  IDXGIDevice* dxgiDevice = nullptr;
  // The association has to be made on the factory that created the swap chain, so it is reached
  // from the device through its adapter. A failure on the way only skips this step; the device
  // stays usable.
  if (SUCCEEDED(m_device->QueryInterface(IID_IDXGIDevice, reinterpret_cast<void**>(&dxgiDevice)))) {
    IDXGIAdapter* adapter = nullptr;
    if (SUCCEEDED(dxgiDevice->GetAdapter(&adapter))) {
      IDXGIFactory* factory = nullptr;
      if (SUCCEEDED(adapter->GetParent(IID_IDXGIFactory, reinterpret_cast<void**>(&factory)))) {
        factory->MakeWindowAssociation(window, DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER);
        factory->Release();
      }
      adapter->Release();
    }
    dxgiDevice->Release();
  }
  return MakeBackBufferView();
}

// Takes a new view of the swap chain's buffer, at start and after each resize. The view pointer is
// overwritten, so a caller must have released the old view first.
bool TGraphicsSubSystemDX11::MakeBackBufferView() {
  ID3D11Texture2D* buffer = nullptr;
  if (!DX11_CHECK(m_swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&buffer)))) return false;
  const HRESULT result = m_device->CreateRenderTargetView(buffer, nullptr, &m_backBufferView);
  // The view keeps its own reference to the texture, so the local one is given back whether or not
  // the view was created.
  buffer->Release();
  return DX11_CHECK(result);
}

// Sets viewport and scissor together, so drawing covers the full target after a switch. The
// context must exist; callers check it.
void TGraphicsSubSystemDX11::SetTargetRect(int width, int height) {
  const D3D11_VIEWPORT viewport{0, 0, float(width), float(height), 0, 1};
  m_context->RSSetViewports(1, &viewport);
  const D3D11_RECT rect{0, 0, width, height};
  m_context->RSSetScissorRects(1, &rect);
}

// Creates and binds a state at each call. Direct3D returns the existing object for an identical
// description, so repeating this doesn't pile up states.
void TGraphicsSubSystemDX11::SetDepthState(bool depthTest) {
  D3D11_DEPTH_STENCIL_DESC desc{};
  desc.DepthEnable = depthTest;
  // Writes also stop when the depth test is off, since DepthEnable governs both.
  desc.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
  desc.DepthFunc = D3D11_COMPARISON_LESS;
  desc.StencilEnable = false;
  desc.StencilReadMask = 0xFF;
  desc.StencilWriteMask = 0xFF;
  desc.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
  desc.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
  ID3D11DepthStencilState* state = nullptr;
  if (!DX11_CHECK(m_device->CreateDepthStencilState(&desc, &state))) return;
  m_context->OMSetDepthStencilState(state, 1);
  state->Release();  // the context holds it while it is set
}

// Puts the targets, depth test and rasterizer back to a known start: the screen bound, no depth
// test and no culling. Blending isn't touched, so it carries over from the previous frame.
void TGraphicsSubSystemDX11::BeginFrame() {
  if (m_context == nullptr) return;
  BindScreen();
  SetDepthState(false);
  SafeRelease(m_frameRasterizer);
  const D3D11_RASTERIZER_DESC desc = RasterizerDesc(D3D11_CULL_NONE, false);
  if (DX11_CHECK(m_device->CreateRasterizerState(&desc, &m_frameRasterizer))) m_context->RSSetState(m_frameRasterizer);
  const D3D11_RECT rect{0, 0, m_backBufferWidth, m_backBufferHeight};
  m_context->RSSetScissorRects(1, &rect);
}

// Presents with a sync interval of 1, so a frame waits for the vertical blank. A removed or reset
// device goes to LoseDevice; other failures are only reported.
void TGraphicsSubSystemDX11::EndFrame() {
  if (m_swapChain == nullptr) return;
  const HRESULT result = m_swapChain->Present(1, 0);
  if (result == DXGI_ERROR_DEVICE_REMOVED || result == DXGI_ERROR_DEVICE_RESET) {
    LoseDevice();
    return;
  }
  DX11_CHECK(result);
}

void TGraphicsSubSystemDX11::LoseDevice() {
  // The result of Present says only that the device is gone; this call gives the cause.
  const HRESULT reason = m_device->GetDeviceRemovedReason();
  const char16_t* known = RemovalName(reason);
  const WString name = known != nullptr ? WString(known) : FormatWString(u"%x", static_cast<uint32_t>(reason));
  LOG_ERR(u"device lost: %s", name);
  ReportFatalDeviceError(name, u"DX11 Device lost.");
}

// The stride of the first attribute is all that is used here, because the shader's input layout
// already fixes offsets and formats. The other overloads therefore forward just that one.
void TGraphicsSubSystemDX11::SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib*, const TVertexAttrib*) {
  SetVertexAttribs(a);
}
void TGraphicsSubSystemDX11::SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib*) { SetVertexAttribs(a); }
void TGraphicsSubSystemDX11::SetVertexAttribs(const TVertexAttrib* a) {
  // A null attribute keeps the previous stride.
  if (a != nullptr) m_vertexStride = a->stride;
}

void TGraphicsSubSystemDX11::BindVertexBuffer() {
  ID3D11Buffer* buffer = m_vertexBuffer != nullptr ? m_vertexBuffer->Buffer() : nullptr;
  // A negative stride becomes 0; converted directly, -1 would turn into 4294967295.
  const UINT stride = UINT(std::max(m_vertexStride, 0));
  const UINT offset = 0;
  m_context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
}

// The count is in vertices, so two triangles need 6. All bindings are renewed for each draw, which
// lets buffers, stride and uniforms change freely in between.
void TGraphicsSubSystemDX11::Draw(D3D11_PRIMITIVE_TOPOLOGY topology, int count) {
  if (m_context == nullptr || count <= 0) return;
  BindVertexBuffer();
  m_context->IASetIndexBuffer(nullptr, DXGI_FORMAT_R32_UINT, 0);
  m_context->IASetPrimitiveTopology(topology);
  // Uploads changed constants and must come before the draw call, which would otherwise use the
  // old values.
  if (m_currentShader != nullptr) m_currentShader->Commit();
  m_context->Draw(UINT(count), 0);
}

// Indices are 32 bits wide, and firstIndex counts indices, not bytes: 6 skips the first two
// triangles of a list. With draw false, everything is bound and committed but nothing is drawn.
void TGraphicsSubSystemDX11::DrawIndexed(D3D11_PRIMITIVE_TOPOLOGY topology, int firstIndex, int indexCount,
                                         bool draw) {
  if (m_context == nullptr || indexCount <= 0 || firstIndex < 0) return;
  BindVertexBuffer();
  m_context->IASetIndexBuffer(m_indexBuffer != nullptr ? m_indexBuffer->Buffer() : nullptr, DXGI_FORMAT_R32_UINT, 0);
  m_context->IASetPrimitiveTopology(topology);
  if (m_currentShader != nullptr) m_currentShader->Commit();
  if (draw) m_context->DrawIndexed(UINT(indexCount), UINT(firstIndex), 0);
}

// The first parameter is ignored here and in DrawLines; both start at vertex 0.
void TGraphicsSubSystemDX11::DrawTriangles(int, int count) { Draw(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, count); }
void TGraphicsSubSystemDX11::DrawLines(int, int count) { Draw(D3D11_PRIMITIVE_TOPOLOGY_LINELIST, count); }
void TGraphicsSubSystemDX11::DrawIndexedTriangles(int firstIndex, int indexCount) {
  DrawIndexed(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, firstIndex, indexCount, true);
}
void TGraphicsSubSystemDX11::DrawIndexedLines(int firstIndex, int indexCount) {
  DrawIndexed(D3D11_PRIMITIVE_TOPOLOGY_LINELIST, firstIndex, indexCount, true);
}

// The framebuffer is forgotten even without a context, so the tracked target is the screen in
// either case. The screen has no depth view, so a depth test has nothing to compare with there.
void TGraphicsSubSystemDX11::BindScreen() {
  m_currentFramebuffer = nullptr;
  if (m_context == nullptr) return;
  m_context->OMSetRenderTargets(1, &m_backBufferView, nullptr);
  SetTargetRect(m_backBufferWidth, m_backBufferHeight);
}

void TGraphicsSubSystemDX11::UnbindTexture(int unit) {
  // A negative unit would wrap to a huge slot number in the conversion below.
  if (m_context == nullptr || unit < 0) return;
  ID3D11ShaderResourceView* view = nullptr;
  ID3D11SamplerState* sampler = nullptr;
  // Null entries empty the slot. Direct3D doesn't let a texture be read and rendered to at the
  // same time, so this matters before a texture becomes a target.
  m_context->PSSetShaderResources(UINT(unit), 1, &view);
  m_context->PSSetSamplers(UINT(unit), 1, &sampler);
}

// Only remembered here; the next Clear uses it, for the screen and for framebuffers alike.
void TGraphicsSubSystemDX11::SetClearColor(float red, float green, float blue, float alpha) {
  m_clearColor[0] = red;
  m_clearColor[1] = green;
  m_clearColor[2] = blue;
  m_clearColor[3] = alpha;
}

// Clears the tracked target completely, since Direct3D applies neither viewport nor scissor to
// view clears. On the screen the depth flag has no effect, as no depth view is bound there.
void TGraphicsSubSystemDX11::Clear(bool depth) {
  if (m_context == nullptr) return;
  if (m_currentFramebuffer == nullptr) {
    if (m_backBufferView != nullptr) m_context->ClearRenderTargetView(m_backBufferView, m_clearColor);
    return;
  }
  if (m_currentFramebuffer->TargetView() != nullptr) {
    m_context->ClearRenderTargetView(m_currentFramebuffer->TargetView(), m_clearColor);
  }
  if (depth && m_currentFramebuffer->DepthView() != nullptr) {
    // 1.0 is the farthest depth, so with the "less" comparison anything nearer passes afterwards.
    m_context->ClearDepthStencilView(m_currentFramebuffer->DepthView(), D3D11_CLEAR_DEPTH, 1.0f, 0);
  }
}

// Also switches blending on. Repeating the last four codes returns early, which avoids building a
// new state for each call.
void TGraphicsSubSystemDX11::SetBlendFunc(int src, int dst, int srcAlpha, int dstAlpha) {
  const int codes[4] = {src, dst, srcAlpha, dstAlpha};
  if (std::equal(codes, codes + 4, m_blendCodes) || m_device == nullptr) return;
  std::copy(codes, codes + 4, m_blendCodes);
  SafeRelease(m_blendFuncState);
  D3D11_BLEND_DESC desc{};
  D3D11_RENDER_TARGET_BLEND_DESC& target = desc.RenderTarget[0];
  target.BlendEnable = true;
  target.SrcBlend = BlendOf(src);
  target.DestBlend = BlendOf(dst);
  target.BlendOp = D3D11_BLEND_OP_ADD;
  // An alpha code of 0 means "same as colour": 5, 6, 0, 0 blends alpha with 5 and 6 too.
  target.SrcBlendAlpha = BlendOf(srcAlpha != 0 ? srcAlpha : src);
  target.DestBlendAlpha = BlendOf(dstAlpha != 0 ? dstAlpha : dst);
  target.BlendOpAlpha = D3D11_BLEND_OP_ADD;
  target.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
  if (DX11_CHECK(m_device->CreateBlendState(&desc, &m_blendFuncState))) {
    m_context->OMSetBlendState(m_blendFuncState, nullptr, 0xFFFFFFFFu);
  }
}

// On means purely additive blending, source plus destination; off writes the source unchanged. The
// bound blend state is replaced in both cases.
void TGraphicsSubSystemDX11::SetBlending(bool on) {
  if (m_device == nullptr) return;
  SafeRelease(m_blendingState);
  D3D11_BLEND_DESC desc{};
  D3D11_RENDER_TARGET_BLEND_DESC& target = desc.RenderTarget[0];
  target.BlendEnable = on;
  target.SrcBlend = D3D11_BLEND_ONE;
  target.DestBlend = D3D11_BLEND_ONE;
  target.BlendOp = D3D11_BLEND_OP_ADD;
  target.SrcBlendAlpha = D3D11_BLEND_ONE;
  target.DestBlendAlpha = D3D11_BLEND_ONE;
  target.BlendOpAlpha = D3D11_BLEND_OP_ADD;
  target.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
  if (DX11_CHECK(m_device->CreateBlendState(&desc, &m_blendingState))) {
    m_context->OMSetBlendState(m_blendingState, nullptr, 0xFFFFFFFFu);
  }
}

// Writes w * h * 3 bytes of tightly packed red, green and blue, bottom row first. The swap chain's
// buffer can't be mapped by the CPU, so it is first copied whole into a staging texture. Mapping
// that waits until the GPU has finished the copy.
void TGraphicsSubSystemDX11::ReadPixels(int x, int y, int w, int h, uint8_t* dst) {
  if (m_swapChain == nullptr || dst == nullptr || w <= 0 || h <= 0) return;
  ID3D11Texture2D* backBuffer = nullptr;
  if (!DX11_CHECK(m_swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&backBuffer)))) return;
  D3D11_TEXTURE2D_DESC desc{};
  backBuffer->GetDesc(&desc);
  // Size and format stay those of the back buffer, as CopyResource requires. A staging texture
  // must have no bind flags, so they are cleared.
  desc.Usage = D3D11_USAGE_STAGING;
  desc.BindFlags = 0;
  desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
  desc.MiscFlags = 0;
  ID3D11Texture2D* staging = nullptr;
  if (DX11_CHECK(m_device->CreateTexture2D(&desc, nullptr, &staging))) {
    m_context->CopyResource(staging, backBuffer);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (DX11_CHECK(m_context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped))) {
      const uint8_t* bytes = static_cast<const uint8_t*>(mapped.pData);
      for (int row = 0; row < h; ++row) {
        // Bottom row of the region first.
        const int64_t source = int64_t(y) + h - 1 - row;
        // Rows and columns outside the back buffer are skipped and leave their bytes in dst as
        // they were, so a caller that needs a defined value there must fill dst beforehand.
        if (source < 0 || source >= int64_t(desc.Height)) continue;
        for (int column = 0; column < w; ++column) {
          const int64_t sx = int64_t(x) + column;
          if (sx < 0 || sx >= int64_t(desc.Width)) continue;
          // The source is stepped by RowPitch, which may be larger than width * 4. Copying 3 of
          // the 4 bytes drops alpha.
          std::memcpy(dst + (size_t(row) * w + column) * 3, bytes + source * mapped.RowPitch + sx * 4, 3);
        }
      }
      m_context->Unmap(staging, 0);
    }
    staging->Release();
  }
  backBuffer->Release();
}

// ResizeBuffers fails while anything still refers to the old back buffer, so the order matters:
// unbind the target, release the view, then resize. Afterwards no target is bound until BindScreen
// or a framebuffer sets one.
void TGraphicsSubSystemDX11::SetSurfaceSize(int width, int height, bool fullscreen) {
  if (m_swapChain == nullptr || width <= 0 || height <= 0) return;
  m_context->OMSetRenderTargets(0, nullptr, nullptr);
  SafeRelease(m_backBufferView);
  m_swapChain->SetFullscreenState(fullscreen, nullptr);
  // Direct3D may delay destroying released objects; flushing makes it let go of the old view
  // before the resize.
  m_context->Flush();
  if (!DX11_CHECK(m_swapChain->ResizeBuffers(2, UINT(width), UINT(height), DXGI_FORMAT_R8G8B8A8_UNORM, 0))) return;
  if (!MakeBackBufferView()) return;
  // The new size is stored only after success, since viewports, scissors and y flips are computed
  // from it.
  m_backBufferWidth = width;
  m_backBufferHeight = height;
}

// Here y counts from the bottom edge, while Direct3D counts from the top. On a target 600 high, y
// = 10 with h = 100 gives top 490 and bottom 590.
void TGraphicsSubSystemDX11::EnableScissor(int x, int y, int w, int h) {
  if (m_context == nullptr) return;
  x = std::max(x, 0);
  y = std::max(y, 0);
  if (w < 0) w = 1;
  if (h < 0) h = 1;
  // The flip needs the height of the target being drawn to, so this must be called after that
  // target is bound.
  const int targetHeight = m_currentFramebuffer != nullptr ? m_currentFramebuffer->m_height : m_backBufferHeight;
  const D3D11_RECT rect{x, targetHeight - y - h, x + w, targetHeight - y};
  m_context->RSSetScissorRects(1, &rect);
}

// The test itself stays on in the rasterizer state; a rectangle as large as the current target
// makes it cut nothing.
void TGraphicsSubSystemDX11::DisableScissor() {
  if (m_context == nullptr) return;
  const D3D11_RECT rect = m_currentFramebuffer != nullptr
                              ? D3D11_RECT{0, 0, m_currentFramebuffer->m_width, m_currentFramebuffer->m_height}
                              : D3D11_RECT{0, 0, m_backBufferWidth, m_backBufferHeight};
  m_context->RSSetScissorRects(1, &rect);
}

void TGraphicsSubSystemDX11::SetDepthTest(bool on) {
  if (m_device != nullptr) SetDepthState(on);
}

// Counter-clockwise triangles are the front here, so culling removes clockwise ones. The setting
// lasts until the next BeginFrame, which binds its own rasterizer state.
void TGraphicsSubSystemDX11::SetCulling(bool on) {
  if (m_device == nullptr) return;
  SafeRelease(m_cullingRasterizer);
  const D3D11_RASTERIZER_DESC desc = RasterizerDesc(on ? D3D11_CULL_BACK : D3D11_CULL_NONE, true);
  if (DX11_CHECK(m_device->CreateRasterizerState(&desc, &m_cullingRasterizer))) {
    m_context->RSSetState(m_cullingRasterizer);
  }
}

// The position is ignored and the viewport starts at the top left corner. The scissor rectangle
// stays as it was, so it may still limit drawing to a smaller area.
void TGraphicsSubSystemDX11::SetViewport(int, int, int w, int h) {
  if (m_context == nullptr) return;
  const D3D11_VIEWPORT viewport{0, 0, float(w), float(h), 0, 1};
  m_context->RSSetViewports(1, &viewport);
}

// Walks from the device to its adapter; if a step fails, the result is an empty string.
std::string TGraphicsSubSystemDX11::GetDeviceInfo() {
  if (m_device == nullptr) return {};
  std::string info;
  IDXGIDevice* dxgiDevice = nullptr;
  if (SUCCEEDED(m_device->QueryInterface(IID_IDXGIDevice, reinterpret_cast<void**>(&dxgiDevice)))) {
    IDXGIAdapter* adapter = nullptr;
    if (SUCCEEDED(dxgiDevice->GetAdapter(&adapter))) {
      DXGI_ADAPTER_DESC desc{};
      if (SUCCEEDED(adapter->GetDesc(&desc))) {
        // The description holds 128 characters, and ending the last one keeps the formatting below
        // from reading past it.
        desc.Description[127] = 0;
        info = WStringToUtf8(FormatWString(u"%s %dMB dedicated", static_cast<const char16_t*>(desc.Description),
                                           static_cast<int>(desc.DedicatedVideoMemory >> 20)));
      }
      adapter->Release();
    }
    dxgiDevice->Release();
  }
  return info;
}

// The device's pointer doesn't own the framebuffer, so it must be dropped before the object goes.
// Clear and the scissor methods then treat the screen as the target.
void TGraphicsSubSystemDX11::ForgetFramebuffer(TFramebufferDX11* framebuffer) {
  if (m_currentFramebuffer == framebuffer) m_currentFramebuffer = nullptr;
}

// One buffer may be in both roles, so both pointers are checked. Later draws bind null in its
// place.
void TGraphicsSubSystemDX11::ForgetBuffer(TBufferDX11* buffer) {
  if (m_vertexBuffer == buffer) m_vertexBuffer = nullptr;
  if (m_indexBuffer == buffer) m_indexBuffer = nullptr;
}

// Without a current shader the draws skip Commit, so no constants are uploaded until another
// shader is bound.
void TGraphicsSubSystemDX11::ForgetShader(TShaderDX11* shader) {
  if (m_currentShader == shader) m_currentShader = nullptr;
}
