// Texture pages on the recording device: the trim of transparent borders,
// one page per picture, bordered pieces of pictures larger than the device
// allows, page reuse, the uploads of CreateTextureFromPixels and the page
// textures' formats.
#include <gtest/gtest.h>

#include <vector>

#include "render/TexturePages.h"
#include "support/LogCapture.h"
#include "support/RendererTestSupport.h"

namespace {

// w x h pixels, transparent except where visible says so.
std::vector<uint8_t> Picture(int w, int h, bool (*visible)(int x, int y)) {
  // Only alpha is ever set and the colours stay 0, so the trim has to judge visibility by alpha.
  // With w = 8, pixel (1, 2) has its alpha at byte (2 * 8 + 1) * 4 + 3 = 71.
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (visible(x, y)) pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = 255;
    }
  }
  return pixels;
}

// A low limit makes modest pictures count as larger than the device allows.
TRecordingOptions MaxSide(int side) {
  TRecordingOptions options;
  options.maxTextureSize = side;
  return options;
}

// The cast holds because these tests create their textures on the recording device. The page must
// still own a texture: a released page stays in the list with a null one, which this would
// dereference.
TRecordingTexture* PageTexture(int index) {
  return static_cast<TRecordingTexture*>(GetTexturePageList()[size_t(index)]->texture->texture);
}

}  // namespace

TEST(TexturePagesTest, TrimCutsTransparentBorders) {
  struct TCase {
    const char* name;
    bool (*visible)(int x, int y);
    int x, y, width, height;
  };
  // Expected x and y are the rows and columns cut at the top and left. With nothing visible all 10
  // rows are cut, which leaves y at 10 and height at 0. In the second case the visible pixels (0,
  // 0) and (3, 4) span 4 columns and 5 rows.
  const TCase cases[] = {
      {"nothing visible", [](int, int) { return false; }, 0, 10, 8, 0},
      {"opaque top-left keeps top rows and left columns", [](int x, int y) { return (x == 0 && y == 0) || (x == 3 && y == 4); },
       0, 0, 4, 5},
      {"one empty column on the left", [](int x, int y) { return x >= 1 && y < 6; }, 1, 0, 7, 6},
      {"a centred block", [](int x, int y) { return x >= 2 && x < 5 && y >= 3 && y < 7; }, 2, 3, 3, 4},
  };
  for (const TCase& c : cases) {
    const std::vector<uint8_t> pixels = Picture(8, 10, c.visible);
    // Width and height go in as the full size and come out trimmed. The -1 in x and y shows that
    // both are written even when nothing is cut.
    int x = -1, y = -1, width = 8, height = 10;
    TrimTransparentBorder(pixels.data(), x, y, width, height);
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
    // For an empty result the height of 0 is what counts, so the width is left open.
    if (c.height > 0) { EXPECT_EQ(width, c.width) << c.name; }
  }
  // A region of a larger image, relative to the region; the region's first
  // pixel is transparent, so its leading rows and columns go too.
  const std::vector<uint8_t> atlas = Picture(16, 16, [](int x, int y) { return x >= 10 && x < 12 && y >= 6 && y < 9; });
  int x = 0, y = 0, width = 8, height = 8;
  TrimTransparentBorderAt(atlas.data(), 16, 8, 4, x, y, width, height);
  // The region starts at (8, 4) of the 16-wide image and the block covers columns 10 to 11 and
  // rows 6 to 8. Relative to the region that is (2, 2) with a size of 2 x 3.
  EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{2, 2, 2, 3}));
}

TEST(TexturePagesTest, ASmallPictureGetsAPageOfItsOwnAndFreedPagesAreReused) {
  TRecordingRenderer r;
  const std::vector<uint8_t> pixels = SolidRgba(100, 50, 9, 8, 7, 255);
  TRenderTexture* texture = nullptr;
  ASSERT_TRUE(r->CreateTextureFromPixels(texture, pixels.data(), 100, 50, 4, 400, false));
  ASSERT_EQ(texture->GetTiles().size(), 1u);
  const TRenderTile& tile = *texture->GetTiles()[0];
  // The end coordinates are exclusive, so they equal the picture's size when a tile starts at 0.
  EXPECT_EQ((std::vector<int>{tile.pageX0, tile.pageY0, tile.pageX1, tile.pageY1}), (std::vector<int>{0, 0, 100, 50}));
  EXPECT_EQ((std::vector<int>{tile.srcX0, tile.srcY0, tile.srcX1, tile.srcY1}), (std::vector<int>{0, 0, 100, 50}));
  EXPECT_EQ(tile.edges, 0);
  EXPECT_EQ(texture->GetByteSize(), 20000);
  // Copied out because tile refers to an object of the texture, which must not be read after
  // DestroyTexture below.
  const int index = tile.pageIndex;
  // The page is as large as the picture, not as large as the device allows.
  EXPECT_EQ(PageTexture(index)->m_width, 100);
  EXPECT_EQ(PageTexture(index)->m_height, 50);
  EXPECT_EQ(PageTexture(index)->Pixels(), pixels) << "a whole picture goes up as it is";

  // The only tile released: the page loses its texture and the next
  // picture takes the same page.
  r->DestroyTexture(texture);
  // The page object keeps its place in the list, so the indices held by other tiles remain valid.
  EXPECT_EQ(GetTexturePageList()[size_t(index)]->texture, nullptr);
  const size_t pages = GetTexturePageList().size();
  TRenderTexture* next = nullptr;
  // The row pitch is still 400 bytes, so this takes the top left 30 x 20 pixels of the 100-wide
  // picture, using 120 bytes of each row.
  ASSERT_TRUE(r->CreateTextureFromPixels(next, pixels.data(), 30, 20, 4, 400, true));
  EXPECT_EQ(next->GetTiles()[0]->pageIndex, index);
  EXPECT_EQ(GetTexturePageList().size(), pages);
  r->DestroyTexture(next);

  // A tile of a render target has no page area to give back.
  TRenderTile targetTile;
  // An index of -1 marks a tile without a page; releasing it must return before the page list is
  // indexed.
  targetTile.pageIndex = -1;
  ReleaseTile(*r, targetTile);
}

TEST(TexturePagesTest, EmptyAndTransparentPicturesGetNoTiles) {
  TRecordingRenderer r;
  const std::vector<uint8_t> clear(40 * 30 * 4, 0);
  TRenderTexture* texture = nullptr;
  // A fully transparent picture is no failure: the call succeeds and the texture simply has no
  // tiles and takes no page memory.
  EXPECT_TRUE(r->CreateTextureFromPixels(texture, clear.data(), 40, 30, 4, 160, false));
  EXPECT_TRUE(texture->GetTiles().empty());
  EXPECT_EQ(texture->GetByteSize(), 0);
  EXPECT_EQ(texture->GetWidth(), 40) << "the texture keeps the picture's size";
  r->DestroyTexture(texture);
  // With keepFullSize the same picture keeps all of itself.
  ASSERT_TRUE(r->CreateTextureFromPixels(texture, clear.data(), 40, 30, 4, 160, true));
  EXPECT_EQ(texture->GetByteSize(), 40 * 30 * 4);
  r->DestroyTexture(texture);
}

TEST(TexturePagesTest, LargePicturesAreCutIntoBorderedPieces) {
  TRecordingRenderer r(MaxSide(2048));
  // Each pixel's red and green bytes name its column, blue its row.
  std::vector<uint8_t> pixels(size_t(3000) * 100 * 4);
  // One byte cannot tell apart columns that lie 256 pixels from each other, so the column takes
  // two: 2999 is 0x0BB7, stored as B7 and 0B. Every pixel is opaque, so the trim cuts nothing and
  // the source coordinates below count from the picture's own corner.
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 3000; ++x) {
      uint8_t* p = &pixels[(size_t(y) * 3000 + size_t(x)) * 4];
      p[0] = uint8_t(x & 0xFF), p[1] = uint8_t(x >> 8), p[2] = uint8_t(y), p[3] = 255;
    }
  }
  TRenderTexture* texture = nullptr;
  ASSERT_TRUE(r->CreateTextureFromPixels(texture, pixels.data(), 3000, 100, 4, 12000, false));
  ASSERT_EQ(texture->GetTiles().size(), 2u);
  const TRenderTile& first = *texture->GetTiles()[0];
  const TRenderTile& second = *texture->GetTiles()[1];
  // The pieces share columns 2044 and 2045. Each piece thus carries one column of its neighbour as
  // a border: 2045 is the first one's border and 2044 the second one's.
  EXPECT_EQ((std::vector<int>{first.srcX0, first.srcY0, first.srcX1, first.srcY1}), (std::vector<int>{0, 0, 2046, 100}));
  EXPECT_EQ(first.pageX1, 2046);
  // Only the side where the picture was cut is flagged; its own outer edges are not.
  EXPECT_EQ(first.edges, kTileEdgeRight);
  EXPECT_EQ(PageTexture(first.pageIndex)->m_width, 2046);
  EXPECT_EQ(PageTexture(first.pageIndex)->m_height, 100);
  EXPECT_EQ((std::vector<int>{second.srcX0, second.srcX1}), (std::vector<int>{2044, 3000}));
  EXPECT_EQ(second.edges, kTileEdgeLeft);
  EXPECT_EQ(PageTexture(second.pageIndex)->m_width, 956);
  // The widths add up to 3002 rather than 3000, because the two shared columns are stored in both
  // pages.
  EXPECT_EQ(texture->GetByteSize(), (2046 + 956) * 100 * 4);
  // The second piece starts with the first one's last inner column.
  const std::vector<uint8_t>& uploaded = PageTexture(second.pageIndex)->Pixels();
  ASSERT_EQ(uploaded.size(), size_t(956) * 100 * 4);
  EXPECT_EQ(uploaded[0] | uploaded[1] << 8, 2044);
  const size_t lastRow = size_t(99) * 956 * 4;
  // Column 955 of the second page is source column 2044 + 955 = 2999. Checking the last pixel as
  // well as the first would reveal a wrong row pitch in the copy.
  EXPECT_EQ(uploaded[lastRow + 955 * 4] | uploaded[lastRow + 955 * 4 + 1] << 8, 2999);
  EXPECT_EQ(uploaded[lastRow + 2], 99);
  r->DestroyTexture(texture);
}

TEST(TexturePagesTest, RgbPicturesBecomeOpaqueRgba) {
  TRecordingRenderer r;
  const uint8_t rgb[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  TRenderTexture* texture = nullptr;
  ASSERT_TRUE(r->CreateTextureFromPixels(texture, rgb, 3, 1, 3, 9, false));
  // Each three-byte pixel gains an alpha of 255, so 9 bytes become 12 and the page itself holds
  // RGBA.
  EXPECT_EQ(PageTexture(texture->GetTiles()[0]->pageIndex)->Pixels(),
            (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}));
  r->DestroyTexture(texture);
}

TEST(TexturePagesTest, CompressionPadsPagesToMultiplesOfFour) {
  TRenderTexture* texture = nullptr;
  TRendererOptions compressed;
  compressed.textureCompression = true;
  TRecordingRenderer c(TRecordingOptions(), TPoint(64, 48), TPoint(64, 48), compressed);
  TTexturePage page(30, 17);
  ASSERT_TRUE(c->CreateTexturePage(30, 17, 4, page));
  // DXT5 works in blocks of 4 x 4 texels, so 30 rounds up to 32 and 17 to 20.
  EXPECT_EQ(page.texture->texture->m_width, 32);
  EXPECT_EQ(page.texture->texture->m_height, 20);
  // This page is a local object that was never put in the page list, so its texture has to be
  // given back by hand.
  c->DestroyPageTexture(page);
  // A padded picture is drawn against the padded page size.
  const std::vector<uint8_t> pixels = SolidRgba(30, 17, 1, 1, 1, 255);
  ASSERT_TRUE(c->CreateTextureFromPixels(texture, pixels.data(), 30, 17, 4, 120, true));
  const TRenderTile& tile = *texture->GetTiles()[0];
  EXPECT_EQ(tile.pageX1, 32);
  EXPECT_EQ(tile.pageY1, 20);
  EXPECT_EQ(GetTexturePageList()[size_t(tile.pageIndex)]->textureWidth, 32.0f);
  // The page holds the DXT5 blocks of the whole padded tile.
  EXPECT_TRUE(HasFlag(PageTexture(tile.pageIndex)->Flags(), TTextureFlags::Compressed));
  EXPECT_EQ(PageTexture(tile.pageIndex)->LevelWidth(), 32);
  // 8 x 5 blocks of 16 bytes make 640 bytes, which is one byte a texel instead of four.
  EXPECT_EQ(PageTexture(tile.pageIndex)->Pixels().size(), size_t(32 / 4) * (20 / 4) * 16);
  c->DestroyTexture(texture);
}

TEST(TexturePagesTest, UnsupportedTexelFormatsAreRefused) {
  TRecordingRenderer r;
  // The capture has to exist before the refused call, or its message would be missed.
  TLogCapture log;
  TTexturePage page(8, 8);
  EXPECT_FALSE(r->CreateTexturePage(8, 8, 2, page));
  EXPECT_EQ(page.texture, nullptr);
  EXPECT_TRUE(log.Contains("Unsupported texture format. Bytes per texel: 2"));
  const TRenderTile tile = AllocateTextureArea(*r, 8, 8, 2);
  // AllocateTextureArea has no separate result flag; a page index of -1 reports the failure, so
  // callers must check it before using the tile.
  EXPECT_EQ(tile.pageIndex, -1);
  TRenderTexture texture;
  // The refusal is passed on as false, and no half-made tile may stay in the texture.
  EXPECT_FALSE(AllocatePictureTiles(*r, 8, 8, 2, &texture, true, nullptr));
  EXPECT_TRUE(texture.GetTiles().empty());

  const TRenderTile area = AllocateTextureArea(*r, 16, 8, 4);
  ASSERT_GE(area.pageIndex, 0);
  EXPECT_EQ(area.pageX1, 16);
  EXPECT_EQ(PageTexture(area.pageIndex)->m_width, 16);
  ReleaseTile(*r, area);
  // The tile is a plain value held by the caller, so its index can still be read after the release
  // and leads to the emptied page.
  EXPECT_EQ(GetTexturePageList()[size_t(area.pageIndex)]->texture, nullptr);
}

TEST(TexturePagesTest, TheReportAndThePageViewSumTheirPages) {
  TRecordingRenderer r;
  std::vector<WString> lines;
  // With no pages both sizes are 0, and the fill ratio must come out as 0 % instead of a division
  // by zero.
  r->GetTextureStatistics(lines);
  auto narrow = [](const std::vector<WString>& in) {
    std::vector<std::string> out;
    for (const WString& line : in) out.push_back(WStringToUtf8(line));
    return out;
  };
  EXPECT_EQ(narrow(lines), (std::vector<std::string>{"Total Number Of Used Textures: 0 (Unused: 0)",
                                                     "Total Needed Texture Size: 0 KB", "Total Used Texture Size: 0 KB",
                                                     "Average Fill Ratio: 0 %", ""}));
  // A 2048 x 2048 page with half of its texels allocated, and a free page.
  auto* half = new TTexturePage(2048, 2048);
  ASSERT_TRUE(r->CreateTexturePage(2048, 2048, 4, *half));
  half->textureWidth = half->textureHeight = 2048;
  // The area is counted in texels: 2048 * 1024 * 4 bytes is 8192 KB, half of the page's 16384 KB.
  half->usedArea = 2048 * 1024;
  GetTexturePageList().push_back(half);
  // This page has no texture, so it counts as unused and adds nothing to the sizes.
  GetTexturePageList().push_back(new TTexturePage(4, 4));
  // Emptied so that the comparison sees the second report alone.
  lines.clear();
  r->GetTextureStatistics(lines);
  EXPECT_EQ(narrow(lines), (std::vector<std::string>{"Total Number Of Used Textures: 1 (Unused: 1)",
                                                     "Total Needed Texture Size: 16384 KB",
                                                     "Total Used Texture Size: 8192 KB", "Average Fill Ratio: 50 %", ""}));
  r->BeginFrame(false, 0);
  TPoint at(10, 20);
  WString line;
  EXPECT_TRUE(r->DrawTexturePageView(0, at, 0x000000, 0.5f, line, 4.0f, TPoint(0, 0)));
  EXPECT_EQ(WStringToUtf8(line), "Ratio: 50%, Memory Size: 8192/16384 KB, Byte/Texel: 4");
  // The position is passed in and out: the view moves it on from (10, 20).
  EXPECT_EQ(at, TPoint(310, 20 + 512));
  EXPECT_FALSE(r->DrawTexturePageView(1, at, 0, 1.0f, line, 1.0f, TPoint(0, 0))) << "a free page";
  // Index 7 lies past the two pages in the list and must be refused like the free page.
  EXPECT_FALSE(r->DrawTexturePageView(7, at, 0, 1.0f, line, 1.0f, TPoint(0, 0)));
  r->Present();
}

TEST(TexturePagesTest, PreallocatedPagesWarnWhenAPieceFindsNoRoom) {
  TRecordingRenderer r(MaxSide(256));
  r->PreallocateTexturePages(2);
  ASSERT_EQ(GetTexturePageList().size(), 2u);
  // Preallocated pages take the largest side the device allows, as no picture is known yet.
  EXPECT_EQ(PageTexture(0)->m_width, 256);
  EXPECT_TRUE(r->ArePreallocatedPagesUsed());
  TLogCapture log;
  // At 300 texels the piece is wider than the 256 of the preallocated pages, so neither can take
  // it although both are empty.
  const TRenderTile tile = AllocateTextureArea(*r, 300, 10, 4);
  EXPECT_TRUE(log.Contains("Preallocated textures are used but no free texture was found. You should increase the "
                           "preallocated textures."));
  // The tile goes back whether or not an area was found, since ReleaseTile also accepts an index
  // of -1.
  ReleaseTile(*r, tile);
}
