// Our declarations of the Direct3D 11 and DXGI interfaces the Direct3D 11
// back end calls: abstract classes with the platform's names, methods in its
// argument order (only the methods called here), descriptors with the fields
// the back end sets, and the values of the public documentation. The
// library "d3d11.dll" offers D3D11CreateDeviceAndSwapChain; a test registers
// its own in the process's module table.
#pragma once

#include "graphicslib/platform/ComBase.h"
#include "graphicslib/platform/NativeWindow.h"

// [SECTION] Values

enum DXGI_FORMAT : uint32_t {
  // A descriptor cleared with braces holds this value until its format is set.
  DXGI_FORMAT_UNKNOWN = 0,
  // Four floats make 16 bytes a texel. TTextureDX11::UploadAll builds its row pitch from that: a
  // texture 8 wide has rows of 128 bytes.
  DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
  // The format of an integer render target, also 16 bytes a texel; TFramebufferDX11::Make records
  // that size for reading back.
  DXGI_FORMAT_R32G32B32A32_UINT = 3,
  DXGI_FORMAT_R32G32B32_FLOAT = 6,
  DXGI_FORMAT_R32G32_FLOAT = 16,
  // Four bytes a texel, the format of ordinary targets and textures. Three-byte pixels are widened
  // to it on upload.
  DXGI_FORMAT_R8G8B8A8_UNORM = 28,
  DXGI_FORMAT_R8G8B8A8_UINT = 30,
  // Memory with no fixed meaning, used for depth: a D32_FLOAT view writes it as depth and an
  // R32_FLOAT view lets a shader read the same bits.
  DXGI_FORMAT_R32_TYPELESS = 39,
  DXGI_FORMAT_D32_FLOAT = 40,
  DXGI_FORMAT_R32_FLOAT = 41,
  DXGI_FORMAT_R32_UINT = 42,
  DXGI_FORMAT_R8G8_UNORM = 49,
  DXGI_FORMAT_R8_UNORM = 61,
  // Stored as blocks of 4 x 4 texels, so pitches count rows of blocks, not rows of texels.
  DXGI_FORMAT_BC7_UNORM = 98,
  // One texture with two planes, read through two views: R8_UNORM for brightness and R8G8_UNORM
  // for the colour pairs.
  DXGI_FORMAT_NV12 = 103,
};

// Decides how bytes get in and out. DEFAULT memory is filled by UpdateSubresource, DYNAMIC memory
// is mapped for writing, and a STAGING copy is mapped for reading and cannot be bound to the
// pipeline.
enum D3D11_USAGE : uint32_t {
  D3D11_USAGE_DEFAULT = 0,
  D3D11_USAGE_IMMUTABLE = 1,
  D3D11_USAGE_DYNAMIC = 2,
  D3D11_USAGE_STAGING = 3,
};

// The bind flags are single bits and are combined with |. A colour target is 0x20 | 0x8 = 0x28 and
// its depth 0x40 | 0x8 = 0x48; a view can only be made for a use that the resource was created
// with.
constexpr UINT D3D11_BIND_VERTEX_BUFFER = 0x1;
constexpr UINT D3D11_BIND_INDEX_BUFFER = 0x2;
constexpr UINT D3D11_BIND_CONSTANT_BUFFER = 0x4;
constexpr UINT D3D11_BIND_SHADER_RESOURCE = 0x8;
constexpr UINT D3D11_BIND_RENDER_TARGET = 0x20;
constexpr UINT D3D11_BIND_DEPTH_STENCIL = 0x40;

// Must agree with the usage: the dynamic buffers ask for write access and the staging copy for
// read access, while DEFAULT resources leave the field 0.
constexpr UINT D3D11_CPU_ACCESS_WRITE = 0x10000;
constexpr UINT D3D11_CPU_ACCESS_READ = 0x20000;

enum D3D11_MAP : uint32_t {
  D3D11_MAP_READ = 1,
  D3D11_MAP_WRITE = 2,
  D3D11_MAP_READ_WRITE = 3,
  // The old contents are given up and may not be read, so the writer has to supply everything that
  // will be drawn from. In return the GPU can go on using the former memory.
  D3D11_MAP_WRITE_DISCARD = 4,
  D3D11_MAP_WRITE_NO_OVERWRITE = 5,
};

enum D3D11_PRIMITIVE_TOPOLOGY : uint32_t {
  D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
  D3D11_PRIMITIVE_TOPOLOGY_LINELIST = 2,
  D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4,
};

// The linear value sets one bit for each of the three filters: 0x10 for minifying, 0x04 for
// magnifying and 0x01 between mip levels, together 0x15.
enum D3D11_FILTER : uint32_t {
  D3D11_FILTER_MIN_MAG_MIP_POINT = 0,
  D3D11_FILTER_MIN_MAG_MIP_LINEAR = 0x15,
};

// Starts at 1, so a cleared sampler descriptor is not valid until all three axes are set. The
// border colour counts only with BORDER.
enum D3D11_TEXTURE_ADDRESS_MODE : uint32_t {
  D3D11_TEXTURE_ADDRESS_WRAP = 1,
  D3D11_TEXTURE_ADDRESS_MIRROR = 2,
  D3D11_TEXTURE_ADDRESS_CLAMP = 3,
  D3D11_TEXTURE_ADDRESS_BORDER = 4,
};

// Has no value 0 either, which is why even a sampler that compares nothing is given NEVER.
enum D3D11_COMPARISON_FUNC : uint32_t {
  D3D11_COMPARISON_NEVER = 1,
  D3D11_COMPARISON_LESS = 2,
  D3D11_COMPARISON_ALWAYS = 8,
};

// The _COLOR factors belong in the colour fields only; the alpha fields of a blend descriptor do
// not accept them.
enum D3D11_BLEND : uint32_t {
  D3D11_BLEND_ZERO = 1,
  D3D11_BLEND_ONE = 2,
  D3D11_BLEND_SRC_COLOR = 3,
  D3D11_BLEND_INV_SRC_COLOR = 4,
  D3D11_BLEND_SRC_ALPHA = 5,
  D3D11_BLEND_INV_SRC_ALPHA = 6,
  D3D11_BLEND_DEST_ALPHA = 7,
  D3D11_BLEND_INV_DEST_ALPHA = 8,
  D3D11_BLEND_DEST_COLOR = 9,
  D3D11_BLEND_INV_DEST_COLOR = 10,
  D3D11_BLEND_SRC_ALPHA_SAT = 11,
};

enum D3D11_BLEND_OP : uint32_t { D3D11_BLEND_OP_ADD = 1 };
// One bit for each of red, green, blue and alpha. A cleared mask of 0 would write nothing.
constexpr uint8_t D3D11_COLOR_WRITE_ENABLE_ALL = 0xF;

enum D3D11_FILL_MODE : uint32_t { D3D11_FILL_SOLID = 3 };
enum D3D11_CULL_MODE : uint32_t { D3D11_CULL_NONE = 1, D3D11_CULL_FRONT = 2, D3D11_CULL_BACK = 3 };

enum D3D11_DEPTH_WRITE_MASK : uint32_t { D3D11_DEPTH_WRITE_MASK_ZERO = 0, D3D11_DEPTH_WRITE_MASK_ALL = 1 };
// INCR and DECR wrap round in the 8-bit stencil: 255 plus one gives 0, and 0 minus one gives 255.
enum D3D11_STENCIL_OP : uint32_t { D3D11_STENCIL_OP_KEEP = 1, D3D11_STENCIL_OP_INCR = 7, D3D11_STENCIL_OP_DECR = 8 };

// Separate bits, so that one call can clear both parts: 0x1 | 0x2 = 0x3.
constexpr UINT D3D11_CLEAR_DEPTH = 0x1;
constexpr UINT D3D11_CLEAR_STENCIL = 0x2;

enum D3D11_INPUT_CLASSIFICATION : uint32_t { D3D11_INPUT_PER_VERTEX_DATA = 0 };

// Must match the sample count of the texture: the plain value for one sample, the MS value for
// more.
enum D3D11_SRV_DIMENSION : uint32_t { D3D11_SRV_DIMENSION_TEXTURE2D = 4, D3D11_SRV_DIMENSION_TEXTURE2DMS = 6 };
// The same choice for depth views but with other numbers, 3 and 5 instead of 4 and 6, so the two
// enumerations cannot stand in for each other.
enum D3D11_DSV_DIMENSION : uint32_t { D3D11_DSV_DIMENSION_TEXTURE2D = 3, D3D11_DSV_DIMENSION_TEXTURE2DMS = 5 };

enum D3D_DRIVER_TYPE : uint32_t { D3D_DRIVER_TYPE_HARDWARE = 1 };
// The top hexadecimal digit is the major version and the next the minor one, so 0xa100 is 10.1 and
// a plain comparison orders the levels.
enum D3D_FEATURE_LEVEL : uint32_t {
  D3D_FEATURE_LEVEL_10_0 = 0xa000,
  D3D_FEATURE_LEVEL_10_1 = 0xa100,
  D3D_FEATURE_LEVEL_11_0 = 0xb000,
};
// A promise by the caller: with this flag the runtime leaves out its locking, and device calls
// must not come from several threads at once.
constexpr UINT D3D11_CREATE_DEVICE_SINGLETHREADED = 0x1;
constexpr UINT D3D11_SDK_VERSION = 7;
// As a sampler's MaxLOD it means no upper limit on the mip level.
constexpr float D3D11_FLOAT32_MAX = 3.402823466e+38f;

constexpr UINT DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;
enum DXGI_SWAP_EFFECT : uint32_t { DXGI_SWAP_EFFECT_DISCARD = 0 };
constexpr UINT DXGI_MWA_NO_WINDOW_CHANGES = 1;
constexpr UINT DXGI_MWA_NO_ALT_ENTER = 2;

// The codes from here on have their top bit set, so as an HRESULT they are negative and FAILED()
// is true for them.
constexpr HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001u);
constexpr HRESULT DXGI_ERROR_DEVICE_REMOVED = static_cast<HRESULT>(0x887A0005u);
constexpr HRESULT DXGI_ERROR_DEVICE_HUNG = static_cast<HRESULT>(0x887A0006u);
constexpr HRESULT DXGI_ERROR_DEVICE_RESET = static_cast<HRESULT>(0x887A0007u);
constexpr HRESULT DXGI_ERROR_DRIVER_INTERNAL_ERROR = static_cast<HRESULT>(0x887A0020u);

// [SECTION] Interface ids

constexpr IID IID_ID3D11Texture2D = {0x6f15aaf2, 0xd208, 0x4e89, {0x9a, 0xb4, 0x48, 0x95, 0x35, 0xd3, 0x4f, 0x9c}};
// The next three ids follow the usual way from a device to its factory: QueryInterface for the
// DXGI device, then its adapter, then that adapter's parent.
constexpr IID IID_IDXGIDevice = {0x54ec77fa, 0x1377, 0x44e6, {0x8c, 0x32, 0x88, 0xfd, 0x5f, 0x44, 0xc8, 0x4c}};
constexpr IID IID_IDXGIAdapter = {0x2411e7e1, 0x12ac, 0x4ccf, {0xbd, 0x14, 0x97, 0x98, 0xe8, 0x53, 0x4d, 0xc0}};
constexpr IID IID_IDXGIFactory = {0x7b7166ec, 0x21c7, 0x44ae, {0xb2, 0x1a, 0xc9, 0xae, 0x32, 0x1a, 0xe3, 0x69}};

// [SECTION] Descriptors

struct DXGI_RATIONAL {
  // The rate is a fraction, so that uneven rates stay exact: 60 Hz is 60/1 and 59.94 Hz is
  // 60000/1001.
  UINT Numerator;
  UINT Denominator;
};

struct DXGI_MODE_DESC {
  UINT Width;
  UINT Height;
  DXGI_RATIONAL RefreshRate;
  DXGI_FORMAT Format;
  UINT ScanlineOrdering;  // 0 unspecified
  UINT Scaling;           // 0 unspecified
};

// A Count of 1 means no multisampling; 0 is not a valid count, so a cleared descriptor needs this
// set.
struct DXGI_SAMPLE_DESC {
  UINT Count;
  UINT Quality;
};

struct DXGI_SWAP_CHAIN_DESC {
  DXGI_MODE_DESC BufferDesc;
  DXGI_SAMPLE_DESC SampleDesc;
  UINT BufferUsage;
  UINT BufferCount;
  // Passed on as the opaque token from GetNativeWindowToken.
  TNativeWindowToken OutputWindow;
  BOOL Windowed;
  DXGI_SWAP_EFFECT SwapEffect;
  UINT Flags;
};

struct DXGI_ADAPTER_DESC {
  // UTF-16 text in a fixed array, so its length is found by its terminating zero.
  char16_t Description[128];
  UINT VendorId;
  UINT DeviceId;
  UINT SubSysId;
  UINT Revision;
  SIZE_T DedicatedVideoMemory;
  SIZE_T DedicatedSystemMemory;
  SIZE_T SharedSystemMemory;
  uint64_t AdapterLuid;
};

// TBufferDX11 fills this by position, as size, usage, bind flags, CPU access and two zeros, so a
// change in the order of fields would go unnoticed where the types agree.
struct D3D11_BUFFER_DESC {
  UINT ByteWidth;
  D3D11_USAGE Usage;
  UINT BindFlags;
  UINT CPUAccessFlags;
  UINT MiscFlags;
  UINT StructureByteStride;
};

// Starting contents for a new resource. The pitches matter for textures; a buffer has no rows and
// reads only pSysMem.
struct D3D11_SUBRESOURCE_DATA {
  const void* pSysMem;
  UINT SysMemPitch;
  UINT SysMemSlicePitch;
};

struct D3D11_TEXTURE2D_DESC {
  UINT Width;
  UINT Height;
  UINT MipLevels;
  UINT ArraySize;
  // Copied by TFramebufferDX11::ReadBack from a live texture to make its staging twin, so the
  // fields must be enough to create the texture again.
  DXGI_FORMAT Format;
  DXGI_SAMPLE_DESC SampleDesc;
  D3D11_USAGE Usage;
  UINT BindFlags;
  UINT CPUAccessFlags;
  UINT MiscFlags;
};

// TTextureDX11 and TFramebufferDX11 set {0, 1}: start at level 0 and show one level.
struct D3D11_TEX2D_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
};

struct D3D11_SHADER_RESOURCE_VIEW_DESC {
  DXGI_FORMAT Format;
  D3D11_SRV_DIMENSION ViewDimension;
  D3D11_TEX2D_SRV Texture2D;  // unused for the multisampled dimension
};

struct D3D11_DEPTH_STENCIL_VIEW_DESC {
  DXGI_FORMAT Format;
  D3D11_DSV_DIMENSION ViewDimension;
  UINT Flags;
  UINT MipSlice;  // Texture2D.MipSlice; unused for the multisampled dimension
};

struct D3D11_SAMPLER_DESC {
  D3D11_FILTER Filter;
  D3D11_TEXTURE_ADDRESS_MODE AddressU;
  D3D11_TEXTURE_ADDRESS_MODE AddressV;
  D3D11_TEXTURE_ADDRESS_MODE AddressW;
  FLOAT MipLODBias;
  UINT MaxAnisotropy;
  D3D11_COMPARISON_FUNC ComparisonFunc;
  FLOAT BorderColor[4];
  FLOAT MinLOD;
  FLOAT MaxLOD;
};

struct D3D11_RENDER_TARGET_BLEND_DESC {
  BOOL BlendEnable;
  D3D11_BLEND SrcBlend;
  D3D11_BLEND DestBlend;
  D3D11_BLEND_OP BlendOp;
  D3D11_BLEND SrcBlendAlpha;
  D3D11_BLEND DestBlendAlpha;
  D3D11_BLEND_OP BlendOpAlpha;
  uint8_t RenderTargetWriteMask;
};

struct D3D11_BLEND_DESC {
  BOOL AlphaToCoverageEnable;
  // When false, RenderTarget[0] applies to every bound target and the other seven entries are
  // ignored.
  BOOL IndependentBlendEnable;
  D3D11_RENDER_TARGET_BLEND_DESC RenderTarget[8];
};

struct D3D11_RASTERIZER_DESC {
  D3D11_FILL_MODE FillMode;
  D3D11_CULL_MODE CullMode;
  BOOL FrontCounterClockwise;
  int32_t DepthBias;
  FLOAT DepthBiasClamp;
  FLOAT SlopeScaledDepthBias;
  // A cleared descriptor turns depth clipping off, so this must be set to 1 where geometry outside
  // the depth range is to be cut away.
  BOOL DepthClipEnable;
  BOOL ScissorEnable;
  BOOL MultisampleEnable;
  BOOL AntialiasedLineEnable;
};

struct D3D11_DEPTH_STENCILOP_DESC {
  D3D11_STENCIL_OP StencilFailOp;
  D3D11_STENCIL_OP StencilDepthFailOp;
  D3D11_STENCIL_OP StencilPassOp;
  D3D11_COMPARISON_FUNC StencilFunc;
};

// Holds the tests and masks but not the stencil reference value, which is given with each
// OMSetDepthStencilState call.
struct D3D11_DEPTH_STENCIL_DESC {
  BOOL DepthEnable;
  D3D11_DEPTH_WRITE_MASK DepthWriteMask;
  D3D11_COMPARISON_FUNC DepthFunc;
  BOOL StencilEnable;
  uint8_t StencilReadMask;
  uint8_t StencilWriteMask;
  D3D11_DEPTH_STENCILOP_DESC FrontFace;
  D3D11_DEPTH_STENCILOP_DESC BackFace;
};

struct D3D11_INPUT_ELEMENT_DESC {
  // Name and index together must match an input of the vertex shader whose bytecode is given to
  // CreateInputLayout.
  const char* SemanticName;
  UINT SemanticIndex;
  DXGI_FORMAT Format;
  UINT InputSlot;
  UINT AlignedByteOffset;
  D3D11_INPUT_CLASSIFICATION InputSlotClass;
  UINT InstanceDataStepRate;
};

// TFramebufferDX11::BindAsTarget fills this by position, with the depth range 0 to 1 last.
struct D3D11_VIEWPORT {
  FLOAT TopLeftX;
  FLOAT TopLeftY;
  FLOAT Width;
  FLOAT Height;
  FLOAT MinDepth;
  FLOAT MaxDepth;
};

using D3D11_RECT = RECT;

// The far edges are exclusive: left 0 and right 3 cover texels 0, 1 and 2. For a 2D texture front
// is 0 and back is 1; with both 0 the box would be empty and nothing would be copied.
struct D3D11_BOX {
  UINT left;
  UINT top;
  UINT front;
  UINT right;
  UINT bottom;
  UINT back;
};

struct D3D11_MAPPED_SUBRESOURCE {
  void* pData;
  // The distance in bytes from one row to the next. It may be larger than width times texel size,
  // so rows have to be stepped by it.
  UINT RowPitch;
  UINT DepthPitch;
};

// [SECTION] Direct3D 11 interfaces

class ID3D11DeviceChild : public IUnknown {};
class ID3D11Resource : public ID3D11DeviceChild {};

class ID3D11Buffer : public ID3D11Resource {
 public:
  virtual void GetDesc(D3D11_BUFFER_DESC* desc) = 0;
};

class ID3D11Texture2D : public ID3D11Resource {
 public:
  // Reports what the texture was created with, including its sample count.
  virtual void GetDesc(D3D11_TEXTURE2D_DESC* desc) = 0;
};

// A view holds a reference to its resource, so the order in which views and resource are released
// does not matter.
class ID3D11View : public ID3D11DeviceChild {};
class ID3D11RenderTargetView : public ID3D11View {};
class ID3D11ShaderResourceView : public ID3D11View {};
class ID3D11DepthStencilView : public ID3D11View {};
class ID3D11SamplerState : public ID3D11DeviceChild {};
class ID3D11BlendState : public ID3D11DeviceChild {};
class ID3D11RasterizerState : public ID3D11DeviceChild {};
class ID3D11DepthStencilState : public ID3D11DeviceChild {};
class ID3D11InputLayout : public ID3D11DeviceChild {};
class ID3D11VertexShader : public ID3D11DeviceChild {};
class ID3D11PixelShader : public ID3D11DeviceChild {};
// These two are only named, because the shader methods take pointers to them.
class ID3D11ClassLinkage;
class ID3D11ClassInstance;

// Makes the objects the context then uses. Each creation method returns a result code and, on
// success, stores an object whose one reference belongs to the caller.
class ID3D11Device : public IUnknown {
 public:
  // Without initialData the contents are undefined until something is written.
  virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                               ID3D11Buffer** buffer) = 0;
  virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                  ID3D11Texture2D** texture) = 0;
  virtual HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                           ID3D11ShaderResourceView** view) = 0;
  // desc null: a view of the whole resource in its own format.
  virtual HRESULT CreateRenderTargetView(ID3D11Resource* resource, const void* desc, ID3D11RenderTargetView** view) = 0;
  virtual HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                         ID3D11DepthStencilView** view) = 0;
  // The bytecode is that of a vertex shader; it is used to check the elements against the shader's
  // inputs.
  virtual HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* bytecode,
                                    SIZE_T length, ID3D11InputLayout** layout) = 0;
  virtual HRESULT CreateVertexShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                     ID3D11VertexShader** shader) = 0;
  virtual HRESULT CreatePixelShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                    ID3D11PixelShader** shader) = 0;
  virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) = 0;
  virtual HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) = 0;
  virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) = 0;
  virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) = 0;
  virtual HRESULT GetDeviceRemovedReason() = 0;
};

// The prefix of a method names the pipeline stage it sets: IA takes in vertices, VS and PS are the
// shaders, RS rasterises and OM writes to the targets. What is set stays until it is replaced, so
// code that needs a clean slot has to set null there.
class ID3D11DeviceContext : public ID3D11DeviceChild {
 public:
  virtual void VSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) = 0;
  virtual void PSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) = 0;
  virtual void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
  virtual void PSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) = 0;
  virtual void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
  // baseVertex is added to each index before the vertex is fetched: index 5 with base 100 reads
  // vertex 105.
  virtual void DrawIndexed(UINT indexCount, UINT startIndex, int32_t baseVertex) = 0;
  virtual void Draw(UINT vertexCount, UINT startVertex) = 0;
  // A successful Map needs its Unmap with the same subresource, and the pointer is dead after
  // that.
  virtual HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
                      D3D11_MAPPED_SUBRESOURCE* mapped) = 0;
  virtual void Unmap(ID3D11Resource* resource, UINT subresource) = 0;
  virtual void PSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) = 0;
  virtual void IASetInputLayout(ID3D11InputLayout* layout) = 0;
  // Each buffer has one stride and one offset, both in bytes, at the same place in the arrays.
  virtual void IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                                  const UINT* offsets) = 0;
  virtual void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) = 0;
  virtual void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) = 0;
  virtual void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                  ID3D11DepthStencilView* depthStencil) = 0;
  virtual void OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4], UINT sampleMask) = 0;
  virtual void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) = 0;
  virtual void RSSetState(ID3D11RasterizerState* state) = 0;
  virtual void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) = 0;
  virtual void RSSetScissorRects(UINT count, const D3D11_RECT* rects) = 0;
  // Both resources need the same dimensions and sample count and compatible formats; ReadBack
  // meets this by copying the descriptor.
  virtual void CopyResource(ID3D11Resource* destination, ID3D11Resource* source) = 0;
  // A null box replaces the whole subresource. The pitches describe the source memory, not the
  // destination.
  virtual void UpdateSubresource(ID3D11Resource* destination, UINT subresource, const D3D11_BOX* box,
                                 const void* data, UINT rowPitch, UINT depthPitch) = 0;
  // Turns a multisampled texture into a single-sampled one of the same size;
  // TFramebufferDX11::BlitTo rests on it.
  virtual void ResolveSubresource(ID3D11Resource* destination, UINT destinationSubresource, ID3D11Resource* source,
                                  UINT sourceSubresource, DXGI_FORMAT format) = 0;
  virtual void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) = 0;
  virtual void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, uint8_t stencil) = 0;
  virtual void GenerateMips(ID3D11ShaderResourceView* view) = 0;
  // Each view handed out carries a reference of its own.
  virtual void PSGetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView** views) = 0;
  virtual void Flush() = 0;
};

// [SECTION] DXGI interfaces

class IDXGIObject : public IUnknown {
 public:
  // The parent comes with a reference that the caller must release.
  virtual HRESULT GetParent(const IID& riid, void** parent) = 0;
};

class IDXGIAdapter : public IDXGIObject {
 public:
  virtual HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) = 0;
};

class IDXGIDevice : public IDXGIObject {
 public:
  virtual HRESULT GetAdapter(IDXGIAdapter** adapter) = 0;
};

class IDXGIFactory : public IDXGIObject {
 public:
  virtual HRESULT MakeWindowAssociation(TNativeWindowToken window, UINT flags) = 0;
};

class IDXGIOutput;

class IDXGISwapChain : public IDXGIObject {
 public:
  // An interval of 0 shows the frame without waiting; 1 waits for the next vertical blank.
  virtual HRESULT Present(UINT syncInterval, UINT flags) = 0;
  // The buffer returned holds a reference. Such references, and views of the buffer, must be gone
  // before ResizeBuffers can succeed.
  virtual HRESULT GetBuffer(UINT buffer, const IID& riid, void** surface) = 0;
  virtual HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* target) = 0;
  virtual HRESULT ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT format, UINT flags) = 0;
};

// [SECTION] The entry point of "d3d11.dll"

using PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN = HRESULT (*)(
    IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, void* software, UINT flags,
    const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
    const DXGI_SWAP_CHAIN_DESC* swapChainDesc, IDXGISwapChain** swapChain, ID3D11Device** device,
    D3D_FEATURE_LEVEL* featureLevel, ID3D11DeviceContext** immediateContext);
