// The glyph atlas page: its texture, packer and uploads.
#include "media/fonts/TSpritePartTexture.h"

#include <vector>

#include "base/Mutex.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "render/TRenderer.h"

TSpritePartTexture::~TSpritePartTexture() { ReleaseTexture(); }

void TSpritePartTexture::Create(int width, int height) {
  m_usedArea = 0;
  m_packer.Init(width, height, false);
  ReleaseTexture();
  ++m_generation;
  m_width = width;
  m_height = height;
  m_exists = true;
  if (gGraphicsSubSystem == nullptr) return;
  TMutexLocker lock(g_renderLock);
  m_texture = gGraphicsSubSystem->CreateTexture();
  m_texture->Create(TTextureFlags::None, 4, width, height);
}

void TSpritePartTexture::Reset() {
  m_packer.Init(m_width, m_height, false);
  m_usedArea = 0;
  ++m_generation;
}

void TSpritePartTexture::Upload(int x, int y, int width, int height, const uint8_t* rgba) {
  if (m_texture == nullptr || width <= 0 || height <= 0) return;
  TMutexLocker lock(g_renderLock);
  m_texture->Upload(x, y, width, height, rgba);
}

TRectF TSpritePartTexture::AddImage(int width, int height, const uint8_t* rgba) {
  int bestY = 0;
  int bestX = 0;
  const TRect place = m_packer.FindPosition(width + 1, height + 1, bestY, bestX);
  if (place.width == 0) return TRectF();
  m_packer.PlaceRect(place);
  Upload(place.x, place.y, width, height, rgba);
  m_usedArea += int64_t(width + 1) * int64_t(height + 1);
  return TRectF(float(place.x), float(place.y), float(width), float(height));
}

TRect TSpritePartTexture::AddImageExact(int width, int height, const uint8_t* rgba) {
  if (m_texture == nullptr) return TRect();
  int bestY = 0;
  int bestX = 0;
  const TRect place = m_packer.FindPosition(width, height, bestY, bestX);
  if (place.width == 0) return TRect();
  m_packer.PlaceRect(place);
  Upload(place.x, place.y, width, height, rgba);
  m_usedArea += int64_t(width) * int64_t(height);
  return TRect(place.x, place.y, width, height);
}

void TSpritePartTexture::ClearPixels() {
  if (m_texture == nullptr) return;
  const std::vector<uint8_t> zeros(size_t(m_width) * size_t(m_height) * 4, 0);
  Upload(0, 0, m_width, m_height, zeros.data());
}

void TSpritePartTexture::Bind() {
  if (m_texture != nullptr) m_texture->Bind(0);
}

void TSpritePartTexture::ReleaseTexture() {
  m_exists = false;
  if (m_texture == nullptr) return;
  TMutexLocker lock(g_renderLock);
  delete m_texture;
  m_texture = nullptr;
  ++m_generation;
}
