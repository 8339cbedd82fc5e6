// The recording Direct3D 11 device's objects: the device, the immediate
// context, resources and views as CPU bytes, states, shaders and layouts,
// the swap chain and the DXGI chain.
#include "support/FakeD3D11.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "support/SpirvInputs.h"

namespace {

using Resource = FakeD3D11::Resource;
using Object = FakeD3D11::Object;

// Joins an interface and a data record as two bases of one object, so AddRef and Release called
// through the interface work on the record's own count. It also lets dynamic_cast cross from
// interface to record, as FakeD3D11::Of does, and back again, as PSGetShaderResources does.
template <class I, class Data>
class Com : public I, public Data {
 public:
  // The default answer is that no further interface exists, with the output cleared. Device
  // overrides this to hand out its DXGI side.
  HRESULT QueryInterface(const IID&, void** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return this->Hold(); }
  ULONG Release() override { return this->Drop(); }
};

// Lower case and without a 0x prefix, so a CPU write flag of 0x10000 is logged as "10000".
std::string Hex(uint32_t value) {
  std::ostringstream out;
  out << std::hex << value;
  return out.str();
}

// Bytes of one texel, or of one row of 4 x 4 blocks per 4 texels (BC7).
UINT TexelBytes(DXGI_FORMAT format) {
  // Formats not listed count as 4 bytes, so a format of another size needs its own case here
  // before its textures get the right storage. NV12 gives 1 because only its luma plane has one
  // value per pixel; LayoutOf adds the rows for chroma.
  switch (format) {
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
    case DXGI_FORMAT_R32G32B32A32_UINT: return 16;
    case DXGI_FORMAT_R8_UNORM:
    case DXGI_FORMAT_NV12: return 1;
    case DXGI_FORMAT_R8G8_UNORM: return 2;
    default: return 4;
  }
}

// Tightly packed storage: bytes per row without padding, and the number of such rows. Their
// product is the size of a texture's byte store. For BC7 a row is a row of blocks, not of texels.
struct Layout2D {
  UINT rowPitch;
  UINT rows;
};
// Sides of a BC7 texture round up to whole blocks of 16 bytes. A 10 x 6 texture has (10 + 3) / 4 =
// 3 blocks across and (6 + 3) / 4 = 2 down, which gives a row pitch of 48 and 2 rows, 96 bytes in
// all.
Layout2D LayoutOf(const D3D11_TEXTURE2D_DESC& desc) {
  if (desc.Format == DXGI_FORMAT_BC7_UNORM) return {(desc.Width + 3) / 4 * 16, (desc.Height + 3) / 4};
  // The luma plane is followed by interleaved chroma at half the height and the same pitch: 64 x
  // 32 gives 64 bytes by 32 + 16 = 48 rows.
  if (desc.Format == DXGI_FORMAT_NV12) return {desc.Width, desc.Height + desc.Height / 2};
  return {desc.Width * TexelBytes(desc.Format), desc.Height};
}

template <class T>
void Rebind(T*& slot, T* object) {
  // The new object is held before the old one is dropped. When a slot is set again to the object
  // it already holds, and the slot has the last reference, the other order would take the count to
  // zero and run OnDestroy. A null object just empties the slot.
  if (object != nullptr) object->Hold();
  if (slot != nullptr) slot->Drop();
  slot = object;
}

// The bytes and the description live in the Resource record, which lets the context treat textures
// and buffers alike until it must tell them apart by isBuffer.
class Texture final : public Com<ID3D11Texture2D, Resource> {
 public:
  void GetDesc(D3D11_TEXTURE2D_DESC* desc) override {
    owner->Log("Texture2D::GetDesc", "#" + std::to_string(id));
    if (desc != nullptr) *desc = textureDesc;
  }
};

class Buffer final : public Com<ID3D11Buffer, Resource> {
 public:
  // Unlike the texture's GetDesc, this leaves no entry in the call log.
  void GetDesc(D3D11_BUFFER_DESC* desc) override {
    if (desc != nullptr) *desc = bufferDesc;
  }
};

template <class I, class Data>
I* Out(Com<I, Data>* object) {
  return object;
}

// Used both for CreateTexture2D and for the swap chain's back buffer, so the two have the same
// storage rules. The caller checks the description first. The result is handed on without another
// Hold: the reference it comes with belongs to whoever receives it.
Texture* MakeTexture(FakeD3D11* fake, const D3D11_TEXTURE2D_DESC& desc, const void* initial, UINT pitch) {
  Texture* texture = fake->Make<Texture>("Texture2D");
  texture->textureDesc = desc;
  const Layout2D layout = LayoutOf(desc);
  texture->rowPitch = layout.rowPitch;
  // The store starts zeroed, and the sample count plays no part in its size. A texture with 4
  // samples therefore has as many bytes as one with a single sample, which ResolveSubresource
  // relies on.
  texture->bytes.assign(size_t(layout.rowPitch) * layout.rows, 0);
  if (initial != nullptr) {
    // Source rows are stepped by the caller's pitch and stored tightly, so padding is left behind.
    // For a texture 3 texels wide at 4 bytes each and a pitch of 16, row 1 is read from byte 16
    // and stored at byte 12.
    for (UINT row = 0; row < layout.rows; ++row) {
      std::memcpy(&texture->bytes[size_t(row) * layout.rowPitch], static_cast<const uint8_t*>(initial) + row * pitch,
                  layout.rowPitch);
    }
  }
  return texture;
}

// [SECTION] DXGI

class Factory final : public Com<IDXGIFactory, Object> {
 public:
  HRESULT GetParent(const IID&, void** parent) override {
    if (parent != nullptr) *parent = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT MakeWindowAssociation(TNativeWindowToken window, UINT flags) override {
    // Only the presence of a window is logged, which keeps the text the same whatever value the
    // handle has.
    owner->Log("MakeWindowAssociation", std::string(window != nullptr ? "window" : "null") + ", " +
                                            std::to_string(flags));
    return S_OK;
  }
};

class Adapter final : public Com<IDXGIAdapter, Object> {
 public:
  HRESULT GetParent(const IID& riid, void** parent) override {
    owner->Log("Adapter::GetParent", "");
    HRESULT result = S_OK;
    // Failing is asked first, so a queued failure is used up even when the interface asked for is
    // the wrong one. If nothing was queued, result is still S_OK here and the refusal can only be
    // about the interface, hence the choice of code below.
    if (owner->Failing("Adapter::GetParent", result) || !(riid == IID_IDXGIFactory)) {
      *parent = nullptr;
      return FAILED(result) ? result : E_NOINTERFACE;
    }
    *parent = static_cast<IDXGIFactory*>(owner->Make<Factory>("DXGIFactory"));
    return S_OK;
  }
  HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) override {
    owner->Log("Adapter::GetDesc", "");
    *desc = DXGI_ADAPTER_DESC{};
    // At most 127 characters are copied into the 128 of Description. As the structure was zeroed
    // just before, the element after the name ends the string; a name of 200 characters keeps its
    // first 127.
    const size_t n = std::min<size_t>(owner->adapterName.size(), 127);
    std::copy(owner->adapterName.begin(), owner->adapterName.begin() + long(n), desc->Description);
    desc->DedicatedVideoMemory = owner->dedicatedVideoMemory;
    return S_OK;
  }
};

// The first step of the walk from the device to its factory: Device::QueryInterface makes this
// object, GetAdapter an Adapter, and Adapter::GetParent a Factory. Each step makes a new object
// with its own count, so a caller that forgets to release one sees it in LiveObjects.
class DxgiDevice final : public Com<IDXGIDevice, Object> {
 public:
  HRESULT GetParent(const IID&, void** parent) override {
    if (parent != nullptr) *parent = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT GetAdapter(IDXGIAdapter** adapter) override {
    owner->Log("GetAdapter", "");
    HRESULT result = S_OK;
    if (owner->Failing("GetAdapter", result)) {
      *adapter = nullptr;
      return result;
    }
    *adapter = owner->Make<Adapter>("DXGIAdapter");
    return S_OK;
  }
};

// [SECTION] The device

template <class T>
HRESULT Refuse(FakeD3D11* fake, const std::string& message, T** out) {
  // The common way out for arguments that break a rule: it records the reason, clears the output
  // and returns E_INVALIDARG. Queued failures do not come through here, so they add nothing to the
  // error list. Callers without an output name the type themselves, as in Refuse<void>, because T
  // cannot be deduced from nullptr.
  fake->Error(message);
  if (out != nullptr) *out = nullptr;
  return E_INVALIDARG;
}

class View11 : public FakeD3D11::View {};

// One template serves shader resource, render target and depth-stencil views. They differ in
// interface only and share the View record, so the context reads them all with Live<View>.
template <class I>
class ViewOf final : public Com<I, FakeD3D11::View> {};

// Pairs an interface with its record for state objects, and also for input layouts and both kinds
// of shader.
template <class I, class Data>
class State final : public Com<I, Data> {};

// The Create calls share one order: log, then ask Failing, then check the arguments, then make the
// object. A call that fails is therefore still in the log, and a queued failure comes before any
// validation.
class Device final : public Com<ID3D11Device, Object> {
 public:
  // Answers for IDXGIDevice alone, and with a separate object instead of a second face of the
  // device. Releasing that object does not touch the device's count.
  HRESULT QueryInterface(const IID& riid, void** out) override {
    owner->Log("Device::QueryInterface", "");
    HRESULT result = S_OK;
    if (owner->Failing("Device::QueryInterface", result) || !(riid == IID_IDXGIDevice)) {
      *out = nullptr;
      return FAILED(result) ? result : E_NOINTERFACE;
    }
    *out = static_cast<IDXGIDevice*>(owner->Make<DxgiDevice>("DXGIDevice"));
    return S_OK;
  }

  HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                       ID3D11Buffer** out) override {
    // A dynamic constant buffer of 64 bytes that the CPU may write is logged as "64, usage 2, bind
    // 4, cpu 10000, no data"; usage and bind are decimal, the CPU flags hexadecimal.
    owner->Log("CreateBuffer", std::to_string(desc->ByteWidth) + ", usage " + std::to_string(desc->Usage) +
                                   ", bind " + std::to_string(desc->BindFlags) + ", cpu " +
                                   Hex(desc->CPUAccessFlags) + (initial != nullptr ? ", data" : ", no data"));
    HRESULT result = S_OK;
    // The comma expression clears the output first and then yields the queued result, so a failed
    // call does not leave an old pointer with the caller.
    if (owner->Failing("CreateBuffer", result)) return *out = nullptr, result;
    if (desc->ByteWidth == 0) return Refuse(owner, "CreateBuffer: ByteWidth 0", out);
    // The comparison is for equality, not for a set bit: a dynamic buffer with both read and write
    // access is refused, as is one with none.
    if (desc->Usage == D3D11_USAGE_DYNAMIC && desc->CPUAccessFlags != D3D11_CPU_ACCESS_WRITE) {
      return Refuse(owner, "CreateBuffer: a dynamic buffer needs CPU write access only", out);
    }
    if (desc->Usage == D3D11_USAGE_DEFAULT && desc->CPUAccessFlags != 0) {
      return Refuse(owner, "CreateBuffer: a default buffer has no CPU access", out);
    }
    // Holds for every usage. A size of 20 is refused and 32 passes, so structures for constants
    // must be padded to whole 16-byte registers.
    if ((desc->BindFlags & D3D11_BIND_CONSTANT_BUFFER) != 0 && desc->ByteWidth % 16 != 0) {
      return Refuse(owner, "CreateBuffer: a constant buffer is a multiple of 16 bytes", out);
    }
    // A buffer without contents is asked for with a null initial, not with a description whose
    // pointer is null. Without contents the bytes stay zero.
    if (initial != nullptr && initial->pSysMem == nullptr) return Refuse(owner, "CreateBuffer: null data", out);
    Buffer* buffer = owner->Make<Buffer>("Buffer");
    // Map, UpdateSubresource, CopyResource and MakeView read this flag to decide which of the two
    // descriptions in the record is valid.
    buffer->isBuffer = true;
    buffer->bufferDesc = *desc;
    // The whole buffer counts as one row, so Map reports its full size as the row pitch.
    buffer->rowPitch = desc->ByteWidth;
    buffer->bytes.assign(desc->ByteWidth, 0);
    if (initial != nullptr) std::memcpy(buffer->bytes.data(), initial->pSysMem, desc->ByteWidth);
    *out = buffer;
    return S_OK;
  }

  HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                          ID3D11Texture2D** out) override {
    owner->Log("CreateTexture2D", std::to_string(desc->Width) + "x" + std::to_string(desc->Height) + ", format " +
                                      std::to_string(desc->Format) + ", samples " +
                                      std::to_string(desc->SampleDesc.Count) + ", usage " +
                                      std::to_string(desc->Usage) + ", bind " + std::to_string(desc->BindFlags) +
                                      ", cpu " + Hex(desc->CPUAccessFlags));
    HRESULT result = S_OK;
    if (owner->Failing("CreateTexture2D", result)) return *out = nullptr, result;
    // 16384 is the largest side of a 2D texture in Direct3D 11. The limit also keeps the row size
    // in LayoutOf within 32 bits: 16384 texels of 16 bytes are 262144 bytes. A zero side would
    // leave a texture without any bytes to point to.
    if (desc->Width == 0 || desc->Height == 0 || desc->Width > 16384 || desc->Height > 16384) {
      return Refuse(owner, "CreateTexture2D: size out of range", out);
    }
    // The record stores one level of one slice, so full mip chains and arrays cannot be
    // represented. MipLevels 0, which asks for a full chain, is refused too.
    if (desc->MipLevels != 1 || desc->ArraySize != 1) return Refuse(owner, "CreateTexture2D: levels", out);
    // Chroma has half the size in both directions. With an odd height the division in LayoutOf
    // would lose half a row: 5 gives 5 + 2 = 7 rows.
    if (desc->Format == DXGI_FORMAT_NV12 && (desc->Width % 2 != 0 || desc->Height % 2 != 0)) {
      return Refuse(owner, "CreateTexture2D: NV12 needs even sides", out);
    }
    if (desc->Usage == D3D11_USAGE_STAGING && (desc->BindFlags != 0 || desc->SampleDesc.Count != 1)) {
      return Refuse(owner, "CreateTexture2D: a staging texture has no bind flags and one sample", out);
    }
    if (desc->Usage == D3D11_USAGE_DEFAULT && desc->CPUAccessFlags != 0) {
      return Refuse(owner, "CreateTexture2D: a default texture has no CPU access", out);
    }
    *out = MakeTexture(owner, *desc, initial != nullptr ? initial->pSysMem : nullptr,
                       initial != nullptr ? initial->SysMemPitch : 0);
    return S_OK;
  }

  template <class I>
  HRESULT MakeView(const char* call, const char* kind, ID3D11Resource* resource, UINT bindFlag, bool hasDesc,
                   DXGI_FORMAT format, UINT dimension, I** out) {
    // The callers have already logged the call, since each describes its arguments differently;
    // from here on all three kinds of view share the same checks.
    HRESULT result = S_OK;
    if (owner->Failing(call, result)) return *out = nullptr, result;
    Resource* data = FakeD3D11::As<Resource>(resource);
    // A resource whose last reference is gone still has its record, with a count of zero, so using
    // it too late is reported here.
    if (data == nullptr || data->refs <= 0) return Refuse(owner, std::string(call) + ": no live resource", out);
    if ((data->BindFlags() & bindFlag) == 0) {
      return Refuse(owner, std::string(call) + ": resource #" + std::to_string(data->id) + " lacks the bind flag", out);
    }
    // Dimension and format are checked only against a description that was given. Without one the
    // view takes over the texture's own format, and buffers skip both checks.
    if (hasDesc && !data->isBuffer) {
      const bool multisampled = data->textureDesc.SampleDesc.Count > 1;
      // 0x105 is the mark CreateDepthStencilView passes for its multisampled dimension. It cannot
      // pass the plain 5, because among the shader resource dimensions 5 means a texture array.
      const bool msDimension = dimension == D3D11_SRV_DIMENSION_TEXTURE2DMS || dimension == 0x105;
      // Refuses both mismatches: a multisampled texture seen through a plain dimension, and a
      // plain texture seen through a multisampled one.
      if (multisampled != msDimension) return Refuse(owner, std::string(call) + ": dimension and samples differ", out);
      const DXGI_FORMAT own = data->textureDesc.Format;
      // Apart from equal formats two families fit. An NV12 texture is read as R8 for luma and as
      // R8G8 for chroma, and a typeless 32-bit texture serves as R32_FLOAT for reading and as
      // D32_FLOAT for depth.
      const bool fits = own == format || (own == DXGI_FORMAT_NV12 && (format == DXGI_FORMAT_R8_UNORM ||
                                                                     format == DXGI_FORMAT_R8G8_UNORM)) ||
                        (own == DXGI_FORMAT_R32_TYPELESS &&
                         (format == DXGI_FORMAT_R32_FLOAT || format == DXGI_FORMAT_D32_FLOAT));
      if (!fits) return Refuse(owner, std::string(call) + ": format does not fit the resource", out);
    }
    auto* view = owner->Make<ViewOf<I>>(kind);
    view->resource = data;
    // The view keeps its resource alive, so a caller may release the texture right after making
    // the view. View::OnDestroy gives this reference back. It also counts against ResizeBuffers
    // when the resource is the back buffer.
    data->Hold();
    view->hasDesc = hasDesc;
    view->format = hasDesc ? format : (data->isBuffer ? DXGI_FORMAT_UNKNOWN : data->textureDesc.Format);
    view->dimension = dimension;
    *out = view;
    return S_OK;
  }

  HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                   ID3D11ShaderResourceView** out) override {
    owner->Log("CreateShaderResourceView", FakeId(resource) + (desc != nullptr ? ", format " +
                                                                                     std::to_string(desc->Format) +
                                                                                     ", dimension " +
                                                                                     std::to_string(desc->ViewDimension)
                                                                               : ", default"));
    // A null description travels as hasDesc false with placeholder values, which MakeView does not
    // check.
    return MakeView("CreateShaderResourceView", "ShaderResourceView", resource, D3D11_BIND_SHADER_RESOURCE,
                    desc != nullptr, desc != nullptr ? desc->Format : DXGI_FORMAT_UNKNOWN,
                    desc != nullptr ? static_cast<UINT>(desc->ViewDimension) : 0, out);
  }
  HRESULT CreateRenderTargetView(ID3D11Resource* resource, const void* desc, ID3D11RenderTargetView** out) override {
    owner->Log("CreateRenderTargetView", FakeId(resource) + (desc != nullptr ? ", desc" : ", default"));
    // Whether a description was given is only logged. MakeView gets hasDesc false, so the view has
    // the texture's format and a dimension of 0.
    return MakeView("CreateRenderTargetView", "RenderTargetView", resource, D3D11_BIND_RENDER_TARGET, false,
                    DXGI_FORMAT_UNKNOWN, 0, out);
  }
  HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                 ID3D11DepthStencilView** out) override {
    owner->Log("CreateDepthStencilView", FakeId(resource) + (desc != nullptr ? ", format " +
                                                                                   std::to_string(desc->Format) +
                                                                                   ", dimension " +
                                                                                   std::to_string(desc->ViewDimension)
                                                                             : ", default"));
    // The multisampled depth-stencil dimension (5) counts as multisampled.
    const UINT dimension = desc == nullptr ? 0
                           : desc->ViewDimension == D3D11_DSV_DIMENSION_TEXTURE2DMS
                               ? 0x105
                               : static_cast<UINT>(desc->ViewDimension);
    return MakeView("CreateDepthStencilView", "DepthStencilView", resource, D3D11_BIND_DEPTH_STENCIL, desc != nullptr,
                    desc != nullptr ? desc->Format : DXGI_FORMAT_UNKNOWN, dimension, out);
  }

  HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* code, SIZE_T length,
                            ID3D11InputLayout** out) override {
    // Builds one entry per element as name@index, format number and byte offset: a POSITION with
    // index 0, format 16 and offset 0 becomes "POSITION@0 16 +0".
    std::string args;
    for (UINT i = 0; i < count; ++i) {
      args += std::string(i ? ", " : "") + elements[i].SemanticName + "@" + std::to_string(elements[i].SemanticIndex) +
              " " + std::to_string(elements[i].Format) + " +" + std::to_string(elements[i].AlignedByteOffset);
    }
    owner->Log("CreateInputLayout", args);
    HRESULT result = S_OK;
    if (owner->Failing("CreateInputLayout", result)) return *out = nullptr, result;
    // The inputs are read from the shader's own SPIR-V code, so the layout is checked against what
    // the shader declares. An empty list, whatever its cause, is refused.
    std::vector<TSpirvInput> inputs = ReadSpirvInputs(code, length);
    if (inputs.empty()) return Refuse(owner, "CreateInputLayout: the code is no vertex shader with inputs", out);
    std::vector<FakeD3D11::Element> copied;
    for (UINT i = 0; i < count; ++i) {
      if (elements[i].Format == DXGI_FORMAT_UNKNOWN) return Refuse(owner, "CreateInputLayout: unknown format", out);
      // The elements are copied into records because the layout object outlives the caller's
      // array. The name goes through SplitSemantic, so it can be compared with the semantic of a
      // shader input below.
      copied.push_back({SplitSemantic(elements[i].SemanticName).semantic, elements[i].SemanticIndex,
                        elements[i].Format, elements[i].InputSlot, elements[i].AlignedByteOffset});
    }
    // The check runs one way: each shader input needs an element with the same semantic and index,
    // while extra elements are accepted and formats are not compared. A shader that reads
    // POSITION0 and TEXCOORD0, given a layout with POSITION alone, ends in "no element for
    // TEXCOORD0".
    for (const TSpirvInput& input : inputs) {
      const bool covered = std::any_of(copied.begin(), copied.end(), [&](const FakeD3D11::Element& element) {
        return element.semantic == input.semantic && element.index == input.index;
      });
      if (!covered) {
        return Refuse(owner, "CreateInputLayout: no element for " + input.semantic + std::to_string(input.index), out);
      }
    }
    auto* layout = owner->Make<State<ID3D11InputLayout, FakeD3D11::Layout>>("InputLayout");
    layout->elements = copied;
    *out = layout;
    return S_OK;
  }

  template <class I>
  HRESULT MakeShader(const char* call, const char* kind, const void* code, SIZE_T length, I** out) {
    owner->Log(call, std::to_string(length) + " bytes");
    HRESULT result = S_OK;
    if (owner->Failing(call, result)) return *out = nullptr, result;
    uint32_t magic = 0;
    // A SPIR-V module begins with a header of five 32-bit words, 20 bytes, and consists of whole
    // words. This test must come before the copy below, which reads the first 4 bytes.
    if (code == nullptr || length < 20 || length % 4 != 0) return Refuse(owner, std::string(call) + ": no code", out);
    // Copied instead of read through a cast pointer, because the caller's bytes need not be
    // aligned for a 32-bit read.
    std::memcpy(&magic, code, 4);
    // This is the magic word that opens SPIR-V. Shader source text passed by mistake stops here.
    if (magic != 0x07230203u) return Refuse(owner, std::string(call) + ": not compiled code", out);
    auto* shader = owner->Make<State<I, FakeD3D11::Shader>>(kind);
    // The length is passed explicitly because the code contains zero bytes, at which a plain C
    // string would end.
    shader->code.assign(static_cast<const char*>(code), length);
    *out = shader;
    return S_OK;
  }
  HRESULT CreateVertexShader(const void* code, SIZE_T length, ID3D11ClassLinkage*, ID3D11VertexShader** out) override {
    return MakeShader("CreateVertexShader", "VertexShader", code, length, out);
  }
  HRESULT CreatePixelShader(const void* code, SIZE_T length, ID3D11ClassLinkage*, ID3D11PixelShader** out) override {
    return MakeShader("CreatePixelShader", "PixelShader", code, length, out);
  }

  template <class I, class Data, class Desc>
  HRESULT MakeState(const char* call, const char* kind, const Desc* desc, I** out) {
    // Data has to be named by the caller since it appears in no parameter; its desc member must
    // accept the Desc type that is deduced. The description is copied without validation, and two
    // equal descriptions give two separate objects.
    owner->Log(call, "");
    HRESULT result = S_OK;
    if (owner->Failing(call, result)) return *out = nullptr, result;
    auto* state = owner->Make<State<I, Data>>(kind);
    state->desc = *desc;
    *out = state;
    return S_OK;
  }
  HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** out) override {
    return MakeState<ID3D11BlendState, FakeD3D11::Blend>("CreateBlendState", "BlendState", desc, out);
  }
  HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** out) override {
    return MakeState<ID3D11DepthStencilState, FakeD3D11::DepthStencil>("CreateDepthStencilState", "DepthStencilState",
                                                                       desc, out);
  }
  HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** out) override {
    return MakeState<ID3D11RasterizerState, FakeD3D11::Rasterizer>("CreateRasterizerState", "RasterizerState", desc,
                                                                   out);
  }
  HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out) override {
    return MakeState<ID3D11SamplerState, FakeD3D11::Sampler>("CreateSamplerState", "SamplerState", desc, out);
  }
  HRESULT GetDeviceRemovedReason() override {
    owner->Log("GetDeviceRemovedReason", "");
    // Comes from a setting on the fake, not from the queue of failures, so it stays the same from
    // call to call until the setting changes.
    return owner->removedReason;
  }
};

// [SECTION] The immediate context

template <class T>
T* Live(FakeD3D11* fake, const char* call, IUnknown* object) {
  // Null is a valid argument for the binding calls, where it empties a slot, so it passes without
  // an error. A released object or one of another kind is reported and also becomes null, so the
  // binding slot ends up empty instead of keeping its former object. Callers that need an object
  // test for null themselves.
  if (object == nullptr) return nullptr;
  T* data = FakeD3D11::As<T>(object);
  if (data == nullptr || data->refs <= 0) {
    fake->Error(std::string(call) + ": object is released or of the wrong kind");
    return nullptr;
  }
  return data;
}

// Keeps no bindings of its own. The calls write to the owner's state through S(), each bound slot
// owns one reference taken by Rebind, and the draw calls hand a copy of that state to RecordDraw.
class Context final : public Com<ID3D11DeviceContext, Object> {
 public:
  FakeD3D11::State& S() { return owner->MutableState(); }

  void VSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override {
    // With a count of 0 the array may not be read, hence the test before buffers[0]. Here and in
    // the similar calls the log names only the first object.
    owner->Log("VSSetConstantBuffers", std::to_string(start) + ", " + FakeId(count ? buffers[0] : nullptr));
    // The state has one constant buffer per stage. A call that starts at another slot is logged
    // and changes nothing.
    if (start == 0 && count >= 1) Rebind(S().vertexConstants, Live<Resource>(owner, "VSSetConstantBuffers", buffers[0]));
  }
  void PSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override {
    owner->Log("PSSetConstantBuffers", std::to_string(start) + ", " + FakeId(count ? buffers[0] : nullptr));
    if (start == 0 && count >= 1) Rebind(S().pixelConstants, Live<Resource>(owner, "PSSetConstantBuffers", buffers[0]));
  }
  void PSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override {
    owner->Log("PSSetShaderResources", std::to_string(start) + ", " + FakeId(count ? views[0] : nullptr));
    // Entries that would land at kSlots or beyond are dropped without an error, so the state
    // arrays are not overrun. Null entries within the range empty their slots.
    for (UINT i = 0; i < count && start + i < FakeD3D11::kSlots; ++i) {
      Rebind(S().views[start + i], Live<FakeD3D11::View>(owner, "PSSetShaderResources", views[i]));
    }
  }
  void PSGetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView** views) override {
    owner->Log("PSGetShaderResources", std::to_string(start));
    for (UINT i = 0; i < count; ++i) {
      FakeD3D11::View* view = start + i < FakeD3D11::kSlots ? S().views[start + i] : nullptr;
      // Crosses from the stored record back to the interface the caller expects. The AddRef gives
      // the caller a reference besides the slot's, so each view returned here must be released.
      // Slots beyond kSlots read as null.
      views[i] = view != nullptr ? dynamic_cast<ID3D11ShaderResourceView*>(view) : nullptr;
      if (views[i] != nullptr) views[i]->AddRef();
    }
  }
  void PSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override {
    owner->Log("PSSetSamplers", std::to_string(start) + ", " + FakeId(count ? samplers[0] : nullptr));
    for (UINT i = 0; i < count && start + i < FakeD3D11::kSlots; ++i) {
      Rebind(S().samplers[start + i], Live<FakeD3D11::Sampler>(owner, "PSSetSamplers", samplers[i]));
    }
  }
  void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT count) override {
    owner->Log("VSSetShader", FakeId(shader) + ", " + std::to_string(count));
    Rebind(S().vertexShader, Live<FakeD3D11::Shader>(owner, "VSSetShader", shader));
  }
  void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT count) override {
    owner->Log("PSSetShader", FakeId(shader) + ", " + std::to_string(count));
    Rebind(S().pixelShader, Live<FakeD3D11::Shader>(owner, "PSSetShader", shader));
  }
  void IASetInputLayout(ID3D11InputLayout* layout) override {
    owner->Log("IASetInputLayout", FakeId(layout));
    Rebind(S().layout, Live<FakeD3D11::Layout>(owner, "IASetInputLayout", layout));
  }
  void IASetVertexBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                          const UINT* offsets) override {
    owner->Log("IASetVertexBuffers", std::to_string(start) + ", " + FakeId(count ? buffers[0] : nullptr) + ", " +
                                         std::to_string(count ? strides[0] : 0) + ", " +
                                         std::to_string(count ? offsets[0] : 0));
    // Only the first vertex stream is recorded; the log above still shows calls for others.
    if (start != 0 || count < 1) return;
    Resource* buffer = Live<Resource>(owner, "IASetVertexBuffers", buffers[0]);
    // The missing flag is reported, but the buffer is bound all the same, so later draws do not
    // add a second error about a missing vertex buffer.
    if (buffer != nullptr && (buffer->BindFlags() & D3D11_BIND_VERTEX_BUFFER) == 0) {
      owner->Error("IASetVertexBuffers: buffer lacks the vertex-buffer bind flag");
    }
    Rebind(S().vertexBuffer, buffer);
    S().stride = strides[0];
    S().offset = offsets[0];
  }
  // The format goes into the state, while the offset appears only in the log.
  void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) override {
    owner->Log("IASetIndexBuffer", FakeId(buffer) + ", " + std::to_string(format) + ", " + std::to_string(offset));
    Resource* data = Live<Resource>(owner, "IASetIndexBuffer", buffer);
    if (data != nullptr && (data->BindFlags() & D3D11_BIND_INDEX_BUFFER) == 0) {
      owner->Error("IASetIndexBuffer: buffer lacks the index-buffer bind flag");
    }
    Rebind(S().indexBuffer, data);
    S().indexFormat = format;
  }
  void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) override {
    owner->Log("IASetPrimitiveTopology", std::to_string(topology));
    S().topology = topology;
  }
  void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views, ID3D11DepthStencilView* depth) override {
    owner->Log("OMSetRenderTargets", std::to_string(count) + ", " + FakeId(count ? views[0] : nullptr) + ", " +
                                         FakeId(depth));
    // Only the first colour target is recorded, and a count of 0 unbinds it. Target and depth view
    // are both replaced by each call, as one null depth argument unbinds the depth view.
    Rebind(S().target, count ? Live<FakeD3D11::View>(owner, "OMSetRenderTargets", views[0]) : nullptr);
    Rebind(S().depthView, Live<FakeD3D11::View>(owner, "OMSetRenderTargets", depth));
    // A texture may not be written and read at once. The resources are compared, not the views,
    // since two different views can share one texture. A read view must thus be unbound before its
    // texture becomes the target: if it is still on unit 1, the error names unit 1.
    for (int slot = 0; slot < FakeD3D11::kSlots; ++slot) {
      const FakeD3D11::View* view = S().views[slot];
      if (view != nullptr && S().target != nullptr && view->resource == S().target->resource) {
        owner->Error("OMSetRenderTargets: the target is bound for reading on unit " + std::to_string(slot));
      }
    }
  }
  void OMSetBlendState(ID3D11BlendState* state, const FLOAT factor[4], UINT mask) override {
    // The blend factor is logged as present or null; its four values are not kept.
    owner->Log("OMSetBlendState", FakeId(state) + (factor ? ", factor" : ", null") + ", " + Hex(mask));
    Rebind(S().blend, Live<FakeD3D11::Blend>(owner, "OMSetBlendState", state));
    S().sampleMask = mask;
  }
  void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT ref) override {
    owner->Log("OMSetDepthStencilState", FakeId(state) + ", " + std::to_string(ref));
    Rebind(S().depthStencil, Live<FakeD3D11::DepthStencil>(owner, "OMSetDepthStencilState", state));
    S().stencilRef = ref;
  }
  void RSSetState(ID3D11RasterizerState* state) override {
    owner->Log("RSSetState", FakeId(state));
    Rebind(S().rasterizer, Live<FakeD3D11::Rasterizer>(owner, "RSSetState", state));
  }
  void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) override {
    std::ostringstream args;
    // Only the first viewport is used. A count of 0 gives an empty log entry and leaves the former
    // viewport in place.
    if (count) {
      const D3D11_VIEWPORT& v = viewports[0];
      args << v.TopLeftX << "," << v.TopLeftY << "," << v.Width << "," << v.Height << "," << v.MinDepth << ","
           << v.MaxDepth;
    }
    owner->Log("RSSetViewports", args.str());
    if (count) S().viewport = viewports[0];
  }
  void RSSetScissorRects(UINT count, const D3D11_RECT* rects) override {
    std::ostringstream args;
    if (count) args << rects[0].left << "," << rects[0].top << "," << rects[0].right << "," << rects[0].bottom;
    owner->Log("RSSetScissorRects", args.str());
    if (count) S().scissor = rects[0];
  }

  // What Check finds is added to the error list, but the draw is recorded in any case, so the list
  // of draws matches the calls made.
  void Draw(UINT count, UINT start) override {
    owner->Log("Draw", std::to_string(count) + ", " + std::to_string(start));
    Check("Draw");
    owner->RecordDraw("Draw", count, start);
  }
  // The base vertex is found only in the log; the recorded draw has count and start.
  void DrawIndexed(UINT count, UINT start, int32_t base) override {
    owner->Log("DrawIndexed", std::to_string(count) + ", " + std::to_string(start) + ", " + std::to_string(base));
    Check("DrawIndexed");
    if (S().indexBuffer == nullptr) owner->Error("DrawIndexed: no index buffer");
    owner->RecordDraw("DrawIndexed", count, start);
  }
  void Check(const char* call) {
    // A missing pixel shader or depth view is accepted, whereas shader, layout, vertex buffer and
    // colour target are required. Each line reports separately, so one draw can add three errors.
    if (S().vertexShader == nullptr || S().layout == nullptr) owner->Error(std::string(call) + ": no shader or layout");
    if (S().vertexBuffer == nullptr) owner->Error(std::string(call) + ": no vertex buffer");
    if (S().target == nullptr) owner->Error(std::string(call) + ": no render target");
  }

  HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
              D3D11_MAPPED_SUBRESOURCE* mapped) override {
    owner->Log("Map", FakeId(resource) + ", " + std::to_string(subresource) + ", " + std::to_string(type) + ", " +
                          std::to_string(flags));
    *mapped = D3D11_MAPPED_SUBRESOURCE{};
    HRESULT result = S_OK;
    // The output structure is already zeroed, so after any failure pData is null. A failed call
    // also leaves the resource unmapped, and no Unmap is due for it.
    if (owner->Failing("Map", result)) return result;
    Resource* data = Live<Resource>(owner, "Map", resource);
    if (data == nullptr || subresource != 0) return Refuse<void>(owner, "Map: no such resource", nullptr);
    const D3D11_USAGE usage = data->isBuffer ? data->bufferDesc.Usage : data->textureDesc.Usage;
    const UINT cpu = data->isBuffer ? data->bufferDesc.CPUAccessFlags : data->textureDesc.CPUAccessFlags;
    // Every type but plain READ writes, and READ_WRITE does both. A staging texture with read
    // access alone therefore refuses READ_WRITE, because its write half lacks the flag.
    const bool writes = type != D3D11_MAP_READ;
    const bool reads = type == D3D11_MAP_READ || type == D3D11_MAP_READ_WRITE;
    // Discarding is tested before the access flags, so a staging resource gets the message about
    // usage even if the CPU may write to it.
    if (type == D3D11_MAP_WRITE_DISCARD && usage != D3D11_USAGE_DYNAMIC) {
      return Refuse<void>(owner, "Map: discard needs a dynamic resource", nullptr);
    }
    if ((writes && (cpu & D3D11_CPU_ACCESS_WRITE) == 0) || (reads && (cpu & D3D11_CPU_ACCESS_READ) == 0)) {
      return Refuse<void>(owner, "Map: the CPU may not access #" + std::to_string(data->id) + " so", nullptr);
    }
    if (data->mapped) return Refuse<void>(owner, "Map: already mapped", nullptr);
    data->mapped = true;
    // Counted when the mapping begins, because the caller then writes straight into the bytes and
    // Unmap has nothing to copy. A read mapping does not count.
    if (writes) ++data->writes;
    // Points into the resource's own store, so the vector must not be reallocated while mapped.
    // The former contents remain visible, also after a discard.
    mapped->pData = data->bytes.data();
    mapped->RowPitch = data->rowPitch;
    mapped->DepthPitch = UINT(data->bytes.size());
    return S_OK;
  }
  void Unmap(ID3D11Resource* resource, UINT subresource) override {
    owner->Log("Unmap", FakeId(resource) + ", " + std::to_string(subresource));
    Resource* data = Live<Resource>(owner, "Unmap", resource);
    // For an object that Live rejects two errors are recorded, the one from Live and this one.
    if (data == nullptr || !data->mapped) {
      owner->Error("Unmap: not mapped");
      return;
    }
    data->mapped = false;
  }

  void CopyResource(ID3D11Resource* destination, ID3D11Resource* source) override {
    owner->Log("CopyResource", FakeId(destination) + ", " + FakeId(source));
    Resource* to = Live<Resource>(owner, "CopyResource", destination);
    Resource* from = Live<Resource>(owner, "CopyResource", source);
    // Both must be buffers or both textures, with the same number of stored bytes and, for
    // textures, the same sample count. The equal size matters because the whole store is replaced
    // below and must still fit the destination's own row pitch.
    if (to == nullptr || from == nullptr || to->bytes.size() != from->bytes.size() || to->isBuffer != from->isBuffer ||
        (!to->isBuffer && to->textureDesc.SampleDesc.Count != from->textureDesc.SampleDesc.Count)) {
      owner->Error("CopyResource: resources differ");
      return;
    }
    to->bytes = from->bytes;
    ++to->writes;
  }
  void UpdateSubresource(ID3D11Resource* destination, UINT subresource, const D3D11_BOX* box, const void* data,
                         UINT rowPitch, UINT depthPitch) override {
    std::string args = FakeId(destination) + ", " + std::to_string(subresource) + ", ";
    if (box != nullptr) {
      args += "(" + std::to_string(box->left) + "," + std::to_string(box->top) + "," + std::to_string(box->front) +
              ")-(" + std::to_string(box->right) + "," + std::to_string(box->bottom) + "," +
              std::to_string(box->back) + ")";
    } else {
      args += "whole";
    }
    owner->Log("UpdateSubresource", args + ", " + std::to_string(rowPitch) + ", " + std::to_string(depthPitch));
    Resource* to = Live<Resource>(owner, "UpdateSubresource", destination);
    if (to == nullptr || data == nullptr) return owner->Error("UpdateSubresource: nothing to update");
    const D3D11_USAGE usage = to->isBuffer ? to->bufferDesc.Usage : to->textureDesc.Usage;
    // Dynamic resources are written through Map and staging ones through Map or CopyResource.
    // Returning the call works since Error returns void.
    if (usage != D3D11_USAGE_DEFAULT) return owner->Error("UpdateSubresource: only default resources");
    ++to->writes;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (to->isBuffer) {
      // For a buffer the box is a byte range, and only left and right count. A box from 16 to 32
      // writes the first 16 bytes of data to bytes 16 to 31; data itself is not offset by left.
      const UINT left = box ? box->left : 0;
      const UINT right = box ? box->right : to->bufferDesc.ByteWidth;
      if (right > to->bufferDesc.ByteWidth || left > right) return owner->Error("UpdateSubresource: box outside");
      std::memcpy(&to->bytes[left], bytes, right - left);
      return;
    }
    const D3D11_TEXTURE2D_DESC& desc = to->textureDesc;
    // Block formats always take this branch, even with a box: the texel arithmetic further down
    // cannot address 4 x 4 blocks, so such a box is reported instead.
    if (box == nullptr || desc.Format == DXGI_FORMAT_BC7_UNORM) {
      const Layout2D layout = LayoutOf(desc);
      if (box != nullptr) return owner->Error("UpdateSubresource: boxes of block formats are not recorded");
      // A pitch above the tight row size is fine, as the loop skips the padding. A smaller one
      // would make rows overlap in the source.
      if (rowPitch < layout.rowPitch) return owner->Error("UpdateSubresource: row pitch too small");
      for (UINT row = 0; row < layout.rows; ++row) {
        std::memcpy(&to->bytes[size_t(row) * to->rowPitch], bytes + size_t(row) * rowPitch, layout.rowPitch);
      }
      return;
    }
    // Right and bottom are exclusive, and a 2D texture is one slice deep, from 0 to 1. Refusing
    // empty and reversed boxes also keeps the unsigned subtraction for rowBytes from wrapping
    // round.
    if (box->right > desc.Width || box->bottom > desc.Height || box->left >= box->right || box->top >= box->bottom ||
        box->front != 0 || box->back != 1) {
      return owner->Error("UpdateSubresource: box outside the texture");
    }
    const UINT texel = TexelBytes(desc.Format);
    const size_t rowBytes = size_t(box->right - box->left) * texel;
    if (rowPitch < rowBytes) return owner->Error("UpdateSubresource: row pitch too small");
    // Rows are counted in the texture but read from the start of data. For a box (2,1)-(4,3) in a
    // texture 8 texels wide at 4 bytes each, rowBytes is 8 and the pitch 32. Row 1 goes from
    // source byte 0 to 32 + 8 = 40, and row 2 from source byte rowPitch to 72.
    for (UINT row = box->top; row < box->bottom; ++row) {
      std::memcpy(&to->bytes[size_t(row) * to->rowPitch + size_t(box->left) * texel],
                  bytes + size_t(row - box->top) * rowPitch, rowBytes);
    }
  }
  void ResolveSubresource(ID3D11Resource* destination, UINT destinationSub, ID3D11Resource* source, UINT sourceSub,
                          DXGI_FORMAT format) override {
    owner->Log("ResolveSubresource", FakeId(destination) + ", " + std::to_string(destinationSub) + ", " +
                                         FakeId(source) + ", " + std::to_string(sourceSub) + ", " +
                                         std::to_string(format));
    Resource* to = Live<Resource>(owner, "ResolveSubresource", destination);
    Resource* from = Live<Resource>(owner, "ResolveSubresource", source);
    if (to == nullptr || from == nullptr || to->isBuffer || from->isBuffer ||
        from->textureDesc.SampleDesc.Count <= 1 || to->textureDesc.SampleDesc.Count != 1 ||
        to->bytes.size() != from->bytes.size()) {
      return owner->Error("ResolveSubresource: needs a multisampled source and a single-sampled target of its size");
    }
    // A plain copy replaces the averaging of samples: a multisampled texture stores one value per
    // texel here, so both stores have the same length. The format argument is only logged.
    to->bytes = from->bytes;
    ++to->writes;
  }
  void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) override {
    std::ostringstream args;
    args << FakeId(view) << ", " << color[0] << "," << color[1] << "," << color[2] << "," << color[3];
    owner->Log("ClearRenderTargetView", args.str());
    FakeD3D11::View* data = Live<FakeD3D11::View>(owner, "ClearRenderTargetView", view);
    if (data == nullptr) return;
    Resource* target = data->resource;
    const DXGI_FORMAT format = target->textureDesc.Format;
    uint8_t texel[16];
    UINT size = 4;
    // The components of an integer target are converted by value, not scaled: 7.0 is stored as the
    // integer 7. A float target below takes the four values bit for bit, without clamping.
    if (format == DXGI_FORMAT_R32G32B32A32_UINT) {
      for (int i = 0; i < 4; ++i) {
        const uint32_t v = uint32_t(color[i]);
        std::memcpy(texel + 4 * i, &v, 4);
      }
      size = 16;
    } else if (format == DXGI_FORMAT_R32G32B32A32_FLOAT) {
      std::memcpy(texel, color, 16);
      size = 16;
    } else {
      // Other formats get normalised bytes: 0.5 becomes 127.5 and rounds to 128, and values
      // outside 0 to 1 are clamped first, so 2.0 gives 255.
      for (int i = 0; i < 4; ++i) texel[i] = uint8_t(std::lround(std::clamp(color[i], 0.0f, 1.0f) * 255.0f));
    }
    for (size_t at = 0; at + size <= target->bytes.size(); at += size) std::memcpy(&target->bytes[at], texel, size);
    ++target->writes;
  }
  void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, uint8_t stencil) override {
    std::ostringstream args;
    args << FakeId(view) << ", " << flags << ", " << depth << ", " << int(stencil);
    owner->Log("ClearDepthStencilView", args.str());
    // The call only checks that the view is alive; the depth values are in the log, and the
    // texture's bytes stay as they are.
    Live<FakeD3D11::View>(owner, "ClearDepthStencilView", view);
  }
  void GenerateMips(ID3D11ShaderResourceView* view) override {
    owner->Log("GenerateMips", FakeId(view));
    // No level is computed, since textures have just one; a released view is still reported.
    Live<FakeD3D11::View>(owner, "GenerateMips", view);
  }
  void Flush() override { owner->Log("Flush", ""); }

  // Runs when the context's last reference goes, and gives back the references its slots hold.
  // Without it, objects that were merely still bound would show up in LiveObjects as if the caller
  // had leaked them.
  void OnDestroy() override {
    FakeD3D11::State& s = S();
    // The casts are needed because Rebind deduces T from both arguments, and a bare nullptr has no
    // pointee type.
    Rebind(s.vertexShader, static_cast<FakeD3D11::Shader*>(nullptr));
    Rebind(s.pixelShader, static_cast<FakeD3D11::Shader*>(nullptr));
    Rebind(s.layout, static_cast<FakeD3D11::Layout*>(nullptr));
    Rebind(s.vertexBuffer, static_cast<Resource*>(nullptr));
    Rebind(s.indexBuffer, static_cast<Resource*>(nullptr));
    Rebind(s.blend, static_cast<FakeD3D11::Blend*>(nullptr));
    Rebind(s.depthStencil, static_cast<FakeD3D11::DepthStencil*>(nullptr));
    Rebind(s.rasterizer, static_cast<FakeD3D11::Rasterizer*>(nullptr));
    Rebind(s.target, static_cast<FakeD3D11::View*>(nullptr));
    Rebind(s.depthView, static_cast<FakeD3D11::View*>(nullptr));
    Rebind(s.vertexConstants, static_cast<Resource*>(nullptr));
    Rebind(s.pixelConstants, static_cast<Resource*>(nullptr));
    for (int i = 0; i < FakeD3D11::kSlots; ++i) {
      Rebind(s.views[i], static_cast<FakeD3D11::View*>(nullptr));
      Rebind(s.samplers[i], static_cast<FakeD3D11::Sampler*>(nullptr));
    }
  }
};

// [SECTION] The swap chain

class SwapChain final : public Com<IDXGISwapChain, Object> {
 public:
  // The chain owns one reference, the one that comes with MakeTexture. ResizeBuffers exchanges it
  // and OnDestroy gives it back.
  Resource* backBuffer = nullptr;

  HRESULT GetParent(const IID&, void** parent) override {
    if (parent != nullptr) *parent = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT Present(UINT sync, UINT flags) override {
    owner->Log("Present", std::to_string(sync) + ", " + std::to_string(flags));
    HRESULT result = S_OK;
    // The return value can be ignored, because result stays S_OK unless a failure was queued. A
    // queued success code is passed on unchanged as well.
    owner->Failing("Present", result);
    return result;
  }
  HRESULT GetBuffer(UINT index, const IID& riid, void** surface) override {
    owner->Log("GetBuffer", std::to_string(index));
    HRESULT result = S_OK;
    if (owner->Failing("GetBuffer", result)) return *surface = nullptr, result;
    if (index != 0 || !(riid == IID_ID3D11Texture2D)) return Refuse<void>(owner, "GetBuffer: buffer 0 only", surface);
    // The caller gets a reference of its own and must release it before ResizeBuffers. The cast
    // then goes from the record to the full texture object and from there to its interface.
    backBuffer->Hold();
    *surface = static_cast<ID3D11Texture2D*>(dynamic_cast<Texture*>(backBuffer));
    return S_OK;
  }
  HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput*) override {
    owner->Log("SetFullscreenState", std::to_string(fullscreen));
    return S_OK;
  }
  HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) override {
    owner->Log("ResizeBuffers", std::to_string(count) + ", " + std::to_string(width) + "x" + std::to_string(height) +
                                    ", " + std::to_string(format) + ", " + std::to_string(flags));
    HRESULT result = S_OK;
    if (owner->Failing("ResizeBuffers", result)) return result;
    // One reference is the chain's own, so anything above it comes from outside. A render target
    // view counts too, through the Hold in MakeView: chain plus view makes 2, and the call is
    // refused with the old buffer intact. Callers unbind and release such views first.
    if (backBuffer->refs > 1) {
      owner->Error("ResizeBuffers: the back buffer is still referenced");
      return DXGI_ERROR_INVALID_CALL;
    }
    // Starting from the old description carries over what the call does not mention, such as
    // sample count and bind flags.
    D3D11_TEXTURE2D_DESC desc = backBuffer->textureDesc;
    desc.Width = width;
    desc.Height = height;
    desc.Format = format;
    backBuffer->Drop();
    backBuffer = MakeTexture(owner, desc, nullptr, 0);
    // The fake has to be told of the new texture, since the old one was released just above. The
    // contents start from zero again.
    owner->SetBackBuffer(backBuffer);
    return S_OK;
  }
  void OnDestroy() override { backBuffer->Drop(); }
};

HRESULT CreateDeviceAndSwapChain(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driver, void* software, UINT flags,
                                 const D3D_FEATURE_LEVEL* levels, UINT levelCount, UINT sdk,
                                 const DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swapChain, ID3D11Device** device,
                                 D3D_FEATURE_LEVEL* level, ID3D11DeviceContext** context) {
  // A free function with the signature of the system entry point has no object to work on, so it
  // finds the recorder through the current instance.
  FakeD3D11* fake = FakeD3D11::Current();
  // The outputs are cleared before anything can fail, so every early return leaves them null.
  if (swapChain != nullptr) *swapChain = nullptr;
  if (device != nullptr) *device = nullptr;
  if (context != nullptr) *context = nullptr;
  if (fake == nullptr) return E_FAIL;
  fake->Log("D3D11CreateDeviceAndSwapChain", std::string(adapter ? "adapter" : "null") + ", " +
                                                 std::to_string(driver) + ", " + (software ? "module" : "null") +
                                                 ", " + std::to_string(flags) + ", " + std::to_string(levelCount) +
                                                 " levels, " + std::to_string(sdk));
  fake->SetCreation(*desc, levels, levelCount, flags, driver);
  // Makes the whole creation fail on request. The call and its arguments have been recorded by
  // now, so a failed attempt can still be examined.
  if (FAILED(fake->createResult)) return fake->createResult;
  if (sdk != D3D11_SDK_VERSION || desc == nullptr || swapChain == nullptr || device == nullptr || context == nullptr) {
    return Refuse<void>(fake, "D3D11CreateDeviceAndSwapChain: bad arguments", nullptr);
  }
  if (desc->OutputWindow == nullptr) return Refuse<void>(fake, "D3D11CreateDeviceAndSwapChain: no window", nullptr);
  *device = fake->Make<Device>("Device");
  *context = fake->Make<Context>("DeviceContext");
  auto* chain = fake->Make<SwapChain>("SwapChain");
  D3D11_TEXTURE2D_DESC buffer{};
  // A side of 0 means the window's side, decided for width and height separately: 0 x 480 with a
  // window of 640 x 360 gives 640 x 480.
  buffer.Width = desc->BufferDesc.Width != 0 ? desc->BufferDesc.Width : UINT(fake->windowWidth);
  buffer.Height = desc->BufferDesc.Height != 0 ? desc->BufferDesc.Height : UINT(fake->windowHeight);
  buffer.MipLevels = 1;
  buffer.ArraySize = 1;
  buffer.Format = desc->BufferDesc.Format;
  buffer.SampleDesc = desc->SampleDesc;
  // The back buffer can only be a render target. MakeView refuses a shader resource view of it for
  // lack of the bind flag.
  buffer.BindFlags = D3D11_BIND_RENDER_TARGET;
  chain->backBuffer = MakeTexture(fake, buffer, nullptr, 0);
  fake->SetBackBuffer(chain->backBuffer);
  *swapChain = chain;
  // The first level in the caller's list is granted, as if the hardware supported it; without a
  // list the answer is 11_0.
  if (level != nullptr) *level = levels != nullptr && levelCount > 0 ? levels[0] : D3D_FEATURE_LEVEL_11_0;
  return S_OK;
}

}  // namespace

// [SECTION] FakeD3D11

ULONG FakeD3D11::Object::Hold() {
  // Objects are not deleted when their count reaches zero, which is what makes it possible to
  // notice an AddRef that comes too late.
  if (refs <= 0) owner->Error("AddRef of released " + kind + "#" + std::to_string(id));
  return ULONG(++refs);
}

ULONG FakeD3D11::Object::Drop() {
  // A surplus Release is reported and returns 0 without lowering the count, so OnDestroy does not
  // run a second time for it.
  if (refs <= 0) {
    owner->Error("Release of released " + kind + "#" + std::to_string(id));
    return 0;
  }
  // Reaching zero only lets the object give back what it holds. The record stays in m_objects,
  // where Live, LiveObjects and Made still read it.
  if (--refs == 0) OnDestroy();
  return ULONG(refs);
}

// Gives back the reference taken in MakeView. If it was the last one, the resource is released in
// turn.
void FakeD3D11::View::OnDestroy() { resource->Drop(); }

// The fake created last becomes the current one, which CreateDeviceAndSwapChain then uses.
FakeD3D11::FakeD3D11() { s_current = this; }

FakeD3D11::~FakeD3D11() {
  // Only the current fake clears the pointer. If a second one has been created since, destroying
  // the first leaves the second in charge.
  if (s_current == this) s_current = nullptr;
}

std::vector<TInProcessSymbol> FakeD3D11::Symbols() {
  // One symbol is enough, because everything else is reached through the interfaces it hands out.
  return {InProcessSymbol(u"D3D11CreateDeviceAndSwapChain", &CreateDeviceAndSwapChain)};
}

std::unique_ptr<TScopedInProcessLibrary> FakeD3D11::Register() {
  return std::make_unique<TScopedInProcessLibrary>(u"d3d11.dll", Symbols());
}

void FakeD3D11::Fail(const std::string& call, HRESULT result, int skip, bool every) {
  // The entry lets skip matching calls pass and then fires, once or on every later call. With
  // "Map", a skip of 2 and every false, the first two Map calls go through, the third fails and
  // the fourth goes through again.
  m_failures.push_back({call, result, skip, every});
}

// Writes result only when it returns true, so callers set it to S_OK beforehand. Asking has a side
// effect, as it uses up skips and entries, and so must happen once per call.
bool FakeD3D11::Failing(const std::string& name, HRESULT& result) {
  for (size_t i = 0; i < m_failures.size(); ++i) {
    Failure& failure = m_failures[i];
    if (failure.call != name) continue;
    // The search goes on after a skip is counted, so a later entry for the same call can fire at
    // once. With skips of 1 and 0 queued, the first call lowers the first entry to 0 and fails
    // through the second.
    if (failure.skip > 0) {
      --failure.skip;
      continue;
    }
    result = failure.result;
    // The result is copied before this, because erasing leaves the failure reference dangling. The
    // return right after it ends the loop, whose index would no longer match the list.
    if (!failure.every) m_failures.erase(m_failures.begin() + long(i));
    return true;
  }
  return false;
}

void FakeD3D11::Log(const std::string& name, const std::string& args) { m_calls.push_back({name, args}); }
void FakeD3D11::Error(const std::string& message) { m_errors.push_back(message); }

// Returns the argument texts of the matching calls in the order they were made. Names must match
// exactly, and calls that failed are included, as they are logged before they can fail.
std::vector<std::string> FakeD3D11::CallsOf(const std::string& name) const {
  std::vector<std::string> out;
  for (const Call& call : m_calls) {
    if (call.name == name) out.push_back(call.args);
  }
  return out;
}

int FakeD3D11::Count(const std::string& name) const { return int(CallsOf(name).size()); }

// Lists what still has references, in a form such as "Buffer#4 (2 refs)". Objects held only by a
// slot, a view or the swap chain count as live too, so an empty list is to be expected only after
// the context and the chain are released.
std::vector<std::string> FakeD3D11::LiveObjects() const {
  std::vector<std::string> out;
  for (const auto& object : m_objects) {
    if (object->refs > 0) {
      out.push_back(object->kind + "#" + std::to_string(object->id) + " (" + std::to_string(object->refs) + " refs)");
    }
  }
  return out;
}

// Also returns objects already released, whose counts are then 0. The pointers stay the fake's
// property and no reference is added.
std::vector<FakeD3D11::Object*> FakeD3D11::Made(const std::string& kind) const {
  std::vector<Object*> out;
  for (const auto& object : m_objects) {
    if (object->kind == kind) out.push_back(object.get());
  }
  return out;
}

// Crosses from the interface to the record that Com joined to it. The result is null for a null
// pointer and for an object without such a record.
FakeD3D11::Object* FakeD3D11::Of(IUnknown* object) { return dynamic_cast<Object*>(object); }

void FakeD3D11::RecordDraw(const std::string& call, UINT count, UINT start) {
  Draw draw;
  draw.call = call;
  draw.count = count;
  draw.start = start;
  // The state copy refers to the bound objects by pointer, so their contents may change after the
  // draw. Constant buffers are usually rewritten between draws, which is why their bytes are
  // copied separately below.
  draw.state = m_state;
  if (m_state.vertexConstants != nullptr) draw.vertexConstantBytes = m_state.vertexConstants->bytes;
  if (m_state.pixelConstants != nullptr) draw.pixelConstantBytes = m_state.pixelConstants->bytes;
  m_draws.push_back(std::move(draw));
}

void FakeD3D11::SetCreation(const DXGI_SWAP_CHAIN_DESC& desc, const D3D_FEATURE_LEVEL* levels, UINT count,
                            UINT flags, D3D_DRIVER_TYPE driver) {
  m_swapChainDesc = desc;
  // Copied because the caller's array need not outlive the call. A null list is fine only with a
  // count of 0, where the range is empty.
  m_levels.assign(levels, levels + count);
  m_createFlags = flags;
  m_driverType = driver;
}

// Gives the short names used in the log: "null" for no object, "#12" for the one with id 12, and
// "?" for an object that carries no record of this fake.
std::string FakeId(IUnknown* object) {
  if (object == nullptr) return "null";
  const FakeD3D11::Object* data = FakeD3D11::Of(object);
  return data != nullptr ? "#" + std::to_string(data->id) : "?";
}
