// The Direct3D 11 render targets, textures and vertex and index buffers.
// Texture units are pixel-shader slots: unit n is view slot n and sampler
// slot n of the pixel stage.
#include "graphicslib/subsystemD3D11/TGraphicsSubSystemDX11.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Log.h"

namespace {

// Makes render targets, textures and vertex and index buffers from the device in m_device, and
// releases them with their owners. Creating again on the same target or texture releases its old
// objects first. Targets and buffers register with the device as current when bound, and their
// destructors tell it to forget them before the references go. Textures and targets reach the
// pixel stage as a view paired with a sampler. A target can also be read back to memory, resolved
// into another target, or handed on as a texture that shares its objects.
D3D11_SAMPLER_DESC SamplerDesc(bool point, D3D11_TEXTURE_ADDRESS_MODE address, const float border[4]) {
  D3D11_SAMPLER_DESC desc{};
  desc.Filter = point ? D3D11_FILTER_MIN_MAG_MIP_POINT : D3D11_FILTER_MIN_MAG_MIP_LINEAR;
  desc.AddressU = desc.AddressV = desc.AddressW = address;
  desc.MipLODBias = 0;
  desc.MaxAnisotropy = 0;
  // Neither filter compares, but the enumeration has no value 0, so one has to be named.
  desc.ComparisonFunc = D3D11_COMPARISON_NEVER;
  for (int i = 0; i < 4; ++i) desc.BorderColor[i] = border[i];
  desc.MinLOD = 0;
  desc.MaxLOD = D3D11_FLOAT32_MAX;
  return desc;
}

// The common shape of colour targets, depth and textures: one level, one layer, in memory the CPU
// cannot map. The braces leave CPU access and the other flags at 0.
D3D11_TEXTURE2D_DESC TextureDesc(int width, int height, DXGI_FORMAT format, UINT samples, UINT bindFlags) {
  D3D11_TEXTURE2D_DESC desc{};
  desc.Width = UINT(width);
  desc.Height = UINT(height);
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = format;
  desc.SampleDesc = {samples, 0};
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = bindFlags;
  return desc;
}

D3D11_SHADER_RESOURCE_VIEW_DESC ViewDesc(DXGI_FORMAT format, bool multisampled) {
  D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
  desc.Format = format;
  desc.ViewDimension = multisampled ? D3D11_SRV_DIMENSION_TEXTURE2DMS : D3D11_SRV_DIMENSION_TEXTURE2D;
  // Level 0 and one level, to match MipLevels in TextureDesc.
  desc.Texture2D = {0, 1};
  return desc;
}

// The addresses of the two parameters serve as arrays of one entry. View and sampler go to the
// same slot number, and a negative unit is ignored.
void BindUnit(ID3D11DeviceContext* context, int unit, ID3D11ShaderResourceView* view, ID3D11SamplerState* sampler) {
  if (context == nullptr || unit < 0) return;
  context->PSSetShaderResources(UINT(unit), 1, &view);
  context->PSSetSamplers(UINT(unit), 1, &sampler);
}

constexpr float kTransparentBlack[4] = {0, 0, 0, 0};

}  // namespace

// [SECTION] TFramebufferDX11

TFramebufferDX11::~TFramebufferDX11() {
  // Comes first, because SetCurrentFramebuffer gave the device this pointer and it must not
  // outlive the object.
  m_device->ForgetFramebuffer(this);
  ReleaseAll();
}

// Also clears up a half-made target: SafeRelease passes over null members and sets the others to
// null, so a second call does nothing.
void TFramebufferDX11::ReleaseAll() {
  SafeRelease(m_targetView);
  SafeRelease(m_colourView);
  SafeRelease(m_depthShaderView);
  SafeRelease(m_depthStencilView);
  SafeRelease(m_colour);
  SafeRelease(m_depth);
  SafeRelease(m_sampler);
}

void TFramebufferDX11::Create(TFramebufferFlags flags, int width, int height) { Make(flags, width, height, false); }

void TFramebufferDX11::CreateMultisampled(TFramebufferFlags flags, int width, int height) {
  // Integer is taken out because BlitTo resolves as R8G8B8A8_UNORM; a multisampled target
  // therefore has that format whatever the caller asked for.
  Make(flags & ~TFramebufferFlags::Integer, width, height, true);
}

// The old objects go before anything is checked. With no device or an empty size the target ends
// up without objects but with the new width and height recorded.
void TFramebufferDX11::Make(TFramebufferFlags flags, int width, int height, bool multisampled) {
  ReleaseAll();
  ID3D11Device* device = m_device->Device();
  m_width = width;
  m_height = height;
  m_hasDepth = HasAnyFlag(flags, TFramebufferFlags::Depth | TFramebufferFlags::DepthStencil);
  const bool integer = HasAnyFlag(flags, TFramebufferFlags::Integer);
  // Four channels of 32 bits make 16 bytes, four of 8 bits make 4. The read-back methods step by
  // this number, so it must follow the format chosen below.
  m_texelBytes = integer ? 16 : 4;
  if (device == nullptr || width <= 0 || height <= 0) return;
  // Colour and depth get the same count, which they need in order to be bound together.
  const UINT samples = multisampled ? 4 : 1;
  const DXGI_FORMAT format = integer ? DXGI_FORMAT_R32G32B32A32_UINT : DXGI_FORMAT_R8G8B8A8_UNORM;
  // Each step needs the one before: a failure releases what was made and
  // leaves the target invalid.
  bool made = false;
  do {
    const D3D11_TEXTURE2D_DESC colourDesc =
        TextureDesc(width, height, format, samples, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE);
    if (FAILED(device->CreateTexture2D(&colourDesc, nullptr, &m_colour))) break;
    if (FAILED(device->CreateRenderTargetView(m_colour, nullptr, &m_targetView))) break;
    const D3D11_SHADER_RESOURCE_VIEW_DESC colourView = ViewDesc(format, multisampled);
    if (FAILED(device->CreateShaderResourceView(m_colour, &colourView, &m_colourView))) break;
    // Clamped at the edges, so sampling just outside a target repeats its border texels instead of
    // blending in the border colour.
    const D3D11_SAMPLER_DESC sampler =
        SamplerDesc(HasAnyFlag(flags, TFramebufferFlags::Nearest), D3D11_TEXTURE_ADDRESS_CLAMP, kTransparentBlack);
    if (FAILED(device->CreateSamplerState(&sampler, &m_sampler))) break;
    if (m_hasDepth) {
      // The memory is typeless so that two views can share it: D32_FLOAT for the depth test and
      // R32_FLOAT for reading depth in a shader. A typed depth format would not allow the second
      // view.
      const D3D11_TEXTURE2D_DESC depthDesc = TextureDesc(width, height, DXGI_FORMAT_R32_TYPELESS, samples,
                                                         D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE);
      if (FAILED(device->CreateTexture2D(&depthDesc, nullptr, &m_depth))) break;
      D3D11_DEPTH_STENCIL_VIEW_DESC stencilView{};
      stencilView.Format = DXGI_FORMAT_D32_FLOAT;
      stencilView.ViewDimension = multisampled ? D3D11_DSV_DIMENSION_TEXTURE2DMS : D3D11_DSV_DIMENSION_TEXTURE2D;
      if (FAILED(device->CreateDepthStencilView(m_depth, &stencilView, &m_depthStencilView))) break;
      const D3D11_SHADER_RESOURCE_VIEW_DESC depthView = ViewDesc(DXGI_FORMAT_R32_FLOAT, multisampled);
      if (FAILED(device->CreateShaderResourceView(m_depth, &depthView, &m_depthShaderView))) break;
    }
    made = true;
  } while (false);
  if (!made) {
    LOG_ERR(u"DX11: render target %d x %d could not be created", width, height);
    ReleaseAll();
  }
}

void TFramebufferDX11::BindAsTarget() {
  // Done before the checks, so an invalid target still becomes the device's current one while the
  // context keeps the target it had.
  m_device->SetCurrentFramebuffer(this);
  ID3D11DeviceContext* context = m_device->Context();
  if (context == nullptr || !IsValid()) return;
  // Never read and written at once: unit 0 lets go of this target.
  ID3D11ShaderResourceView* bound = nullptr;
  context->PSGetShaderResources(0, 1, &bound);
  if (bound != nullptr) {
    // Compared by pointer, so it recognises the very views this target made, including when they
    // were bound through a texture from TakeTexture.
    if (bound == m_colourView || (m_hasDepth && bound == m_depthShaderView)) {
      ID3D11ShaderResourceView* none = nullptr;
      context->PSSetShaderResources(0, 1, &none);
    }
    // Gives back the reference that PSGetShaderResources added; otherwise one would leak at each
    // bind.
    bound->Release();
  }
  context->OMSetRenderTargets(1, &m_targetView, m_hasDepth ? m_depthStencilView : nullptr);
  // Setting a target changes neither viewport nor scissor, so both are set to its full size; a
  // target of 640 x 480 after a smaller one would otherwise be drawn only in part.
  const D3D11_VIEWPORT viewport{0, 0, float(m_width), float(m_height), 0, 1};
  context->RSSetViewports(1, &viewport);
  const D3D11_RECT rect{0, 0, m_width, m_height};
  context->RSSetScissorRects(1, &rect);
}

void TFramebufferDX11::BindTexture(int unit) {
  if (IsValid()) BindUnit(m_device->Context(), unit, m_colourView, m_sampler);
}

void TFramebufferDX11::BindDepthTexture(int unit) {
  // The view exists only for a target made with depth, so this one test also covers a failed
  // target. The colour sampler is used for depth too.
  if (m_depthShaderView != nullptr) BindUnit(m_device->Context(), unit, m_depthShaderView, m_sampler);
}

void TFramebufferDX11::BlitTo(TFramebuffer* target) {
  // Null for a null target as well as for one of another class, and the check below then leaves
  // without copying.
  auto* other = dynamic_cast<TFramebufferDX11*>(target);
  ID3D11DeviceContext* context = m_device->Context();
  if (other == nullptr || context == nullptr || !IsValid() || !other->IsValid()) return;
  // A resolve cannot scale, so targets of different size are left alone.
  if (other->m_width != m_width || other->m_height != m_height) return;
  context->ResolveSubresource(other->m_colour, 0, m_colour, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
}

template <class F>
bool TFramebufferDX11::ReadBack(F&& copy) {
  // Copies the colour texture into a staging twin the CPU can map and passes copy the first byte
  // and the row pitch. Both are good only during that call. The result is false when copy was not
  // run.
  ID3D11Device* device = m_device->Device();
  ID3D11DeviceContext* context = m_device->Context();
  if (device == nullptr || !IsValid()) return false;
  D3D11_TEXTURE2D_DESC desc{};
  // Starting from the texture's own descriptor keeps size, format and sample count equal, as
  // CopyResource requires.
  m_colour->GetDesc(&desc);
  desc.Usage = D3D11_USAGE_STAGING;
  // A staging texture may have no bind flags, so those of the target are removed.
  desc.BindFlags = 0;
  desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  desc.MiscFlags = 0;
  ID3D11Texture2D* staging = nullptr;
  // A multisampled target cannot be copied this way: nothing is written.
  if (FAILED(device->CreateTexture2D(&desc, nullptr, &staging))) return false;
  context->CopyResource(staging, m_colour);
  D3D11_MAPPED_SUBRESOURCE mapped{};
  // The copy is only queued until now; mapping for reading waits until the GPU has finished it.
  const bool mappedOk = DX11_CHECK(context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped));
  if (mappedOk) {
    copy(static_cast<const uint8_t*>(mapped.pData), mapped.RowPitch);
    context->Unmap(staging, 0);
  }
  // Reached whether or not the mapping worked, so the twin never outlives the call.
  staging->Release();
  return mappedOk;
}

// The rectangle may reach outside the target; pixels there keep what dst already held. With x = -1
// and w = 3, column 0 is skipped and columns 1 and 2 receive texels 0 and 1. Rows in dst are
// packed, w times the texel size apart, and run in the texture's own order.
void TFramebufferDX11::ReadPixels(void* dst, int x, int y, int w, int h) {
  if (dst == nullptr || w <= 0 || h <= 0) return;
  uint8_t* out = static_cast<uint8_t*>(dst);
  const int texel = m_texelBytes;
  ReadBack([&](const uint8_t* bytes, UINT pitch) {
    for (int row = 0; row < h; ++row) {
      // Added in 64 bits, so that a y near the limit of int does not overflow before the range
      // check.
      const int64_t source = int64_t(y) + row;
      if (source < 0 || source >= m_height) continue;
      for (int column = 0; column < w; ++column) {
        const int64_t sx = int64_t(x) + column;
        if (sx < 0 || sx >= m_width) continue;
        std::memcpy(out + (size_t(row) * w + column) * texel, bytes + source * pitch + sx * texel, size_t(texel));
      }
    }
  });
}

// Writes the rows in reverse order, unlike ReadPixels: with three rows, the first in dst is row 2
// of the texture. dst must hold width x height texels.
void TFramebufferDX11::ReadAllPixels(void* dst) {
  if (dst == nullptr) return;
  uint8_t* out = static_cast<uint8_t*>(dst);
  const size_t rowBytes = size_t(m_width) * size_t(m_texelBytes);
  ReadBack([&](const uint8_t* bytes, UINT pitch) {
    for (int row = 0; row < m_height; ++row) {
      // Only the texels are copied, since the mapped rows may have padding up to the pitch while
      // those in dst have none.
      std::memcpy(out + size_t(row) * rowBytes, bytes + size_t(m_height - 1 - row) * pitch, rowBytes);
    }
  });
}

TTexture* TFramebufferDX11::TakeTexture() {
  if (!IsValid()) return nullptr;
  // One more reference for each object, because the new texture keeps the pointers without adding
  // its own and releases them at its end. Target and texture can then be destroyed in either
  // order.
  m_colour->AddRef();
  m_colourView->AddRef();
  m_sampler->AddRef();
  return new TTextureDX11(m_device, m_colour, m_colourView, m_sampler, m_width, m_height);
}

// [SECTION] TTextureDX11

TTextureDX11::TTextureDX11(TGraphicsSubSystemDX11* device, ID3D11Texture2D* texture, ID3D11ShaderResourceView* view,
                           ID3D11SamplerState* sampler, int width, int height)
    : m_device(device), m_sampler(sampler), m_texture(texture), m_view(view) {
  m_width = width;
  m_height = height;
}

TTextureDX11::~TTextureDX11() { ReleaseAll(); }

void TTextureDX11::ReleaseAll() {
  SafeRelease(m_texture);
  SafeRelease(m_sampler);
  SafeRelease(m_view);
  SafeRelease(m_chromaView);
}

// Makes an empty texture that an upload fills later. The size and pixel layout are recorded even
// if creation fails, so m_texture, not the width, tells whether there is something to use.
void TTextureDX11::Create(TTextureFlags flags, int bytesPerPixel, int width, int height) {
  ReleaseAll();
  m_width = width;
  m_height = height;
  m_bytesPerPixel = bytesPerPixel;
  m_compressed = HasAnyFlag(flags, TTextureFlags::Compressed);
  m_float = false;
  ID3D11Device* device = m_device->Device();
  if (device == nullptr || width <= 0 || height <= 0) return;
  // Five bytes per pixel is the mark for a two-plane video texture, not a real pixel size.
  const bool video = bytesPerPixel == 5;
  const DXGI_FORMAT format =
      m_compressed ? DXGI_FORMAT_BC7_UNORM : video ? DXGI_FORMAT_NV12 : DXGI_FORMAT_R8G8B8A8_UNORM;
  const D3D11_TEXTURE2D_DESC desc = TextureDesc(width, height, format, 1, D3D11_BIND_SHADER_RESOURCE);
  if (FAILED(device->CreateTexture2D(&desc, nullptr, &m_texture))) {
    LOG_ERR(u"DX11: texture %d x %d could not be created", width, height);
    return;
  }
  // For video this first view reads the brightness plane only; the colour plane gets its own view
  // below.
  const D3D11_SHADER_RESOURCE_VIEW_DESC view = ViewDesc(
      m_compressed ? DXGI_FORMAT_BC7_UNORM : video ? DXGI_FORMAT_R8_UNORM : DXGI_FORMAT_R8G8B8A8_UNORM, false);
  // NearestMin switches minifying, magnifying and mip filtering together. Sampling outside the
  // texture gives transparent black until SetAddressing changes it.
  const D3D11_SAMPLER_DESC sampler =
      SamplerDesc(HasAnyFlag(flags, TTextureFlags::NearestMin), D3D11_TEXTURE_ADDRESS_BORDER, kTransparentBlack);
  bool made = SUCCEEDED(device->CreateShaderResourceView(m_texture, &view, &m_view)) &&
              SUCCEEDED(device->CreateSamplerState(&sampler, &m_sampler));
  if (made && video) {
    // Pairs of colour values, at half the width and height of the brightness plane.
    const D3D11_SHADER_RESOURCE_VIEW_DESC chroma = ViewDesc(DXGI_FORMAT_R8G8_UNORM, false);
    made = SUCCEEDED(device->CreateShaderResourceView(m_texture, &chroma, &m_chromaView));
  }
  if (!made) {
    LOG_ERR(u"DX11: views of texture %d x %d could not be created", width, height);
    // A texture lacking one of its views is dropped entirely, which is why Bind needs to test
    // m_texture only.
    ReleaseAll();
  }
}

void TTextureDX11::CreateFloat(int width, int height) {
  ReleaseAll();
  m_width = width;
  m_height = height;
  // Makes UploadAll take its 16-byte path.
  m_float = true;
  m_bytesPerPixel = 4;
  m_compressed = false;
  ID3D11Device* device = m_device->Device();
  if (device == nullptr || width <= 0 || height <= 0) return;
  const D3D11_TEXTURE2D_DESC desc =
      TextureDesc(width, height, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, D3D11_BIND_SHADER_RESOURCE);
  const D3D11_SHADER_RESOURCE_VIEW_DESC view = ViewDesc(DXGI_FORMAT_R32G32B32A32_FLOAT, false);
  const D3D11_SAMPLER_DESC sampler = SamplerDesc(false, D3D11_TEXTURE_ADDRESS_BORDER, kTransparentBlack);
  // The order matters: the view is made from the texture of the first call, and || stops at the
  // first failure.
  if (FAILED(device->CreateTexture2D(&desc, nullptr, &m_texture)) ||
      FAILED(device->CreateShaderResourceView(m_texture, &view, &m_view)) ||
      FAILED(device->CreateSamplerState(&sampler, &m_sampler))) {
    LOG_ERR(u"DX11: float texture %d x %d could not be created", width, height);
    ReleaseAll();
  }
}

void TTextureDX11::Bind(int unit) {
  if (m_texture == nullptr) return;
  BindUnit(m_device->Context(), unit, m_view, m_sampler);
  // A video texture takes two units: bound at 0 it also fills 1, so the caller must keep the next
  // unit free.
  if (m_chromaView != nullptr) BindUnit(m_device->Context(), unit + 1, m_chromaView, m_sampler);
}

void TTextureDX11::Upload(int x, int y, int w, int h, const void* pixels) {
  ID3D11DeviceContext* context = m_device->Context();
  if (m_texture == nullptr || context == nullptr || pixels == nullptr || w <= 0 || h <= 0) return;
  if (m_compressed) {
    // BC7 blocks of 4 x 4 texels, 16 bytes each, rows of blocks top first,
    // for the whole texture (as a compressed upload on OpenGL).
    const UINT blockRow = UINT((m_width + 3) / 4) * 16;
    // Worked through for 10 x 10 texels: (10 + 3) / 4 = 3 blocks across, 3 x 16 = 48 bytes a row,
    // and three such rows make 144 bytes. Position and size arguments play no part here.
    context->UpdateSubresource(m_texture, 0, nullptr, pixels, blockRow, blockRow * UINT((m_height + 3) / 4));
    return;
  }
  // Clipped to the texture; the source keeps its own row length.
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min(x + w, m_width);
  const int bottom = std::min(y + h, m_height);
  if (left >= right || top >= bottom) return;
  const int sourceBytes = m_bytesPerPixel == 3 ? 3 : m_bytesPerPixel == 5 ? 2 : m_bytesPerPixel;
  const size_t sourcePitch = size_t(w) * sourceBytes;
  // Skips the source rows and texels that were clipped off. With x = -2 and w = 5 on a texture 10
  // wide, left is 0 and right is 3, so reading starts two texels into each row.
  const uint8_t* source =
      static_cast<const uint8_t*>(pixels) + size_t(top - y) * sourcePitch + size_t(left - x) * sourceBytes;
  const D3D11_BOX box{UINT(left), UINT(top), 0, UINT(right), UINT(bottom), 1};
  const int cw = right - left;
  const int ch = bottom - top;
  if (m_bytesPerPixel == 3) {
    // DXGI has no format of three 8-bit channels, so each pixel gains an alpha of 255. The copy
    // holds only the clipped part, and its rows are cw x 4 bytes, not the source's pitch.
    std::vector<uint8_t> widened(size_t(cw) * ch * 4);
    for (int row = 0; row < ch; ++row) {
      for (int column = 0; column < cw; ++column) {
        const uint8_t* from = source + row * sourcePitch + column * 3;
        uint8_t* to = &widened[(size_t(row) * cw + column) * 4];
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 255;
      }
    }
    context->UpdateSubresource(m_texture, 0, &box, widened.data(), UINT(cw) * 4, UINT(cw) * 4 * UINT(ch));
    return;
  }
  // The pitch is that of the caller's full row of w texels, even when fewer are taken; using the
  // clipped width would slant the image.
  context->UpdateSubresource(m_texture, 0, &box, source, UINT(sourcePitch), UINT(sourcePitch) * UINT(h));
}

void TTextureDX11::UploadAll(const void* pixels) {
  ID3D11DeviceContext* context = m_device->Context();
  if (!m_float) {
    Upload(0, 0, m_width, m_height, pixels);
    return;
  }
  if (m_texture == nullptr || context == nullptr || pixels == nullptr) return;
  // Four floats of 4 bytes for each texel, packed without gaps. The null box replaces the whole
  // texture.
  context->UpdateSubresource(m_texture, 0, nullptr, pixels, UINT(16 * m_width), UINT(16 * m_width * m_height));
}

void TTextureDX11::SetAddressing(int mode, float red, float green, float blue, float alpha) {
  ID3D11Device* device = m_device->Device();
  if (m_texture == nullptr || device == nullptr) return;
  // A mode that is neither border nor repeat is treated as clamp.
  const D3D11_TEXTURE_ADDRESS_MODE address = mode == kAddressBorder   ? D3D11_TEXTURE_ADDRESS_BORDER
                                             : mode == kAddressRepeat ? D3D11_TEXTURE_ADDRESS_WRAP
                                                                      : D3D11_TEXTURE_ADDRESS_CLAMP;
  const float border[4] = {red, green, blue, alpha};
  const D3D11_SAMPLER_DESC desc = SamplerDesc(false, address, border);
  ID3D11SamplerState* sampler = nullptr;
  // The new sampler is made before the old one is released, so a failure leaves the texture usable
  // as it was. Units already bound keep the old sampler until the next Bind.
  if (!DX11_CHECK(device->CreateSamplerState(&desc, &sampler))) return;
  SafeRelease(m_sampler);
  m_sampler = sampler;
}

void TTextureDX11::GenerateMipmaps() {
  if (m_view != nullptr && m_device->Context() != nullptr) m_device->Context()->GenerateMips(m_view);
}

// [SECTION] TBufferDX11

TBufferDX11::TBufferDX11(TGraphicsSubSystemDX11* device, TBufferKind kind, TBufferStorage storage, int sizeBytes)
    : m_device(device), m_index(kind == TBufferKind::Index), m_dynamic(storage == TBufferStorage::Now) {
  // Only a buffer with Now storage gets memory here; the others wait for their first Upload, which
  // brings both size and bytes.
  if (!m_dynamic || m_device->Device() == nullptr || sizeBytes <= 0) return;
  const D3D11_BUFFER_DESC desc{UINT(sizeBytes), D3D11_USAGE_DYNAMIC, BindFlags(), D3D11_CPU_ACCESS_WRITE, 0, 0};
  if (DX11_CHECK(m_device->Device()->CreateBuffer(&desc, nullptr, &m_buffer))) m_capacity = sizeBytes;
}

TBufferDX11::~TBufferDX11() {
  // The device must drop its pointer to this buffer before the object goes.
  m_device->ForgetBuffer(this);
  SafeRelease(m_buffer);
}

// Replaces the whole contents and makes the buffer current. Empty or null input changes nothing,
// and a failed step returns before the buffer is bound.
void TBufferDX11::Upload(int sizeBytes, const void* data) {
  ID3D11Device* device = m_device->Device();
  ID3D11DeviceContext* context = m_device->Context();
  if (device == nullptr || sizeBytes <= 0 || data == nullptr) return;
  if (m_dynamic) {
    if (m_buffer == nullptr || m_capacity < sizeBytes) {
      SafeRelease(m_buffer);
      m_capacity = 0;
      // The spare 16 bytes let small growth reuse the buffer: after an upload of 100 bytes the
      // capacity is 116, so 110 bytes fit and 120 need a new one.
      const UINT size = UINT(sizeBytes) + 16;
      const D3D11_BUFFER_DESC desc{size, D3D11_USAGE_DYNAMIC, BindFlags(), D3D11_CPU_ACCESS_WRITE, 0, 0};
      if (!DX11_CHECK(device->CreateBuffer(&desc, nullptr, &m_buffer))) return;
      m_capacity = int(size);
    }
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Discarding suits this path because each upload rewrites its data from the start; bytes
    // beyond sizeBytes are undefined afterwards.
    if (!DX11_CHECK(context->Map(m_buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) return;
    std::memcpy(mapped.pData, data, size_t(sizeBytes));
    context->Unmap(m_buffer, 0);
  } else if (m_buffer != nullptr && m_capacity == sizeBytes) {
    // Same size as before, so the existing buffer is overwritten instead of made anew.
    context->UpdateSubresource(m_buffer, 0, nullptr, data, UINT(sizeBytes), UINT(sizeBytes));
  } else {
    // Each upload is taken whole: a buffer of its size with its bytes.
    SafeRelease(m_buffer);
    // Cleared before the attempt, so that a failure does not leave a capacity for a buffer that is
    // gone.
    m_capacity = 0;
    const D3D11_BUFFER_DESC desc{UINT(sizeBytes), D3D11_USAGE_DEFAULT, BindFlags(), 0, 0, 0};
    const D3D11_SUBRESOURCE_DATA initial{data, UINT(sizeBytes), UINT(sizeBytes)};
    if (!DX11_CHECK(device->CreateBuffer(&desc, &initial, &m_buffer))) return;
    m_capacity = sizeBytes;
  }
  Bind();
}

// m_index goes along so that the device can tell an index buffer from a vertex buffer.
void TBufferDX11::Bind() { m_device->SetCurrentBuffer(this, m_index); }
