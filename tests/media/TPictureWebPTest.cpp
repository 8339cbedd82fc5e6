// WebP pictures: decoding lossless and lossy files, the header checks of
// extended and simple files, the dump of a rejected file, hostile sizes,
// the memory operations and the lossy writer.
#include <gtest/gtest.h>

#include <cstring>

#include "PictureTestSupport.h"
#include "files/TFile.h"
#include "media/pictures/TPictureIO.h"
#include "media/pictures/TPictureWebP.h"
#include "support/LogCapture.h"

using namespace picture_test;

namespace {

// The pattern with no fully transparent pixel: lossless WebP may change
// the colour under alpha 0.
std::vector<uint8_t> VisiblePattern(int width, int height) {
  std::vector<uint8_t> pixels = PatternPixels(width, height);
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] |= 1;
  return pixels;
}

class TPictureWebPTest : public ::testing::Test {
 protected:
  std::string Native(const std::string& name) const { return temp.Native() + "/" + name; }
  WString Path(const std::string& name) const { return Utf8StdStringToWString(Native(name)); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) { ASSERT_TRUE(WriteBytes(Native(name), bytes)); }
  bool Header(const std::string& name, int& width, int& height) {
    TFile file;
    EXPECT_TRUE(file.Open(Path(name)));
    TPictureWebP format;
    return format.ReadHeader(file, width, height);
  }
  // A file that is only an extended header of the given canvas.
  static std::vector<uint8_t> ExtendedHeader(int width, int height) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0, 0, 0, 0, 0};
    for (int v : {width - 1, height - 1}) {
      b.push_back(uint8_t(v));
      b.push_back(uint8_t(v >> 8));
      b.push_back(uint8_t(v >> 16));
    }
    return b;
  }

  TTempFolder temp{"corv-webp"};
};

}  // namespace

TEST_F(TPictureWebPTest, DecodesLosslessExactlyAndLossyClosely) {
  const std::vector<uint8_t> pixels = VisiblePattern(23, 11);
  Write("exact.webp", EncodeWebP(23, 11, pixels, true));
  TPictureIO exact;
  exact.SetPremultiply(false);
  ASSERT_TRUE(exact.LoadFile(Path("exact.webp"), TPictureLoadMode::kDecodeOnly));
  EXPECT_EQ(exact.GetWidth(), 23);
  EXPECT_EQ(std::memcmp(exact.GetPixels(), pixels.data(), pixels.size()), 0);

  std::vector<uint8_t> flat(size_t(32) * 32 * 4);
  for (size_t i = 0; i < flat.size(); i += 4) {
    flat[i] = 200;
    flat[i + 1] = 60;
    flat[i + 2] = 30;
    flat[i + 3] = 128;
  }
  Write("lossy.pic", EncodeWebP(32, 32, flat, false));  // "RIFF" whatever the name
  TPictureIO lossy;
  lossy.SetRgbOrder(false);
  ASSERT_TRUE(lossy.LoadFile(Path("lossy.pic"), TPictureLoadMode::kDecodeOnly));
  const uint8_t* at = lossy.GetRow(10) + 10 * 4;
  EXPECT_NEAR(at[0], 30 * 128 / 255, 3) << "blue first, premultiplied";
  EXPECT_NEAR(at[2], 200 * 128 / 255, 3);
  EXPECT_NEAR(at[3], 128, 2);
}

TEST_F(TPictureWebPTest, HeaderChecks) {
  TLogCapture log;
  int width = 0, height = 0;
  Write("edge.webp", ExtendedHeader(19999, 19999));
  EXPECT_TRUE(Header("edge.webp", width, height));
  EXPECT_EQ(width, 19999);
  Write("wide.webp", ExtendedHeader(20000, 5));
  EXPECT_FALSE(Header("wide.webp", width, height));
  EXPECT_TRUE(log.Contains("error invalid size 20000x5"));

  // A simple lossy file whose key-frame start code is wrong fails on its
  // first 30 bytes: the whole file is never read, so nothing is dumped.
  std::vector<uint8_t> simple = EncodeWebP(16, 16, std::vector<uint8_t>(16 * 16 * 4, 255), false);
  ASSERT_EQ(std::string(simple.begin() + 12, simple.begin() + 16), "VP8 ");
  Write("good.webp", simple);
  EXPECT_TRUE(Header("good.webp", width, height));
  EXPECT_EQ(width, 16);
  simple[24] = 0x02;
  Write("badcode.webp", simple);
  EXPECT_FALSE(Header("badcode.webp", width, height));
  EXPECT_TRUE(log.Contains("error VP8 detected but no chunk sign"));
  EXPECT_FALSE(log.Contains("has wrong format"));
}

TEST_F(TPictureWebPTest, RejectedFileIsDumped) {
  std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 1, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'Q'};
  for (int i = 0; bytes.size() < 240; ++i) bytes.push_back(uint8_t(i * 37));
  Write("junk.webp", bytes);
  TLogCapture log;
  int width = 0, height = 0;
  EXPECT_FALSE(Header("junk.webp", width, height));
  EXPECT_TRUE(log.Contains("File junk.webp junk has wrong format, error 3"));
  EXPECT_TRUE(log.Contains("00000000 52 49 46 46 00 01 00 00 57 45 RIFF....WE"));
  EXPECT_TRUE(log.Contains(": 000000b4 "));
  EXPECT_FALSE(log.Contains(": 000000be ")) << "19 lines cover offsets 0 to 189";
}

TEST_F(TPictureWebPTest, HostileSizesFailCleanly) {
  TLogCapture log;
  // A canvas just inside the header limit asks for 1.6 GB: above the cap.
  Write("canvas.webp", ExtendedHeader(19999, 19999));
  TPictureIO canvas;
  EXPECT_FALSE(canvas.LoadFile(Path("canvas.webp"), TPictureLoadMode::kDecodeOnly));
  EXPECT_TRUE(log.Contains("Could not reserve memory (1562343 KB)"));
  // An extended header that disagrees with the picture inside it.
  std::vector<uint8_t> withAlpha = EncodeWebP(10, 10, PatternPixels(10, 10), false);
  ASSERT_EQ(std::string(withAlpha.begin() + 12, withAlpha.begin() + 16), "VP8X");
  withAlpha[24] = 19;
  withAlpha[27] = 19;
  Write("disagree.webp", withAlpha);
  TPictureIO disagree;
  EXPECT_FALSE(disagree.LoadFile(Path("disagree.webp"), TPictureLoadMode::kDecodeOnly));
  // Truncated files of both kinds.
  for (const std::vector<uint8_t>& whole : {EncodeWebP(40, 40, PatternPixels(40, 40), true),
                                            EncodeWebP(40, 40, PatternPixels(40, 40), false)}) {
    for (size_t cut : {size_t(8), size_t(20), size_t(31), whole.size() / 2}) {
      Write("cut.webp", std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
      TPictureIO cutPicture;
      EXPECT_FALSE(cutPicture.LoadFile(Path("cut.webp"), TPictureLoadMode::kDecodeOnly)) << cut;
    }
  }
}

TEST_F(TPictureWebPTest, MemoryOperations) {
  const std::vector<uint8_t> pixels = VisiblePattern(5, 4);
  const std::vector<uint8_t> bytes = EncodeWebP(5, 4, pixels, true);
  TPictureWebP format;
  int width = 0, height = 0;
  ASSERT_TRUE(format.ReadHeaderFromMemory(bytes.data(), bytes.size(), width, height));
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 4);
  TPictureIO picture;
  picture.SetSize(width, height);
  ASSERT_TRUE(picture.AllocatePixels(true));
  ASSERT_TRUE(format.DecodeFromMemory(picture));
  EXPECT_EQ(std::memcmp(picture.GetPixels(), pixels.data(), pixels.size()), 0);
  format.Release();
  TLogCapture log;
  EXPECT_FALSE(format.ReadHeaderFromMemory(bytes.data(), 10, width, height));
  EXPECT_TRUE(log.Contains("Load from memory failed, error"));
}

TEST_F(TPictureWebPTest, SavedThreeBytePictureIsOpaqueAndPixelsStayPut) {
  TPictureIO picture;
  picture.SetSize(8, 8);
  ASSERT_TRUE(picture.AllocatePixels(false));
  for (int y = 0; y < 8; ++y) {
    uint8_t* at = picture.GetRow(y);
    for (int x = 0; x < 8; ++x) at = picture.WritePixel(at, 220, 40, 10, 0);
  }
  ASSERT_TRUE(picture.SaveToFile(Path("snap.webp"), true));
  TPictureIO back;
  back.SetPremultiply(false);
  ASSERT_TRUE(back.LoadFile(Path("snap.webp"), TPictureLoadMode::kDecodeOnly));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(back.AlphaAt(TPoint(x, y)), 255);
  }
  EXPECT_NEAR(int(back.GetPixelColour(TPoint(3, 3), 1.0f) & 0xFF), 220, 8);

  // A 4-byte picture in red-first order keeps its own bytes.
  TPictureIO rgba;
  rgba.SetSize(4, 4);
  ASSERT_TRUE(rgba.AllocatePixels(true));
  for (int i = 0; i < 16; ++i) rgba.WritePixel(rgba.GetPixels() + i * 4, 1, 2, 3, 255);
  ASSERT_TRUE(rgba.SaveToFile(Path("rgba.webp"), true));
  EXPECT_EQ(rgba.GetPixels()[0], 1);
  EXPECT_EQ(rgba.GetPixels()[2], 3);
  TLogCapture log;
  EXPECT_FALSE(rgba.SaveToFile(Path("no/folder/x.webp"), true));
  EXPECT_TRUE(log.Contains("Could not create png-file"));
}
