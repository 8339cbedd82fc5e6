// The renderer's picture services (its memory block, load queue, sprite
// cache and picture textures) and the drawing entry points, which do nothing
// until the renderer is built on the graphics device.
#include "render/TRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

TRenderer* g_renderer = nullptr;
TMutex g_renderLock;

TRenderer::TRenderer(const TRendererOptions& options) : m_spriteCache(*this), m_options(options) {
  m_textureMemory.data = static_cast<uint8_t*>(std::malloc(kTextureMemoryBlockSize));
  m_textureMemory.size = m_textureMemory.data != nullptr ? kTextureMemoryBlockSize : 0;
  m_loadQueue.StartThreads(std::max(1, options.preloaderThreads), kPreloaderBlockSize);
}

TRenderer::~TRenderer() {
  // The preloaders decode only into their own blocks; the queue (the last
  // member) stops them after this body.
  m_spriteCache.Clear();
  for (TPendingScaledTexture& entry : m_pendingScaled) std::free(entry.pixels);
  m_pendingScaled.clear();
  std::free(m_textureMemory.data);
  m_textureMemory = TMemoryBlock();
}

bool TRenderer::CreateTextureFromPixels(TRenderTexture*& out, const uint8_t* /*pixels*/, int width, int height,
                                        int /*bytesPerPixel*/, int /*stride*/, bool /*ownPage*/) {
  out = new TRenderTexture();
  out->SetSize(width, height);
  return true;
}

bool TRenderer::QueueScaledTexture(TRenderTexture*& out, const uint8_t* pixels, int width, int height,
                                   int bytesPerPixel, int /*stride*/, float scale) {
  out = new TRenderTexture();
  out->SetSize(width, height);
  if (pixels == nullptr || width <= 0 || height <= 0) return true;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  auto* copy = static_cast<uint8_t*>(std::malloc(count * 4));
  if (copy == nullptr) return true;
  if (bytesPerPixel == 3) {
    for (size_t i = 0; i < count; ++i) {
      copy[i * 4] = pixels[i * 3];
      copy[i * 4 + 1] = pixels[i * 3 + 1];
      copy[i * 4 + 2] = pixels[i * 3 + 2];
      copy[i * 4 + 3] = 255;
    }
  } else {
    std::memcpy(copy, pixels, count * 4);
  }
  m_pendingScaled.push_back(TPendingScaledTexture{out, copy, width, height, scale});
  return true;
}

void TRenderer::DestroyTexture(TRenderTexture* texture) {
  if (texture == nullptr) return;
  auto it = std::remove_if(m_pendingScaled.begin(), m_pendingScaled.end(), [texture](TPendingScaledTexture& e) {
    if (e.texture != texture) return false;
    std::free(e.pixels);
    return true;
  });
  m_pendingScaled.erase(it, m_pendingScaled.end());
  delete texture;
}

void TRenderer::DrawLine(const TLinePoint&, const TLinePoint&, uint32_t, float) {}

TShader* TRenderer::GetValidGameShader(int) const { return nullptr; }

bool TRenderer::Init(const TPoint& /*surfaceSize*/, TPoint& /*renderSize*/, TRect& /*viewport*/) { return true; }

void TRenderer::BeginFrame(bool /*useClearColour*/, int /*target*/) {}

void TRenderer::EndFrame(bool /*present*/, bool /*applyPasses*/) {}

int TRenderer::GetRenderWidth() const { return 0; }

int TRenderer::GetRenderHeight() const { return 0; }

TVideoFrame* TRenderer::CreateVideoFrame(int /*width*/, int /*height*/, bool /*fit*/) { return nullptr; }

void TRenderer::ConvertVideoFrame(TVideoFrame* /*frame*/, const uint8_t* /*yuv*/) {}

void TRenderer::DrawVideoFrame(TVideoFrame* /*frame*/, const uint8_t* /*rgb*/, float /*x*/, float /*y*/,
                               float /*width*/, float /*height*/, uint32_t /*colour*/) {}

void TRenderer::DestroyVideoFrame(TVideoFrame* /*frame*/) {}
