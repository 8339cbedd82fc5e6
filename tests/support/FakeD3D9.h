// A recording Direct3D 9 for tests: while a TFakeD3D9 lives, "d3d9.dll" is
// an in-process module whose Direct3DCreate9 answers with it. It logs every
// call with its arguments (objects by their ids), keeps resources as CPU
// bytes (locks, clears and GetRenderTargetData act on them), snapshots at
// each draw what the draw would read, fails a chosen call with a chosen
// result, counts references (every object released, none twice) and
// complains like the debug runtime about calls Direct3D 9 refuses (a
// draw whose declaration does not cover the SPIR-V inputs of its vertex
// shader among them).
//
// Usage:
//   TFakeD3D9 fake;                       // registers "d3d9.dll"
//   ... TGraphicsSubSystemDX9 device(window); device.InitDevice(); ...
//   fake.CallTexts("SetRenderState")      // {"SetRenderState(7, 0)", ...}
//   fake.Draws().back().vertexShaderConstants
//   fake.Resource(fake.Id(texture))->bytes
//   EXPECT_TRUE(fake.Errors().empty()); EXPECT_TRUE(fake.Unreleased().empty());
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/InProcessLibrary.h"
#include "graphicslib/subsystemD3D9/D3D9Api.h"

// What the module offers: everything, or no Direct3DCreate9.
enum class TFakeD3D9Module { Full, WithoutCreate };

// One object the fake made, as tests see it.
struct TFakeD3D9Resource {
  int id = 0;
  std::string kind;  // "Direct3D", "Device", "Surface", "Texture", "VertexBuffer", ...
  int references = 0;
  UINT width = 0;
  UINT height = 0;
  UINT length = 0;  // buffers: bytes
  UINT levels = 0;
  uint32_t format = 0;
  uint32_t pool = 0;
  uint32_t usage = 0;
  int container = 0;                // a texture's level surface: the texture
  std::vector<uint8_t> bytes;       // texels (4 bytes each, BGRA in memory) or buffer bytes
  std::vector<d3d9::DWORD> words;   // shaders: the program up to its end token
  std::vector<d3d9::D3DVERTEXELEMENT9> elements;  // declarations, the end element left out
  // Vertex shaders of SPIR-V code: each input's semantic and index.
  std::vector<std::pair<std::string, uint32_t>> inputs;
};

struct TFakeD3D9Call {
  std::string name;
  std::vector<double> args;  // numbers in order; objects as their ids (0 for null); structures field by field
  std::string Text() const;  // "SetRenderState(27, 1)"
};

// The device state draws read.
struct TFakeD3D9State {
  int renderTarget = 0;
  int depthStencil = 0;
  d3d9::D3DVIEWPORT9 viewport{};
  std::map<uint32_t, uint32_t> renderStates;
  std::array<int, 16> textures{};
  std::array<std::map<uint32_t, uint32_t>, 16> samplers;
  int streamSource = 0;
  UINT streamOffset = 0;
  UINT streamStride = 0;
  int indices = 0;
  int vertexShader = 0;
  int pixelShader = 0;
  int declaration = 0;
  uint32_t fvf = 0;
  std::vector<float> vertexShaderConstants;  // 4 floats a register, as far as set
  std::vector<float> pixelShaderConstants;
  bool inScene = false;
};

struct TFakeD3D9Draw {
  TFakeD3D9Call call;  // DrawPrimitive or DrawIndexedPrimitive with its arguments
  TFakeD3D9State state;
  std::vector<uint8_t> vertexBytes;  // the stream's buffer from its offset on
  std::vector<uint32_t> indices;     // indexed draws: the indices drawn
  std::vector<d3d9::D3DVERTEXELEMENT9> elements;
};

class TFakeD3D9 {
 public:
  explicit TFakeD3D9(TFakeD3D9Module module = TFakeD3D9Module::Full);
  ~TFakeD3D9();
  TFakeD3D9(const TFakeD3D9&) = delete;
  TFakeD3D9& operator=(const TFakeD3D9&) = delete;

  // [SECTION] Set up before the device starts
  struct TAdapter {
    std::string description;
    d3d9::HMONITOR monitor = nullptr;
  };
  std::vector<TAdapter> adapters = {{"Fake Direct3D 9 adapter", nullptr}};
  d3d9::DWORD devCaps = d3d9::D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  // Direct3DCreate9 gives null ("DirectX runtime library is not installed").
  bool createGivesNull = false;
  // The named method returns result (out pointers null) on its next
  // `times` calls, or on every call for -1.
  void FailCall(const std::string& name, HRESULT result, int times = -1);

  // [SECTION] What happened
  const std::vector<TFakeD3D9Call>& Calls() const { return m_calls; }
  std::vector<std::string> CallTexts(const std::string& name) const;
  // The names of every call from the index-th on.
  std::vector<std::string> CallNames(size_t from = 0) const;
  int CountCalls(const std::string& name) const;
  void ClearCalls() { m_calls.clear(); }
  const std::vector<TFakeD3D9Draw>& Draws() const { return m_draws; }
  // What the debug runtime would have said; empty when all was well.
  const std::vector<std::string>& Errors() const { return m_errors; }
  // "Texture 5: 1 reference" for every object still referenced.
  std::vector<std::string> Unreleased() const;

  // [SECTION] Objects and state
  // The id of an object the fake made (0 for null or an unknown pointer).
  int Id(const void* object) const;
  TFakeD3D9Resource* Resource(int id) const;  // tests may change its bytes
  // The objects of a kind, in the order they were made.
  std::vector<const TFakeD3D9Resource*> ResourcesOf(const std::string& kind) const;
  // The last device made, null before; its state and back buffer.
  d3d9::IDirect3DDevice9* Device() const;
  const TFakeD3D9State& State() const;
  int BackBuffer() const;
  // Empty when the declaration has an element for each SPIR-V input of the
  // vertex shader (usage and index), else what it lacks; draws check it.
  std::string CoverageError(int vertexShader, int declaration) const;
  // CreateDevice's arguments.
  UINT createdAdapter = 0;
  d3d9::HWND createdWindow = nullptr;
  d3d9::DWORD createdBehaviour = 0;
  d3d9::D3DPRESENT_PARAMETERS presentParameters{};
  int framesPresented = 0;

  // [SECTION] For the fake's objects
  class TObject;
  HRESULT Call(const char* name, std::vector<double> args);
  void Error(const std::string& text) { m_errors.push_back(text); }
  template <class T>
  T* Adopt(T* object);
  template <class T>
  T* Find(const void* object) const;
  int IdOf(const void* object) const { return Id(object); }
  void RecordDraw(TFakeD3D9Draw draw) { m_draws.push_back(std::move(draw)); }
  class TFakeDevice;
  TFakeDevice* m_device = nullptr;

 private:
  struct TFailure {
    HRESULT result;
    int times;
  };
  std::unique_ptr<TScopedInProcessLibrary> m_module;
  std::vector<std::unique_ptr<TObject>> m_objects;
  std::map<const void*, TObject*> m_byAddress;
  std::vector<TFakeD3D9Call> m_calls;
  std::vector<TFakeD3D9Draw> m_draws;
  std::vector<std::string> m_errors;
  std::map<std::string, TFailure> m_failures;
};
