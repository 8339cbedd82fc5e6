// The one renderer, reached through g_renderer, on top of the graphics
// device (gGraphicsSubSystem). It fits the game's render size into the
// window, draws every frame offscreen into the current target's framebuffer
// and composes it onto the window (scene transitions, script render passes),
// keeps pictures as textures on texture pages, draws sprites, fills, lines
// and triangles through a ring of vertex buffers, hands pictures to the
// preloader threads, takes screenshots, draws movie frames and upscales
// vector pictures.
//
// A frame (main thread, g_renderLock held by the caller):
//   BeginFrame (clear colour, target 0)   opens the device frame, binds the target
//   ... Draw*/Fill* in render pixels (0, 0 top left, y down) ...
//   EndFrame (ApplyPasses)                composes onto the window
//   BeginSurfaceDrawing, overlays         drawn in window pixels
//   Present                               shows the frame
// Colours are 0x00BBGGRR with a separate alpha (premultiplied before they
// reach a shader; the standing blend is ONE, ONE_MINUS_SRC_ALPHA); vertex
// colours are packed 0xAABBGGRR.
//
// [SECTION] Records and globals
// [SECTION] TRenderer: set-up and frames
// [SECTION] TRenderer: drawing
// [SECTION] TRenderer: textures and pages
// [SECTION] TRenderer: screenshots, video frames, scaled pictures
#pragma once

#include <cstdint>
#include <vector>

#include "base/Flags.h"
#include "base/Geometry.h"
#include "base/Mutex.h"
#include "base/WString.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "render/RenderTypes.h"
#include "render/TMemoryBlock.h"
#include "render/TPictureLoadQueue.h"
#include "render/TRenderTexture.h"
#include "render/TSpriteCache.h"
#include "render/TexturePages.h"

class TScreenPicture;

// ---------------------------------------------------------------------------
// [SECTION] Records and globals
// ---------------------------------------------------------------------------

// A vector picture shown at a scale other than 1.0, waiting for the next
// frame to be upscaled onto a page of its own.
struct TPendingScaledTexture {
  TRenderTexture* texture = nullptr;  // not owned
  uint8_t* pixels = nullptr;          // width x height x 4 RGBA bytes, rows top first, owned (malloc)
  int32_t width = 0;
  int32_t height = 0;
  float scale = 1.0f;
};

// One composition pass of the script render passes.
struct TRenderPass {
  int32_t source = 0;     // 0: the current target's framebuffer; 1..g_renderBufferCount: extra target n
  int32_t target = 0;     // 0: the window; 1..g_renderBufferCount: extra target n
  int32_t shader = 0;     // 0: the textured shader; n: g_userShaders element n - 1 when valid
  float downsize = 1.0f;  // kept for scripts
  int16_t comp_src = kBlendSrcAlpha;  // blend factor codes (TBlendFactor)
  int16_t comp_dst = kBlendInvSrcAlpha;
  int16_t clear = 1;      // 1: clear the pass target first
};

// A movie's frame on the GPU: its textures and its stored destination
// rectangle in render pixels. Made by CreateVideoFrame, held by the movie
// player, deleted by DestroyVideoFrame.
struct TVideoFrame {
  int32_t width = 0;
  int32_t height = 0;
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  float maxU = 1.0f;
  float maxV = 1.0f;
  TTexture* rgbTexture = nullptr;  // RGB frames
  TFramebuffer* target = nullptr;  // the converted picture of YUV frames
  TTexture* planeU = nullptr;
  TTexture* planeV = nullptr;
  TTexture* planeY = nullptr;
};

struct TRendererOptions {
  bool nearestNeighbor = false;  // render targets and pages filter nearest
  int preloaderThreads = 1;      // at least one thread starts
  bool fullscreen = false;       // start in fullscreen (read back by the movie player)
  bool resizeable = false;
  // Pages padded to multiples of 4 and compressed to DXT5 on the graphics
  // card; the maximum texture size is then at most 8192.
  bool textureCompression = false;
  TPoint windowSize;                // the window's size in windowed mode
  bool ownsDevice = true;           // the destructor deletes gGraphicsSubSystem
};

// EndFrame's flags.
enum class TEndFrame : uint32_t {
  None = 0,
  Present = 1,      // end the device frame and show it
  ApplyPasses = 2,  // compose through the script render passes
};
CORV_FLAGS(TEndFrame)

// The drawing options of DrawTexture and DrawTextureTransformed: the picture
// mirrored left to right, blended additively (ONE, ONE).
enum class TDrawFlags : uint32_t {
  None = 0,
  Mirror = 1,
  Additive = 2,
};
CORV_FLAGS(TDrawFlags)

// The built-in shaders the renderer loads ("textured.bin", ...).
enum class TRendererShader {
  Textured,
  Color,
  Color2,
  Stipple,
  Particles,
  Text,
  Outline,
  Tunnel,
  CommitShift,
  Count,
};

// The scene transitions DrawSceneTransition composes, numbered as the game's
// fade effects (GameFadeEffect) that show them directly. Any other number
// (3 and 7 among them) draws nothing.
enum class TSceneTransition : int32_t {
  None = 0,
  FromBlack = 1,  // black fading out over the new scene
  ToBlack = 2,    // the old scene fading to black
  CrossFade = 4,
  SlideHorizontal = 5,
  SlideHorizontalBack = 6,
  ScriptShader = 8,  // the shader g_transitionShaderIndex names
  SlideVerticalBack = 9,
  SlideVertical = 10,
  TunnelOut = 11,
  TunnelIn = 12,
};

// There are eight extra render targets (target numbers 1 to 8).
constexpr int kExtraTargetCount = 8;
// The targets a frame draws into: the main one, and the old and the new
// scene's during a transition (extra targets 1 and 2).
inline constexpr int kRenderTargetMain = 0;
inline constexpr int kRenderTargetOld = 1;
inline constexpr int kRenderTargetNew = 2;
constexpr int kVertexRingSize = 500;
constexpr int kVertexBufferBytes = 200000;

// Widens the render size to the window's shape (set by the game load and Lua).
extern bool g_widescreenMode;
// The extra targets in use, at most kExtraTargetCount.
extern int g_renderBufferCount;
// 1-based index into g_userShaders of the shader of TSceneTransition::ScriptShader; -1 none.
extern int g_transitionShaderIndex;
// The shaders scripts compiled, owned (the renderer deletes them).
extern std::vector<TShader*> g_userShaders;
// The script render passes; only list 0 is composed.
extern std::vector<std::vector<TRenderPass>> g_renderPassLists;

class TRenderer;
// The one renderer; null before start-up has made it and after shutdown.
extern TRenderer* g_renderer;

// Called right before a frame is shown (Present, or EndFrame with
// TEndFrame::Present), while the window still holds what it shows: the
// player's test mode takes its screenshots there. Null for none.
using TFrameShownHook = void (*)();
void SetFrameShownHook(TFrameShownHook hook);
// Releases device objects that a library above the renderer keeps across
// frames (the widgets' grey shader). Every hook runs in each renderer's
// destructor, before the device goes; a hook is added once per process (a
// second add of the same hook is ignored).
using TRendererReleaseHook = void (*)();
void AddRendererReleaseHook(TRendererReleaseHook hook);
// The recursive lock the frame painter holds across a frame, and texture
// creation, the preloaders and the movie player while they touch textures.
extern TMutex g_renderLock;
// The global matrix switch that character and text drawing consult: true at
// start; an interface drawn without a matrix turns it off while it draws.
extern bool g_useGlobalMatrix;

class TRenderer {
 public:
  static constexpr int32_t kTextureMemoryBlockSize = 100000;
  static constexpr int32_t kPreloaderBlockSize = 100000;
  static constexpr int32_t kLightMapBlockSize = 4096;
  // Until the device answers (16348, not 16384).
  static constexpr int32_t kInitialMaxTextureSize = 16348;
  static constexpr int kQuadIndexCount = 9000;

  // Starts the preloader threads (at least one); touches no device.
  explicit TRenderer(const TRendererOptions& options);
  // Deletes the script shaders, every GPU object, the texture pages and,
  // with ownsDevice, the device; stops the preloaders.
  ~TRenderer();
  TRenderer(const TRenderer&) = delete;
  TRenderer& operator=(const TRenderer&) = delete;

  // ---------------------------------------------------------------------------
  // [SECTION] TRenderer: set-up and frames
  // ---------------------------------------------------------------------------

  // Initialises the device for the window and fits the render size into the
  // surface (SetupViewport). False when the device could not be initialised.
  bool Init(const TPoint& surfaceSize, TPoint& renderSize, TRect& viewport);
  // Once: the device, the framebuffers, the vertex ring, the index buffers
  // and the built-in shader objects.
  bool InitGraphics(const TPoint& surfaceSize, TPoint& renderSize, TRect& viewport);
  // Letterboxes the render size into the surface (or, with g_widescreenMode,
  // widens the render size to the surface's shape), writes the viewport,
  // (re)creates the framebuffers and screenshot blocks when sizes changed,
  // loads the built-in shaders not yet valid. A side below 1 keeps the
  // previous viewport with a warning.
  void SetupViewport(const TPoint& surfaceSize, TPoint& renderSize, TRect& viewport);

  // Opens the device frame when needed and binds target 0 (the current
  // target's framebuffer) or extra target 1..8, cleared to the clear colour
  // (useClearColour) or black, alpha 0. A target above 8 draws into target 0
  // with a warning.
  void BeginFrame(bool useClearColour, int target);
  // Composes the frame onto the window: a running transition (extra targets
  // 1 and 2), then the render passes (or the default pass).
  void EndFrame(TEndFrame flags);
  // progress 0..1. A kind that TSceneTransition does not name (None among
  // them) does nothing at all.
  void DrawSceneTransition(TSceneTransition kind, float progress);
  // After EndFrame: the built-in shaders project over the whole window.
  void BeginSurfaceDrawing();
  void Present();
  // The projection of the bound target (the surface while surface drawing),
  // shifted by (offsetX, offsetY) pixels, on every built-in 2D shader. Fonts
  // and text panes shift what follows with it and reset it with (0, 0).
  void UpdateProjection(float offsetX, float offsetY);
  const TMatrix4& GetProjection() const { return m_projection; }

  // 0x00BBGGRR.
  void SetClearColor(uint32_t colour);
  // Takes effect when framebuffers are next created.
  void SetNearestNeighbor(bool nearest) { m_nearestNeighbor = nearest; }
  bool IsNearestNeighbor() const { return m_nearestNeighbor; }
  // The tunnel transition's centres (x -1: the middle of the render area; a
  // second centre with x -1 is not used) and blur width (negative: 1 % of
  // the render width).
  void SetTunnel(const TPoint& centre, const TPoint& secondCentre, int blurWidth);

  int GetRenderWidth() const { return m_targets[size_t(m_currentTarget)].renderWidth; }
  int GetRenderHeight() const { return m_targets[size_t(m_currentTarget)].renderHeight; }
  int GetSurfaceWidth() const { return m_targets[size_t(m_currentTarget)].surfaceSize.x; }
  int GetSurfaceHeight() const { return m_targets[size_t(m_currentTarget)].surfaceSize.y; }
  const TRect& GetViewport() const { return m_targets[size_t(m_currentTarget)].viewport; }
  TFramebuffer* GetRenderTarget() const { return m_targets[size_t(m_currentTarget)].framebuffer; }
  // Extra target n (1..8); null outside or before InitGraphics.
  TFramebuffer* GetExtraTarget(int n) const;
  int GetMaxTextureSize() const { return m_maxTextureSize; }
  bool IsInitialised() const { return m_initialised; }
  bool IsStartFullscreen() const { return m_startFullscreen; }
  // The layout the picture code gives to the pixel buffers it allocates.
  void GetPictureDefaults(bool& rgbOrder, bool& bottomUp) const;
  // The 3D model renderer asks before and after importing a model; false.
  bool CheckModelProcs(bool) const { return false; }
  // A built-in shader (null before InitGraphics); one that the start does not
  // load is loaded here at its first use.
  TShader* GetShader(TRendererShader which);
  // Gives the device the programs every first frame draws with (the
  // sprites'), for it to prepare while the game loads.
  void PrepareFirstDraws();
  // The white texel solid fills sample with the textured shader; null
  // before the first fill.
  const TTexture* GetFillTexel() const { return m_whiteTexel; }
  // The n-th script shader (1-based) when it exists and is valid, else null.
  TShader* GetValidGameShader(int oneBasedIndex) const;

  TPictureLoadQueue& GetLoadQueue() { return m_loadQueue; }
  // 100000 bytes that picture loading and savegames borrow as a work buffer.
  TMemoryBlock* GetTextureMemoryBlock() { return &m_textureMemory; }
  // The scene's light map: grows the first block to exactly bytes when it is
  // smaller; SwapLightMapBlocks exchanges it with its back block.
  void EnsureLightMapBlock(int bytes);
  void SwapLightMapBlocks();
  TMemoryBlock* GetLightMapBlock() { return &m_lightMap; }
  TMemoryBlock* GetLightMapBackBlock() { return &m_lightMapBack; }

  // Sprite cache (see TSpriteCache).
  void CacheTexture(const WString& key, TRenderTexture* texture) { m_spriteCache.Add(key, texture); }
  TRenderTexture* FindCachedTexture(const WString& key) const { return m_spriteCache.Find(key); }
  bool UncacheTexture(const WString& key) { return m_spriteCache.Remove(key); }
  void ClearSpriteCache() { m_spriteCache.Clear(); }
  void DropCachedTextures() { m_spriteCache.DropAll(); }
  void ReportSpriteCache(std::vector<WString>& lines) const { m_spriteCache.GetReport(lines); }
  void SetSpriteCacheSize(int megabytes) { m_spriteCache.SetCacheSize(megabytes); }
  bool TrimSpriteCache() { return m_spriteCache.Trim(); }
  int GetSpriteCacheCount() const { return m_spriteCache.GetCount(); }
  TSpriteCache& GetSpriteCache() { return m_spriteCache; }

  // The window (g_window): fullscreen flags, toggling, and its windowed size.
  bool IsFullscreen() const;
  void ToggleFullscreen();
  // Only while windowed: stores and applies the size, centred. True.
  bool SetWindowSize(int width, int height);
  const TPoint& GetWindowSize() const { return m_windowSize; }
  // The screen: the render size of the first render target ((0, 0) before
  // there is one).
  TPoint GetScreenSize() const {
    return m_targets.empty() ? TPoint() : TPoint(m_targets[0].renderWidth, m_targets[0].renderHeight);
  }

  // ---------------------------------------------------------------------------
  // [SECTION] TRenderer: drawing
  // ---------------------------------------------------------------------------
  // In render pixels of the bound target. Immediate draws take the next ring
  // buffer each; between BeginBatch and EndBatch, textured quads and lines
  // collect into one buffer and draw with one call (one kind, colour, shader
  // and texture page per batch: glyph runs, overlay lines).

  // The source part (picture pixels, inclusive TRect edges) of the texture
  // into the destination, each corner through transform. colour points to
  // red, green, blue (and a fourth byte) or is null for white; shader null
  // for the textured one; TDrawFlags::Additive blends ONE, ONE.
  void DrawTexture(TRenderTexture* texture, const TMatrix3& transform, const TRect& source, const TRectF& destination,
                   float alpha, const uint8_t* colour, TShader* shader, TDrawFlags flags);
  // Every tile at (x, y) scaled by scale, each tile's whole texture; never batched.
  void DrawTextureTransformed(TRenderTexture* texture, const TMatrix3& transform, float x, float y, float pictureWidth,
                              float scale, float alpha, const uint8_t* colour, TShader* shader, TDrawFlags flags);
  void FillRect(const TRect& rect, uint32_t colour, float alpha);
  void FillRectF(float x, float y, float width, float height, uint32_t colour, float alpha);
  // colour 0xAABBGGRR carries its own alpha, multiplied by alpha.
  void FillRectColorAlpha(float x, float y, float width, float height, uint32_t colour, float alpha);
  // Top colour to bottom colour, each with its own alpha (colours not premultiplied).
  void FillGradientRect(const TRect& rect, uint32_t topColour, uint32_t bottomColour, float topAlpha,
                        float bottomAlpha);
  // One-pixel outline through the pixel centres (colour not premultiplied).
  void DrawRect(const TRect& rect, uint32_t colour, float alpha);
  void DrawLine(const TPoint& from, const TPoint& to, uint32_t colour, float alpha);
  void DrawTriangle(const TPoint& a, const TPoint& b, const TPoint& c, uint32_t colour, float alpha);
  // The closed polygon as a grey (0.7) anti-aliased outline 5 pixels wide
  // with bevel joints; the first point closes it with round caps.
  void DrawPolygonOutline(const std::vector<TPoint>& points);

  void BeginBatch();
  void EndBatch();
  bool IsBatching() const { return m_batching; }
  // The quad index list covers n quads (indices 4i, 4i+1, 4i+2, 4i, 4i+2,
  // 4i+3), uploaded and bound; the strip list n triangles (i, i+1, i+2).
  void EnsureQuadIndices(int quads);
  void EnsureStripIndices(int triangles);
  // The next buffer of the ring; callers of the raw ring upload and draw
  // themselves. A buffer is rewritten only after 499 further uploads.
  TBuffer* NextVertexBuffer();
  // The six indices {0, 1, 2, 0, 2, 3} of one quad.
  TBuffer* GetQuadIndexBuffer() const { return m_quadIndexBuffer; }
  // The textured layout {x, y, s, t} floats, stride 16, for shader.
  static void TexturedLayout(TShader* shader, TVertexAttrib& position, TVertexAttrib& uv);
  void BindTexturedLayout(TShader* shader);
  // The page texture of the texture's first tile; null without tiles or for
  // a render target's tile.
  TTexture* GetPageTexture(const TRenderTexture* texture) const;
  // Draws whole tiles instead of clipping them to the source rectangle.
  void SetUnclippedSource(bool unclipped) { m_unclippedSource = unclipped; }

  // ---------------------------------------------------------------------------
  // [SECTION] TRenderer: textures and pages
  // ---------------------------------------------------------------------------

  // The page's GPU texture (with texture compression w, h rounded up to
  // multiples of 4 and the texels DXT5). False for texels other than 3 or 4
  // bytes (logged).
  bool CreateTexturePage(int width, int height, int bytesPerTexel, TTexturePage& page);
  // The texture of a picture (reference count 1, the picture's size) stored
  // in out first; 3-byte pixels become opaque RGBA; pixels null leaves the
  // tiles empty. ownPage keeps the transparent borders. Under g_renderLock.
  // False when no tile could be allocated; out keeps the texture.
  bool CreateTextureFromPixels(TRenderTexture*& out, const uint8_t* pixels, int width, int height,
                               int bytesPerPixel, int stride, bool ownPage);
  // count pages of the maximum texture size, made at game load.
  void PreallocateTexturePages(int count);
  bool ArePreallocatedPagesUsed() const { return m_preallocatedPages; }
  // Takes the texture out of the scaled-picture queue and frees it and its
  // page areas.
  void DestroyTexture(TRenderTexture* texture);
  void DestroyPageTexture(TTexturePage& page);
  void ClearTexturePagePackers();
  int GetTexturePageCount() const;
  const std::vector<TTexturePage*>& GetTexturePages() const;
  // Appends the texture memory report.
  void GetTextureStatistics(std::vector<WString>& lines) const;
  // The developer console's view of one page at position (advanced
  // afterwards), every coordinate divided by scaleDivisor; line gets the
  // page's summary. False for a free page or an index outside.
  bool DrawTexturePageView(int pageIndex, TPoint& position, uint32_t background, float backgroundAlpha,
                           WString& line, float scaleDivisor, const TPoint& mouse);

  // ---------------------------------------------------------------------------
  // [SECTION] TRenderer: screenshots, video frames, scaled pictures
  // ---------------------------------------------------------------------------

  // The current target's viewport of the window into screenshot block 1
  // (ownBlock) or 2: RGB rows bottom first. Null before SetupViewport.
  uint8_t* ReadScreen(int& width, int& height, bool ownBlock);
  // keep marks the screenshot as the script's; an automatic one (keep
  // false) never replaces a kept one.
  void TakeScreenshot(bool keep);
  // Drops the screenshot unless kept; force drops a kept one too.
  void FreeScreenshot(bool force);
  // Reads the screen into the caller's picture (its own copy of the pixels).
  bool ScreenshotToPicture(TScreenPicture& picture);
  // The renderer's screenshot picture (null without a picture factory).
  TScreenPicture* GetScreenshotPicture() const { return m_screenshotPicture; }
  bool IsScreenshotKept() const { return m_keepScreenshot; }
  // Frees both screenshot blocks; the screenshot picture first takes its
  // own copy of what it shows.
  void FreeScreenshotBuffers();

  // fit: letterboxed into the render area; else centred at its own size.
  TVideoFrame* CreateVideoFrame(int width, int height, bool fit);
  // One planar YUV 4:2:0 frame (Y plane width x height, then the U and the
  // V plane of (width/2) x (height/2) samples) into the frame's target.
  void ConvertVideoFrame(TVideoFrame* frame, const uint8_t* yuv);
  // Draws the frame (rgb: width x height RGB pixels, top row first, or null
  // for the converted YUV frame). x -1: at the stored position; width -1:
  // the video's own size, -2: the stored size. colour 0xAABBGGRR. The blend
  // function is the caller's.
  void DrawVideoFrame(TVideoFrame* frame, const uint8_t* rgb, float x, float y, float width, float height,
                      uint32_t colour);
  void DestroyVideoFrame(TVideoFrame* frame);

  // A texture without tiles for a vector picture shown at scale, its pixels
  // copied (rows tightly packed; stride unused) for the next BeginFrame.
  bool QueueScaledTexture(TRenderTexture*& out, const uint8_t* pixels, int width, int height, int bytesPerPixel,
                          int stride, float scale);
  // Upscales every queued picture twice through "revAA.bin", resamples it
  // to its scaled size and makes that a page of its own.
  void ProcessPendingScaledTextures();
  const std::vector<TPendingScaledTexture>& GetPendingScaledTextures() const { return m_pendingScaled; }

 private:
  struct TTarget {
    TFramebuffer* framebuffer = nullptr;
    int32_t renderWidth = 0;
    int32_t renderHeight = 0;
    TRect viewport;
    TPoint surfaceSize;
    int32_t framebufferWidth = 0;
    int32_t framebufferHeight = 0;
  };
  enum class TBatchPrimitive { Lines, Triangles };

  TTarget& Current() { return m_targets[size_t(m_currentTarget)]; }
  const TTarget& Current() const { return m_targets[size_t(m_currentTarget)]; }
  void CreateTargetFramebuffer(TFramebuffer* framebuffer, int width, int height) const;
  void CreateMissingExtraTargets();
  void LoadBuiltinShaders();
  void SetProjectionOnShaders(const TMatrix4& projection, bool withTunnel);
  // Loads a built-in shader of the first-use set on its first call (once,
  // also when it fails) with the projections the set was given meanwhile.
  void LoadOnFirstUse(TRendererShader which);
  void ComposeTransition(bool applyPasses);
  void ComposePasses(bool applyPasses);
  void DrawComposeQuad(TShader* shader, float x0, float y0, float x1, float y1, float s1, float tTop, float tBottom);
  void SetColour(TShader* shader, const uint8_t* colour, float alpha) const;
  void FlushBatch();
  // A solid quad of the premultiplied colour: the textured program over the
  // white texel, whose product with the colour is the colour. One program
  // and vertex layout fewer per frame than a program of its own: a driver
  // that builds its draw code per program and layout at the first draw
  // (Mesa's llvmpipe) builds one set less before the first frame.
  void DrawFill(const float colour[4], float x0, float y0, float x1, float y1);
  // The 1 x 1 white texture of fills, made again when its device is new;
  // null when the device cannot make it.
  TTexture* WhiteTexel();
  void BindPlainLayout(TShader* shader);
  void BindColouredLayout(TShader* shader);
  void DrawPageQuad(TTexture* texture, float x0, float y0, float x1, float y1, float alpha);
  bool UploadTile(TRenderTexture& texture, const TRenderTile& tile, const uint8_t* pixels, int width, int height,
                  int stride);
  // Uploads or, with texture compression, compresses a tile's tightly
  // packed RGBA rows into its page texture.
  void PutTileTexels(TTexturePage& page, TTexture* gpu, const TRenderTile& tile, int width, int height,
                     const uint8_t* texels);
  void EnsureScratch(int64_t bytes);
  void ScalePendingTexture(TPendingScaledTexture& entry);

  TSpriteCache m_spriteCache;
  TMemoryBlock m_textureMemory;
  TMemoryBlock m_lightMap;
  TMemoryBlock m_lightMapBack;
  TMemoryBlock m_screenshotBlocks[2];
  std::vector<TTarget> m_targets;
  TPoint m_windowSize;
  bool m_textureCompression = false;
  bool m_rgbOrderDefault = true;
  bool m_bottomUpDefault = false;
  bool m_preallocatedPages = false;
  bool m_nearestNeighbor = false;
  bool m_startFullscreen = false;
  bool m_resizeable = false;
  bool m_ownsDevice = true;
  bool m_initialised = false;
  TSceneTransition m_transitionMode = TSceneTransition::None;
  float m_transitionProgress = 0;
  bool m_passesApplied = false;
  TPoint m_tunnelCentre;
  TPoint m_tunnelSecondCentre;
  int32_t m_tunnelBlurWidth = 0;
  int32_t m_maxTextureSize = kInitialMaxTextureSize;
  TScreenPicture* m_screenshotPicture = nullptr;
  bool m_keepScreenshot = false;
  float m_clearColour[3] = {0, 0, 0};
  bool m_deviceFrameOpen = false;
  bool m_extraTargetDrawn = false;
  bool m_surfaceProjection = false;
  // The vertex batch.
  bool m_batching = false;
  bool m_batchSetupPending = false;
  TBatchPrimitive m_batchPrimitive = TBatchPrimitive::Triangles;
  int32_t m_batchCount = 0;
  TBuffer* m_batchBuffer = nullptr;
  TShader* m_batchShader = nullptr;  // set again when the batch is drawn
  int m_batchBlendDst = 0;
  // The triangles' texture (a page's or a target's) and colour, also set
  // again: a fill between binds the white texel with the textured program.
  TTexture* m_batchPageTexture = nullptr;
  TFramebuffer* m_batchTargetTexture = nullptr;
  float m_batchColour[4] = {};
  std::vector<float> m_batchVertices;
  std::vector<uint32_t> m_quadIndices;
  TBuffer* m_quadIndicesBuffer = nullptr;
  std::vector<uint32_t> m_stripIndices;
  TBuffer* m_stripIndicesBuffer = nullptr;
  bool m_unclippedSource = false;
  TMatrix4 m_projection;
  int32_t m_currentTarget = 0;
  TFramebuffer* m_extraTargets[kExtraTargetCount] = {};
  TBuffer* m_vertexRing[kVertexRingSize] = {};
  int32_t m_ringIndex = 0;
  TShader* m_shaders[size_t(TRendererShader::Count)] = {};
  // The first-use set: tried since the set was last loaded; the last
  // projections given to the set (SetProjectionOnShaders).
  bool m_shaderTried[size_t(TRendererShader::Count)] = {};
  TMatrix4 m_setProjection;
  TMatrix4 m_setTunnelProjection;
  bool m_setProjectionGiven = false;
  bool m_setTunnelProjectionGiven = false;
  TShader* m_videoShader = nullptr;
  TShader* m_revAAShader = nullptr;
  TShader* m_scaleTexturedShader = nullptr;
  TBuffer* m_quadIndexBuffer = nullptr;
  TTexture* m_whiteTexel = nullptr;
  // The texture scratch buffer of uploads; only grows.
  uint8_t* m_scratch = nullptr;
  int64_t m_scratchSize = 0;
  std::vector<uint8_t> m_videoStaging;
  std::vector<TPendingScaledTexture> m_pendingScaled;
  TPictureLoadQueue m_loadQueue;
};
