// The recording Direct3D 11 device: our declarations (D3D11Api.h) answered
// by objects that draw nothing but keep what a device would. Registered as
// "d3d11.dll" (Register), its D3D11CreateDeviceAndSwapChain makes the
// device, the immediate context, the swap chain and the DXGI chain behind
// them. It
//   - logs every call with its arguments (Calls, Count);
//   - snapshots at each draw the state the draw would read (Draws);
//   - keeps resources as CPU bytes that Map, UpdateSubresource,
//     CopyResource, ResolveSubresource and ClearRenderTargetView act on;
//   - fails a chosen call with a chosen result (Fail);
//   - counts references: LiveObjects after everything is released, and a
//     Release too many is an error;
//   - checks like the debug layer (Errors): views of live resources with the
//     matching bind flag, Map only where the CPU may, an input layout that
//     covers each SPIR-V vertex input by semantic name and index, and the
//     like; a refused call returns E_INVALIDARG.
// One fake at a time; it outlives every object it made.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphicslib/subsystemD3D11/D3D11Api.h"
#include "support/InProcessLibrary.h"

constexpr HRESULT DXGI_ERROR_UNSUPPORTED = static_cast<HRESULT>(0x887A0004u);

class FakeD3D11 {
 public:
  struct Object {
    virtual ~Object() = default;
    FakeD3D11* owner = nullptr;
    int id = 0;
    std::string kind;
    int refs = 1;
    ULONG Hold();
    ULONG Drop();  // an error when nothing is left to drop
    // What the object holds references to, released with it.
    virtual void OnDestroy() {}
  };
  struct Resource : Object {
    bool isBuffer = false;
    D3D11_BUFFER_DESC bufferDesc{};
    D3D11_TEXTURE2D_DESC textureDesc{};
    std::vector<uint8_t> bytes;  // one sample per texel
    UINT rowPitch = 0;
    bool mapped = false;
    int writes = 0;  // Map for writing, UpdateSubresource, copies, clears
    UINT Width() const { return isBuffer ? bufferDesc.ByteWidth : textureDesc.Width; }
    UINT BindFlags() const { return isBuffer ? bufferDesc.BindFlags : textureDesc.BindFlags; }
  };
  struct View : Object {
    Resource* resource = nullptr;
    bool hasDesc = false;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    UINT dimension = 0;
    void OnDestroy() override;
  };
  struct Sampler : Object {
    D3D11_SAMPLER_DESC desc{};
  };
  struct Blend : Object {
    D3D11_BLEND_DESC desc{};
  };
  struct Rasterizer : Object {
    D3D11_RASTERIZER_DESC desc{};
  };
  struct DepthStencil : Object {
    D3D11_DEPTH_STENCIL_DESC desc{};
  };
  struct Shader : Object {
    std::string code;
  };
  struct Element {
    std::string semantic;
    UINT index = 0;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    UINT slot = 0;
    UINT offset = 0;
  };
  struct Layout : Object {
    std::vector<Element> elements;
  };

  static constexpr int kSlots = 16;
  // What the context has bound (each bound object holds a reference).
  struct State {
    Shader* vertexShader = nullptr;
    Shader* pixelShader = nullptr;
    Layout* layout = nullptr;
    Resource* vertexBuffer = nullptr;
    UINT stride = 0;
    UINT offset = 0;
    Resource* indexBuffer = nullptr;
    DXGI_FORMAT indexFormat = DXGI_FORMAT_UNKNOWN;
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    D3D11_VIEWPORT viewport{};
    D3D11_RECT scissor{};
    Blend* blend = nullptr;
    UINT sampleMask = 0;
    DepthStencil* depthStencil = nullptr;
    UINT stencilRef = 0;
    Rasterizer* rasterizer = nullptr;
    View* target = nullptr;
    View* depthView = nullptr;
    Resource* vertexConstants = nullptr;
    Resource* pixelConstants = nullptr;
    View* views[kSlots] = {};
    Sampler* samplers[kSlots] = {};
  };
  struct Draw {
    std::string call;  // "Draw" or "DrawIndexed"
    UINT count = 0;
    UINT start = 0;
    State state;
    std::vector<uint8_t> vertexConstantBytes;
    std::vector<uint8_t> pixelConstantBytes;
  };
  struct Call {
    std::string name;
    std::string args;
  };

  FakeD3D11();
  ~FakeD3D11();
  FakeD3D11(const FakeD3D11&) = delete;
  FakeD3D11& operator=(const FakeD3D11&) = delete;

  // "d3d11.dll" answered by this fake while the guard lives.
  std::unique_ptr<TScopedInProcessLibrary> Register();
  static std::vector<TInProcessSymbol> Symbols();

  // [SECTION] Set up by the test
  int windowWidth = 640;  // the back buffer of a swap chain described 0 x 0
  int windowHeight = 480;
  HRESULT createResult = S_OK;  // of D3D11CreateDeviceAndSwapChain
  HRESULT removedReason = S_OK;
  std::u16string adapterName = u"Recording Adapter";
  size_t dedicatedVideoMemory = size_t(256) << 20;
  // The (skip + 1)-th next call of that name (or any of them with every)
  // returns the result and makes nothing.
  void Fail(const std::string& call, HRESULT result, int skip = 0, bool every = false);

  // [SECTION] Read by the test
  const std::vector<Call>& Calls() const { return m_calls; }
  // The arguments of each call of the name, in order.
  std::vector<std::string> CallsOf(const std::string& name) const;
  int Count(const std::string& name) const;
  void ClearCalls() { m_calls.clear(); }
  const std::vector<Draw>& Draws() const { return m_draws; }
  const std::vector<std::string>& Errors() const { return m_errors; }
  // Objects still referenced ("Texture2D#3 (2 refs)", ...).
  std::vector<std::string> LiveObjects() const;
  const State& Bound() const { return m_state; }
  // Every object made of a kind ("Buffer", "Texture2D", "BlendState", ...),
  // released ones included, in order of creation.
  std::vector<Object*> Made(const std::string& kind) const;
  template <class T>
  std::vector<T*> MadeAs(const std::string& kind) const {
    std::vector<T*> out;
    for (Object* object : Made(kind)) out.push_back(dynamic_cast<T*>(object));
    return out;
  }
  Resource* BackBuffer() const { return m_backBuffer; }
  const DXGI_SWAP_CHAIN_DESC& SwapChainDesc() const { return m_swapChainDesc; }
  const std::vector<D3D_FEATURE_LEVEL>& RequestedLevels() const { return m_levels; }
  UINT CreateFlags() const { return m_createFlags; }
  D3D_DRIVER_TYPE DriverType() const { return m_driverType; }

  static Object* Of(IUnknown* object);
  template <class T>
  static T* As(IUnknown* object) {
    return dynamic_cast<T*>(Of(object));
  }

  // [SECTION] For the fake's objects
  void Log(const std::string& name, const std::string& args);
  void Error(const std::string& message);
  bool Failing(const std::string& name, HRESULT& result);
  template <class T>
  T* Make(const std::string& kind) {
    auto object = std::make_unique<T>();
    object->owner = this;
    object->id = int(m_objects.size()) + 1;
    object->kind = kind;
    T* raw = object.get();
    m_objects.push_back(std::move(object));
    return raw;
  }
  State& MutableState() { return m_state; }
  void RecordDraw(const std::string& call, UINT count, UINT start);
  void SetBackBuffer(Resource* buffer) { m_backBuffer = buffer; }
  void SetCreation(const DXGI_SWAP_CHAIN_DESC& desc, const D3D_FEATURE_LEVEL* levels, UINT count, UINT flags,
                   D3D_DRIVER_TYPE driver);
  static FakeD3D11* Current() { return s_current; }

 private:
  struct Failure {
    std::string call;
    HRESULT result;
    int skip;
    bool every;
  };
  static inline FakeD3D11* s_current = nullptr;
  std::vector<std::unique_ptr<Object>> m_objects;
  std::vector<Call> m_calls;
  std::vector<Draw> m_draws;
  std::vector<std::string> m_errors;
  std::vector<Failure> m_failures;
  State m_state;
  Resource* m_backBuffer = nullptr;
  DXGI_SWAP_CHAIN_DESC m_swapChainDesc{};
  std::vector<D3D_FEATURE_LEVEL> m_levels;
  UINT m_createFlags = 0;
  D3D_DRIVER_TYPE m_driverType{};
};

// "#3", or "null".
std::string FakeId(IUnknown* object);
