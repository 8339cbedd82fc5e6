// The renderer's side of texture pages: page textures, textures made from
// pixel buffers (tiles allocated, rows copied and uploaded), preallocated
// pages, destruction, and the texture memory report and page view of the
// developer console.
//
// [SECTION] Page textures
// [SECTION] Textures from pixels
// [SECTION] Reports
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "graphicslib/Shader.h"
#include "render/GpuCompressDXT5.h"
#include "render/TRenderer.h"

// ---------------------------------------------------------------------------
// [SECTION] Page textures
// ---------------------------------------------------------------------------

namespace {

// Adding 3 and clearing the two low bits rounds a size up to a multiple of 4: 5 gives 8, 8 stays
// 8. DXT5 stores 4 x 4 blocks, so page sizes and tile uploads are rounded alike.
int RoundUpTo4(int v) { return (v + 3) & ~3; }

}  // namespace

// Gives the page a new GPU texture in place of one it may have. The two checks come before
// anything is touched, so false leaves the page as it was. Page fields outside `texture`, such as
// textureWidth, are left to the caller.
bool TRenderer::CreateTexturePage(int width, int height, int bytesPerTexel, TTexturePage& page) {
  if (bytesPerTexel != 3 && bytesPerTexel != 4) {
    LOG_ERR(u"Unsupported texture format. Bytes per texel: %d", bytesPerTexel);
    return false;
  }
  if (gGraphicsSubSystem == nullptr) return false;
  if (m_textureCompression) {
    width = RoundUpTo4(width);
    height = RoundUpTo4(height);
  }
  TTexture* texture = gGraphicsSubSystem->CreateTexture();
  TTextureFlags flags = m_nearestNeighbor ? TTextureFlags::NearestMin | TTextureFlags::NearestMag : TTextureFlags::None;
  if (m_textureCompression) flags = flags | TTextureFlags::Compressed;
  texture->Create(flags, bytesPerTexel, width, height);
  // The old texture has to go before page.texture is overwritten, or the pointer to it would be
  // lost.
  DestroyPageTexture(page);
  // The size recorded is the rounded one: with compression a 30 x 17 request is kept as 32 x 20,
  // and the reports compute from that.
  page.texture = new TPageTexture{texture, width, height, bytesPerTexel};
  return true;
}

void TRenderer::PreallocateTexturePages(int count) {
  if (count <= 0) return;
  m_preallocatedPages = true;
  const int side = GetPageMaxSize();
  for (int i = 0; i < count; ++i) {
    auto* page = new TTexturePage(side, side);
    // The page joins the list before its texture is made and stays there if that fails, so code
    // that uses a page's texture tests it for null first.
    GetTexturePageList().push_back(page);
    if (CreateTexturePage(side, side, 4, *page)) {
      page->textureWidth = float(side);
      page->textureHeight = float(side);
      page->bytesPerPixel = 4;
    }
  }
}

void TRenderer::DestroyTexture(TRenderTexture* texture) {
  if (texture == nullptr) return;
  // Queued entries go before the texture is freed; in the other order the queue would hold
  // pointers to a dead texture. remove_if applies the test once to each entry, so a matching
  // buffer is freed once.
  auto it = std::remove_if(m_pendingScaled.begin(), m_pendingScaled.end(), [texture](TPendingScaledTexture& e) {
    if (e.texture != texture) return false;
    std::free(e.pixels);
    return true;
  });
  m_pendingScaled.erase(it, m_pendingScaled.end());
  FreeRenderTexture(*this, texture);
}

void TRenderer::DestroyPageTexture(TTexturePage& page) {
  if (page.texture == nullptr) return;
  delete page.texture->texture;
  delete page.texture;
  // The page itself stays in the list. Null makes a second call do nothing and lets the statistics
  // count the page as unused.
  page.texture = nullptr;
}

void TRenderer::ClearTexturePagePackers() {
  for (TTexturePage* page : GetTexturePageList()) page->packer.ClearLists();
}

int TRenderer::GetTexturePageCount() const { return int(GetTexturePageList().size()); }

const std::vector<TTexturePage*>& TRenderer::GetTexturePages() const { return GetTexturePageList(); }

// ---------------------------------------------------------------------------
// [SECTION] Textures from pixels
// ---------------------------------------------------------------------------

void TRenderer::EnsureScratch(int64_t bytes) {
  if (m_scratchSize >= bytes) return;
  // Rounded up to whole units of 1048576 bytes: 1048577 bytes ask for 2097152. Slightly larger
  // tiles then seldom need a new buffer.
  const int64_t rounded = (bytes + 1048575) / 1048576 * 1048576;
  // The old contents are not carried over, so callers fill the buffer after this call.
  std::free(m_scratch);
  m_scratch = static_cast<uint8_t*>(std::malloc(size_t(rounded)));
  // A size of 0 after a failed allocation makes the next call try again.
  m_scratchSize = m_scratch != nullptr ? rounded : 0;
}

// Copies one tile's part of the picture onto its page. Pixels are read as 4 bytes each, with
// `stride` bytes from row to row. A tile covering the whole picture goes straight from the
// caller's memory; others are put together in the scratch buffer. A page index out of range or a
// page without a texture gives false.
bool TRenderer::UploadTile(TRenderTexture& texture, const TRenderTile& tile, const uint8_t* pixels, int width,
                           int height, int stride) {
  std::vector<TTexturePage*>& pages = GetTexturePageList();
  if (tile.pageIndex < 0 || size_t(tile.pageIndex) >= pages.size()) return false;
  TTexturePage* page = pages[size_t(tile.pageIndex)];
  if (page->texture == nullptr || page->texture->texture == nullptr) return false;
  const int tw = tile.pageX1 - tile.pageX0;
  const int th = tile.pageY1 - tile.pageY0;
  int padColumns = 0;
  int padRows = 0;
  if (m_textureCompression) {
    // Each padding is 0 to 3: a 5 x 8 tile gets 3 columns and no rows and is uploaded as 8 x 8.
    padColumns = RoundUpTo4(tw) - tw;
    padRows = RoundUpTo4(th) - th;
    if (padColumns > 0 || padRows > 0) {
      // The tile's area and rectangle take the padding in; the drawing then
      // divides by the texture's true size.
      TRenderTile* own = nullptr;
      // The texture's own tile is looked up by page and corner, because `tile` may be a copy, as
      // it is in the call from CreateTextureFromPixels.
      for (TRenderTile* t : texture.GetTiles()) {
        if (t->pageIndex == tile.pageIndex && t->pageX0 == tile.pageX0 && t->pageY0 == tile.pageY0) own = t;
      }
      if (own != nullptr) {
        own->pageX1 += padColumns;
        own->pageY1 += padRows;
        own->srcX1 += padColumns;
        own->srcY1 += padRows;
      }
      page->textureWidth = float(page->texture->width);
      page->textureHeight = float(page->texture->height);
    }
  }
  const int uploadWidth = tw + padColumns;
  const int uploadHeight = th + padRows;
  TTexture* gpu = page->texture->texture;
  // The direct path needs rows without gaps, since PutTileTexels takes no stride.
  const bool whole = tile.srcX0 == 0 && tile.srcY0 == 0 && tw == width && th == height && padColumns == 0 &&
                     padRows == 0 && stride == width * 4;
  if (whole) {
    PutTileTexels(*page, gpu, tile, uploadWidth, uploadHeight, pixels);
    return true;
  }
  // Four spare rows and columns exceed the padding of at most 3, so the padded tile fits.
  EnsureScratch(int64_t(th + 4) * (tw + 4) * 4);
  if (m_scratch == nullptr || int64_t(uploadWidth) * uploadHeight * 4 > m_scratchSize) return false;
  const size_t rowBytes = size_t(uploadWidth) * 4;
  // With a picture 100 wide, srcX0 96 and tw 8, 4 columns are copied and the other 4 stay zero.
  const int copyWidth = std::min(tw, width - tile.srcX0);
  for (int row = 0; row < th; ++row) {
    uint8_t* to = m_scratch + size_t(row) * rowBytes;
    // Without this, padding and rows outside the picture would show remains of the previous tile.
    std::memset(to, 0, rowBytes);
    const int sourceRow = tile.srcY0 + row;
    if (sourceRow < 0 || sourceRow >= height || copyWidth <= 0) continue;
    std::memcpy(to, pixels + int64_t(sourceRow) * stride + int64_t(tile.srcX0) * 4, size_t(copyWidth) * 4);
  }
  std::memset(m_scratch + size_t(th) * rowBytes, 0, size_t(padRows) * rowBytes);
  PutTileTexels(*page, gpu, tile, uploadWidth, uploadHeight, m_scratch);
  return true;
}

void TRenderer::PutTileTexels(TTexturePage& page, TTexture* gpu, const TRenderTile& tile, int width, int height,
                              const uint8_t* texels) {
  // Without compression the upload replaces the tile's rectangle alone, and its neighbours on the
  // page stay.
  if (!m_textureCompression) {
    gpu->Upload(tile.pageX0, tile.pageY0, width, height, texels);
    return;
  }
  // A compressed page holds one tile: its blocks replace the whole level.
  page.texture->width = width;
  page.texture->height = height;
  CompressTextureDXT5OnGpu(*this, texels, width, height, gpu);
}

// Makes a texture, allocates its tiles and uploads the pixels to them. `out` is set before
// anything can fail, so the caller holds a texture object even after false. Null pixels skip the
// upload. The source buffer stays the caller's.
bool TRenderer::CreateTextureFromPixels(TRenderTexture*& out, const uint8_t* pixels, int width, int height,
                                        int bytesPerPixel, int stride, bool ownPage) {
  out = new TRenderTexture();
  out->SetSize(width, height);
  uint8_t* converted = nullptr;
  if (bytesPerPixel == 3 && pixels != nullptr && width > 0 && height > 0) {
    // UploadTile copies 4 bytes per pixel, so 3 byte rows are widened first, with alpha 255. This
    // happens before the lock is taken and does not hold up other threads.
    converted = static_cast<uint8_t*>(std::malloc(size_t(width) * size_t(height) * 4));
    if (converted == nullptr) return false;
    for (int y = 0; y < height; ++y) {
      const uint8_t* from = pixels + int64_t(y) * stride;
      uint8_t* to = converted + size_t(y) * size_t(width) * 4;
      for (int x = 0; x < width; ++x, from += 3, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 255;
      }
    }
    pixels = converted;
    // The stride follows the new buffer: 100 pixels that took 300 bytes now take 400.
    stride = width * 4;
  }
  if (bytesPerPixel == 3) bytesPerPixel = 4;
  TMutexLocker lock(g_renderLock);
  const bool allocated = AllocatePictureTiles(*this, width, height, bytesPerPixel, out, ownPage, pixels);
  if (allocated && pixels != nullptr) {
    // The padding of compression may grow a tile: walk a copy.
    const std::vector<TRenderTile*> tiles = out->GetTiles();
    // The tile is passed as a copy, so the rectangle UploadTile works from stays put while the
    // texture's own tile grows.
    for (const TRenderTile* tile : tiles) UploadTile(*out, TRenderTile(*tile), pixels, width, height, stride);
  }
  std::free(converted);
  return allocated;
}

// ---------------------------------------------------------------------------
// [SECTION] Reports
// ---------------------------------------------------------------------------

namespace {

// Used share of the page, 0 to 1 for a used area within the page. The page must have a texture;
// both callers test that.
double PageFill(const TTexturePage& page) {
  const double area = double(page.texture->width) * double(page.texture->height);
  return area > 0 ? double(page.usedArea) / area : 0.0;
}

int64_t PageBytes(const TTexturePage& page) {
  // Widening the first factor makes the whole product 64 bit.
  return int64_t(page.texture->width) * page.texture->bytesPerTexel * page.texture->height;
}

}  // namespace

void TRenderer::GetTextureStatistics(std::vector<WString>& lines) const {
  int usedPages = 0;
  int unusedPages = 0;
  int64_t needed = 0;
  int64_t used = 0;
  for (const TTexturePage* page : GetTexturePageList()) {
    if (page->texture == nullptr) {
      ++unusedPages;
      continue;
    }
    ++usedPages;
    const int64_t size = PageBytes(*page);
    needed += size;
    used += int64_t(PageFill(*page) * double(size));
  }
  // Dividing the totals weighs pages by size: 4 MB half full and 1 MB full give 3 of 5, so 60 %,
  // not the 75 % of a plain average.
  const double ratio = needed > 0 ? double(used) / double(needed) * 100.0 : 0.0;
  lines.push_back(FormatWString(u"Total Number Of Used Textures: %d (Unused: %d)", usedPages, unusedPages));
  lines.push_back(FormatWString(u"Total Needed Texture Size: %lld KB", static_cast<long long>(needed >> 10)));
  lines.push_back(FormatWString(u"Total Used Texture Size: %lld KB", static_cast<long long>(used >> 10)));
  lines.push_back(FormatWString(u"Average Fill Ratio: %d %%", int(ratio)));
  lines.push_back(WString());
}

void TRenderer::DrawPageQuad(TTexture* texture, float x0, float y0, float x1, float y1, float alpha) {
  TShader* shader = m_shaders[size_t(TRendererShader::Textured)];
  shader->Bind();
  // Alpha goes into all four channels because the blend function below expects premultiplied
  // colour.
  shader->SetVec4("color", alpha, alpha, alpha, alpha);
  shader->SetInt("texel", 0);
  texture->Bind(0);
  const float v[16] = {x0, y0, 0, 0, x1, y0, 1, 0, x1, y1, 1, 1, x0, y1, 0, 1};
  NextVertexBuffer()->Upload(int(sizeof(v)), v);
  m_quadIndexBuffer->Bind();
  gGraphicsSubSystem->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
  BindTexturedLayout(shader);
  gGraphicsSubSystem->DrawIndexedTriangles(0, 6);
}

// Draws one page scaled down, with its tiles and free rectangles, and describes it in `line`.
// False leaves position and line untouched. Before the renderer is initialised the drawing is
// skipped, but position and text are still updated.
bool TRenderer::DrawTexturePageView(int pageIndex, TPoint& position, uint32_t background, float backgroundAlpha,
                                    WString& line, float scaleDivisor, const TPoint& mouse) {
  const std::vector<TTexturePage*>& pages = GetTexturePageList();
  if (pageIndex < 0 || size_t(pageIndex) >= pages.size()) return false;
  const TTexturePage& page = *pages[size_t(pageIndex)];
  if (page.texture == nullptr) return false;
  const float k = scaleDivisor > 0 ? scaleDivisor : 1.0f;
  auto scaled = [k](int v) { return int(float(v) / k); };
  const int width = page.texture->width;
  const int height = page.texture->height;
  auto at = [&](const TRect& r) {
    return TRect(position.x + scaled(r.x), position.y + scaled(r.y), scaled(r.width), scaled(r.height));
  };
  if (m_initialised) {
    FillRect(TRect(position.x - 1, position.y - 1, scaled(width) + 2, scaled(height) + 2), background,
             backgroundAlpha);
    DrawPageQuad(page.texture->texture, float(position.x), float(position.y), float(position.x + scaled(width)),
                 float(position.y + scaled(height)), 1.0f);
    for (const TRenderTexture* texture : GetRenderTextures()) {
      for (const TRenderTile* tile : texture->GetTiles()) {
        if (tile->pageIndex != pageIndex) continue;
        const TRect area = at(TRect(tile->pageX0, tile->pageY0, tile->pageX1 - tile->pageX0, tile->pageY1 - tile->pageY0));
        if (texture->GetRefCount() == 1) {
          FillRect(area, 0xCCCCCC, 0.5f);
        } else {
          FillRect(area, 0x0000FF, 0.2f);
          DrawRect(area, 0xFF00FF, 1.0f);
        }
      }
    }
    for (const TRect& free : page.packer.GetFreeRects()) {
      const TRect area = at(free);
      // The free rectangle under the mouse is filled, the others are outlined.
      if (area.Contains(mouse)) {
        FillRect(area, 0x00FFFF, 0.4f);
      } else {
        DrawRect(area, 0x00FFFF, 0.6f);
      }
    }
  }
  // The caller's position moves on for the next page. `at` reads position by reference, so this
  // has to follow the drawing.
  position.y += scaled(height);
  position.x += 300;
  const double fill = PageFill(page);
  const int64_t kilobytes = PageBytes(page) >> 10;
  line = FormatWString(u"Ratio: %d%%, Memory Size: %d/%lld KB, Byte/Texel: %d", int(fill * 100),
                       int(double(kilobytes) * fill), static_cast<long long>(kilobytes), page.texture->bytesPerTexel);
  return true;
}
