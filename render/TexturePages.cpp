// Texture pages: the page list, the trim of transparent borders, the
// allocation of a picture's tiles (one page, or bordered pieces for a picture
// larger than the device allows) and their release.
//
// [SECTION] Pages
// [SECTION] Transparent borders
// [SECTION] Allocation
// [SECTION] Release
#include "render/TexturePages.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "base/Log.h"
#include "render/TRenderer.h"

namespace {

int32_t g_maxTextureSize = kDefaultMaxTextureSize;

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Pages
// ---------------------------------------------------------------------------

std::vector<TTexturePage*>& GetTexturePageList() {
  static std::vector<TTexturePage*> pages;
  return pages;
}

std::vector<TVideoMemoryEntry> TexturePageMemoryEntries() {
  std::vector<TVideoMemoryEntry> entries;
  for (const TTexturePage* page : GetTexturePageList()) {
    if (page != nullptr) entries.push_back({page->textureWidth, page->textureHeight, float(page->bytesPerPixel), page->usedArea});
  }
  return entries;
}

int32_t GetPageMaxSize() { return g_maxTextureSize; }

void SetPageMaxSize(int32_t size) { g_maxTextureSize = size; }

TTexturePage::TTexturePage(int width, int height) : usedArea(width * height) {
  packer.Init(g_maxTextureSize, g_maxTextureSize, false);
}

TTexturePage::~TTexturePage() { assert(texture == nullptr && "the renderer destroys page textures first"); }

double TTexturePage::FillRatio() const {
  const double area = double(textureWidth) * double(textureHeight);
  return area > 0 ? double(usedArea) / area : 0.0;
}

namespace {

// The first free page, or a new one appended; a reused page counts the
// given area as used.
int TakeFreePage(int width, int height) {
  std::vector<TTexturePage*>& pages = GetTexturePageList();
  for (size_t i = 0; i < pages.size(); ++i) {
    if (pages[i]->texture == nullptr) {
      pages[i]->usedArea = width * height;
      return int(i);
    }
  }
  pages.push_back(new TTexturePage(width, height));
  return int(pages.size()) - 1;
}

// A page of its own holding exactly width x height texels at (0, 0); the
// packer marks `placed` used. -1 when the page texture was refused.
int MakeOwnPage(TRenderer& renderer, int width, int height, int bytesPerPixel, const TRect& placed) {
  const int index = TakeFreePage(width, height);
  TTexturePage* page = GetTexturePageList()[size_t(index)];
  if (!renderer.CreateTexturePage(width, height, bytesPerPixel, *page)) return -1;
  page->packer.PlaceRect(placed);
  page->textureWidth = float(width);
  page->textureHeight = float(height);
  page->bytesPerPixel = bytesPerPixel;
  return index;
}

int32_t TileBytes(const TRenderTexture& texture, int bytesPerPixel) {
  int64_t sum = 0;
  for (const TRenderTile* tile : texture.GetTiles()) {
    sum += int64_t(tile->pageY1 - tile->pageY0) * (tile->pageX1 - tile->pageX0) * bytesPerPixel;
  }
  return int32_t(std::min<int64_t>(sum, INT32_MAX));
}

void ReleaseAllTiles(TRenderer& renderer, TRenderTexture& texture) {
  for (TRenderTile* tile : texture.GetTiles()) {
    ReleaseTile(renderer, *tile);
    delete tile;
  }
  texture.GetTiles().clear();
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Transparent borders
// ---------------------------------------------------------------------------

namespace {

struct TAlphaView {
  const uint8_t* rgba;
  int rowPixels;
  int originX;
  int originY;
  bool Empty(int x, int y) const { return rgba[(size_t(originY + y) * size_t(rowPixels) + size_t(originX + x)) * 4 + 3] == 0; }
  bool RowEmpty(int y, int x0, int x1) const {
    for (int x = x0; x < x1; ++x) {
      if (!Empty(x, y)) return false;
    }
    return true;
  }
  bool ColumnEmpty(int x, int y0, int y1) const {
    for (int y = y0; y < y1; ++y) {
      if (!Empty(x, y)) return false;
    }
    return true;
  }
};

void Trim(const TAlphaView& view, int& x, int& y, int& width, int& height) {
  x = 0;
  y = 0;
  if (width <= 0 || height <= 0) return;
  const int fullWidth = width;
  if (view.Empty(0, 0)) {
    while (y < height && view.RowEmpty(y, 0, fullWidth)) ++y;
    height -= y;
    if (height == 0) return;
    while (x < fullWidth && view.ColumnEmpty(x, y, y + height)) ++x;
    width -= x;
  }
  if (width > 0 && height > 0) {
    // Never the first row or column of the whole region.
    while (y + height - 1 > 0 && height > 1 && view.RowEmpty(y + height - 1, x, x + width)) --height;
    while (x + width - 1 > 0 && width > 1 && view.ColumnEmpty(x + width - 1, y, y + height)) --width;
  }
}

}  // namespace

void TrimTransparentBorder(const uint8_t* rgba, int& x, int& y, int& width, int& height) {
  Trim(TAlphaView{rgba, width, 0, 0}, x, y, width, height);
}

void TrimTransparentBorderAt(const uint8_t* rgba, int imageWidth, int regionX, int regionY, int& x, int& y,
                             int& width, int& height) {
  Trim(TAlphaView{rgba, imageWidth, regionX, regionY}, x, y, width, height);
}

// ---------------------------------------------------------------------------
// [SECTION] Allocation
// ---------------------------------------------------------------------------

bool AllocatePictureTiles(TRenderer& renderer, int width, int height, int bytesPerPixel, TRenderTexture* texture,
                          bool keepFullSize, const uint8_t* pixels) {
  int x = 0;
  int y = 0;
  if (bytesPerPixel == 4 && width > 0 && height > 0 && !keepFullSize && pixels != nullptr) {
    TrimTransparentBorder(pixels, x, y, width, height);
  }
  texture->SetByteSize(0);
  if (width <= 0 || height <= 0) return true;
  const int maxSize = g_maxTextureSize;

  if (width < maxSize && height < maxSize) {
    const int index = MakeOwnPage(renderer, width, height, bytesPerPixel, TRect(0, 0, width + 1, height + 1));
    // A refused page texture leaves nothing to draw from: no tile.
    if (index < 0) return false;
    TRenderTile tile;
    tile.srcX0 = x;
    tile.srcY0 = y;
    tile.srcX1 = x + width;
    tile.srcY1 = y + height;
    tile.pageX1 = width;
    tile.pageY1 = height;
    tile.pageIndex = index;
    texture->AddTile(tile);
    texture->SetByteSize(TileBytes(*texture, bytesPerPixel));
    return true;
  }

  // Pieces: a local packer over the picture hands out the next uncovered
  // rectangle; each piece grows by one texel towards every neighbour.
  const int W = width;
  const int H = height;
  TRectPacker local;
  local.Init(width, height, false);
  while (!local.GetFreeRects().empty()) {
    const TRect r = local.GetFreeRects().front();
    int pw = std::min(maxSize, r.width + 3);
    int ph = std::min(maxSize, r.height + 3);
    const bool right = r.x + pw >= W;
    if (right) pw -= 1;
    const bool bottom = r.y + ph >= H;
    if (bottom) ph -= 1;
    if (r.x == 0) pw -= 1;
    if (r.y == 0) ph -= 1;
    const int tw = pw - 1;
    const int th = ph - 1;
    const int placedWidth = tw + 1;
    const int placedHeight = th + 1;
    const int index = MakeOwnPage(renderer, tw, th, bytesPerPixel, TRect(0, 0, placedWidth, placedHeight));
    if (index < 0) {
      // Pages with a texture hold 3 or 4 bytes a texel, the only formats a
      // page texture is made for, so no other page can take a piece that
      // was refused: the allocation fails.
      if (renderer.ArePreallocatedPagesUsed()) {
        LOG_WARN(u"Preallocated textures are used but no free texture was found. You should increase the "
                 u"preallocated textures.");
      }
      ReleaseAllTiles(renderer, *texture);
      texture->SetByteSize(0);
      return false;
    }
    const int iw = placedWidth - (right ? 1 : 2) - (r.x != 0 ? 1 : 0);
    const int ih = placedHeight - (bottom ? 1 : 2) - (r.y != 0 ? 1 : 0);
    const TRect inner(r.x, r.y, iw, ih);
    std::vector<TRect>& free = local.GetFreeRects();
    size_t count = free.size();
    for (size_t i = 0; i < count;) {
      const TRect f = free[i];
      if (local.SplitFreeRect(f, inner)) {
        free.erase(free.begin() + std::ptrdiff_t(i));
        --count;
      } else {
        ++i;
      }
    }
    local.PruneFreeList();
    local.GetUsedRects().push_back(inner);

    TRenderTile tile;
    tile.srcX0 = r.x - (r.x != 0 ? 1 : 0) + x;
    tile.srcY0 = r.y - (r.y != 0 ? 1 : 0) + y;
    tile.srcX1 = r.x + iw + (right ? 0 : 1) + x;
    tile.srcY1 = r.y + ih + (bottom ? 0 : 1) + y;
    tile.pageX1 = placedWidth - 1;
    tile.pageY1 = placedHeight - 1;
    tile.pageIndex = index;
    tile.edges = uint8_t((r.x != 0 ? kTileEdgeLeft : 0) | (!right ? kTileEdgeRight : 0) |
                         (r.y != 0 ? kTileEdgeTop : 0) | (!bottom ? kTileEdgeBottom : 0));
    texture->AddTile(tile);
  }
  texture->SetByteSize(TileBytes(*texture, bytesPerPixel));
  return true;
}

TRenderTile AllocateTextureArea(TRenderer& renderer, int width, int height, int bytesPerPixel) {
  TRenderTile tile;
  if ((width > g_maxTextureSize || height > g_maxTextureSize) && renderer.ArePreallocatedPagesUsed()) {
    LOG_WARN(u"Preallocated textures are used but no free texture was found. You should increase the "
             u"preallocated textures.");
  }
  const int index = MakeOwnPage(renderer, width, height, bytesPerPixel, TRect(0, 0, width, height));
  if (index < 0) return tile;
  tile.srcX1 = width;
  tile.srcY1 = height;
  tile.pageX1 = width;
  tile.pageY1 = height;
  tile.pageIndex = index;
  return tile;
}

// ---------------------------------------------------------------------------
// [SECTION] Release
// ---------------------------------------------------------------------------

void ReleaseTile(TRenderer& renderer, const TRenderTile& tile) {
  std::vector<TTexturePage*>& pages = GetTexturePageList();
  if (tile.pageIndex < 0 || size_t(tile.pageIndex) >= pages.size()) return;
  TTexturePage* page = pages[size_t(tile.pageIndex)];
  // One texel wider and higher than the page rectangle: the rectangle the
  // allocation placed.
  const TRect area(tile.pageX0, tile.pageY0, tile.pageX1 - tile.pageX0 + 1, tile.pageY1 - tile.pageY0 + 1);
  page->packer.FreeRect(area);
  page->usedArea -= area.width * area.height;
  if (page->FillRatio() <= 0) {
    renderer.DestroyPageTexture(*page);
    page->texture = nullptr;
  }
}

void FreeRenderTexture(TRenderer& renderer, TRenderTexture* texture) {
  if (texture == nullptr) return;
  ReleaseAllTiles(renderer, *texture);
  delete texture;
}
