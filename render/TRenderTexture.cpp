// Renderer textures: reference counts and the hit mask they own.
#include "render/TRenderTexture.h"

#include <cstdlib>

TRenderTexture::~TRenderTexture() { std::free(m_hitMask); }

void TRenderTexture::SetHitMask(uint8_t* mask, int32_t stride) {
  std::free(m_hitMask);
  m_hitMask = mask;
  m_hitMaskStride = mask != nullptr ? stride : 0;
}
