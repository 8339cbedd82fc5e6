// The one renderer, reached through g_renderer. This is the part its callers
// build on so far: the texture memory block that synchronous picture
// decoding borrows, the picture load queue with its preloader threads, the
// sprite cache, the creation and destruction of picture textures, line
// drawing for debug overlays and the game's shader list. Frames, texture
// pages and drawing arrive with the renderer on the graphics device; until
// then a texture is made without tiles on any page (nothing is uploaded),
// nothing is drawn, and without a renderer (g_renderer null) callers draw
// nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "base/Mutex.h"
#include "base/WString.h"
#include "render/TPictureLoadQueue.h"
#include "render/TRenderTexture.h"
#include "render/TSpriteCache.h"

class TShader;
// A movie picture on the GPU (its textures, target and rectangle); the
// renderer's own record, held by the movie player.
struct TVideoFrame;

struct TLinePoint {
  float x = 0;
  float y = 0;
};

// A heap block that pictures decode into one after another: data of size
// bytes (malloc), of which used are taken.
struct TMemoryBlock {
  uint8_t* data = nullptr;
  int32_t size = 0;
  int32_t used = 0;
};

// A vector picture shown at a scale other than 1.0, waiting for the next
// frame to be rasterised onto a page of its own.
struct TPendingScaledTexture {
  TRenderTexture* texture = nullptr;  // not owned
  uint8_t* pixels = nullptr;          // width x height x 4 RGBA bytes, owned (malloc)
  int32_t width = 0;
  int32_t height = 0;
  float scale = 1.0f;
};

struct TRendererOptions {
  bool nearestNeighbor = false;
  int preloaderThreads = 1;  // at least one thread starts
  bool fullscreen = false;
  bool resizeable = false;
  bool textureCompression = false;
  TPoint windowSize;
};

class TRenderer {
 public:
  static constexpr int32_t kTextureMemoryBlockSize = 100000;
  static constexpr int32_t kPreloaderBlockSize = 100000;

  explicit TRenderer(const TRendererOptions& options);
  ~TRenderer();
  TRenderer(const TRenderer&) = delete;
  TRenderer& operator=(const TRenderer&) = delete;

  TPictureLoadQueue& GetLoadQueue() { return m_loadQueue; }
  TMemoryBlock* GetTextureMemoryBlock() { return &m_textureMemory; }

  // Creates the texture of a picture (reference count 1, the picture's
  // size) and stores it in out first; 3-byte pixels count as opaque RGBA.
  // ownPage keeps the picture's transparent borders. False when no texture
  // area could be allocated; out keeps the texture all the same.
  bool CreateTextureFromPixels(TRenderTexture*& out, const uint8_t* pixels, int width, int height,
                               int bytesPerPixel, int stride, bool ownPage);
  // Creates the texture of a vector picture shown at `scale` and queues a
  // copy of its pixels (rows tightly packed) for the next frame. Always true.
  bool QueueScaledTexture(TRenderTexture*& out, const uint8_t* pixels, int width, int height, int bytesPerPixel,
                          int stride, float scale);
  // Takes the texture out of the scaled-picture queue and frees it.
  void DestroyTexture(TRenderTexture* texture);

  void CacheTexture(const WString& key, TRenderTexture* texture) { m_spriteCache.Add(key, texture); }
  TRenderTexture* FindCachedTexture(const WString& key) const { return m_spriteCache.Find(key); }
  bool UncacheTexture(const WString& key) { return m_spriteCache.Remove(key); }
  void ClearSpriteCache() { m_spriteCache.Clear(); }
  int GetSpriteCacheCount() const { return m_spriteCache.GetCount(); }

  const std::vector<TPendingScaledTexture>& GetPendingScaledTextures() const { return m_pendingScaled; }

  // The window's renderer (surface size, render size in and out, viewport
  // out). Waits for the renderer on the graphics device: true, nothing set up.
  bool Init(const TPoint& surfaceSize, TPoint& renderSize, TRect& viewport);
  // A frame on a target (0: the current one, 1..8 the extra targets),
  // cleared with the clear colour when asked; the end composes it onto the
  // window and presents it when asked. Callers hold g_renderLock between
  // the two. Wait for the renderer on the graphics device: nothing is drawn.
  void BeginFrame(bool useClearColour, int target);
  void EndFrame(bool present, bool applyPasses);
  // The render size of the current target (0 until the renderer draws).
  int GetRenderWidth() const;
  int GetRenderHeight() const;

  // Movie pictures: a frame for a video of width x height, fitted to the
  // render target when asked; a YUV 4:2:0 picture (Y, then U and V planes)
  // converted into it, or RGB24 rows uploaded by the draw (rgb null: the
  // frame as it is) at x, y, width, height (x -1: its place; width -1: its
  // size, -2: fitted), tinted by a colour 0xAABBGGRR. Wait for the renderer
  // on the graphics device: no frame is made (null) and nothing is drawn.
  TVideoFrame* CreateVideoFrame(int width, int height, bool fit);
  void ConvertVideoFrame(TVideoFrame* frame, const uint8_t* yuv);
  void DrawVideoFrame(TVideoFrame* frame, const uint8_t* rgb, float x, float y, float width, float height,
                      uint32_t colour);
  // Null is allowed.
  void DestroyVideoFrame(TVideoFrame* frame);

  // A line in screen pixels; colour with red in the low byte.
  void DrawLine(const TLinePoint& from, const TLinePoint& to, uint32_t colour, float alpha);
  // The n-th game shader (1-based) when it exists and reports itself valid,
  // else null.
  TShader* GetValidGameShader(int oneBasedIndex) const;

 private:
  TSpriteCache m_spriteCache;
  TMemoryBlock m_textureMemory;
  std::vector<TPendingScaledTexture> m_pendingScaled;
  TRendererOptions m_options;
  TPictureLoadQueue m_loadQueue;
};

// The one renderer; null before start-up has made it and after shutdown.
extern TRenderer* g_renderer;
// Held by the frame painter for a whole frame and by every other thread
// while it touches textures (the movie player around the frames it paints).
extern TMutex g_renderLock;
