// The glyph atlas page: its texture, packer and uploads.
#include "media/fonts/TSpritePartTexture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Mutex.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "render/TRenderer.h"

// Keeps three things in step: the packer's free space, a copy of the pixels in memory and the
// device texture. Create sets up the packer and a zeroed copy, and the first Bind or GetTexture
// makes the texture from that copy. AddImage and AddImageExact find a place, Cover grows the
// texture to reach it, and Upload writes to the copy, the texture or both. Creating, filling and
// deleting the texture happen under g_renderLock.
TSpritePartTexture::~TSpritePartTexture() { ReleaseTexture(); }

void TSpritePartTexture::Create(int width, int height) {
  m_usedArea = 0;
  m_packer.Init(width, height, false);
  // Has to run before the fields below are set, since it clears m_exists and m_deferred and frees
  // the old copy.
  ReleaseTexture();
  ++m_generation;
  m_width = width;
  m_height = height;
  m_exists = true;
  if (gGraphicsSubSystem == nullptr) return;
  m_textureHeight = std::min(height, kFirstTextureRows);
  m_pixels.assign(size_t(width) * size_t(m_textureHeight) * 4, 0);
  m_deferred = true;
}

void TSpritePartTexture::MakeTexture() {
  if (!m_deferred) return;
  m_deferred = false;
  if (gGraphicsSubSystem != nullptr) {
    TMutexLocker lock(g_renderLock);
    m_texture = gGraphicsSubSystem->CreateTexture();
    m_texture->Create(TTextureFlags::None, 4, m_width, m_textureHeight);
    m_texture->Upload(0, 0, m_width, m_textureHeight, m_pixels.data());
  }
  // The copy goes once the texture can't grow any more, or when there was no device to make one.
  if (m_texture == nullptr || m_textureHeight == m_height) std::vector<uint8_t>().swap(m_pixels);
}

void TSpritePartTexture::Cover(int rows) {
  if (!HasTexture() || rows <= m_textureHeight) return;
  // From 128 rows with 300 wanted this goes to 256, then 512; a 400-row page caps it at 400.
  // Starting from at least 1 keeps a height of zero from doubling to zero forever.
  int grown = std::max(m_textureHeight, 1);
  while (grown < rows && grown < m_height) grown *= 2;
  grown = std::min(grown, m_height);
  // The width is unchanged, so the old rows keep their offsets and only the added ones are zeroed.
  m_pixels.resize(size_t(m_width) * size_t(grown) * 4, 0);
  if (m_texture != nullptr) {
    TMutexLocker lock(g_renderLock);
    m_texture->Create(TTextureFlags::None, 4, m_width, grown);
    m_texture->Upload(0, 0, m_width, grown, m_pixels.data());
  }
  m_textureHeight = grown;
  if (grown == m_height && !m_deferred) std::vector<uint8_t>().swap(m_pixels);
  ++m_generation;
}

void TSpritePartTexture::Reset() {
  m_packer.Init(m_width, m_height, false);
  m_usedArea = 0;
  ++m_generation;
}

void TSpritePartTexture::Upload(int x, int y, int width, int height, const uint8_t* rgba) {
  if (!HasTexture() || width <= 0 || height <= 0) return;
  if (x < 0 || y < 0 || x + width > m_width || y + height > m_height) return;
  Cover(y + height);
  if (!m_pixels.empty()) {
    const size_t row = size_t(width) * 4;
    for (int r = 0; r < height; ++r) {
      std::memcpy(&m_pixels[(size_t(y + r) * size_t(m_width) + size_t(x)) * 4], rgba + size_t(r) * row, row);
    }
  }
  // Before the first draw the image stops here, in the copy, until MakeTexture uploads it.
  if (m_texture == nullptr) return;
  TMutexLocker lock(g_renderLock);
  m_texture->Upload(x, y, width, height, rgba);
}

TRectF TSpritePartTexture::AddImage(int width, int height, const uint8_t* rgba) {
  int bestY = 0;
  int bestX = 0;
  // A 10 x 12 image reserves 11 x 13 and adds 143 to m_usedArea, but the caller gets back 10 x 12.
  const TRect place = m_packer.FindPosition(width + 1, height + 1, bestY, bestX);
  if (place.width == 0) return TRectF();
  m_packer.PlaceRect(place);
  // The spare row is on the texture too.
  Cover(place.y + height + 1);
  Upload(place.x, place.y, width, height, rgba);
  m_usedArea += int64_t(width + 1) * int64_t(height + 1);
  return TRectF(float(place.x), float(place.y), float(width), float(height));
}

TRect TSpritePartTexture::AddImageExact(int width, int height, const uint8_t* rgba) {
  if (!HasTexture()) return TRect();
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
  if (!HasTexture()) return;
  const std::vector<uint8_t> zeros(size_t(m_width) * size_t(m_textureHeight) * 4, 0);
  Upload(0, 0, m_width, m_textureHeight, zeros.data());
}

void TSpritePartTexture::Bind() {
  MakeTexture();
  if (m_texture != nullptr) m_texture->Bind(0);
}

TTexture* TSpritePartTexture::GetTexture() {
  MakeTexture();
  return m_texture;
}

void TSpritePartTexture::ReleaseTexture() {
  m_exists = false;
  m_deferred = false;
  std::vector<uint8_t>().swap(m_pixels);
  // Returning here leaves the generation alone, so Create bumps it itself.
  if (m_texture == nullptr) return;
  TMutexLocker lock(g_renderLock);
  delete m_texture;
  m_texture = nullptr;
  ++m_generation;
}
