// Renderer textures: the list of live textures, reference counts, tiles and
// the hit mask they own.
#include "render/TRenderTexture.h"

#include <algorithm>
#include <cstdlib>

std::vector<TRenderTexture*>& GetRenderTextures() {
  // The list is built on the first call, so a texture created during static initialisation still
  // finds a constructed list to join.
  static std::vector<TRenderTexture*> textures;
  return textures;
}

TRenderTexture::TRenderTexture() { GetRenderTextures().push_back(this); }

TRenderTexture::~TRenderTexture() {
  std::vector<TRenderTexture*>& textures = GetRenderTextures();
  auto it = std::find(textures.begin(), textures.end(), this);
  if (it != textures.end()) textures.erase(it);
  for (TRenderTile* tile : m_tiles) delete tile;
  std::free(m_hitMask);
}

void TRenderTexture::AddTile(const TRenderTile& tile) { m_tiles.push_back(new TRenderTile(tile)); }

void TRenderTexture::SetHitMask(uint8_t* mask, int32_t stride) {
  std::free(m_hitMask);
  m_hitMask = mask;
  // Without a mask the stride is 0 whatever was passed, so the pair never describes rows that do
  // not exist.
  m_hitMaskStride = mask != nullptr ? stride : 0;
}
