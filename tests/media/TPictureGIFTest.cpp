// GIF pictures: LZW streams of every code size, interlaced row order,
// global and local colour tables, skipped extensions, and corrupt data that
// ends the decoding where it goes wrong.
#include <gtest/gtest.h>

#include <cstring>

#include "PictureTestSupport.h"
#include "files/TFile.h"
#include "media/pictures/TPictureGIF.h"
#include "media/pictures/TPictureIO.h"

using namespace picture_test;

namespace {

// Builds GIF byte streams with EncodeGif, writes them to a temporary folder and compares the
// decoded pixels with the colour table entries they were made from. Whole pictures load through
// TPictureIO in decode-only mode, which leaves the pixels readable. The damaged streams go to
// TPictureGIF directly, so that a prefilled buffer shows which pixels the decoder touched. There
// ReadHeader comes before Decode on the same open file, since it supplies the size of the buffer.
class TPictureGIFTest : public ::testing::Test {
 protected:
  std::string Native(const std::string& name) const { return temp.Native() + "/" + name; }
  WString Path(const std::string& name) const { return Utf8StdStringToWString(Native(name)); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) { ASSERT_TRUE(WriteBytes(Native(name), bytes)); }
  // Blue is 255 - i, so up to 256 entries all differ and a wrong index shows as a wrong colour.
  // The seed moves red alone: entry 2 is (106, 10, 253) with seed 100 and (13, 10, 253) with seed
  // 7.
  static std::vector<TRgba> Table(int n, int seed) {
    std::vector<TRgba> t;
    for (int i = 0; i < n; ++i) t.push_back(TRgba{uint8_t(i * 3 + seed), uint8_t(i * 5), uint8_t(255 - i), 255});
    return t;
  }
  // Red goes into the low byte, the order in which GetPixelColour answers, and alpha is left out:
  // (13, 10, 253) becomes 0xFD0A0D.
  static uint32_t Colour(const TRgba& c) { return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16); }

  TTempFolder temp{"corv-gif"};
};

}  // namespace

TEST_F(TPictureGIFTest, LzwStreamsOfEveryCodeSize) {
  for (int minCodeSize = 2; minCodeSize <= 8; ++minCodeSize) {
    SCOPED_TRACE(minCodeSize);
    const int colours = 1 << minCodeSize;
    TGifSpec spec;
    spec.width = 150;
    spec.height = 90;
    spec.minCodeSize = minCodeSize;
    spec.globalTable = Table(colours, 1);
    // Repeats (long chains) and noise (table growth to 12 bits and clears).
    uint32_t seed = 12345;
    // The first 5000 of the 13500 indices come in runs of 37 equal values; the rest take bits 16
    // and up of a generator that wraps at 32 bits, reduced to the colours of this code size.
    for (int i = 0; i < spec.width * spec.height; ++i) {
      seed = seed * 1103515245 + 12345;
      spec.indices.push_back(uint8_t(i < 5000 ? (i / 37) % colours : (seed >> 16) % colours));
    }
    Write("lzw.gif", EncodeGif(spec));
    TPictureIO picture;
    ASSERT_TRUE(picture.LoadFile(Path("lzw.gif"), TPictureLoadMode::kDecodeOnly));
    ASSERT_EQ(picture.GetWidth(), 150);
    for (int i = 0; i < spec.width * spec.height; ++i) {
      ASSERT_EQ(picture.GetPixelColour(TPoint(i % 150, i / 150), 1.0f), Colour(spec.globalTable[spec.indices[i]]))
          << i;
    }
  }
}

TEST_F(TPictureGIFTest, InterlacedRowOrder) {
  TGifSpec spec;
  spec.width = 3;
  spec.height = 10;
  spec.interlaced = true;
  spec.minCodeSize = 4;
  spec.globalTable = Table(16, 0);
  for (int streamRow = 0; streamRow < 10; ++streamRow) {
    for (int x = 0; x < 3; ++x) spec.indices.push_back(uint8_t(streamRow));
  }
  Write("interlaced.gif", EncodeGif(spec));
  TPictureIO picture;
  ASSERT_TRUE(picture.LoadFile(Path("interlaced.gif"), TPictureLoadMode::kDecodeOnly));
  // The passes start at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2. Ten rows give 0 8, then 4,
  // then 2 6, then 1 3 5 7 9.
  const int order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  for (int streamRow = 0; streamRow < 10; ++streamRow) {
    EXPECT_EQ(picture.GetPixelColour(TPoint(1, order[streamRow]), 1.0f), Colour(spec.globalTable[streamRow]))
        << "stream row " << streamRow;
  }
}

TEST_F(TPictureGIFTest, ColourTablesExtensionsAndTransparency) {
  TGifSpec spec;
  spec.width = 2;
  spec.height = 1;
  spec.minCodeSize = 4;
  spec.globalTable = Table(4, 100);  // 12 bytes
  spec.localTable = Table(16, 7);   // 48 bytes, overwriting from entry 0
  // Index 12 exists in the local table alone; index 2 is in both, where the tables differ in red.
  spec.indices = {2, 12};
  // A graphic control extension naming index 2 transparent, and a comment
  // with a comma in it.
  spec.beforeImage = {0x21, 0xF9, 4, 0x01, 0, 0, 2, 0, 0x21, 0xFE, 6, 'a', ',', ' ', 'b', ',', '!', 0};
  Write("tables.gif", EncodeGif(spec));
  TPictureIO picture;
  ASSERT_TRUE(picture.LoadFile(Path("tables.gif"), TPictureLoadMode::kDecodeOnly));
  EXPECT_EQ(picture.GetPixelColour(TPoint(0, 0), 1.0f), Colour(spec.localTable[2]));
  EXPECT_EQ(picture.GetPixelColour(TPoint(1, 0), 1.0f), Colour(spec.localTable[12]));
  EXPECT_EQ(picture.AlphaAt(TPoint(0, 0)), 255) << "transparency is not used";

  spec.localTable.clear();
  spec.indices = {3, 1};
  Write("global.gif", EncodeGif(spec));
  TPictureIO global;
  ASSERT_TRUE(global.LoadFile(Path("global.gif"), TPictureLoadMode::kDecodeOnly));
  EXPECT_EQ(global.GetPixelColour(TPoint(0, 0), 1.0f), Colour(spec.globalTable[3]));
}

TEST_F(TPictureGIFTest, CorruptStreamsStopCleanly) {
  TGifSpec spec;
  spec.width = 4;
  spec.height = 2;
  spec.minCodeSize = 2;
  spec.globalTable = Table(4, 0);
  spec.indices = {1, 1, 1, 1, 2, 2, 2, 2};
  std::vector<uint8_t> good = EncodeGif(spec);
  // The minimum code size must be 2 to 9.
  for (uint8_t bad : {uint8_t(1), uint8_t(10)}) {
    std::vector<uint8_t> bytes = good;
    // Header and screen take 13 bytes, the colour table 12 and the image descriptor 10, which puts
    // the code size at byte 35.
    bytes[13 + 12 + 10] = bad;
    Write("codesize.gif", bytes);
    TPictureIO picture;
    EXPECT_FALSE(picture.LoadFile(Path("codesize.gif"), TPictureLoadMode::kDecodeOnly));
  }
  Write("notgif.gif", std::vector<uint8_t>{'G', 'I', 'X', '8', '9', 'a', 0, 0});
  TPictureIO notGif;
  EXPECT_FALSE(notGif.LoadFile(Path("notgif.gif"), TPictureLoadMode::kDecodeOnly));

  // Data cut inside the stream, and a stream of a code that was never
  // defined (after clear 4, code 7 lies beyond the next free code 6).
  const size_t dataStart = 13 + 12 + 10 + 1;
  std::vector<uint8_t> cut(good.begin(), good.begin() + dataStart + 2);
  cut[dataStart] = 5;  // the sub-block says 5 bytes, one follows
  std::vector<uint8_t> undefined(good.begin(), good.begin() + dataStart);
  // Codes are three bits wide here, lowest bits first: 0x3C is 00111100, so the low 100 is 4 and
  // the next 111 is 7.
  undefined.insert(undefined.end(), {2, 0x3C, 0x0E, 0, 0x3B});  // codes 4, 7, ...
  for (const auto& bytes : {cut, undefined}) {
    Write("corrupt.gif", bytes);
    TFile file;
    ASSERT_TRUE(file.Open(Path("corrupt.gif")));
    TPictureGIF format;
    int width = 0, height = 0;
    ASSERT_TRUE(format.ReadHeader(file, width, height));
    TPictureIO target;
    target.SetSize(width, height);
    ASSERT_TRUE(target.AllocatePixels(true));
    // The fill marks pixels that nothing wrote: the last one must still read 0xAAAAAA after the
    // decode.
    std::memset(target.GetPixels(), 0xAA, size_t(target.PixelBytes()));
    // Damage inside the stream is not a failure here: Decode still returns true.
    EXPECT_TRUE(format.Decode(file, target));
    EXPECT_EQ(target.GetPixelColour(TPoint(3, 1), 1.0f), 0xAAAAAAu) << "nothing written past the damage";
  }
}
