// The renderer's texture of one picture: one or more tiles, each a rectangle
// of the picture stored in a rectangle of a texture page (or showing a render
// target), shared by reference count between the pictures that show it and
// the sprite cache. It also carries the picture's full size, a border the
// drawing fills, and the picture's transparency hit mask for click tests.
#pragma once

#include <cstdint>
#include <vector>

class TFramebuffer;

// Edge flags of a tile: the tile has a neighbour on that side and carries a
// one-texel border copied from it.
constexpr uint8_t kTileEdgeLeft = 1;
constexpr uint8_t kTileEdgeRight = 2;
constexpr uint8_t kTileEdgeTop = 4;
constexpr uint8_t kTileEdgeBottom = 8;

// One tile (a plain record, copied whole). Rectangles end exclusive.
struct TRenderTile {
  int32_t srcX0 = 0;  // the rectangle of the picture it holds, borders included
  int32_t srcY0 = 0;
  int32_t srcX1 = 0;
  int32_t srcY1 = 0;
  float pageX0f = 0;  // pageX0 and pageY0 as floats
  float pageY0f = 0;
  int32_t pageX0 = 0;  // the rectangle of the page texture that holds it
  int32_t pageY0 = 0;
  int32_t pageX1 = 0;
  int32_t pageY1 = 0;
  int32_t pageIndex = -1;  // into the texture pages; -1: shows `target`
  TFramebuffer* target = nullptr;
  uint8_t edges = 0;  // kTileEdge* bits
};

class TRenderTexture {
 public:
  // Empty, reference count 1, listed among the live textures.
  TRenderTexture();
  // Leaves the list of live textures and frees the tiles' records and the
  // hit mask; the tiles' page areas are given back by FreeRenderTexture
  // (through TRenderer::DestroyTexture), which callers use instead.
  ~TRenderTexture();
  TRenderTexture(const TRenderTexture&) = delete;
  TRenderTexture& operator=(const TRenderTexture&) = delete;

  void AddRef() { ++m_refCount; }
  // One reference less; never frees: the holder that reaches 0 destroys it.
  void Release() { --m_refCount; }
  int32_t GetRefCount() const { return m_refCount; }
  int32_t GetByteSize() const { return m_byteSize; }
  void SetByteSize(int32_t bytes) { m_byteSize = bytes; }

  // The picture's full size (the tiles may cover less of it).
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  void SetSize(int32_t width, int32_t height) {
    m_width = width;
    m_height = height;
  }

  // Copies the record into a tile of its own.
  void AddTile(const TRenderTile& tile);
  const std::vector<TRenderTile*>& GetTiles() const { return m_tiles; }
  std::vector<TRenderTile*>& GetTiles() { return m_tiles; }

  // A top band and a left band of the picture that the drawing fills in the
  // border colour (0xAABBGGRR) times the drawing colour; 0 for none.
  int32_t GetBorderTop() const { return m_borderTop; }
  int32_t GetBorderLeft() const { return m_borderLeft; }
  uint32_t GetBorderColor() const { return m_borderColor; }
  void SetBorder(int32_t top, int32_t left, uint32_t colour) {
    m_borderTop = top;
    m_borderLeft = left;
    m_borderColor = colour;
  }

  // Takes over a hit mask allocated with malloc (one bit per 4 x 4 cell,
  // rows of `stride` bytes); a previous one is freed.
  void SetHitMask(uint8_t* mask, int32_t stride);
  const uint8_t* GetHitMask() const { return m_hitMask; }
  int32_t GetHitMaskStride() const { return m_hitMaskStride; }

 private:
  int32_t m_byteSize = 0;
  std::vector<TRenderTile*> m_tiles;
  uint8_t* m_hitMask = nullptr;
  int32_t m_hitMaskStride = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_borderTop = 0;
  int32_t m_borderLeft = 0;
  uint32_t m_borderColor = 0;
  int32_t m_refCount = 1;
};

// Every live renderer texture, in creation order (the texture page view of
// the developer console walks it).
std::vector<TRenderTexture*>& GetRenderTextures();
