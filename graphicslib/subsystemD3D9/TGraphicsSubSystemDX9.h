// The Direct3D 9 back end of the graphics device: TGraphicsSubSystemDX9 with
// its render targets, textures, buffers and shaders ("hlsl3" entries,
// constants kept in CPU blocks and sent whole before every draw). It reaches
// Direct3D 9 through our declarations (D3D9Api.h) and "d3d9.dll" loaded at
// run time. Pictures are converted to BGRA on the CPU; scissor, depth test,
// culling, viewport, line loops, unindexed triangles, render-target read-back
// and blits are left without effect, as the device interface allows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/DynamicLibrary.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/ShaderConstantBuffer.h"
#include "graphicslib/subsystemD3D9/D3D9Api.h"

class TGraphicsSubSystemDX9;

class TFramebufferDX9 : public TFramebuffer {
 public:
  explicit TFramebufferDX9(TGraphicsSubSystemDX9* device) : m_device(device) {
    m_width = -1;
    m_height = -1;
  }
  ~TFramebufferDX9() override;
  // Valid once Create made every object it needs; a failed creation logs,
  // releases what it made and leaves the target invalid.
  bool IsValid() const override { return m_width != -1; }
  // The same single-sample target as Create.
  void CreateMultisampled(TFramebufferFlags flags, int width, int height) override;
  // An A8R8G8B8 render-target texture and, with Depth, a D32 depth surface;
  // Nearest, DepthStencil and Integer are not used.
  void Create(TFramebufferFlags flags, int width, int height) override;
  void BindAsTarget() override;
  // Linear, clamped, border colour 0.
  void BindTexture(int unit) override;
  void BindDepthTexture(int) override {}
  void BlitTo(TFramebuffer*) override {}
  void GenerateMipmaps() override {}
  void ReadPixels(void*, int, int, int, int) override {}
  void ReadAllPixels(void*) override {}
  TTexture* TakeTexture() override { return nullptr; }

  bool HasDepth() const { return m_depthSurface != nullptr; }

 private:
  void ReleaseAll();

  TGraphicsSubSystemDX9* m_device;
  d3d9::IDirect3DTexture9* m_texture = nullptr;
  d3d9::IDirect3DSurface9* m_surface = nullptr;
  d3d9::IDirect3DSurface9* m_depthSurface = nullptr;
};

class TTextureDX9 : public TTexture {
 public:
  explicit TTextureDX9(TGraphicsSubSystemDX9* device) : m_device(device) {}
  ~TTextureDX9() override;
  // A managed A8R8G8B8 texture; point filtering with NearestMin (also for
  // magnification), else linear; the other flags are not used.
  void Create(TTextureFlags flags, int bytesPerPixel, int width, int height) override;
  // Direct3D 9 has no float textures here: logged, the texture stays invalid.
  void CreateFloat(int width, int height) override;
  // With the filter and the addressing set; the border colour is 0.
  void Bind(int unit) override;
  // Converts RGB or RGBA rows to BGRA texels; the part of the rectangle
  // outside the texture is left out.
  void Upload(int x, int y, int w, int h, const void* pixels) override;
  void UploadAll(const void* pixels) override { Upload(0, 0, m_width, m_height, pixels); }
  // Border for 0, clamp for 1, wrap for any other mode, at the next Bind.
  void SetAddressing(int mode, float red, float green, float blue, float alpha) override;
  void SetMipmapFilter(bool) override {}
  void GenerateMipmaps() override {}
  bool IsValid() const override { return m_texture != nullptr; }

 private:
  TGraphicsSubSystemDX9* m_device;
  d3d9::IDirect3DTexture9* m_texture = nullptr;
  int32_t m_bytesPerPixel = 0;
  d3d9::D3DTEXTUREADDRESS m_address = d3d9::D3DTADDRESS_BORDER;
  float m_border[4] = {0, 0, 0, 0};  // stored, not applied
  d3d9::D3DTEXTUREFILTERTYPE m_filter = d3d9::D3DTEXF_LINEAR;
};

class TBufferDX9 : public TBuffer {
 public:
  // Creates the buffer object of sizeBytes at once (none for a size below 1).
  TBufferDX9(TGraphicsSubSystemDX9* device, TBufferKind kind, int sizeBytes);
  ~TBufferDX9() override;
  // Grows the buffer object when sizeBytes exceeds the capacity (never
  // shrinks), then discard-locks and copies the whole upload; then Bind.
  void Upload(int sizeBytes, const void* data) override;
  void Upload(int sizeBytes, const float* data) override { Upload(sizeBytes, static_cast<const void*>(data)); }
  void Upload(int sizeBytes, const uint32_t* data) override { Upload(sizeBytes, static_cast<const void*>(data)); }
  // Becomes the current buffer of its kind; the device hears of it at the
  // next draw.
  void Bind() override;

  bool IsIndexBuffer() const { return m_index; }
  int32_t Capacity() const { return m_capacity; }
  d3d9::IDirect3DVertexBuffer9* VertexBuffer() const { return m_vertexBuffer; }
  d3d9::IDirect3DIndexBuffer9* IndexBuffer() const { return m_indexBuffer; }

 private:
  void CreateObject(int sizeBytes);
  void ReleaseObjects();

  TGraphicsSubSystemDX9* m_device;
  bool m_index;
  int32_t m_capacity = 0;
  d3d9::IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
  d3d9::IDirect3DIndexBuffer9* m_indexBuffer = nullptr;
};

class TShaderDX9 : public TShaderConstantBuffer {
 public:
  explicit TShaderDX9(TGraphicsSubSystemDX9* device) : m_device(device) {}
  ~TShaderDX9() override;
  // The "hlsl3" "ps" and "vs" entries: both shaders, the constant blocks
  // ("color" starts white) and the vertex declaration from the inputs. An
  // entry missing, without code or refused by the device leaves the shader
  // invalid with nothing made.
  bool LoadBinary(const std::string& bytes, const char* name) override;
  void Bind() override;
  bool IsValid() const override { return m_vertexShader != nullptr; }
  void SetInt(const char* name, int value) override { SetFloat(name, static_cast<float>(value)); }
  using TShaderConstantBuffer::SetInt;
  // Both blocks, whole (vertex then pixel), from register 0.
  void SendConstants();

 private:
  void ReleaseAll();

  TGraphicsSubSystemDX9* m_device;
  d3d9::IDirect3DVertexShader9* m_vertexShader = nullptr;
  d3d9::IDirect3DPixelShader9* m_pixelShader = nullptr;
  d3d9::IDirect3DVertexDeclaration9* m_declaration = nullptr;
};

// The vertex declaration of a "hlsl3" vertex entry's inputs, in their
// order, from stream 0, ended by the end element.
struct TShaderInputRecord;
std::vector<d3d9::D3DVERTEXELEMENT9> MakeVertexDeclaration(const std::vector<TShaderInputRecord>& inputs);

class TGraphicsSubSystemDX9 : public TGraphicsSubSystem {
 public:
  // For the window, which outlives the device; no Direct3D call.
  explicit TGraphicsSubSystemDX9(SDL_Window* window);
  // Releases the back buffer, the device and the Direct3D object.
  ~TGraphicsSubSystemDX9() override;

  TFramebuffer* CreateFramebuffer() override;
  TTexture* CreateTexture() override;
  TShader* CreateShader() override;
  TBuffer* CreateBuffer(TBufferKind kind, TBufferStorage storage, int sizeBytes) override;
  TFramebuffer* GetCurrentFramebuffer() override;
  int GetMaxTextureSize() override { return 16384; }
  std::string GetReservedText() override { return std::string(); }
  // Loads "d3d9.dll", makes the device for the window once (a second call
  // succeeds at once) with a back buffer of the screen's size and sets the
  // fixed states.
  bool InitDevice() override;
  void BeginFrame() override;
  // Presents; a lost or failing device ends the program through the fatal
  // device error hook.
  void EndFrame() override;
  void SetVertexAttrib(int location, int components, int stride, int offset, int type) override;
  void SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib* b, const TVertexAttrib* c) override;
  void SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib* b) override;
  void SetVertexAttribs(const TVertexAttrib* a) override;
  void DrawTriangles(int, int) override {}
  // first is a byte offset into the vertex buffer.
  void DrawLines(int first, int count) override;
  void DrawLineLoop(int, int) override {}
  // firstIndex is a byte offset into the vertex buffer.
  void DrawIndexedTriangles(int firstIndex, int indexCount) override;
  void DrawIndexedLines(int, int) override {}
  void BindScreen() override;
  void UnbindTexture(int unit) override;
  void SetClearColor(float red, float green, float blue, float alpha) override;
  // Colour always; depth when the current render target has depth.
  void Clear(bool depth) override;
  void SetBlendFunc(int src, int dst, int srcAlpha, int dstAlpha) override;
  // From the back buffer; pixels outside it read as black.
  void ReadPixels(int x, int y, int w, int h, uint8_t* dst) override;
  void SetSurfaceSize(int width, int height, bool fullscreen) override;
  void EnableScissor(int, int, int, int) override {}
  void DisableScissor() override {}
  void SetDepthTest(bool) override {}
  void SetCulling(bool) override {}
  void SetViewport(int, int, int, int) override {}
  void SetBlending(bool) override {}
  // One "[%d] %s\n" line per adapter.
  std::string GetDeviceInfo() override;

  // The device, null until InitDevice succeeded.
  d3d9::IDirect3DDevice9* Device() const { return m_device; }
  // The companions report what they bind, and forget it when they go.
  void SetCurrentFramebuffer(TFramebufferDX9* framebuffer) { m_currentFramebuffer = framebuffer; }
  void SetCurrentBuffer(TBufferDX9* buffer);
  void SetCurrentShader(TShaderDX9* shader) { m_currentShader = shader; }
  void Forget(const void* object);
  // The clear colour bytes: alpha, red, green, blue.
  const uint8_t* ClearColor() const { return m_clearColor; }
  int32_t VertexStride() const { return m_vertexStride; }

 private:
  // Stream 0, the indices and the constants of a draw; false when nothing
  // can be drawn (no device, no shader or no vertex buffer).
  bool PrepareDraw(int offsetBytes, d3d9::IDirect3DIndexBuffer9* indices);

  SDL_Window* m_window;
  TLibraryHandle m_library = nullptr;
  d3d9::IDirect3D9* m_direct3D = nullptr;
  d3d9::IDirect3DDevice9* m_device = nullptr;
  d3d9::IDirect3DSurface9* m_backBuffer = nullptr;
  TFramebufferDX9* m_currentFramebuffer = nullptr;
  TBufferDX9* m_vertexBuffer = nullptr;
  TBufferDX9* m_indexBuffer = nullptr;
  TShaderDX9* m_currentShader = nullptr;
  uint8_t m_clearColor[4] = {0, 0, 0, 0};  // alpha, red, green, blue
  int32_t m_vertexStride = 0;
};
