// The one graphics device every pixel goes through: TGraphicsSubSystem and
// the objects it manufactures (render targets, textures, vertex and index
// buffers; shaders in Shader.h). Written in OpenGL's terms: bottom-left origin
// for scissor and read-back rectangles, 32-bit indices, blend factors by code,
// attribute locations from the shader. Back ends: subsystemGL (draws) and
// subsystemRecording (records, for tests without a GPU); the list the player
// chooses from is GraphicsBackEnds.h.
//
// [SECTION] Codes and flags
// [SECTION] TFramebuffer, TTexture, TBuffer
// [SECTION] TGraphicsSubSystem
// [SECTION] Globals
#pragma once

#include <cstdint>
#include <string>

#include "base/Flags.h"
#include "base/Geometry.h"
#include "graphicslib/SwapTiming.h"

struct SDL_Window;
class TShader;

// ---------------------------------------------------------------------------
// [SECTION] Codes and flags
// ---------------------------------------------------------------------------

// Blend factor codes, in the order of the Direct3D 9 blend enumeration (the
// numbers scripts pass). Every other value (0, 12 and above, negatives) is
// zero.
enum TBlendFactor : int32_t {
  kBlendZero = 1,
  kBlendOne = 2,
  kBlendSrcColor = 3,
  kBlendInvSrcColor = 4,
  kBlendSrcAlpha = 5,
  kBlendInvSrcAlpha = 6,
  kBlendDestAlpha = 7,
  kBlendInvDestAlpha = 8,
  kBlendDestColor = 9,
  kBlendInvDestColor = 10,
  kBlendSrcAlphaSat = 11,
};

// Texture addressing outside 0..1, for both axes. Other values clamp.
enum TAddressMode : int32_t {
  kAddressBorder = 0,  // the border colour given with it
  kAddressClamp = 1,   // the edge texel
  kAddressRepeat = 2,
};

// TVertexAttrib::type: the size of one component in bytes. Unsigned bytes
// reach the shader unnormalised (0 to 255).
constexpr int32_t kAttribUnsignedByte = 1;
constexpr int32_t kAttribFloat = 4;

// TFramebuffer::Create and CreateMultisampled.
enum class TFramebufferFlags : uint32_t {
  None = 0,
  Nearest = 1,       // nearest filtering of the colour texture, else linear
  Depth = 2,         // a depth attachment
  DepthStencil = 4,  // a 24-bit depth with 8-bit stencil attachment (wins over Depth)
  Integer = 8,       // four unsigned 32-bit integers per texel instead of RGBA8
};
CORV_FLAGS(TFramebufferFlags)

// TTexture::Create.
enum class TTextureFlags : uint32_t {
  None = 0,
  NearestMin = 1,  // nearest minification, else linear
  NearestMag = 2,  // nearest magnification, else linear
  Mipmapped = 4,   // trilinear minification with the driver's maximum anisotropy
  Compressed = 8,  // block-compressed (DXT5 on OpenGL)
};
CORV_FLAGS(TTextureFlags)

enum class TBufferKind { Vertex, Index };  // index buffers hold 32-bit indices
// When a buffer gets its first storage: Direct3D 11 honours Now; OpenGL
// always allocates on the first upload.
enum class TBufferStorage { OnFirstUpload, Now };

// How one vertex attribute is read from the bound vertex buffer. Callers
// build these on the stack and pass them by pointer.
struct TVertexAttrib {
  int32_t location = 0;    // from TShader::GetAttribLocation
  int32_t offset = 0;      // byte offset inside one vertex
  int32_t stride = 0;      // bytes from one vertex to the next
  int32_t components = 0;  // 1 to 4
  int32_t type = kAttribFloat;  // kAttribUnsignedByte, else float
  bool enabled = true;     // set by every caller; SetVertexAttribs ignores it
};

// A kind of draw the first frames make (TGraphicsSubSystem::PrepareDraws): its
// program, vertex layout (one interleaved buffer) and blend factors (codes),
// into a target like the game's, sampling a clamped, linearly filtered
// texture on unit 0.
struct TPreparedDraw {
  TShader* shader = nullptr;
  TVertexAttrib attribs[2];
  int32_t attribCount = 0;
  int32_t blendSrc = kBlendOne;
  int32_t blendDst = kBlendInvSrcAlpha;
};

// ---------------------------------------------------------------------------
// [SECTION] TFramebuffer, TTexture, TBuffer
// ---------------------------------------------------------------------------
// Every object a factory operation returns belongs to the caller, who deletes
// it through its virtual destructor (releasing its GPU resources); the device
// outlives them all. Creation failures are logged by the back end and seen
// by the caller only through IsValid.

class TTexture;

// An off-screen render target. It owns its colour texture until TakeTexture.
class TFramebuffer {
 public:
  virtual ~TFramebuffer() = default;
  virtual bool IsValid() const = 0;
  // Whether drawing into the target reaches it: made, with attachments the
  // driver takes together (OpenGL's status check passed). Drawing through
  // an incomplete target does nothing, or worse on some drivers.
  virtual bool IsComplete() const { return IsValid(); }
  // Four samples per pixel, RGBA8 colour and, with Depth, a depth
  // attachment; Nearest is not used. Resolve with BlitTo. A driver that
  // gives no four-sample textures gets the single-sample target of Create
  // (one warning).
  virtual void CreateMultisampled(TFramebufferFlags flags, int width, int height) = 0;
  // The colour texture (RGBA8, or RGBA32UI with Integer), clamped at the
  // edges, plus the depth or depth-stencil attachment the flags ask for.
  // Incompleteness is logged; the object still reports valid, and
  // IsComplete false.
  virtual void Create(TFramebufferFlags flags, int width, int height) = 0;
  // Makes this the render target with the viewport (0, 0, width, height).
  virtual void BindAsTarget() = 0;
  virtual void BindTexture(int unit) = 0;
  virtual void BindDepthTexture(int unit) = 0;
  // Copies (0, 0, width, height) of this colour into target, linearly
  // filtered; resolves a multisampled target. The current target is kept.
  virtual void BlitTo(TFramebuffer* target) = 0;
  // Builds the colour texture's mipmaps; minification becomes trilinear.
  virtual void GenerateMipmaps() = 0;
  // From the bound target: RGBA bytes, or four uint32 per pixel for an
  // integer target; rows bottom first on OpenGL.
  virtual void ReadPixels(void* dst, int x, int y, int w, int h) = 0;
  // (0, 0, width, height) as RGBA bytes, bottom row first.
  virtual void ReadAllPixels(void* dst) = 0;
  // A new texture that takes over the colour texture (4 bytes per pixel,
  // this size); the target stays valid without one. May be null on a back
  // end that cannot hand it over.
  virtual TTexture* TakeTexture() = 0;

  int32_t m_width = 0;
  int32_t m_height = 0;
};

// A sampled image.
class TTexture {
 public:
  virtual ~TTexture() = default;
  // An empty texture, clamped at the edges; bytesPerPixel 3 (RGB) or 4
  // (RGBA).
  virtual void Create(TTextureFlags flags, int bytesPerPixel, int width, int height) = 0;
  // An empty four-channel texture whose uploads are 32-bit floats, linear,
  // clamped.
  virtual void CreateFloat(int width, int height) = 0;
  virtual void Bind(int unit) = 0;
  // Tightly packed rows of bytesPerPixel bytes (any width). On a compressed
  // texture the DXT5 data replaces the whole level at w x h; x, y are
  // ignored and width, height keep their values.
  virtual void Upload(int x, int y, int w, int h, const void* pixels) = 0;
  // All texels: rows of width pixels, height rows; floats for a float texture.
  virtual void UploadAll(const void* pixels) = 0;
  // TAddressMode for both axes; the colour is the border of kAddressBorder.
  virtual void SetAddressing(int mode, float red, float green, float blue, float alpha) = 0;
  // Linear within a level, nearest (true) or linear between levels.
  virtual void SetMipmapFilter(bool nearestMip) = 0;
  virtual void GenerateMipmaps() = 0;
  virtual bool IsValid() const = 0;

  int32_t m_width = 0;
  int32_t m_height = 0;
};

// A vertex buffer, or an index buffer of 32-bit indices.
class TBuffer {
 public:
  virtual ~TBuffer() = default;
  // Binds the buffer and replaces its whole contents. The old contents are
  // discarded, never overwritten in place, so a draw still reading them is
  // not disturbed. The overloads differ only in the pointer type.
  virtual void Upload(int sizeBytes, const void* data) = 0;
  virtual void Upload(int sizeBytes, const float* data) = 0;
  virtual void Upload(int sizeBytes, const uint32_t* data) = 0;
  // The current vertex buffer, or index buffer for an index buffer.
  virtual void Bind() = 0;
};

// ---------------------------------------------------------------------------
// [SECTION] TGraphicsSubSystem
// ---------------------------------------------------------------------------
// Targets: at any time either the screen (the window's back buffer) or one
// TFramebuffer is the render target; Clear and the draws act on it.
// Vertex layouts come two ways: SetVertexAttribs records (they must use the
// locations 0 to N-1; the layout stays until replaced), or SetVertexAttrib
// declarations, applied by the next triangle draw and then forgotten while
// the layout stays in force (line draws do not apply declarations).
class TGraphicsSubSystem {
 public:
  virtual ~TGraphicsSubSystem() = default;
  TGraphicsSubSystem(const TGraphicsSubSystem&) = delete;
  TGraphicsSubSystem& operator=(const TGraphicsSubSystem&) = delete;

  virtual TFramebuffer* CreateFramebuffer() = 0;
  virtual TTexture* CreateTexture() = 0;
  virtual TShader* CreateShader() = 0;
  virtual TBuffer* CreateBuffer(TBufferKind kind, TBufferStorage storage, int sizeBytes) = 0;
  // The target last bound with TFramebuffer::BindAsTarget; null after BindScreen.
  virtual TFramebuffer* GetCurrentFramebuffer() = 0;
  virtual int GetMaxTextureSize() = 0;
  virtual std::string GetReservedText() = 0;  // always empty
  // Starts the device on its window (what it presents through made and
  // current); false after an error-level log line naming the cause.
  virtual bool InitDevice() = 0;
  virtual void BeginFrame() = 0;
  virtual void EndFrame() = 0;  // presents the back buffer
  virtual void SetVertexAttrib(int location, int components, int stride, int offset, int type) = 0;
  virtual void SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib* b, const TVertexAttrib* c) = 0;
  virtual void SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib* b) = 0;
  virtual void SetVertexAttribs(const TVertexAttrib* a) = 0;
  virtual void DrawTriangles(int first, int count) = 0;
  virtual void DrawLines(int first, int count) = 0;
  virtual void DrawLineLoop(int first, int count) = 0;
  // Through the bound 32-bit indices, from index firstIndex.
  virtual void DrawIndexedTriangles(int firstIndex, int indexCount) = 0;
  virtual void DrawIndexedLines(int firstIndex, int indexCount) = 0;
  // The window's back buffer with the viewport (0, 0, m_width, m_height).
  virtual void BindScreen() = 0;
  virtual void UnbindTexture(int unit) = 0;
  virtual void SetClearColor(float red, float green, float blue, float alpha) = 0;
  // The current target; depth also cleared to 1.0 when asked.
  virtual void Clear(bool depth) = 0;
  // Blending is always on, adding. srcAlpha 0: alpha blends with src, dst;
  // else with srcAlpha, dstAlpha (a dstAlpha of 0 then means zero).
  virtual void SetBlendFunc(int src, int dst, int srcAlpha, int dstAlpha) = 0;
  // w x h pixels of the bound target as packed RGB rows, bottom row first,
  // (x, y) from the bottom-left.
  virtual void ReadPixels(int x, int y, int w, int h, uint8_t* dst) = 0;
  virtual void SetSurfaceSize(int width, int height, bool fullscreen) = 0;
  // y counted from the bottom of the current target.
  virtual void EnableScissor(int x, int y, int w, int h) = 0;
  virtual void DisableScissor() = 0;
  virtual void SetDepthTest(bool on) = 0;  // less-than
  virtual void SetCulling(bool on) = 0;    // back faces, clockwise front
  virtual void SetViewport(int x, int y, int w, int h) = 0;
  virtual void SetBlending(bool on) = 0;   // acts on Direct3D 11 only
  // One UTF-8 text describing the graphics hardware ("systemInfo").
  virtual std::string GetDeviceInfo() = 0;
  // The device as the start's log line names it, on one line: by default
  // that text with its line breaks as "; " (Direct3D 9 has one line per
  // adapter); OpenGL names its vendor, renderer and version.
  virtual std::string GetDeviceSummary();
  // Whether EndFrame waits for the display's refresh, as far as the device
  // knows yet; the main loop paces frames itself where it does not. A back
  // end that presents in step with the display (or not at all) keeps the
  // default.
  virtual TSwapWait GetSwapWait() { return TSwapWait::Waits; }
  // Draws the first frames will make, given while the game goes on loading:
  // a back end whose driver builds a program's draw code at its first draw
  // may build it now, beside the caller. Nothing by default.
  virtual void PrepareDraws(const TPreparedDraw* draws, int count) {
    (void)draws;
    (void)count;
  }
  // Waits for what PrepareDraws began; the device's own calls do as well.
  virtual void FinishPreparedDraws() {}

  int32_t m_width = 0;   // the window surface, written by the renderer
  int32_t m_height = 0;
  // Render targets read back or sampled run top-down (Direct3D); the users
  // flip, never the device.
  bool m_upsideDown = false;
  // Projections are shifted by half a pixel (Direct3D 9; MakeOrthoMatrix).
  bool m_halfPixelOffset = false;

 protected:
  TGraphicsSubSystem() = default;
};

// ---------------------------------------------------------------------------
// [SECTION] Globals
// ---------------------------------------------------------------------------

// The one device; start-up installs it before the renderer exists and the
// renderer deletes it. Never null while the renderer lives.
extern TGraphicsSubSystem* gGraphicsSubSystem;

// The game's window, start-up's: it opens it, makes the device for it
// (GraphicsBackEnds.h) and destroys it after the renderer and the device.
extern SDL_Window* g_window;
// The game picture inside the window (window pixels), which the window code
// sets whenever the window or the game resolution changes.
extern TRect g_viewport;
