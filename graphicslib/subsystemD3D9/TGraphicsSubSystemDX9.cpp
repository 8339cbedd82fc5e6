// The Direct3D 9 back end: the device (start-up, frames, draws, clears,
// blending, read-back), render targets, textures with their BGRA conversion,
// discard-locked buffers, and "hlsl3" shaders with their vertex declarations.
//
// [SECTION] Helpers
// [SECTION] TFramebufferDX9
// [SECTION] TTextureDX9
// [SECTION] TBufferDX9
// [SECTION] TShaderDX9
// [SECTION] TGraphicsSubSystemDX9
#include "graphicslib/subsystemD3D9/TGraphicsSubSystemDX9.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "base/CompilerWarnings.h"
#include "base/Log.h"
#include "base/WString.h"
#include "graphicslib/FatalDeviceError.h"
#include "graphicslib/ShaderBinary.h"
#include "graphicslib/platform/NativeWindow.h"
#include "graphicslib/subsystemD3D9/D3D9BackEnd.h"

using namespace d3d9;

// ---------------------------------------------------------------------------
// [SECTION] Helpers
// ---------------------------------------------------------------------------

namespace {

// Gives up one reference and clears the caller's pointer, so a second call on the same pointer
// does nothing. The release methods and the failure paths lean on this and call it without
// checking what was made.
template <class T>
void ReleaseObject(T*& object) {
  if (object == nullptr) return;
  object->Release();
  object = nullptr;
}

// A rectangle cut to [0, width) x [0, height); empty when nothing is left.
struct TClip {
  // Half-open: x1 and y1 are the first column and row outside. They can be smaller than x0 and y0
  // when the rectangle misses the area, so test Empty() before taking a difference as a size.
  int x0, y0, x1, y1;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

TClip ClipRect(int x, int y, int w, int h, int width, int height) {
  // The sums are made in 64 bits so that a large x plus a large w cannot wrap; once cut to the
  // area they fit an int again. With width 100, x = -5 and w = 20 give x0 = 0, x1 = 15; x = 120
  // gives x0 = 120, x1 = 100, which is empty. A negative w or h counts as 0.
  const int64_t x1 = std::min<int64_t>(int64_t(x) + std::max(w, 0), width);
  const int64_t y1 = std::min<int64_t>(int64_t(y) + std::max(h, 0), height);
  return TClip{std::max(x, 0), std::max(y, 0), int(x1), int(y1)};
}

// The program of a compiled entry: its code without the line feed that the
// code length counts. False for a code length below 1 (no program).
bool ProgramWords(const TShaderBinaryEntry& entry, std::vector<DWORD>& words) {
  if (entry.code.size() < 2) return false;
  const size_t bytes = entry.code.size() - 1;
  // Rounded up to whole words, the rest filled with zeros. A code of 10 characters holds 9 program
  // bytes, which take 3 words; the last is then no end token, and a fourth word is added below.
  words.assign((bytes + 3) / 4, 0);
  // Copied rather than cast, since the characters of a string need not lie on a word boundary.
  std::memcpy(words.data(), entry.code.data(), bytes);
  // Direct3D 9 reads a program up to its end token.
  if (words.back() != D3DSIO_END) words.push_back(D3DSIO_END);
  return true;
}

// A lost device's name in its log line and as the caption of its message.
const char16_t* LostDeviceName(HRESULT result) {
  // Compared as unsigned so that the labels are the codes as they are written in hex. A null
  // return tells EndFrame that the result is not one of a lost device.
  switch (uint32_t(result)) {
    case uint32_t(D3DERR_DEVICELOST): return u"D3DERR_DEVICELOST";
    case uint32_t(D3DERR_DEVICENOTRESET): return u"D3DERR_DEVICENOTRESET";
    case uint32_t(D3DERR_DEVICEREMOVED): return u"D3DERR_DEVICEREMOVED";
    case uint32_t(D3DERR_DEVICEHUNG): return u"D3DERR_DEVICEHUNG";
    default: return nullptr;
  }
}

// A texture on a unit with its filter and addressing; the border colour is
// always transparent black.
void BindSampled(IDirect3DDevice9* device, int unit, IDirect3DTexture9* texture, DWORD filter, DWORD address) {
  // A null texture empties the unit. The states are set again on every bind because they stay with
  // the unit and not with the texture; no mip filter is set, as the textures made here have a
  // single level.
  device->SetTexture(DWORD(unit), texture);
  device->SetSamplerState(DWORD(unit), D3DSAMP_BORDERCOLOR, 0);
  device->SetSamplerState(DWORD(unit), D3DSAMP_MAGFILTER, filter);
  device->SetSamplerState(DWORD(unit), D3DSAMP_MINFILTER, filter);
  device->SetSamplerState(DWORD(unit), D3DSAMP_ADDRESSU, address);
  device->SetSamplerState(DWORD(unit), D3DSAMP_ADDRESSV, address);
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

// Lays the inputs out in record order in stream 0 with no gaps, so the vertex data must be packed
// the same way. A position of 3 floats, a texture coordinate of 2 floats and a colour of 4 single
// bytes get the offsets 0, 12 and 20, and a vertex takes 24 bytes.
std::vector<D3DVERTEXELEMENT9> MakeVertexDeclaration(const std::vector<TShaderInputRecord>& inputs) {
  std::vector<D3DVERTEXELEMENT9> elements;
  int offset = 0;
  for (const TShaderInputRecord& input : inputs) {
    D3DVERTEXELEMENT9 element{0, WORD(offset), D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0};
    switch (input.components) {
      case 2: element.Type = D3DDECLTYPE_FLOAT2; break;
      case 3: element.Type = D3DDECLTYPE_FLOAT3; break;
      // Only with four components does the component size choose the type: four single bytes or
      // four floats. For the other counts the size moves the next offset but the type stays a
      // float one.
      case 4: element.Type = input.componentBytes == 1 ? D3DDECLTYPE_UBYTE4 : D3DDECLTYPE_FLOAT4; break;
      default: element.Type = D3DDECLTYPE_FLOAT1; break;
    }
    // Later matches win; an unknown semantic is a position.
    const std::string& semantic = input.semantic;
    // POSITION and TEXCOORD are looked for inside the name, so "POSITION0" matches; the four names
    // below have to match as a whole.
    if (Contains(semantic, "POSITION")) element.Usage = D3DDECLUSAGE_POSITION;
    if (Contains(semantic, "TEXCOORD")) element.Usage = D3DDECLUSAGE_TEXCOORD;
    if (semantic == "COLOR") element.Usage = D3DDECLUSAGE_COLOR;
    if (semantic == "NORMAL") element.Usage = D3DDECLUSAGE_NORMAL;
    if (semantic == "BLENDWEIGHT") element.Usage = D3DDECLUSAGE_BLENDWEIGHT;
    if (semantic == "BLENDINDICES") element.Usage = D3DDECLUSAGE_BLENDINDICES;
    // One digit after "TEXCOORD" is the index; "TEXCOORD12" and the like get 0.
    if (Contains(semantic, "TEXCOORD") && semantic.size() == 9 && semantic[8] >= '0' && semantic[8] <= '9') {
      // "TEXCOORD3" has nine characters, and the last one gives index 3.
      element.UsageIndex = BYTE(semantic[8] - '0');
    }
    elements.push_back(element);
    // Negative values count as 0, so the offset never runs backwards.
    offset += std::max(input.components, 0) * std::max(input.componentBytes, 0);
  }
  // CreateVertexDeclaration is given no count and reads up to this element. It also keeps the
  // array from being empty when a shader has no inputs.
  elements.push_back(D3DDECL_END());
  return elements;
}

// ---------------------------------------------------------------------------
// [SECTION] TFramebufferDX9
// ---------------------------------------------------------------------------

TFramebufferDX9::~TFramebufferDX9() {
  // The device holds plain pointers to its current objects, so it must drop this one before the
  // memory goes. It also means that the device object has to outlive its framebuffers, buffers and
  // shaders.
  m_device->Forget(this);
  ReleaseAll();
}

// m_surface is level 0 of m_texture but holds its own reference, so both are released.
void TFramebufferDX9::ReleaseAll() {
  ReleaseObject(m_surface);
  ReleaseObject(m_texture);
  ReleaseObject(m_depthSurface);
}

// Makes an ordinary single-sample target: of the flags only Depth is passed on.
void TFramebufferDX9::CreateMultisampled(TFramebufferFlags flags, int width, int height) {
  Create(flags & TFramebufferFlags::Depth, width, height);
}

// Makes depth surface, texture and texture surface in that order, each step only if no earlier one
// failed. The target ends up either complete or empty: on failure everything is released and the
// size stays -1 by -1.
void TFramebufferDX9::Create(TFramebufferFlags flags, int width, int height) {
  ReleaseAll();
  m_width = -1;
  m_height = -1;
  IDirect3DDevice9* device = m_device->Device();
  if (device == nullptr || width < 1 || height < 1) {
    LOG_ERR(u"DX9 render target %dx%d not created", width, height);
    return;
  }
  HRESULT result = D3D_OK;
  if (HasFlag(flags, TFramebufferFlags::Depth)) {
    result = device->CreateDepthStencilSurface(UINT(width), UINT(height), D3DFMT_D32, D3DMULTISAMPLE_NONE, 0, FALSE,
                                               &m_depthSurface, nullptr);
  }
  if (!FAILED(result)) {
    result = device->CreateTexture(UINT(width), UINT(height), 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                   D3DPOOL_DEFAULT, &m_texture, nullptr);
  }
  if (!FAILED(result) && m_texture != nullptr) result = m_texture->GetSurfaceLevel(0, &m_surface);
  // A success code with a null pointer counts as a failure too. The depth surface is missed only
  // if depth was asked for.
  if (FAILED(result) || m_texture == nullptr || m_surface == nullptr ||
      (HasFlag(flags, TFramebufferFlags::Depth) && m_depthSurface == nullptr)) {
    LOG_ERR(u"DX9 render target %dx%d not created: %x", width, height, uint32_t(result));
    ReleaseAll();
    return;
  }
  m_width = width;
  m_height = height;
}

void TFramebufferDX9::BindAsTarget() {
  m_device->SetCurrentFramebuffer(this);
  IDirect3DDevice9* device = m_device->Device();
  if (device == nullptr || !IsValid()) return;
  device->SetRenderTarget(0, m_surface);
  if (m_depthSurface != nullptr) device->SetDepthStencilSurface(m_depthSurface);
  // Set after the target, because SetRenderTarget puts its own viewport in place.
  const D3DVIEWPORT9 viewport{0, 0, DWORD(m_width), DWORD(m_height), 0.0f, 1.0f};
  device->SetViewport(&viewport);
}

void TFramebufferDX9::BindTexture(int unit) {
  IDirect3DDevice9* device = m_device->Device();
  if (device == nullptr || unit < 0 || !IsValid()) return;
  BindSampled(device, unit, m_texture, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
}

// ---------------------------------------------------------------------------
// [SECTION] TTextureDX9
// ---------------------------------------------------------------------------

TTextureDX9::~TTextureDX9() { ReleaseObject(m_texture); }

// The old texture is gone even if the new one fails. m_texture is then null: Upload returns at
// once and Bind empties the unit.
void TTextureDX9::Create(TTextureFlags flags, int bytesPerPixel, int width, int height) {
  ReleaseObject(m_texture);
  m_filter = HasFlag(flags, TTextureFlags::NearestMin) ? D3DTEXF_POINT : D3DTEXF_LINEAR;
  m_bytesPerPixel = bytesPerPixel;
  m_width = width;
  m_height = height;
  IDirect3DDevice9* device = m_device->Device();
  if (device == nullptr || width < 1 || height < 1) {
    LOG_ERR(u"DX9 texture %dx%d not created", width, height);
    return;
  }
  // Four bytes a texel whatever bytesPerPixel says; Upload widens three-byte pixels. The managed
  // pool is needed because Upload locks the texture directly, which a plain texture in the default
  // pool does not allow.
  const HRESULT result = device->CreateTexture(UINT(width), UINT(height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                               &m_texture, nullptr);
  if (FAILED(result)) {
    LOG_ERR(u"DX9 texture %dx%d not created: %x", width, height, uint32_t(result));
    ReleaseObject(m_texture);
  }
}

// Creates nothing, but still drops the old texture and notes the new size. With m_texture null,
// later uploads are ignored and Bind empties the unit.
void TTextureDX9::CreateFloat(int width, int height) {
  ReleaseObject(m_texture);
  m_width = width;
  m_height = height;
  m_bytesPerPixel = 16;
  LOG_ERR(u"DX9 has no float textures: %dx%d not created", width, height);
}

void TTextureDX9::Bind(int unit) {
  IDirect3DDevice9* device = m_device->Device();
  if (device == nullptr || unit < 0) return;
  BindSampled(device, unit, m_texture, m_filter, m_address);
}

// Writes the part of a w by h picture that falls inside the texture, turning RGB or RGBA into the
// texture's BGRA order. The source rows are w pixels long without padding, and pixels must hold
// all of them, including those that are clipped away.
void TTextureDX9::Upload(int x, int y, int w, int h, const void* pixels) {
  if (m_texture == nullptr || pixels == nullptr) return;
  const TClip clip = ClipRect(x, y, w, h, m_width, m_height);
  if (clip.Empty()) return;
  D3DLOCKED_RECT locked{};
  // The whole level is locked, so target addresses count from the texture's corner and not from
  // the clipped rectangle.
  if (FAILED(m_texture->LockRect(0, &locked, nullptr, 0)) || locked.pBits == nullptr) {
    LOG_ERR(u"DX9 texture upload: the texture does not lock");
    return;
  }
  // Any pixel size but 3 is read as four bytes a pixel.
  const int source = m_bytesPerPixel == 3 ? 3 : 4;
  const auto* bytes = static_cast<const uint8_t*>(pixels);
  for (int row = clip.y0; row < clip.y1; ++row) {
    // Skips what was cut off, stepping by the full w. With x = -2, y = -1, w = 10 and four-byte
    // pixels, texture row 0 starts at source pixel 1 * 10 + 2 = 12, which is byte 48.
    const uint8_t* from = bytes + (int64_t(row - y) * w + (clip.x0 - x)) * source;
    // Rows are Pitch bytes apart, which can be more than the texture's width * 4.
    uint8_t* to = static_cast<uint8_t*>(locked.pBits) + int64_t(row) * locked.Pitch + int64_t(clip.x0) * 4;
    for (int column = clip.x0; column < clip.x1; ++column, from += source, to += 4) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
      to[3] = source == 3 ? 255 : from[3];
    }
  }
  m_texture->UnlockRect(0);
}

void TTextureDX9::SetAddressing(int mode, float red, float green, float blue, float alpha) {
  // Any mode other than border and clamp wraps. The device is not touched here: the new mode takes
  // effect at the next Bind.
  m_address = mode == kAddressBorder ? D3DTADDRESS_BORDER : mode == kAddressClamp ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
  m_border[0] = red;
  m_border[1] = green;
  m_border[2] = blue;
  m_border[3] = alpha;
}

// ---------------------------------------------------------------------------
// [SECTION] TBufferDX9
// ---------------------------------------------------------------------------

TBufferDX9::TBufferDX9(TGraphicsSubSystemDX9* device, TBufferKind kind, int sizeBytes)
    : m_device(device), m_index(kind == TBufferKind::Index) {
  // With no size given, the buffer object is first made by Upload.
  if (sizeBytes > 0) CreateObject(sizeBytes);
}

TBufferDX9::~TBufferDX9() {
  m_device->Forget(this);
  ReleaseObjects();
}

void TBufferDX9::ReleaseObjects() {
  ReleaseObject(m_vertexBuffer);
  ReleaseObject(m_indexBuffer);
}

void TBufferDX9::CreateObject(int sizeBytes) {
  ReleaseObjects();
  // Noted before the object exists and kept if there is no device or the creation fails. Upload
  // therefore also looks for a missing object and then asks for at least this size again.
  m_capacity = sizeBytes;
  IDirect3DDevice9* device = m_device->Device();
  if (device == nullptr) return;
  // Dynamic permits the discard lock in Upload; write-only means that the locked memory must not
  // be read back.
  constexpr DWORD kUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
  const HRESULT result =
      m_index ? device->CreateIndexBuffer(UINT(sizeBytes), kUsage, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &m_indexBuffer,
                                          nullptr)
              : device->CreateVertexBuffer(UINT(sizeBytes), kUsage, 0, D3DPOOL_DEFAULT, &m_vertexBuffer, nullptr);
  if (FAILED(result)) {
    LOG_ERR(u"DX9 buffer of %d bytes not created: %x", sizeBytes, uint32_t(result));
    ReleaseObjects();
  }
}

// Replaces the contents from the start of the buffer and makes it the current one. With no data,
// or when the lock fails, the copy is skipped but the buffer is still bound.
void TBufferDX9::Upload(int sizeBytes, const void* data) {
  if (sizeBytes > 0 && data != nullptr) {
    // Grows to exactly what is needed and never shrinks. With a capacity of 1000, 200 bytes reuse
    // the object and 1500 make a new one of 1500; if the object is missing, 200 bytes make one of
    // 1000.
    if (sizeBytes > m_capacity || (m_vertexBuffer == nullptr && m_indexBuffer == nullptr)) {
      CreateObject(std::max(sizeBytes, m_capacity));
    }
    void* target = nullptr;
    // Locked with discard, so draws already issued keep the old data and nothing of it remains for
    // later ones. A part beyond sizeBytes must not be drawn after a shorter upload.
    const HRESULT result = m_index ? (m_indexBuffer ? m_indexBuffer->Lock(0, UINT(sizeBytes), &target, D3DLOCK_DISCARD)
                                                    : D3DERR_INVALIDCALL)
                                   : (m_vertexBuffer ? m_vertexBuffer->Lock(0, UINT(sizeBytes), &target, D3DLOCK_DISCARD)
                                                     : D3DERR_INVALIDCALL);
    if (!FAILED(result) && target != nullptr) {
      std::memcpy(target, data, size_t(sizeBytes));
      if (m_index) {
        m_indexBuffer->Unlock();
      } else {
        m_vertexBuffer->Unlock();
      }
    }
  }
  Bind();
}

// Only notes the buffer in the device. PrepareDraw sets it as the stream, or the draw passes its
// indices, so several binds before a draw cost no device calls.
void TBufferDX9::Bind() { m_device->SetCurrentBuffer(this); }

// ---------------------------------------------------------------------------
// [SECTION] TShaderDX9
// ---------------------------------------------------------------------------

TShaderDX9::~TShaderDX9() {
  m_device->Forget(this);
  ReleaseAll();
}

void TShaderDX9::ReleaseAll() {
  ReleaseObject(m_declaration);
  ReleaseObject(m_pixelShader);
  ReleaseObject(m_vertexShader);
}

// Reads both "hlsl3" entries, makes the two shaders and the declaration from the vertex entry's
// inputs, then sets up the constants. The old program is released first, so a failed load leaves
// no program instead of the previous one.
bool TShaderDX9::LoadBinary(const std::string& bytes, const char* name) {
  ReleaseAll();
  if (name == nullptr) name = "";
  IDirect3DDevice9* device = m_device->Device();
  TShaderBinaryEntry pixel;
  TShaderBinaryEntry vertex;
  if (device == nullptr || !ReadShaderBinaryEntry(bytes, name, "hlsl3", "ps", pixel) ||
      !ReadShaderBinaryEntry(bytes, name, "hlsl3", "vs", vertex)) {
    return false;
  }
  std::vector<DWORD> pixelWords;
  std::vector<DWORD> vertexWords;
  if (!ProgramWords(pixel, pixelWords) || !ProgramWords(vertex, vertexWords)) {
    LOG_ERR(u"Shader Binary has no code %s", MakeWideString(name));
    return false;
  }
  // Each object is made only if the one before did not fail, so result keeps the first error for
  // the log line. A failure at any step releases whatever was already made.
  HRESULT result = device->CreatePixelShader(pixelWords.data(), &m_pixelShader);
  if (!FAILED(result)) result = device->CreateVertexShader(vertexWords.data(), &m_vertexShader);
  const std::vector<D3DVERTEXELEMENT9> elements = MakeVertexDeclaration(vertex.inputs);
  if (!FAILED(result)) result = device->CreateVertexDeclaration(elements.data(), &m_declaration);
  if (FAILED(result) || m_pixelShader == nullptr || m_vertexShader == nullptr || m_declaration == nullptr) {
    LOG_ERR(u"DX9 shader %s not created: %x", MakeWideString(name), uint32_t(result));
    ReleaseAll();
    return false;
  }
  SetUpConstants(vertex, pixel);
  // Every successful load starts with "color" at opaque white; it comes after the constants have
  // been set up for the new program.
  SetVec4("color", 1.0f, 1.0f, 1.0f, 1.0f);
  return true;
}

// Constants are not sent here but by PrepareDraw before each draw, so values set after Bind still
// count. The declaration takes the place of the vertex format that InitDevice set.
void TShaderDX9::Bind() {
  m_device->SetCurrentShader(this);
  IDirect3DDevice9* device = m_device->Device();
  if (device == nullptr || !IsValid()) return;
  device->SetVertexShader(m_vertexShader);
  device->SetPixelShader(m_pixelShader);
  device->SetVertexDeclaration(m_declaration);
}

// Sends both constant blocks whole from register 0, changed or not. A register is four floats, 16
// bytes, so a block of 80 bytes goes out as 5 registers.
void TShaderDX9::SendConstants() {
  IDirect3DDevice9* device = m_device->Device();
  if (device == nullptr || !IsValid()) return;
  device->SetVertexShaderConstantF(0, reinterpret_cast<const float*>(m_vertexConstants.get()),
                                   UINT(m_vertexConstantSize / 16));
  device->SetPixelShaderConstantF(0, reinterpret_cast<const float*>(m_pixelConstants.get()),
                                  UINT(m_pixelConstantSize / 16));
}

// ---------------------------------------------------------------------------
// [SECTION] TGraphicsSubSystemDX9
// ---------------------------------------------------------------------------

TGraphicsSubSystemDX9::TGraphicsSubSystemDX9(SDL_Window* window) : m_window(window) {
  // Direct3D counts rows from the top where OpenGL counts from the bottom, and Direct3D 9 puts
  // pixel centres on whole coordinates, half a pixel off OpenGL's.
  m_upsideDown = true;
  m_halfPixelOffset = true;
}

TGraphicsSubSystemDX9::~TGraphicsSubSystemDX9() {
  // The order matters: Release runs code of the module, so the library is freed only after the
  // last interface is gone.
  ReleaseObject(m_backBuffer);
  ReleaseObject(m_device);
  ReleaseObject(m_direct3D);
  if (m_library != nullptr) FreeDynamicLibrary(m_library);
}

// Can be called again: with a device it returns at once, and after a failure it reuses the library
// and the Direct3D object it already has. The steps run from library to entry point, Direct3D
// object, window, adapter and device, each needing the one before.
bool TGraphicsSubSystemDX9::InitDevice() {
  if (m_device != nullptr) return true;
  if (m_library == nullptr && !LoadDynamicLibrary(m_library, kD3D9ModuleName)) {
    LOG_ERR(u"No D3D9 module found - aborting!\n");
    return false;
  }
  const auto create = reinterpret_cast<PFN_Direct3DCreate9>(GetLibrarySymbol(m_library, u"Direct3DCreate9"));
  if (create == nullptr) {
    LOG_ERR(u"No Direct3DCreate9 function found - aborting!\n");
    return false;
  }
  if (m_direct3D == nullptr) m_direct3D = create(D3D_SDK_VERSION);
  if (m_direct3D == nullptr) {
    LOG_ERR(u"DirectX runtime library is not installed.");
    return false;
  }
  const HWND window = GetNativeWindowToken(m_window);
  if (window == nullptr) return false;

  // The back buffer has the screen's size, whatever the window's.
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w < 1 || mode.h < 1) {
    // The window's size serves when the desktop mode cannot be read or is empty.
    SDL_GetWindowSize(m_window, &mode.w, &mode.h);
  }
  m_width = mode.w;
  m_height = mode.h;

  // The last adapter on the window's monitor, else the first.
  UINT adapter = D3DADAPTER_DEFAULT;
  const HMONITOR monitor = GetWindowDisplayToken(m_window);
  const UINT adapters = m_direct3D->GetAdapterCount();
  for (UINT i = 0; i < adapters; ++i) {
    if (m_direct3D->GetAdapterMonitor(i) == monitor) adapter = i;
  }
  D3DCAPS9 caps{};
  // Only a hardware device is considered: without its capabilities the start-up fails here, with
  // no fall back to another device type.
  if (FAILED(m_direct3D->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps))) return false;

  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = UINT(std::max(m_width, 0));
  parameters.BackBufferHeight = UINT(std::max(m_height, 0));
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
  parameters.MultiSampleQuality = 0;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = window;
  parameters.Windowed = TRUE;
  // The screen gets no depth surface of its own, so the format on the next line has no effect.
  // Depth exists only on render targets made with the Depth flag, which Clear takes into account.
  parameters.EnableAutoDepthStencil = FALSE;
  parameters.AutoDepthStencilFormat = D3DFMT_D16;
  parameters.Flags = D3DPRESENTFLAG_VIDEO;
  parameters.FullScreen_RefreshRateInHz = 0;
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
  // CreateDevice wants exactly one kind of vertex processing, so software is named when the
  // adapter has no hardware transform.
  DWORD behaviour = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0 ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                         : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  // D3DCREATE_NOWINDOWCHANGES keeps Direct3D from altering the focus window, which belongs to SDL.
  behaviour |= D3DCREATE_MULTITHREADED | D3DCREATE_FPU_PRESERVE | D3DCREATE_NOWINDOWCHANGES;
  const HRESULT result = m_direct3D->CreateDevice(adapter, D3DDEVTYPE_HAL, window, behaviour, &parameters, &m_device);
  if (FAILED(result) || m_device == nullptr) {
    // Cleared even if the failed call wrote to it, since a null m_device is how the other methods
    // know that there is nothing to draw with.
    m_device = nullptr;
    LOG_ERR(u"Could not create Direct3D Device: %d", int32_t(result));
    return false;
  }
  m_device->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
  m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
  m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
  m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  // Keeps a counted reference to the back buffer, because setting a render target replaces it on
  // the device; BindScreen needs it to return to the screen, and the destructor releases it.
  m_device->GetRenderTarget(0, &m_backBuffer);
  return true;
}

TFramebuffer* TGraphicsSubSystemDX9::CreateFramebuffer() { return new TFramebufferDX9(this); }
TTexture* TGraphicsSubSystemDX9::CreateTexture() { return new TTextureDX9(this); }
TShader* TGraphicsSubSystemDX9::CreateShader() { return new TShaderDX9(this); }

// The storage kind has no effect here: buffer objects are all made dynamic.
TBuffer* TGraphicsSubSystemDX9::CreateBuffer(TBufferKind kind, TBufferStorage, int sizeBytes) {
  return new TBufferDX9(this, kind, sizeBytes);
}

TFramebuffer* TGraphicsSubSystemDX9::GetCurrentFramebuffer() { return m_currentFramebuffer; }

void TGraphicsSubSystemDX9::SetCurrentBuffer(TBufferDX9* buffer) {
  (buffer->IsIndexBuffer() ? m_indexBuffer : m_vertexBuffer) = buffer;
}

// Called from the resources' destructors with nothing but an address, so it is compared with each
// current pointer. These pointers own nothing; after this, a draw that needs the object is
// skipped.
void TGraphicsSubSystemDX9::Forget(const void* object) {
  if (m_currentFramebuffer == object) m_currentFramebuffer = nullptr;
  if (m_vertexBuffer == object) m_vertexBuffer = nullptr;
  if (m_indexBuffer == object) m_indexBuffer = nullptr;
  if (m_currentShader == object) m_currentShader = nullptr;
}

// Opens the scene that EndFrame closes, so the two have to be called in pairs with the draws
// between them. Each frame starts on the screen, whatever target the last one ended with.
void TGraphicsSubSystemDX9::BeginFrame() {
  if (m_device == nullptr) return;
  m_device->BeginScene();
  BindScreen();
}

void TGraphicsSubSystemDX9::EndFrame() {
  if (m_device == nullptr) return;
  // The scene must be closed before Present.
  m_device->EndScene();
  const RECT area{0, 0, m_width, m_height};
  const HRESULT result = m_device->Present(&area, &area, nullptr, nullptr);
  if (!FAILED(result)) return;
  // Nothing brings a lost device back here: the player ends, saying why.
  if (const char16_t* lost = LostDeviceName(result)) {
    LOG_ERR(u"device lost: %s", lost);
    ReportFatalDeviceError(lost, u"DX9 Device lost.");
    return;
  }
  ReportFailedDeviceCall(result, __FILE__, __LINE__);
}

void TGraphicsSubSystemDX9::SetVertexAttrib(int, int, int stride, int, int) { m_vertexStride = stride; }

void TGraphicsSubSystemDX9::SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib*, const TVertexAttrib*) {
  // Only the stride of the first attribute is used, since the layout itself comes from the
  // shader's declaration. A null attribute keeps the stride set before.
  if (a != nullptr) m_vertexStride = a->stride;
}

void TGraphicsSubSystemDX9::SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib*) {
  if (a != nullptr) m_vertexStride = a->stride;
}

void TGraphicsSubSystemDX9::SetVertexAttribs(const TVertexAttrib* a) {
  if (a != nullptr) m_vertexStride = a->stride;
}

// Puts in place what a draw shares with the others: vertex stream, indices (null for a draw
// without them) and the current shader's constants. On false nothing on the device has changed and
// the caller must not draw. The shaders and declaration themselves come from the shader's Bind.
bool TGraphicsSubSystemDX9::PrepareDraw(int offsetBytes, IDirect3DIndexBuffer9* indices) {
  if (m_device == nullptr || m_currentShader == nullptr || !m_currentShader->IsValid() || m_vertexBuffer == nullptr ||
      m_vertexBuffer->VertexBuffer() == nullptr || offsetBytes < 0) {
    return false;
  }
  m_device->SetStreamSource(0, m_vertexBuffer->VertexBuffer(), UINT(offsetBytes), UINT(m_vertexStride));
  m_device->SetIndices(indices);
  m_currentShader->SendConstants();
  return true;
}

void TGraphicsSubSystemDX9::DrawLines(int first, int count) {
  // Two vertices a line: 5 vertices draw 2 lines and the last vertex is left out. With fewer than
  // 2 it returns before any device state is set.
  if (count / 2 < 1 || !PrepareDraw(first, nullptr)) return;
  m_device->DrawPrimitive(D3DPT_LINELIST, 0, UINT(count / 2));
}

void TGraphicsSubSystemDX9::DrawIndexedTriangles(int firstIndex, int indexCount) {
  // Three indices a triangle, so 7 indices draw 2. The index buffer is tested here because
  // PrepareDraw takes a null one as a draw without indices.
  if (indexCount / 3 < 1 || m_indexBuffer == nullptr || m_indexBuffer->IndexBuffer() == nullptr) return;
  if (!PrepareDraw(firstIndex, m_indexBuffer->IndexBuffer())) return;
  m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, UINT(indexCount), 0, UINT(indexCount / 3));
}

// A null current framebuffer stands for the screen, and Clear reads it that way. The viewport
// follows the target because SetRenderTarget resets it.
void TGraphicsSubSystemDX9::BindScreen() {
  m_currentFramebuffer = nullptr;
  if (m_device == nullptr) return;
  m_device->SetRenderTarget(0, m_backBuffer);
  const D3DVIEWPORT9 viewport{0, 0, DWORD(std::max(m_width, 0)), DWORD(std::max(m_height, 0)), 0.0f, 1.0f};
  m_device->SetViewport(&viewport);
}

void TGraphicsSubSystemDX9::UnbindTexture(int unit) {
  if (m_device == nullptr || unit < 0) return;
  m_device->SetTexture(DWORD(unit), nullptr);
}

void TGraphicsSubSystemDX9::SetClearColor(float red, float green, float blue, float alpha) {
  // Truncated towards zero; values outside 0..1 are held to it.
  auto byte = [](float value) { return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
  // Stored alpha first, in the order in which Clear packs them. An input of 0.5 gives 127.5 and is
  // kept as 127.
  m_clearColor[0] = byte(alpha);
  m_clearColor[1] = byte(red);
  m_clearColor[2] = byte(green);
  m_clearColor[3] = byte(blue);
}

// The argument has no effect: depth is cleared, to the far value 1, exactly when the current
// target has a depth surface. On the screen there is none, and asking for it would make the whole
// clear fail.
void TGraphicsSubSystemDX9::Clear(bool) {
  if (m_device == nullptr) return;
  DWORD flags = D3DCLEAR_TARGET;
  if (m_currentFramebuffer != nullptr && m_currentFramebuffer->HasDepth()) flags |= D3DCLEAR_ZBUFFER;
  // The bytes go into 0xAARRGGBB: opaque red is stored as 255, 255, 0, 0 and becomes 0xFFFF0000.
  const D3DCOLOR colour = D3DCOLOR(m_clearColor[0]) << 24 | D3DCOLOR(m_clearColor[1]) << 16 |
                          D3DCOLOR(m_clearColor[2]) << 8 | D3DCOLOR(m_clearColor[3]);
  m_device->Clear(0, nullptr, flags, colour, 1.0f, 0);
}

// Sets the factors and also turns blending on. An alpha factor of 0 means the same as the colour
// factor, so a caller can leave both alpha codes at 0 to blend all four channels alike.
void TGraphicsSubSystemDX9::SetBlendFunc(int src, int dst, int srcAlpha, int dstAlpha) {
  if (m_device == nullptr) return;
  // Codes in the range go to the device unchanged as D3DBLEND values; anything outside becomes the
  // zero factor.
  auto factor = [](int code) { return code >= kBlendZero && code <= kBlendSrcAlphaSat ? DWORD(code) : DWORD(D3DBLEND_ZERO); };
  m_device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  m_device->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
  m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  m_device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
  m_device->SetRenderState(D3DRS_SRCBLEND, factor(src));
  m_device->SetRenderState(D3DRS_DESTBLEND, factor(dst));
  m_device->SetRenderState(D3DRS_SRCBLENDALPHA, factor(srcAlpha != 0 ? srcAlpha : src));
  m_device->SetRenderState(D3DRS_DESTBLENDALPHA, factor(dstAlpha != 0 ? dstAlpha : dst));
}

void TGraphicsSubSystemDX9::ReadPixels(int x, int y, int w, int h, uint8_t* dst) {
  if (dst == nullptr || w < 1 || h < 1) return;
  // Filled with black first, so pixels outside the back buffer, and all of them when the read-back
  // fails, have a defined value. dst must hold w * h * 3 bytes.
  std::memset(dst, 0, size_t(w) * size_t(h) * 3);
  if (m_device == nullptr) return;
  IDirect3DSurface9* backBuffer = nullptr;
  IDirect3DSurface9* copy = nullptr;
  D3DSURFACE_DESC desc{};
  D3DLOCKED_RECT locked{};
  // The back buffer is not made lockable, so it is copied to a system-memory surface of the same
  // size and format and that copy is locked. The chain stops at the first step that fails.
  if (!FAILED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && backBuffer != nullptr &&
      !FAILED(backBuffer->GetDesc(&desc)) &&
      !FAILED(m_device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                    nullptr)) &&
      copy != nullptr && !FAILED(m_device->GetRenderTargetData(backBuffer, copy)) &&
      !FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)) && locked.pBits != nullptr) {
    // Rows bottom first, y counted from the bottom edge as on OpenGL.
    const int height = int(desc.Height);
    const TClip clip = ClipRect(x, y, w, h, int(desc.Width), height);
    for (int row = clip.y0; row < clip.y1; ++row) {
      // Turns the bottom-up row into the surface's top-down one: with a height of 1080, row 0 is
      // read from surface row 1079.
      const uint8_t* from =
          static_cast<const uint8_t*>(locked.pBits) + int64_t(height - 1 - row) * locked.Pitch + int64_t(clip.x0) * 4;
      // The output keeps the layout of the full w by h request: with x = -2, the first written
      // pixel of a row lies 6 bytes in, after two black ones.
      uint8_t* to = dst + (int64_t(row - y) * w + (clip.x0 - x)) * 3;
      for (int column = clip.x0; column < clip.x1; ++column, from += 4, to += 3) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
      }
    }
    copy->UnlockRect();
  } else {
    LOG_ERR(u"DX9 read-back of the back buffer failed");
  }
  // Reached on success and failure alike; a surface that was never made is null and is passed
  // over.
  ReleaseObject(copy);
  ReleaseObject(backBuffer);
}

// Changes only the numbers: the back buffer keeps the size from InitDevice, and the screen's
// viewport follows at the next BindScreen.
void TGraphicsSubSystemDX9::SetSurfaceSize(int width, int height, bool) {
  m_width = width;
  m_height = height;
}

// Needs only the Direct3D object, so it can answer even when no device could be made. Each adapter
// gives a line such as "[0] name"; one that cannot be identified is left out, and the others keep
// their numbers.
std::string TGraphicsSubSystemDX9::GetDeviceInfo() {
  std::string info;
  if (m_direct3D == nullptr) return info;
  const UINT count = m_direct3D->GetAdapterCount();
  for (UINT i = 0; i < count; ++i) {
    D3DADAPTER_IDENTIFIER9 identifier{};
    if (FAILED(m_direct3D->GetAdapterIdentifier(i, 0, &identifier))) continue;
    // Ends the text within the array whatever the call wrote, since it is appended below as a
    // plain C string.
    identifier.Description[MAX_DEVICE_IDENTIFIER_STRING - 1] = '\0';
    CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
    info += "[" + std::to_string(i) + "] " + identifier.Description + "\n";
    CORV_IGNORE_STRING_OVERLAP_END
  }
  return info;
}
