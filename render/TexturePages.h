// Texture pages: the GPU textures that hold the tiles of renderer textures,
// kept in one list whose indexes stay valid for the whole run (a page is
// never removed, only its texture is destroyed and made again). A picture
// smaller than the maximum texture size gets a page of its own of exactly
// its size; a larger one is cut into pieces that carry a one-texel border
// copied from their neighbours, so filtered drawing shows no seams. Fully
// transparent rows and columns around a picture are cut off first.
//
// Main thread only, under the render lock where pages are made or released.
#pragma once

#include <cstdint>
#include <vector>

#include "devtools/profiler/FrameStatistics.h"
#include "render/TRectPacker.h"
#include "render/TRenderTexture.h"

class TRenderer;
class TTexture;

// A page's GPU texture with its size and texel format (owned by the page).
struct TPageTexture {
  TTexture* texture = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerTexel = 0;
};

// One page. Free while `texture` is null: allocation reuses the first free
// page before it appends a new one.
struct TTexturePage {
  // No texture; usedArea = width x height; a packer over the maximum
  // texture size on both sides, rotation off.
  TTexturePage(int width, int height);
  ~TTexturePage();
  TTexturePage(const TTexturePage&) = delete;
  TTexturePage& operator=(const TTexturePage&) = delete;

  // usedArea / (textureWidth x textureHeight); 0 for a page without size.
  double FillRatio() const;

  TPageTexture* texture = nullptr;
  float textureWidth = 0;
  float textureHeight = 0;
  int32_t usedArea = 0;
  int32_t bytesPerPixel = 0;
  TRectPacker packer;
};

// Every page in creation order; a page's index is the pageIndex of its tiles.
std::vector<TTexturePage*>& GetTexturePageList();
// The pages' sizes and bytes per texel, for the video-memory estimate
// (EstimateVideoMemoryUsed).
std::vector<TVideoMemoryEntry> TexturePageMemoryEntries();

// The side limit of pages and of pieces: 2048 until the renderer knows the
// device's maximum texture size.
constexpr int32_t kDefaultMaxTextureSize = 2048;
int32_t GetPageMaxSize();
void SetPageMaxSize(int32_t size);

// Trims the fully transparent border of a 32-bit RGBA picture (alpha the
// fourth byte, rows of `width` pixels). Only when the top-left pixel is
// transparent are leading rows and columns cut; trailing ones are cut in any
// case, but never the first row or column. x, y give the first kept pixel;
// width and height shrink to the kept size (height 0 when nothing is visible).
void TrimTransparentBorder(const uint8_t* rgba, int& x, int& y, int& width, int& height);
// The same over the region (regionX, regionY, width, height) of an image
// whose rows are imageWidth pixels long; x and y come back relative to the
// region, whose first pixel decides whether leading rows and columns go.
void TrimTransparentBorderAt(const uint8_t* rgba, int imageWidth, int regionX, int regionY, int& x, int& y,
                             int& width, int& height);

// Allocates the tiles of a picture and appends them to `texture`, setting
// its byte size; pixels (RGBA when bytesPerPixel is 4, may be null) are only
// read for the trim, which keepFullSize skips. True also for an empty or
// fully transparent picture (no tiles). False when a page texture could not
// be made: every tile is released again and the texture keeps none.
bool AllocatePictureTiles(TRenderer& renderer, int width, int height, int bytesPerPixel, TRenderTexture* texture,
                          bool keepFullSize, const uint8_t* pixels);
// One tile of exactly width x height on a page of its own, for a texture
// that is filled later; pageIndex -1 when the page texture could not be made.
TRenderTile AllocateTextureArea(TRenderer& renderer, int width, int height, int bytesPerPixel);
// Gives the tile's page area back; a page left without used area loses its
// texture and becomes free. Tiles of a render target are ignored.
void ReleaseTile(TRenderer& renderer, const TRenderTile& tile);
// Releases and deletes every tile and deletes the texture, whatever its
// reference count.
void FreeRenderTexture(TRenderer& renderer, TRenderTexture* texture);
