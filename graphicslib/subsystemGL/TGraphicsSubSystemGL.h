// The OpenGL back end of the graphics device: TGraphicsSubSystemGL with its
// render targets, textures and buffers (shaders: GLShader.h), and its entry
// in the list of back ends. A device is made for one SDL window with the
// OpenGL flag and owns the GL context it draws and presents through, made
// current when it starts; it draws through the entry points of
// GLEntryPoints.h and skips binds its caches show are in place.
#pragma once

#include <cstdint>
#include <vector>

#include "graphicslib/GraphicsBackEnds.h"
#include "graphicslib/GraphicsSubSystem.h"

constexpr uint32_t kNoGLName = 0xFFFFFFFFu;  // an object not created (-1)
constexpr int kDeclaredAttribSlots = 7;      // locations SetVertexAttrib applies

class TGraphicsSubSystemGL;

class TFramebufferGL : public TFramebuffer {
 public:
  explicit TFramebufferGL(TGraphicsSubSystemGL* device) : m_device(device) {}
  ~TFramebufferGL() override;
  bool IsValid() const override { return m_framebuffer != kNoGLName; }
  bool IsComplete() const override { return m_framebuffer != kNoGLName && m_complete; }
  void CreateMultisampled(TFramebufferFlags flags, int width, int height) override;
  void Create(TFramebufferFlags flags, int width, int height) override;
  void BindAsTarget() override;
  void BindTexture(int unit) override;
  void BindDepthTexture(int unit) override;
  void BlitTo(TFramebuffer* target) override;
  void GenerateMipmaps() override;
  void ReadPixels(void* dst, int x, int y, int w, int h) override;
  void ReadAllPixels(void* dst) override;
  TTexture* TakeTexture() override;

  uint32_t FramebufferName() const { return m_framebuffer; }
  uint32_t ColourTextureName() const { return m_colour; }

 private:
  void DeleteAll();
  // Logs an incomplete framebuffer; true when it is complete.
  bool CheckStatus(bool multisampled);

  TGraphicsSubSystemGL* m_device;
  uint32_t m_framebuffer = kNoGLName;
  uint32_t m_colour = kNoGLName;
  uint32_t m_depth = kNoGLName;
  uint32_t m_depthStencil = kNoGLName;
  bool m_integer = false;
  bool m_multisampled = false;
  bool m_complete = false;
};

class TTextureGL : public TTexture {
 public:
  TTextureGL() = default;
  // Takes over an existing GL texture (TFramebuffer::TakeTexture).
  TTextureGL(uint32_t name, int width, int height);
  ~TTextureGL() override;
  void Create(TTextureFlags flags, int bytesPerPixel, int width, int height) override;
  void CreateFloat(int width, int height) override;
  void Bind(int unit) override;
  void Upload(int x, int y, int w, int h, const void* pixels) override;
  void UploadAll(const void* pixels) override;
  void SetAddressing(int mode, float red, float green, float blue, float alpha) override;
  void SetMipmapFilter(bool nearestMip) override;
  void GenerateMipmaps() override;
  bool IsValid() const override { return m_texture != kNoGLName; }

  uint32_t TextureName() const { return m_texture; }

 private:
  uint32_t m_texture = kNoGLName;
  int32_t m_bytesPerPixel = 0;
  bool m_float = false;
  bool m_compressed = false;
};

class TBufferGL : public TBuffer {
 public:
  explicit TBufferGL(TBufferKind kind);
  ~TBufferGL() override;
  void Upload(int sizeBytes, const void* data) override;
  void Upload(int sizeBytes, const float* data) override { Upload(sizeBytes, static_cast<const void*>(data)); }
  void Upload(int sizeBytes, const uint32_t* data) override { Upload(sizeBytes, static_cast<const void*>(data)); }
  void Bind() override;

  uint32_t BufferName() const { return m_buffer; }

 private:
  bool m_index;
  uint32_t m_buffer = 0;
};

// OpenGL: always loadable, windows with SDL_WINDOW_OPENGL.
TGraphicsBackEnd OpenGLBackEnd();

class TGraphicsSubSystemGL : public TGraphicsSubSystem {
 public:
  // For the window, which outlives the device; no GL call.
  explicit TGraphicsSubSystemGL(SDL_Window* window);
  // Deletes the device's vertex array and its context.
  ~TGraphicsSubSystemGL() override;

  TFramebuffer* CreateFramebuffer() override;
  TTexture* CreateTexture() override;
  TShader* CreateShader() override;
  TBuffer* CreateBuffer(TBufferKind kind, TBufferStorage storage, int sizeBytes) override;
  TFramebuffer* GetCurrentFramebuffer() override;
  int GetMaxTextureSize() override;
  std::string GetReservedText() override { return std::string(); }
  // Makes the window's GL context on the first start ("problem with
  // SDL_Context: %s" when SDL cannot) and makes it current; the entry
  // points looked up on it (GLEntryPoints.h), OpenGL 2.0 and framebuffer
  // objects required;
  // swap interval 0 then 1 (a refusal of 1 means the swap does not wait);
  // blending on for good, culling off, unpack
  // alignment 1, one vertex-array object bound.
  bool InitDevice() override;
  // Swaps the window's buffers; the times the swaps return tell whether
  // they wait for the refresh (TSwapWaitProbe).
  void EndFrame() override;
  void BeginFrame() override {}
  void SetVertexAttrib(int location, int components, int stride, int offset, int type) override;
  void SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib* b, const TVertexAttrib* c) override;
  void SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib* b) override;
  void SetVertexAttribs(const TVertexAttrib* a) override;
  void DrawTriangles(int first, int count) override;
  void DrawLines(int first, int count) override;
  void DrawLineLoop(int first, int count) override;
  void DrawIndexedTriangles(int firstIndex, int indexCount) override;
  void DrawIndexedLines(int firstIndex, int indexCount) override;
  void BindScreen() override;
  void UnbindTexture(int unit) override;
  void SetClearColor(float red, float green, float blue, float alpha) override;
  void Clear(bool depth) override;
  void SetBlendFunc(int src, int dst, int srcAlpha, int dstAlpha) override;
  void ReadPixels(int x, int y, int w, int h, uint8_t* dst) override;
  void SetSurfaceSize(int width, int height, bool fullscreen) override;
  void EnableScissor(int x, int y, int w, int h) override;
  void DisableScissor() override;
  void SetDepthTest(bool on) override;
  void SetCulling(bool on) override;
  void SetViewport(int x, int y, int w, int h) override;
  void SetBlending(bool) override {}
  std::string GetDeviceInfo() override;
  // vendor "...", renderer "...", version "..." of the context.
  std::string GetDeviceSummary() override;
  TSwapWait GetSwapWait() override;
  // Lends the context to a thread that makes each draw once
  // (GLContextLoan.h); the next GL call here takes it back.
  void PrepareDraws(const TPreparedDraw* draws, int count) override;
  void FinishPreparedDraws() override;

  // TFramebufferGL::BindAsTarget reports itself here.
  void SetCurrentFramebuffer(TFramebufferGL* framebuffer) { m_currentFramebuffer = framebuffer; }
  // A deleted render target stops being the current one.
  void ForgetFramebuffer(TFramebufferGL* framebuffer);

  SDL_Window* Window() const { return m_window; }
  // The SDL_GLContext, null until the device first starts.
  void* Context() const { return m_context; }

 private:
  void SetRecords(const TVertexAttrib* const* records, int count);
  void ApplyDeclarations();
  void SetArrayEnabled(int index, bool on);
  bool ArrayEnabled(int index) const;

  SDL_Window* m_window;
  void* m_context = nullptr;  // SDL_GLContext
  TFramebufferGL* m_currentFramebuffer = nullptr;
  bool m_declarationsDirty = false;
  std::vector<uint32_t> m_enabledArrays;  // bit i: generic array i enabled in GL
  std::vector<TVertexAttrib> m_declared;  // by location; enabled marks a declaration
  uint32_t m_vertexArray = 0;
  bool m_swapIntervalRefused = false;
  TSwapWaitProbe m_swapProbe;
};
