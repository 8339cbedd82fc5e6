// The PNG reader and writer: every colour type and bit depth decodes to the
// RGBA it stands for, interlaced pictures equal their plain twins, scrambled
// container entries read back, hostile files fail cleanly, and saving picks
// a palette only for opaque pictures of fewer than 256 colours.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <zlib.h>

#include "support/LogCapture.h"
#include "PictureTestSupport.h"
#include "files/TComposedFile.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"
#include "files/Passwords.h"
#include "media/pictures/TPictureIO.h"
#include "media/pictures/TPicturePNG.h"

using namespace picture_test;

namespace {

// The tests encode small pictures with known samples, write them to the temporary folder or a
// container, and compare the decoded bytes with the source. Most go through Load, which turns
// premultiplying off first; others call LoadFile, the in-memory calls of TPicturePNG or
// SaveToFile. Several tests read or change bytes at fixed offsets of the PNG layout: an 8-byte
// signature, then the header chunk with width at 16, height at 20, bit depth at 24, colour type at
// 25 and its checksum at 29.
class TPicturePNGTest : public ::testing::Test {
 protected:
  std::string Native(const std::string& name) const { return temp.Native() + "/" + name; }
  WString Path(const std::string& name) const { return Utf8StdStringToWString(Native(name)); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(WriteBytes(Native(name), bytes));
    return Native(name);
  }
  // Decoded without premultiplying, so the stored samples are compared.
  bool Load(const std::string& name, TPictureIO& picture) {
    // The setting is applied while decoding, so it has to be made before LoadFile.
    picture.SetPremultiply(false);
    return picture.LoadFile(Path(name), TPictureLoadMode::kDecodeOnly);
  }
  // Returns the four bytes in stored order, so r is red only in a picture with red first. The
  // picture must have four bytes per pixel, and x and y must lie inside it.
  static TRgba At(const TPictureIO& p, int x, int y) {
    const uint8_t* at = p.GetRow(y) + x * 4;
    return TRgba{at[0], at[1], at[2], at[3]};
  }

  TTempFolder temp{"corv-png"};
};

// Packs samples into one PNG row, the first sample in the highest bits: 0, 1, 2, 3 at depth 2 give
// 0x1B. Sixteen-bit samples are written high byte first. Samples are not masked, so each must fit
// the bit depth.
std::vector<uint8_t> Packed(const std::vector<int>& samples, int bitDepth) {
  std::vector<uint8_t> row;
  int bits = 0;
  uint32_t acc = 0;
  for (int s : samples) {
    if (bitDepth == 16) {
      row.push_back(uint8_t(s >> 8));
      row.push_back(uint8_t(s));
      continue;
    }
    acc = (acc << bitDepth) | uint32_t(s);
    bits += bitDepth;
    // Depths 1, 2, 4 and 8 divide 8 evenly, so the count always lands exactly on 8 and no sample
    // straddles two bytes.
    if (bits == 8) {
      row.push_back(uint8_t(acc));
      acc = 0;
      bits = 0;
    }
  }
  // A last partial byte is filled from the top: 0, 1, 1, 0 at depth 1 is 0110 and becomes 0x60.
  if (bits > 0) row.push_back(uint8_t(acc << (8 - bits)));
  return row;
}

}  // namespace

TEST_F(TPicturePNGTest, EveryColourTypeDecodesToRgba) {
  struct Case {
    const char* name;
    int colourType;
    int bitDepth;
    std::vector<int> samples;  // one row, stored form
    std::vector<TRgba> expected;
    std::vector<uint8_t> transparency = {};
  } cases[] = {
      {"grey1", PNG_COLOR_TYPE_GRAY, 1, {0, 1, 1, 0}, {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}},
      {"grey2", PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2, 3}, {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}}},
      {"grey8", PNG_COLOR_TYPE_GRAY, 8, {7, 200}, {{7, 7, 7, 255}, {200, 200, 200, 0}}},
      {"grey16", PNG_COLOR_TYPE_GRAY, 16, {0x1234, 0xFF00}, {{0x12, 0x12, 0x12, 255}, {0xFF, 0xFF, 0xFF, 255}}},
      {"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {9, 128, 250, 0}, {{9, 9, 9, 128}, {250, 250, 250, 0}}},
      {"greyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x4000, 0xFFFF}, {{0x40, 0x40, 0x40, 255}}},
      {"rgb8", PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 250, 251, 252}, {{1, 2, 3, 255}, {250, 251, 252, 255}}},
      {"rgb16", PNG_COLOR_TYPE_RGB, 16, {0x0100, 0x0200, 0xFE00}, {{1, 2, 0xFE, 255}}},
      {"rgba8", PNG_COLOR_TYPE_RGBA, 8, {10, 20, 30, 40}, {{10, 20, 30, 40}}},
      {"rgba16", PNG_COLOR_TYPE_RGBA, 16, {0xAA00, 0xBB00, 0xCC00, 0x8000}, {{0xAA, 0xBB, 0xCC, 0x80}}},
      {"palette4trns", PNG_COLOR_TYPE_PALETTE, 4, {0, 2, 1, 15},
       {{10, 11, 12, 0}, {30, 31, 32, 255}, {20, 21, 22, 77}, {160, 161, 162, 255}},
       {0, 77}},
      {"palette8", PNG_COLOR_TYPE_PALETTE, 8, {3, 0}, {{40, 41, 42, 255}, {10, 11, 12, 255}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPngSpec spec;
    // Grey with a transparency key: the key's value becomes transparent.
    spec.greyTransparency = std::string(c.name) == "grey8";
    // 200 is the second sample of grey8; it keeps its grey value and gets alpha 0.
    spec.greyKey = 200;
    spec.colourType = c.colourType;
    spec.bitDepth = c.bitDepth;
    // The width counts expected pixels, not samples, since an RGB pixel takes three samples and an
    // RGBA pixel four.
    spec.width = int(c.expected.size());
    spec.height = 1;
    spec.rows.push_back(Packed(c.samples, c.bitDepth));
    if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
      // Sixteen entries cover every index of a 4-bit sample. Entry i starts at 10 * (i + 1), so
      // index 2 is 30, 31, 32 and index 15 is 160, 161, 162.
      for (int i = 0; i < 16; ++i) spec.palette.push_back(png_color{uint8_t(10 * (i + 1)), uint8_t(10 * (i + 1) + 1), uint8_t(10 * (i + 1) + 2)});
      // The list may be shorter than the palette: with {0, 77} index 0 is transparent, index 1 has
      // alpha 77 and the later ones are opaque.
      spec.transparency = c.transparency;
    }
    Write(std::string(c.name) + ".png", EncodePng(spec));
    TPictureIO picture;
    ASSERT_TRUE(Load(std::string(c.name) + ".png", picture));
    ASSERT_EQ(picture.GetWidth(), spec.width);
    // At steps four bytes per pixel, so this has to hold before the loop reads.
    ASSERT_EQ(picture.GetBytesPerPixel(), 4);
    for (int x = 0; x < spec.width; ++x) {
      const TRgba got = At(picture, x, 0);
      const TRgba want = c.expected[x];
      EXPECT_EQ(got, want) << "x " << x << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                           << int(got.a);
    }
  }
}

TEST_F(TPicturePNGTest, PremultipliesAndHonoursTheLayout) {
  Write("p.png", EncodeRgbaPng(2, 2, {200, 100, 50, 128, 1, 2, 3, 255, 9, 9, 9, 0, 255, 255, 255, 51}));
  TPictureIO premultiplied;
  ASSERT_TRUE(premultiplied.LoadFile(Path("p.png"), TPictureLoadMode::kDecodeOnly));
  // Premultiplying is on by default and rounds down: 200 * 128 / 255 is 100, and the others give
  // 50 and 25.
  EXPECT_EQ(At(premultiplied, 0, 0), (TRgba{200 * 128 / 255, 100 * 128 / 255, 50 * 128 / 255, 128}));
  EXPECT_EQ(At(premultiplied, 0, 1), (TRgba{0, 0, 0, 0}));
  EXPECT_EQ(At(premultiplied, 1, 1), (TRgba{51, 51, 51, 51}));

  // Blue first and rows from the bottom.
  TPictureIO flipped;
  flipped.SetPremultiply(false);
  flipped.SetRgbOrder(false);
  flipped.SetBottomUp(true);
  ASSERT_TRUE(flipped.LoadFile(Path("p.png"), TPictureLoadMode::kDecodeOnly));
  // GetRow counts from the top of the picture even when rows are stored bottom up, so this is
  // still the pixel 200, 100, 50, now with blue first.
  const uint8_t* top = flipped.GetRow(0);
  EXPECT_EQ(std::vector<uint8_t>(top, top + 4), (std::vector<uint8_t>{50, 100, 200, 128}));
  // In a picture of two rows, the top row is stored one stride in. Stored top down, this byte
  // would be the alpha 0 of the lower left pixel.
  EXPECT_EQ(flipped.GetPixels()[flipped.GetStride() + 3], 128) << "the first stored row is the bottom row";
}

TEST_F(TPicturePNGTest, InterlacedTwinsAreIdentical) {
  // The sides of 1 and 9 leave some of the seven interlace passes without pixels, and 37 by 23 is
  // no multiple of the 8 by 8 interlace pattern.
  for (const auto& size : {std::pair{37, 23}, std::pair{1, 1}, std::pair{9, 1}, std::pair{1, 9}}) {
    const std::vector<uint8_t> pixels = PatternPixels(size.first, size.second);
    Write("plain.png", EncodeRgbaPng(size.first, size.second, pixels, false));
    Write("interlaced.png", EncodeRgbaPng(size.first, size.second, pixels, true));
    TPictureIO plain, interlaced;
    ASSERT_TRUE(Load("plain.png", plain));
    ASSERT_TRUE(Load("interlaced.png", interlaced));
    // Equal sizes must be settled first, as the comparison below reads that many bytes from both
    // pictures.
    ASSERT_EQ(plain.PixelBytes(), interlaced.PixelBytes());
    EXPECT_EQ(std::memcmp(plain.GetPixels(), interlaced.GetPixels(), size_t(plain.PixelBytes())), 0);
    // Comparing with the source as well catches an error that both decoders share.
    EXPECT_EQ(std::memcmp(plain.GetPixels(), pixels.data(), pixels.size()), 0);
  }
}

TEST_F(TPicturePNGTest, ScrambledContainerEntryReadsBack) {
  const std::vector<uint8_t> pixels = PatternPixels(33, 17);
  const std::vector<uint8_t> png = EncodeRgbaPng(33, 17, pixels);
  struct Entry {
    const char16_t* name;
    uint32_t flags;
  } entries[] = {{u"pics\\scrambled.png", kEntryPngHeaderScrambled}, {u"pics\\plain.png", 0}};
  TMemoryBuffer buffers[2];
  TComposedFile main;
  main.Reset(-1, kContainerMain, true);
  WString key;
  for (int i = 0; i < 2; ++i) {
    buffers[i].Append(png.data(), png.size());
    ASSERT_TRUE(main.AddBuffer(&buffers[i], entries[i].name, key, entries[i].flags));
  }
  ASSERT_TRUE(main.Write(true, Path("game.cor"), GetGamePassword(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(MountMainContainer(Path("game.cor"), GetGamePassword()));
  // The stored size words differ from the picture's own.
  const std::vector<uint8_t> stored = ReadBytes(Native("game.cor"));
  // The first 16 bytes are the signature plus the length and type of the header chunk, and the
  // size words follow them. Both entries begin alike and the search stops at the first match, so
  // the scrambled entry has to come first in the list.
  const auto found = std::search(stored.begin(), stored.end(), png.begin(), png.begin() + 16);
  ASSERT_NE(found, stored.end());
  EXPECT_NE(std::vector<uint8_t>(found + 16, found + 24), std::vector<uint8_t>(png.begin() + 16, png.begin() + 24));
  for (const Entry& e : entries) {
    TPictureIO picture;
    picture.SetPremultiply(false);
    // The entry names are not paths in the temporary folder; they are found through the mounted
    // container.
    ASSERT_TRUE(picture.LoadFile(e.name, TPictureLoadMode::kDecodeOnly));
    EXPECT_EQ(picture.GetWidth(), 33);
    EXPECT_EQ(picture.GetHeight(), 17);
    EXPECT_EQ(std::memcmp(picture.GetPixels(), pixels.data(), pixels.size()), 0);
  }
  // The mount goes beyond this test's own objects, so it is undone for the tests that follow.
  UnmountAllContainers();
}

TEST_F(TPicturePNGTest, MemoryOperations) {
  const std::vector<uint8_t> png = EncodeRgbaPng(2, 1, {10, 20, 30, 0, 40, 50, 60, 128});
  TPicturePNG format;
  int width = 0, height = 0;
  ASSERT_TRUE(format.ReadHeaderFromMemory(png.data(), png.size(), width, height));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  TPictureIO picture;
  picture.SetSize(width, height);
  ASSERT_TRUE(picture.AllocatePixels(true));
  // DecodeFromMemory is given no data, so it depends on the header call made before on the same
  // object.
  ASSERT_TRUE(format.DecodeFromMemory(picture));
  // This differs from LoadFile with premultiplying off, where the grey8 case keeps 200 under alpha
  // 0. Premultiplied, the second pixel's 40 would have become 20.
  EXPECT_EQ(At(picture, 0, 0), (TRgba{0, 0, 0, 0})) << "colour under alpha 0 is cleared";
  EXPECT_EQ(At(picture, 1, 0), (TRgba{40, 50, 60, 128})) << "and nothing is premultiplied";
  format.Release();
  // Twenty bytes end after the width, before the height.
  EXPECT_FALSE(format.ReadHeaderFromMemory(png.data(), 20, width, height));
}

TEST_F(TPicturePNGTest, HostileFilesFailCleanly) {
  TLogCapture log;
  const std::vector<uint8_t> good = EncodeRgbaPng(64, 64, PatternPixels(64, 64));
  // Truncated at every interesting point: the signature, the header chunk,
  // inside the image data, before the end chunk.
  for (size_t cut : {size_t(4), size_t(12), size_t(30), good.size() / 2, good.size() - 12}) {
    SCOPED_TRACE(cut);
    Write("cut.png", std::vector<uint8_t>(good.begin(), good.begin() + cut));
    TPictureIO picture;
    EXPECT_FALSE(picture.LoadFile(Path("cut.png"), TPictureLoadMode::kDecodeOnly));
    // Cuts in the image data fail only after a valid header was read, and even then no half-filled
    // pixels may remain.
    EXPECT_EQ(picture.GetPixels(), nullptr);
  }
  // A header of 50000 x 50000 pixels asks for 10 GB: refused before any allocation.
  TPngSpec spec;
  spec.width = 1;
  spec.height = 1;
  spec.rows.push_back({1, 2, 3, 4});
  std::vector<uint8_t> huge = EncodePng(spec);
  // PNG numbers are big-endian, and 0xC350 is 50000.
  const uint8_t size[8] = {0, 0, 0xC3, 0x50, 0, 0, 0xC3, 0x50};
  std::memcpy(huge.data() + 16, size, 8);
  const uint32_t crc = png_get_uint_32(huge.data() + 29);
  (void)crc;
  // The checksum covers the chunk's type and data, 4 + 13 bytes from offset 12. Left stale, it
  // would get the file refused as corrupt before its size mattered.
  uint32_t fixed = uint32_t(crc32(0, huge.data() + 12, 17));
  png_save_uint_32(huge.data() + 29, fixed);
  Write("huge.png", huge);
  TPictureIO picture;
  EXPECT_FALSE(picture.LoadFile(Path("huge.png"), TPictureLoadMode::kDecodeOnly));
  // 50000 * 50000 * 4 bytes is 10,000,000,000, and divided by 1024 that is 9765625 KB.
  EXPECT_TRUE(log.Contains("Could not reserve memory (9765625 KB) for image"));
  // One side over the limit is refused by libpng already.
  const uint8_t wide[8] = {0, 1, 0x86, 0xA1, 0, 0, 0, 1};  // 100001 x 1
  std::memcpy(huge.data() + 16, wide, 8);
  // The size bytes changed again, so the checksum has to be made anew.
  png_save_uint_32(huge.data() + 29, uint32_t(crc32(0, huge.data() + 12, 17)));
  Write("wide.png", huge);
  EXPECT_FALSE(picture.LoadFile(Path("wide.png"), TPictureLoadMode::kDecodeOnly));
}

TEST_F(TPicturePNGTest, SavePicksPaletteOnlyBelow256OpaqueColours) {
  struct Case {
    int colours;
    bool alpha;
    int colourType;
  } cases[] = {{255, false, PNG_COLOR_TYPE_PALETTE}, {256, false, PNG_COLOR_TYPE_RGB}, {3, true, PNG_COLOR_TYPE_RGBA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colours);
    TPictureIO picture;
    picture.SetSize(16, 16);
    ASSERT_TRUE(picture.AllocatePixels(true));
    // Every pixel is written with alpha 200; the flag alone decides whether it is saved, so
    // without it the file reads back as 255.
    picture.SetFlags(c.alpha ? TPictureMEM::kHasAlpha : 0);
    for (int i = 0; i < 256; ++i) {
      // Red equals this number, so the picture has exactly c.colours colours. With 255, the last
      // pixel wraps round to colour 0.
      const int colour = i % c.colours;
      picture.WritePixel(picture.GetRow(i / 16) + (i % 16) * 4, uint8_t(colour), uint8_t(colour / 2), 7, 200);
    }
    ASSERT_TRUE(picture.SaveToFile(Path("saved.png"), false));
    const std::vector<uint8_t> bytes = ReadBytes(Native("saved.png"));
    // Signature and header chunk take 33 bytes, so the colour type at byte 25 can be read.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes[25], c.colourType);
    const std::string text(bytes.begin(), bytes.end());
    const size_t plte = text.find("PLTE");
    if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
      ASSERT_NE(plte, std::string::npos);
      // A chunk's length stands in the four bytes before its type, and a palette entry takes three
      // bytes: 255 colours give 765.
      EXPECT_EQ(png_get_uint_32(bytes.data() + plte - 4), uint32_t(c.colours * 3));
    } else {
      EXPECT_EQ(plte, std::string::npos);
    }
    // The length 20 is given because the text holds a zero byte after the keyword, where a plain C
    // string would end.
    EXPECT_NE(text.find(std::string("tEXtTitle\0Corvantine", 20)), std::string::npos);
    // Read back: the same colours (alpha only when saved with it).
    TPictureIO back;
    back.SetPremultiply(false);
    ASSERT_TRUE(back.LoadFile(Path("saved.png"), TPictureLoadMode::kDecodeOnly));
    for (int i = 0; i < 256; ++i) {
      const int colour = i % c.colours;
      const TRgba want{uint8_t(colour), uint8_t(colour / 2), 7, uint8_t(c.alpha ? 200 : 255)};
      ASSERT_EQ(At(back, i % 16, i / 16), want) << i;
    }
  }
  TLogCapture log;
  TPictureIO picture;
  picture.SetSize(1, 1);
  ASSERT_TRUE(picture.AllocatePixels(false));
  // The picture has a size and pixels, so it is the missing folder that makes the save fail.
  EXPECT_FALSE(picture.SaveToFile(Path("no/such/folder/x.png"), false));
  EXPECT_TRUE(log.Contains("Could not create png-file"));
}
