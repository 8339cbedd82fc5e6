// The glyph atlas page of a FreeType font: one RGBA device texture with a
// rectangle packer over it. Glyph images go in one sub-rectangle upload at a
// time, each with a spare row and column that keeps neighbours apart under
// linear filtering; the page is emptied only as a whole.
//
// The packer fills the page from the top, so the texture holds only the rows
// in use: it starts kFirstTextureRows tall and doubles (up to the page's
// height) when an image lands below it. Until it has the page's full height
// the page keeps a copy of its pixels, which the taller texture is made
// from; its new rows are zero. A whole 1,024 x 1,024 page is 4 MB, which
// drivers clear when they make the texture.
//
// The device texture is made at the page's first draw (Bind, GetTexture),
// from the copy: a game's scripts measure texts at its start, and a page
// they fill needs no device work before it is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "render/TRectPacker.h"

class TTexture;

class TSpritePartTexture {
 public:
  TSpritePartTexture() = default;
  ~TSpritePartTexture();
  TSpritePartTexture(const TSpritePartTexture&) = delete;
  TSpritePartTexture& operator=(const TSpritePartTexture&) = delete;

  // Rows the texture of a new page has (fewer when the page is shorter).
  static constexpr int kFirstTextureRows = 128;

  // All space free and a new texture (linear, no mipmaps, 4 bytes a texel,
  // zero) as wide as the page and its first rows tall, made under the
  // render lock at its first use; the old texture goes. Without a device the
  // packer works and no texture is made.
  void Create(int width, int height);
  // All space free again; the texture's pixels stay.
  void Reset();
  // A place for the image and its spare row and column, the image uploaded
  // at its top-left corner; the empty rectangle, changing nothing, when the
  // page has no room.
  TRectF AddImage(int width, int height, const uint8_t* rgba);
  // The same without the spare row and column; empty without a texture.
  TRect AddImageExact(int width, int height, const uint8_t* rgba);
  // Zero texels over the whole texture, uploaded under the render lock.
  void ClearPixels();
  void Bind();
  void ReleaseTexture();

  // The texture, made here if it is not yet; null without a device.
  TTexture* GetTexture();
  // Made by Create and not released since (without a device there is a
  // packer but no texture).
  bool Exists() const { return m_exists; }
  // The page's size, which the packer places images in.
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // The texture's rows (0 without a texture): texture coordinates are
  // texels over GetWidth() and this.
  int GetTextureHeight() const { return HasTexture() ? m_textureHeight : 0; }
  // The packed rectangles' areas, spare rows and columns included.
  int64_t GetUsedArea() const { return m_usedArea; }
  // Bumped whenever the page is emptied, made again or its texture grows:
  // vertices that point into the page are stale once it has changed.
  uint32_t GetGeneration() const { return m_generation; }

 private:
  bool HasTexture() const { return m_texture != nullptr || m_deferred; }
  // The texture from the copy of the pixels, when it is still to be made.
  void MakeTexture();
  // Makes the texture at least rows tall (doubling, up to the page's height).
  void Cover(int rows);
  void Upload(int x, int y, int width, int height, const uint8_t* rgba);

  TTexture* m_texture = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_textureHeight = 0;
  // The texture's pixels while it can still grow or is still to be made;
  // empty once it is whole and made.
  std::vector<uint8_t> m_pixels;
  TRectPacker m_packer;
  int64_t m_usedArea = 0;
  uint32_t m_generation = 0;
  bool m_exists = false;
  bool m_deferred = false;  // a texture to make at the first use
};
