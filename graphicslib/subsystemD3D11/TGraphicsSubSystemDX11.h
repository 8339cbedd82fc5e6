// The Direct3D 11 back end of the graphics device (D3D11Api.h): the device
// with its immediate context and swap chain on the game window, its render
// targets, textures, buffers (D3D11Resources.cpp) and shaders
// (D3D11Shader.cpp). The interface speaks OpenGL's terms; this back end
// turns bottom-left rectangles into top-left ones, blend codes into blend
// states, and takes its vertex layout from the shader binary. A failed call
// that the device cannot go on from is a device error: logged, shown, and
// the program ends (FatalDeviceError.h). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "base/DynamicLibrary.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/ShaderConstantBuffer.h"
#include "graphicslib/subsystemD3D11/D3D11Api.h"

constexpr const char16_t* kD3D11LibraryName = u"d3d11.dll";

class TGraphicsSubSystemDX11;
class TShaderDX11;
class TBufferDX11;

// Logs "%s %d %x" (file, line, result), shows "DX Error %s in %d result: %x"
// and ends the program; false (after the hook returned, in tests) so the
// caller stops where it is.
bool DX11Check(HRESULT result, const char* file, int line);
#define DX11_CHECK(result) DX11Check((result), __FILE__, __LINE__)

class TFramebufferDX11 : public TFramebuffer {
 public:
  explicit TFramebufferDX11(TGraphicsSubSystemDX11* device) : m_device(device) {}
  ~TFramebufferDX11() override;
  // Every texture and view made: a failed step leaves none.
  bool IsValid() const override { return m_colourView != nullptr; }
  void CreateMultisampled(TFramebufferFlags flags, int width, int height) override;
  void Create(TFramebufferFlags flags, int width, int height) override;
  void BindAsTarget() override;
  void BindTexture(int unit) override;
  void BindDepthTexture(int unit) override;
  void BlitTo(TFramebuffer* target) override;
  void GenerateMipmaps() override {}
  // Rows y, y + 1, ... counted from the top, top row first; 4 bytes a pixel
  // (16 for an integer target). Only what lies inside the target is written.
  void ReadPixels(void* dst, int x, int y, int w, int h) override;
  // The whole target, bottom row first.
  void ReadAllPixels(void* dst) override;
  TTexture* TakeTexture() override;

  ID3D11RenderTargetView* TargetView() const { return m_targetView; }
  ID3D11DepthStencilView* DepthView() const { return m_depthStencilView; }

 private:
  void Make(TFramebufferFlags flags, int width, int height, bool multisampled);
  void ReleaseAll();
  // Copies the colour texture to a CPU-readable one and hands its rows to
  // copy(row bytes, row pitch); false when it cannot.
  template <class F>
  bool ReadBack(F&& copy);

  TGraphicsSubSystemDX11* m_device;
  ID3D11Texture2D* m_colour = nullptr;
  ID3D11RenderTargetView* m_targetView = nullptr;
  ID3D11ShaderResourceView* m_colourView = nullptr;
  ID3D11ShaderResourceView* m_depthShaderView = nullptr;
  ID3D11Texture2D* m_depth = nullptr;
  ID3D11DepthStencilView* m_depthStencilView = nullptr;
  ID3D11SamplerState* m_sampler = nullptr;
  bool m_hasDepth = false;
  int m_texelBytes = 4;
};

class TTextureDX11 : public TTexture {
 public:
  explicit TTextureDX11(TGraphicsSubSystemDX11* device) : m_device(device) {}
  // Takes over references of a framebuffer's colour texture, view and sampler.
  TTextureDX11(TGraphicsSubSystemDX11* device, ID3D11Texture2D* texture, ID3D11ShaderResourceView* view,
               ID3D11SamplerState* sampler, int width, int height);
  ~TTextureDX11() override;
  // bytesPerPixel 5 is a video texture (NV12, luma and chroma views); 3-byte
  // pixels are widened to RGBA with alpha 255 when uploaded.
  void Create(TTextureFlags flags, int bytesPerPixel, int width, int height) override;
  void CreateFloat(int width, int height) override;
  void Bind(int unit) override;
  // Clipped to the texture; a compressed texture takes BC7 blocks.
  void Upload(int x, int y, int w, int h, const void* pixels) override;
  void UploadAll(const void* pixels) override;
  void SetAddressing(int mode, float red, float green, float blue, float alpha) override;
  void SetMipmapFilter(bool) override {}
  void GenerateMipmaps() override;
  bool IsValid() const override { return m_texture != nullptr; }

 private:
  void ReleaseAll();

  TGraphicsSubSystemDX11* m_device;
  bool m_float = false;
  int m_bytesPerPixel = 4;
  ID3D11SamplerState* m_sampler = nullptr;
  ID3D11Texture2D* m_texture = nullptr;
  ID3D11ShaderResourceView* m_view = nullptr;
  ID3D11ShaderResourceView* m_chromaView = nullptr;
  bool m_compressed = false;
};

class TBufferDX11 : public TBuffer {
 public:
  TBufferDX11(TGraphicsSubSystemDX11* device, TBufferKind kind, TBufferStorage storage, int sizeBytes);
  ~TBufferDX11() override;
  // Dynamic: grown to sizeBytes + 16 when too small, then written with
  // discard. Otherwise each upload replaces the buffer's contents whole.
  // Both bind.
  void Upload(int sizeBytes, const void* data) override;
  void Upload(int sizeBytes, const float* data) override { Upload(sizeBytes, static_cast<const void*>(data)); }
  void Upload(int sizeBytes, const uint32_t* data) override { Upload(sizeBytes, static_cast<const void*>(data)); }
  void Bind() override;

  ID3D11Buffer* Buffer() const { return m_buffer; }
  int Capacity() const { return m_capacity; }

 private:
  UINT BindFlags() const { return m_index ? D3D11_BIND_INDEX_BUFFER : D3D11_BIND_VERTEX_BUFFER; }

  TGraphicsSubSystemDX11* m_device;
  bool m_index;
  bool m_dynamic;
  int m_capacity = 0;
  ID3D11Buffer* m_buffer = nullptr;
};

// The "hlsl4" program of a CSBIN text: both shaders, the input layout built
// from the vertex entry's input records, one constant buffer per stage.
class TShaderDX11 : public TShaderConstantBuffer {
 public:
  explicit TShaderDX11(TGraphicsSubSystemDX11* device) : m_device(device) {}
  ~TShaderDX11() override;
  bool LoadBinary(const std::string& bytes, const char* name) override;
  // GLSL translated at run time into an "hlsl4" CSBIN text held in memory;
  // parse, link and compile errors are logged at info level.
  bool CompileSource(const char* fragment, const char* vertex, const char* geometry,
                     const char* const* feedbackVaryings) override;
  void Bind() override;
  bool IsValid() const override { return m_vertexShader != nullptr; }
  // Uploads the blocks changed since the last draw and binds both buffers.
  void Commit();

 private:
  void OnBindTextures() override {}

  TGraphicsSubSystemDX11* m_device;
  ID3D11VertexShader* m_vertexShader = nullptr;
  ID3D11PixelShader* m_pixelShader = nullptr;
  ID3D11InputLayout* m_inputLayout = nullptr;
  ID3D11Buffer* m_pixelConstantBuffer = nullptr;
  ID3D11Buffer* m_vertexConstantBuffer = nullptr;
};

// The elements of an input layout from a vertex entry's input records.
struct TShaderInputRecord;
struct TInputElements {
  std::vector<std::string> names;
  std::vector<D3D11_INPUT_ELEMENT_DESC> elements;  // SemanticName points into names
};
TInputElements MakeInputElements(const std::vector<TShaderInputRecord>& inputs);


class TGraphicsSubSystemDX11 : public TGraphicsSubSystem {
 public:
  explicit TGraphicsSubSystemDX11(SDL_Window* window);
  ~TGraphicsSubSystemDX11() override;

  TFramebuffer* CreateFramebuffer() override { return new TFramebufferDX11(this); }
  TTexture* CreateTexture() override { return new TTextureDX11(this); }
  TShader* CreateShader() override { return new TShaderDX11(this); }
  TBuffer* CreateBuffer(TBufferKind kind, TBufferStorage storage, int sizeBytes) override {
    return new TBufferDX11(this, kind, storage, sizeBytes);
  }
  TFramebuffer* GetCurrentFramebuffer() override { return m_currentFramebuffer; }
  int GetMaxTextureSize() override { return 16384; }
  std::string GetReservedText() override { return {}; }
  bool InitDevice() override;
  void BeginFrame() override;
  void EndFrame() override;
  void SetVertexAttrib(int, int, int stride, int, int) override { m_vertexStride = stride; }
  void SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib*, const TVertexAttrib*) override;
  void SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib*) override;
  void SetVertexAttribs(const TVertexAttrib* a) override;
  void DrawTriangles(int first, int count) override;
  void DrawLines(int first, int count) override;
  void DrawLineLoop(int, int) override {}
  void DrawIndexedTriangles(int firstIndex, int indexCount) override;
  void DrawIndexedLines(int firstIndex, int indexCount) override;
  void BindScreen() override;
  void UnbindTexture(int unit) override;
  void SetClearColor(float red, float green, float blue, float alpha) override;
  void Clear(bool depth) override;
  void SetBlendFunc(int src, int dst, int srcAlpha, int dstAlpha) override;
  // The back buffer's rows y .. y + h - 1 counted from the top, written
  // bottom row first as packed RGB; only what lies inside is written.
  void ReadPixels(int x, int y, int w, int h, uint8_t* dst) override;
  void SetSurfaceSize(int width, int height, bool fullscreen) override;
  void EnableScissor(int x, int y, int w, int h) override;
  void DisableScissor() override;
  void SetDepthTest(bool on) override;
  void SetCulling(bool on) override;
  void SetViewport(int x, int y, int w, int h) override;
  void SetBlending(bool on) override;
  std::string GetDeviceInfo() override;

  // [SECTION] For the resources and shaders
  ID3D11Device* Device() const { return m_device; }
  ID3D11DeviceContext* Context() const { return m_context; }
  void SetCurrentFramebuffer(TFramebufferDX11* framebuffer) { m_currentFramebuffer = framebuffer; }
  void ForgetFramebuffer(TFramebufferDX11* framebuffer);
  void SetCurrentBuffer(TBufferDX11* buffer, bool index) { (index ? m_indexBuffer : m_vertexBuffer) = buffer; }
  void ForgetBuffer(TBufferDX11* buffer);
  void SetCurrentShader(TShaderDX11* shader) { m_currentShader = shader; }
  void ForgetShader(TShaderDX11* shader);
  int BackBufferWidth() const { return m_backBufferWidth; }
  int BackBufferHeight() const { return m_backBufferHeight; }

 private:
  void SetTargetRect(int width, int height);
  void Draw(D3D11_PRIMITIVE_TOPOLOGY topology, int count);
  void DrawIndexed(D3D11_PRIMITIVE_TOPOLOGY topology, int firstIndex, int indexCount, bool draw);
  void BindVertexBuffer();
  bool MakeBackBufferView();
  void SetDepthState(bool depthTest);
  void LoseDevice();

  SDL_Window* m_window;
  TLibraryHandle m_library = nullptr;
  ID3D11Device* m_device = nullptr;
  ID3D11DeviceContext* m_context = nullptr;
  IDXGISwapChain* m_swapChain = nullptr;
  ID3D11RenderTargetView* m_backBufferView = nullptr;
  int m_backBufferWidth = 0;
  int m_backBufferHeight = 0;
  TBufferDX11* m_vertexBuffer = nullptr;
  TBufferDX11* m_indexBuffer = nullptr;
  TShaderDX11* m_currentShader = nullptr;
  TFramebufferDX11* m_currentFramebuffer = nullptr;
  ID3D11RasterizerState* m_frameRasterizer = nullptr;
  ID3D11RasterizerState* m_cullingRasterizer = nullptr;
  ID3D11BlendState* m_blendFuncState = nullptr;
  ID3D11BlendState* m_blendingState = nullptr;
  int m_blendCodes[4] = {1, 1, 1, 1};
  float m_clearColor[4] = {0, 0, 0, 0};
  int m_vertexStride = 0;
};
