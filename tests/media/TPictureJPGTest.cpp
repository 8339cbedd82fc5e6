// JPEG pictures through the decoder layer: flat blocks decode to their
// colours, grey and memory sources work, CMYK is refused, and hostile or
// truncated files end in a clean result.
#include <gtest/gtest.h>

#include <cstring>

#include "PictureTestSupport.h"
#include "files/TFile.h"
#include "media/pictures/TPictureIO.h"
#include "media/pictures/platform/JpegDecoder.h"
#include "support/LogCapture.h"

using namespace picture_test;

namespace {

class TPictureJPGTest : public ::testing::Test {
 protected:
  std::string Native(const std::string& name) const { return temp.Native() + "/" + name; }
  WString Path(const std::string& name) const { return Utf8StdStringToWString(Native(name)); }
  // An ASSERT in a void helper leaves only the helper, so after a failed write the test carries on
  // and then usually fails at the load that follows.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) { ASSERT_TRUE(WriteBytes(Native(name), bytes)); }

  TTempFolder temp{"corv-jpeg"};
};

// Four flat 16 x 16 blocks (one per chroma MCU) of distinct colours.
const uint8_t kBlockColours[4][3] = {{200, 30, 40}, {20, 180, 60}, {30, 40, 220}, {128, 128, 128}};

// Builds 32 x 32 tightly packed RGB bytes, rows from the top. The index counts blocks row by row:
// x = 20, y = 5 gives 0 * 2 + 1, the second colour.
std::vector<uint8_t> FlatBlocks() {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const uint8_t* c = kBlockColours[(y / 16) * 2 + x / 16];
      rgb.insert(rgb.end(), c, c + 3);
    }
  }
  return rgb;
}

}  // namespace

TEST_F(TPictureJPGTest, FlatBlocksDecodeWithinTwo) {
  Write("flat.jpg", EncodeJpeg(32, 32, FlatBlocks(), 3, JCS_RGB, 100));
  // Two storage layouts, RGB from the top and then BGR from the bottom, both chosen before the
  // load. The expected values stay the same, because GetPixelColour puts red in the low byte
  // whatever the stored order.
  for (bool bgr : {false, true}) {
    TPictureIO picture;
    picture.SetRgbOrder(!bgr);
    picture.SetBottomUp(bgr);
    ASSERT_TRUE(picture.LoadFile(Path("flat.jpg"), TPictureLoadMode::kDecodeOnly));
    ASSERT_EQ(picture.GetWidth(), 32);
    // Inside each block, away from the edges where chroma is interpolated.
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        // Keeps offsets 3 to 12 in each direction, so 10 x 10 pixels of each block are compared.
        if (x % 16 < 3 || x % 16 > 12 || y % 16 < 3 || y % 16 > 12) continue;
        const uint8_t* c = kBlockColours[(y / 16) * 2 + x / 16];
        const uint32_t got = picture.GetPixelColour(TPoint(x, y), 1.0f);
        ASSERT_NEAR(int(got & 0xFF), c[0], 2) << x << "," << y;
        ASSERT_NEAR(int((got >> 8) & 0xFF), c[1], 2) << x << "," << y;
        // No mask here: the top byte of the colour has to be zero, or blue would be far out of
        // range.
        ASSERT_NEAR(int(got >> 16), c[2], 2) << x << "," << y;
        ASSERT_EQ(picture.AlphaAt(TPoint(x, y)), 255);
      }
    }
  }
}

TEST_F(TPictureJPGTest, ProgressiveMatchesBaseline) {
  Write("base.jpg", EncodeJpeg(32, 32, FlatBlocks(), 3, JCS_RGB, 100));
  Write("progressive.jpg", EncodeJpeg(32, 32, FlatBlocks(), 3, JCS_RGB, 100, true));
  TPictureIO base, progressive;
  ASSERT_TRUE(base.LoadFile(Path("base.jpg"), TPictureLoadMode::kDecodeOnly));
  ASSERT_TRUE(progressive.LoadFile(Path("progressive.jpg"), TPictureLoadMode::kDecodeOnly));
  // Steps of 5 also land on block edges such as 15. That is fine here, since two decoded pictures
  // are compared and not a picture with its source colours.
  for (int y = 0; y < 32; y += 5) {
    for (int x = 0; x < 32; x += 5) {
      const uint32_t a = base.GetPixelColour(TPoint(x, y), 1.0f);
      const uint32_t b = progressive.GetPixelColour(TPoint(x, y), 1.0f);
      for (int shift : {0, 8, 16}) EXPECT_NEAR(int((a >> shift) & 0xFF), int((b >> shift) & 0xFF), 2);
    }
  }
}

TEST_F(TPictureJPGTest, GreyAndMemorySources) {
  std::vector<uint8_t> grey(size_t(16) * 8, 77);
  // The encoded bytes are kept so that the file path and the memory path below decode exactly the
  // same data.
  const std::vector<uint8_t> bytes = EncodeJpeg(16, 8, grey, 1, JCS_GRAYSCALE, 100);
  Write("grey.jpg", bytes);
  TPictureIO picture;
  ASSERT_TRUE(picture.LoadFile(Path("grey.jpg"), TPictureLoadMode::kDecodeOnly));
  EXPECT_NEAR(int(picture.GetPixelColour(TPoint(5, 5), 1.0f) & 0xFF), 77, 1);
  int width = 0, height = 0;
  ASSERT_TRUE(JpegReadHeaderFromMemory(bytes.data(), bytes.size(), width, height));
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 8);
  std::vector<uint8_t> out(size_t(16) * 8 * 4);
  TJpegOutput output;
  output.pixels = out.data();
  output.width = 16;
  output.height = 8;
  // 16 pixels of 4 bytes each: grey is expanded to four channels on output.
  output.stride = 64;
  ASSERT_TRUE(JpegDecodeFromMemory(bytes.data(), bytes.size(), output));
  // Byte equality also ties the default channel and row order of TJpegOutput to that of
  // TPictureIO; changing one default alone breaks this line.
  EXPECT_EQ(std::memcmp(out.data(), picture.GetPixels(), out.size()), 0);
  output.width = 15;
  EXPECT_FALSE(JpegDecodeFromMemory(bytes.data(), bytes.size(), output)) << "only into the header's size";
  // Ten bytes cannot reach the end of the width field, which lies at least eleven bytes into a
  // JPEG.
  EXPECT_FALSE(JpegReadHeaderFromMemory(bytes.data(), 10, width, height));
}

TEST_F(TPictureJPGTest, CmykIsRefused) {
  std::vector<uint8_t> cmyk(size_t(8) * 8 * 4, 100);
  Write("cmyk.jpg", EncodeJpeg(8, 8, cmyk, 4, JCS_CMYK));
  // The capture has to exist before the load, which is what writes the message.
  TLogCapture log;
  TPictureIO picture;
  EXPECT_FALSE(picture.LoadFile(Path("cmyk.jpg"), TPictureLoadMode::kDecodeOnly));
  EXPECT_TRUE(log.Contains("JPEG pictures in CMYK colours are not supported"));
}

TEST_F(TPictureJPGTest, HostileAndTruncatedFiles) {
  TLogCapture log;
  const std::vector<uint8_t> good = EncodeJpeg(32, 32, FlatBlocks(), 3, JCS_RGB);
  // The frame header claims 50000 x 50000: refused by the cap, nothing decoded.
  std::vector<uint8_t> huge = good;
  // After the marker FF C0 come two length bytes and one precision byte, then height and width
  // with the high byte first. 0xC350 is 195 * 256 + 80 = 50000. The loop bound keeps i + 8 inside
  // the data.
  for (size_t i = 0; i + 9 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0xC3;
      huge[i + 6] = 0x50;
      huge[i + 7] = 0xC3;
      huge[i + 8] = 0x50;
      break;
    }
  }
  Write("huge.jpg", huge);
  TPictureIO picture;
  EXPECT_FALSE(picture.LoadFile(Path("huge.jpg"), TPictureLoadMode::kDecodeOnly));
  // 50000 * 50000 * 4 bytes is 10,000,000,000, and divided by 1024 that is 9765625 KB.
  EXPECT_TRUE(log.Contains("Could not reserve memory (9765625 KB)"));
  // Cut before the frame header: no size. Cut inside the scan: the end of
  // the file ends the picture (libjpeg fills the rest).
  Write("head.jpg", std::vector<uint8_t>(good.begin(), good.begin() + 30));
  EXPECT_FALSE(picture.LoadFile(Path("head.jpg"), TPictureLoadMode::kDecodeOnly));
  // Zero can stand for "not found", because a JPEG starts with FF D8 and so never with the scan
  // marker.
  size_t scan = 0;
  for (size_t i = 0; i + 1 < good.size(); ++i) {
    if (good[i] == 0xFF && good[i + 1] == 0xDA) scan = i;
  }
  ASSERT_GT(scan, 0u);
  // Cuts midway between the scan marker and the end: with the marker at 600 of 1000 bytes, 800 are
  // kept. The headers stay whole, so the size is still known.
  Write("half.jpg", std::vector<uint8_t>(good.begin(), good.begin() + (scan + good.size()) / 2));
  TPictureIO half;
  EXPECT_TRUE(half.LoadFile(Path("half.jpg"), TPictureLoadMode::kDecodeOnly));
  EXPECT_EQ(half.GetWidth(), 32);
  // A start marker and a frame header whose length of 3 includes its own two bytes. That leaves
  // one byte where precision, height, width and component count need six.
  Write("noise.jpg", std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xC0, 0, 3, 1, 2, 3, 4, 5, 6});
  TPictureIO noise;
  EXPECT_FALSE(noise.LoadFile(Path("noise.jpg"), TPictureLoadMode::kDecodeOnly));
}
