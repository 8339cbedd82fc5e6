// The glyph atlas page of a FreeType font: one RGBA device texture with a
// rectangle packer over it. Glyph images go in one sub-rectangle upload at a
// time, each with a spare row and column that keeps neighbours apart under
// linear filtering; the page is emptied only as a whole.
#pragma once

#include <cstdint>

#include "base/Geometry.h"
#include "render/TRectPacker.h"

class TTexture;

class TSpritePartTexture {
 public:
  TSpritePartTexture() = default;
  ~TSpritePartTexture();
  TSpritePartTexture(const TSpritePartTexture&) = delete;
  TSpritePartTexture& operator=(const TSpritePartTexture&) = delete;

  // All space free and a new texture of that size (linear, no mipmaps, 4
  // bytes a texel, pixels not initialised) made under the render lock; the
  // old texture goes. Without a device the packer works and no texture is made.
  void Create(int width, int height);
  // All space free again; the texture's pixels stay.
  void Reset();
  // A place for the image and its spare row and column, the image uploaded
  // at its top-left corner; the empty rectangle, changing nothing, when the
  // page has no room.
  TRectF AddImage(int width, int height, const uint8_t* rgba);
  // The same without the spare row and column; empty without a texture.
  TRect AddImageExact(int width, int height, const uint8_t* rgba);
  // Uploads width x height zero texels at (0, 0) under the render lock.
  void ClearPixels();
  void Bind();
  void ReleaseTexture();

  TTexture* GetTexture() const { return m_texture; }
  // Made by Create and not released since (without a device there is a
  // packer but no texture).
  bool Exists() const { return m_exists; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // The packed rectangles' areas, spare rows and columns included.
  int64_t GetUsedArea() const { return m_usedArea; }
  // Bumped whenever the page is emptied or made again: vertices that point
  // into the page are stale once it has changed.
  uint32_t GetGeneration() const { return m_generation; }

 private:
  void Upload(int x, int y, int width, int height, const uint8_t* rgba);

  TTexture* m_texture = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
  TRectPacker m_packer;
  int64_t m_usedArea = 0;
  uint32_t m_generation = 0;
  bool m_exists = false;
};
