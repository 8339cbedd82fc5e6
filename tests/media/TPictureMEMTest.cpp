// Picture pixels: allocation limits and ownership, the byte layout of
// single pixels, the hit mask, scaling, copies and mirroring.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/LogCapture.h"
#include "media/pictures/TPictureMEM.h"
#include "render/TRenderer.h"

namespace {

// Gives each pixel a value that depends on its place, so a misplaced copy shows: (3, 2) becomes 3,
// 2, 5 with alpha 30. WritePixel returns the address of the next pixel, which hides the 3 or 4
// byte step from the loop. Alpha is x * 10, so it wraps from width 27 on.
void Fill(TPictureMEM& p, int width, int height, bool alpha) {
  p.SetSize(width, height);
  ASSERT_TRUE(p.AllocatePixels(alpha));
  p.SetFlags(alpha ? TPictureMEM::kHasAlpha : 0);
  for (int y = 0; y < height; ++y) {
    uint8_t* at = p.GetRow(y);
    for (int x = 0; x < width; ++x) at = p.WritePixel(at, uint8_t(x), uint8_t(y), uint8_t(x + y), uint8_t(x * 10));
  }
}

}  // namespace

TEST(TPictureMEMTest, SidesAndTheMemoryCap) {
  TLogCapture log;
  struct Case {
    int width, height;
    // The limit of 100000 is inclusive and applies to each side. Negative sides are refused, but
    // an empty 0 x 0 picture counts as a success.
    bool ok;
  } cases[] = {{100000, 1, true}, {100001, 1, false}, {1, 100001, false}, {-1, 5, false}, {0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TPictureMEM p;
    p.SetSize(c.width, c.height);
    EXPECT_EQ(p.AllocatePixels(true), c.ok);
  }
  // One message for each of the three refused cases. The double space is where the name would
  // stand, since these pictures have none.
  EXPECT_EQ(log.Count("Image size of  is invalid"), 3);
  // 50000 x 50000 x 4 is far above the cap: refused before allocating.
  TPictureMEM big;
  // Both sides are within 100000, so it is the memory cap that refuses this size, not the side
  // check.
  big.SetSize(50000, 50000);
  EXPECT_FALSE(big.AllocatePixels(true));
  EXPECT_TRUE(log.Contains("Could not reserve memory (9765625 KB) for image ''."));
  // Two steps are 2 MiB. The picture needs 4 MiB with alpha and 3 MiB without, so both requests go
  // over.
  SetPictureMemoryLimit(2 * kPictureBlockStep);
  TPictureMEM over;
  over.SetSize(1024, 1024);
  EXPECT_FALSE(over.AllocatePixels(true));
  EXPECT_TRUE(over.AllocatePixels(false) == false);
  // The limit is shared by all pictures, so it must be put back for later tests. The checks above
  // are EXPECT and not ASSERT, so a failure there still reaches this line.
  SetPictureMemoryLimit(kDefaultPictureMemoryLimit);
  // The refusals left the size in place, so the same picture can allocate without another SetSize.
  EXPECT_TRUE(over.AllocatePixels(true));
}

TEST(TPictureMEMTest, SharedBlockOwnershipAndGrowth) {
  TMemoryBlock block;
  // The block must come from malloc, because it is released with std::free at the end, even after
  // the picture has regrown it.
  block.data = static_cast<uint8_t*>(std::malloc(1000));
  block.size = 1000;
  TPictureMEM p;
  p.SetSize(10, 10);
  p.SetExternalBlock(&block);
  // 10 * 10 * 4 = 400 bytes fit into the 1000, so the block is used as it is.
  ASSERT_TRUE(p.AllocatePixels(true));
  EXPECT_FALSE(p.OwnsPixels());
  EXPECT_EQ(p.GetPixels(), block.data);
  // Pixels of an earlier picture lie in the block: room is what is left.
  block.used = 400;
  // 300 bytes are needed and 600 are left behind the used part.
  ASSERT_TRUE(p.AllocatePixels(false));
  EXPECT_EQ(p.GetPixels(), block.data + 400);
  // 20 * 20 * 4 = 1600 bytes, more than the whole block holds.
  p.SetSize(20, 20);
  TLogCapture log;
  EXPECT_FALSE(p.AllocatePixels(true)) << "no regrowth while something lies in the block";
  EXPECT_EQ(block.size, 1000);
  // Empty: regrown in whole MiB.
  block.used = 0;
  // The 1600 bytes are rounded up to one full step. Regrowing may move the data, so block.data has
  // to be read again afterwards.
  ASSERT_TRUE(p.AllocatePixels(true));
  EXPECT_EQ(block.size, kPictureBlockStep);
  p.FreePixels();
  EXPECT_EQ(p.GetPixels(), nullptr);
  EXPECT_NE(block.data, nullptr) << "the block is never freed by the picture";
  // Without a block the buffer is the picture's own.
  TPictureMEM own;
  own.SetSize(3, 3);
  ASSERT_TRUE(own.AllocatePixels(true));
  EXPECT_TRUE(own.OwnsPixels());
  // Attached pixels are the caller's.
  uint8_t pixels[2 * 2 * 3] = {};
  // Attaching replaces the picture's size and layout as well. Without the Alpha flag a pixel has 3
  // bytes, and a row of two takes 6 with no padding.
  own.AttachPixels(pixels, 2, 2, TPixelLayout::RgbOrder);
  EXPECT_FALSE(own.OwnsPixels());
  EXPECT_EQ(own.GetBytesPerPixel(), 3);
  EXPECT_EQ(own.GetStride(), 6);
  EXPECT_EQ(own.GetWidth(), 2);
  std::free(block.data);
}

TEST(TPictureMEMTest, PixelLayoutAndColours) {
  uint8_t rgb[3 * 2] = {10, 20, 30, 1, 2, 3};
  TPictureMEM p;
  p.AttachPixels(rgb, 2, 1, TPixelLayout::RgbOrder);
  // The result is laid out as 0x00BBGGRR: 10, 20, 30 are 0x0A, 0x14, 0x1E, with red lowest.
  EXPECT_EQ(p.GetPixelColour(TPoint(0, 0), 1.0f), 0x001E140Au);
  // The factor scales each channel: 5, 10, 15.
  EXPECT_EQ(p.GetPixelColour(TPoint(0, 0), 0.5f), 0x000F0A05u);
  // Points outside the picture give white, so a caller cannot tell them from a white pixel.
  EXPECT_EQ(p.GetPixelColour(TPoint(2, 0), 1.0f), 0xFFFFFFu);
  EXPECT_EQ(p.GetPixelColour(TPoint(0, -1), 1.0f), 0xFFFFFFu);
  EXPECT_EQ(p.AlphaAt(TPoint(0, 0)), 0) << "3-byte pixels have no alpha";
  // Only the reading changes, not the stored bytes: the first byte now counts as blue.
  p.SetRgbOrder(false);
  EXPECT_EQ(p.GetPixelColour(TPoint(0, 0), 1.0f), 0x000A141Eu);
  uint8_t r = 0, g = 0, b = 0, a = 99;
  p.ReadPixel(rgb + 3, r, g, b, a);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(a, 99) << "alpha is left alone for 3 bytes";
  // A null position is passed through, so a write loop that starts from a failed GetRow does
  // nothing.
  EXPECT_EQ(p.WritePixel(nullptr, 1, 2, 3, 4), nullptr);

  // Rows from the bottom: row 0 is the last stored row.
  uint8_t rgba[4 * 2] = {1, 1, 1, 11, 2, 2, 2, 22};
  TPictureMEM q;
  q.AttachPixels(rgba, 1, 2, TPixelLayout::Alpha | TPixelLayout::RgbOrder | TPixelLayout::BottomUp);
  EXPECT_EQ(q.GetRow(0), rgba + 4);
  EXPECT_EQ(q.GetRow(2), nullptr);
  EXPECT_EQ(q.AlphaAt(TPoint(0, 0)), 11) << "AlphaAt counts rows top-down in storage";
  // The colour comes from the last stored row while AlphaAt above read the first, so in a
  // bottom-up picture the same point names different pixels for the two calls.
  EXPECT_EQ(q.GetPixelColour(TPoint(0, 0), 1.0f), 0x020202u);
}

TEST(TPictureMEMTest, HitMaskRowsAndBits) {
  // One bit stands for a block of 4 x 4 pixels, so a byte covers 32 pixels and rows round up:
  // width 33 makes 9 blocks and needs 2 bytes.
  for (const auto& c : {std::pair{5, 1}, std::pair{33, 2}, std::pair{32, 1}, std::pair{64, 2}}) {
    TPictureMEM p;
    p.SetSize(c.first, 9);
    ASSERT_TRUE(p.AllocatePixels(true));
    std::memset(p.GetPixels(), 255, size_t(p.PixelBytes()));
    uint8_t* mask = nullptr;
    int rowBytes = 0;
    ASSERT_TRUE(p.BuildHitMask(mask, rowBytes));
    EXPECT_EQ(rowBytes, c.second) << c.first;
    // BuildHitMask allocates the mask and the caller frees it.
    std::free(mask);
  }
  TPictureMEM p;
  // 3 x 2 blocks, so the mask has one byte for each of two block rows.
  p.SetSize(12, 8);
  ASSERT_TRUE(p.AllocatePixels(true));
  std::memset(p.GetPixels(), 255, size_t(p.PixelBytes()));
  p.GetRow(0)[4 * 4 + 3] = 126;  // block (1, 0): only its top-left pixel counts
  p.GetRow(4)[8 * 4 + 3] = 127;  // block (2, 1): 127 is not transparent
  p.GetRow(5)[0 * 4 + 3] = 0;    // not a top-left pixel
  uint8_t* mask = nullptr;
  int rowBytes = 0;
  ASSERT_TRUE(p.BuildHitMask(mask, rowBytes));
  // A set bit means transparent, and the lowest bit is the leftmost block: block 1 gives 1 << 1.
  EXPECT_EQ(mask[0], 0x02);
  EXPECT_EQ(mask[1], 0x00);
  std::free(mask);
  TPictureMEM rgb;
  rgb.SetSize(4, 4);
  ASSERT_TRUE(rgb.AllocatePixels(false));
  // Without alpha there is nothing to build from. The mask variable still holds the freed address
  // here, and the call has to reset it to null.
  EXPECT_FALSE(rgb.BuildHitMask(mask, rowBytes));
  EXPECT_EQ(mask, nullptr);
}

TEST(TPictureMEMTest, ScaleFromSameSizeCopiesAndOtherSizesScale) {
  TPictureMEM source;
  Fill(source, 8, 6, true);
  // Flipped after filling, so the bytes stay as written and only their meaning changes.
  source.SetRgbOrder(false);
  TPictureMEM same;
  ASSERT_TRUE(same.ScaleFrom(source, TPoint(8, 6), false));
  EXPECT_EQ(std::memcmp(same.GetPixels(), source.GetPixels(), size_t(source.PixelBytes())), 0);
  EXPECT_FALSE(same.IsRgbOrder()) << "the source's channel order wins";
  EXPECT_TRUE(same.HasAlpha());

  // A flat picture stays flat whatever the scaler does.
  TPictureMEM flat;
  flat.SetSize(40, 30);
  ASSERT_TRUE(flat.AllocatePixels(false));
  for (int y = 0; y < 30; ++y) {
    uint8_t* at = flat.GetRow(y);
    for (int x = 0; x < 40; ++x) at = flat.WritePixel(at, 90, 140, 200, 255);
  }
  TPictureMEM small;
  // The last argument sets the row order of the result, and the missing alpha channel is carried
  // over from the source.
  ASSERT_TRUE(small.ScaleFrom(flat, TPoint(10, 7), true));
  EXPECT_EQ(small.GetBytesPerPixel(), 3);
  EXPECT_TRUE(small.IsBottomUp());
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 10; ++x) {
      const uint32_t c = small.GetPixelColour(TPoint(x, y), 1.0f);
      EXPECT_NEAR(int(c & 0xFF), 90, 1);
      EXPECT_NEAR(int((c >> 8) & 0xFF), 140, 1);
      EXPECT_NEAR(int(c >> 16), 200, 1);
    }
  }
  TPictureMEM tiny;
  // Sides below 1 are raised to 1 instead of failing.
  ASSERT_TRUE(tiny.ScaleFrom(flat, TPoint(0, -3), false));
  EXPECT_EQ(tiny.GetWidth(), 1);
  EXPECT_EQ(tiny.GetHeight(), 1);
}

TEST(TPictureMEMTest, CopyRectConvertsAndClips) {
  TPictureMEM source;
  Fill(source, 6, 5, true);
  TPictureMEM target;
  target.SetSize(4, 4);
  ASSERT_TRUE(target.AllocatePixels(false));
  // The target differs from the source in pixel size, channel order and row order, so the copy
  // must convert pixel by pixel.
  target.SetRgbOrder(false);
  target.SetBottomUp(true);
  std::memset(target.GetPixels(), 0, size_t(target.PixelBytes()));
  // From (-1, 2): clipped to the source's left edge, then to the target.
  ASSERT_TRUE(target.CopyRectFrom(source, TRect(-1, 2, 10, 10), TPoint(1, 1)));
  // Clipping the column at -1 does not shift the target point: source (0, 2) lands on (1, 1)
  // itself. From there 3 x 3 pixels fit, which ends at source (2, 4) on target (3, 3).
  EXPECT_EQ(target.GetPixelColour(TPoint(1, 1), 1.0f), source.GetPixelColour(TPoint(0, 2), 1.0f));
  EXPECT_EQ(target.GetPixelColour(TPoint(3, 3), 1.0f), source.GetPixelColour(TPoint(2, 4), 1.0f));
  EXPECT_EQ(target.GetPixelColour(TPoint(0, 0), 1.0f), 0u);
  // The whole source for an empty rectangle, same layout: a block copy.
  TPictureMEM whole;
  whole.SetSize(6, 5);
  ASSERT_TRUE(whole.CopyPictureFrom(source, TRect(-1, -1, 0, 0)));
  EXPECT_EQ(std::memcmp(whole.GetPixels(), source.GetPixels(), size_t(source.PixelBytes())), 0);
  TPictureMEM empty;
  // A source without pixels is refused.
  EXPECT_FALSE(whole.CopyRectFrom(empty, TRect(), TPoint()));

  TPictureMEM filled;
  // Makes an 8 x 2 picture in the fill colour, then copies one source pixel into its last corner.
  // The fill's alpha of 0 is stored as given.
  ASSERT_TRUE(filled.FillAndCopyFrom(source, TPoint(8, 2), TRect(0, 0, 1, 1), TPoint(7, 1), TColor(5, 6, 7, 0)));
  EXPECT_EQ(filled.GetPixelColour(TPoint(0, 0), 1.0f), 0x070605u);
  EXPECT_EQ(filled.AlphaAt(TPoint(0, 0)), 0);
  EXPECT_EQ(filled.GetPixelColour(TPoint(7, 1), 1.0f), source.GetPixelColour(TPoint(0, 0), 1.0f));
}

TEST(TPictureMEMTest, MirrorRowsAndSplineWeight) {
  TPictureMEM p;
  Fill(p, 5, 2, false);
  // Row 1 is used so that a wrong row start would show as well. Its ends are 0, 1, 1 and 4, 1, 5,
  // which differ.
  const uint32_t first = p.GetPixelColour(TPoint(0, 1), 1.0f);
  const uint32_t last = p.GetPixelColour(TPoint(4, 1), 1.0f);
  p.MirrorRows();
  EXPECT_EQ(p.GetPixelColour(TPoint(4, 1), 1.0f), first);
  EXPECT_EQ(p.GetPixelColour(TPoint(0, 1), 1.0f), last);
  // At whole distances the weights are 1/6, 4/6 and 1/6, which add up to 1, so flat areas keep
  // their value. The curve reaches zero at distance 2, and beyond 1 it is (2 - d)^3 / 6, so 1.5
  // gives 0.125 / 6.
  EXPECT_DOUBLE_EQ(CubicBSplineWeight(0.0), 4.0 / 6.0);
  EXPECT_DOUBLE_EQ(CubicBSplineWeight(1.0), 1.0 / 6.0);
  EXPECT_DOUBLE_EQ(CubicBSplineWeight(-2.0), 0.0);
  EXPECT_NEAR(CubicBSplineWeight(1.5), 0.125 / 6.0, 1e-12);
}

TEST(TPictureMEMTest, PremultiplyIsExactForEveryValueAndAlpha) {
  std::vector<uint8_t> row(256 * 4);
  for (int alpha = 0; alpha < 256; ++alpha) {
    // 256 pixels (a multiple of four and a tail when offset by one).
    for (int offset : {0, 1}) {
      // Refilled for each offset, because PremultiplyRow works in place and the pass before has
      // changed the row. The three channels run through all 256 values in different orders, so
      // mixed-up channels are noticed.
      for (int v = 0; v < 256; ++v) {
        uint8_t* p = &row[size_t(v) * 4];
        p[0] = uint8_t(v);
        p[1] = uint8_t(255 - v);
        p[2] = uint8_t(v ^ 0x55);
        p[3] = uint8_t(alpha);
      }
      // With offset 1 there are 255 pixels, 63 groups of four and 3 left over, and the row starts
      // at a shifted address.
      PremultiplyRow(row.data() + offset * 4, 256 - offset);
      for (int v = offset; v < 256; ++v) {
        const uint8_t* p = &row[size_t(v) * 4];
        // The division truncates: 3 * 128 / 255 is about 1.5 and must give 1. A rounding version
        // would give 2 and fail.
        ASSERT_EQ(p[0], v * alpha / 255) << v << " " << alpha;
        ASSERT_EQ(p[1], (255 - v) * alpha / 255);
        ASSERT_EQ(p[2], (v ^ 0x55) * alpha / 255);
        ASSERT_EQ(p[3], alpha);
      }
    }
  }
}
