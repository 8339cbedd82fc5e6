// The renderer's texture of one picture, shared by reference count between
// the pictures that show it and the sprite cache. It carries the picture's
// full size and, for click tests, the picture's transparency hit mask.
// Tiles on texture pages arrive with the texture pages themselves.
#pragma once

#include <cstdint>

class TRenderTexture {
 public:
  TRenderTexture() = default;
  // Frees the hit mask; callers destroy textures through TRenderer::DestroyTexture.
  ~TRenderTexture();
  TRenderTexture(const TRenderTexture&) = delete;
  TRenderTexture& operator=(const TRenderTexture&) = delete;

  void AddRef() { ++m_refCount; }
  // One reference less; never frees: the holder that reaches 0 destroys it.
  void Release() { --m_refCount; }
  int32_t GetRefCount() const { return m_refCount; }
  int32_t GetByteSize() const { return m_byteSize; }

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  void SetSize(int32_t width, int32_t height) {
    m_width = width;
    m_height = height;
  }

  // Takes over a hit mask allocated with malloc (one bit per 4 x 4 cell,
  // rows of `stride` bytes); a previous one is freed.
  void SetHitMask(uint8_t* mask, int32_t stride);
  const uint8_t* GetHitMask() const { return m_hitMask; }
  int32_t GetHitMaskStride() const { return m_hitMaskStride; }

 private:
  int32_t m_byteSize = 0;
  uint8_t* m_hitMask = nullptr;
  int32_t m_hitMaskStride = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_refCount = 1;
};
