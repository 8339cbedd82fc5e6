// PCX pictures: sizes from the header, paletted and three-plane scanlines,
// runs that end at the scanline, and damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "PictureTestSupport.h"
#include "files/TFile.h"
#include "media/pictures/TPictureIO.h"
#include "media/pictures/TPicturePCX.h"

using namespace picture_test;

namespace {

// Each test describes a picture in a TPcxSpec, turns it into bytes with EncodePcx, writes them to
// the temporary folder and loads the file through TPictureIO without making a texture. The
// expected colours are worked out from the same run data and palette, with red in the lowest byte.
// The last test also drives TPicturePCX directly, where ReadHeader has to come before Decode on
// the same open file.
class TPicturePCXTest : public ::testing::Test {
 protected:
  std::string Native(const std::string& name) const { return temp.Native() + "/" + name; }
  WString Path(const std::string& name) const { return Utf8StdStringToWString(Native(name)); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) { ASSERT_TRUE(WriteBytes(Native(name), bytes)); }

  // The three channels differ for nearly every index, so swapped channels show up: entry 42 is red
  // 42, green 213, blue 21.
  static std::vector<TRgba> GreyPalette() {
    std::vector<TRgba> palette;
    for (int i = 0; i < 256; ++i) palette.push_back(TRgba{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0});
    return palette;
  }

  TTempFolder temp{"corv-pcx"};
};

}  // namespace

TEST_F(TPicturePCXTest, PalettedScanlinesWithPadding) {
  TPcxSpec spec;
  // The header stores the last column and row, not a count, so 639 and 1 mean 640 by 2.
  spec.xmax = 639;
  spec.ymax = 1;
  spec.bytesPerLine = 642;
  spec.palette = GreyPalette();
  for (int row = 0; row < 2; ++row) {
    std::vector<uint8_t> line(642);
    // Row 1 is shifted by 3 to tell the rows apart. Row 0 ends in padding bytes 40 and 41; a
    // reader that skipped only 640 bytes would start row 1 with 40 instead of 3.
    for (int x = 0; x < 642; ++x) line[x] = uint8_t((x + row * 3) % 200);
    AppendPcxRuns(spec.data, line);
  }
  Write("wide.pcx", EncodePcx(spec));
  TPictureIO picture;
  ASSERT_TRUE(picture.LoadFile(Path("wide.pcx"), TPictureLoadMode::kDecodeOnly));
  EXPECT_EQ(picture.GetWidth(), 640);
  EXPECT_EQ(picture.GetHeight(), 2);
  for (int x : {0, 1, 199, 639}) {
    const int index = (x + 3) % 200;
    EXPECT_EQ(picture.GetPixelColour(TPoint(x, 1), 1.0f),
              uint32_t(index | ((255 - index) << 8) | ((index / 2) << 16)))
        << "the padding bytes of row 0 are not shown; row 1 starts where it should";
    EXPECT_EQ(picture.AlphaAt(TPoint(x, 1)), 255);
  }
}

TEST_F(TPicturePCXTest, RunsOfZeroAndRunsAtTheScanlineEnd) {
  TPcxSpec spec;
  spec.xmax = 3;
  spec.ymax = 1;
  spec.bytesPerLine = 4;
  spec.palette = GreyPalette();
  // A run of 0 gives nothing; a run of 6 fills row 0 and is dropped there.
  spec.data = {0xC0, 9, 0xC6, 10, 20, 21, 22, 23};
  Write("runs.pcx", EncodePcx(spec));
  TPictureIO picture;
  ASSERT_TRUE(picture.LoadFile(Path("runs.pcx"), TPictureLoadMode::kDecodeOnly));
  for (int x = 0; x < 4; ++x) {
    // The low byte is red, which equals the palette index in GreyPalette. Row 0 uses four of the
    // six tens; if the other two carried over, row 1 would begin 10, 10, 20.
    EXPECT_EQ(picture.GetPixelColour(TPoint(x, 0), 1.0f) & 0xFF, 10u);
    EXPECT_EQ(picture.GetPixelColour(TPoint(x, 1), 1.0f) & 0xFF, uint32_t(20 + x));
  }
}

TEST_F(TPicturePCXTest, ThreePlanesOfHeightOne) {
  TPcxSpec spec;
  spec.xmax = 2;
  spec.ymax = 0;
  spec.planes = 3;
  // Each plane has one padding byte, so the scanline is 3 * 4 = 12 bytes. The runs unpack to red 1
  // 2 3 (3), green 3 4 5 (6) and blue 7 8 9 (10), so a run is cut at the end of the whole
  // scanline, not at a plane.
  spec.bytesPerLine = 4;
  // Red, green and blue planes; a run crosses from red into green.
  spec.data = {1, 2, 0xC3, 3, 4, 5, 6, 7, 8, 9, 10};
  Write("rgb.pcx", EncodePcx(spec));
  TPictureIO picture;
  ASSERT_TRUE(picture.LoadFile(Path("rgb.pcx"), TPictureLoadMode::kDecodeOnly));
  EXPECT_EQ(picture.GetWidth(), 3);
  EXPECT_EQ(picture.GetPixelColour(TPoint(0, 0), 1.0f), 0x070301u);
  EXPECT_EQ(picture.GetPixelColour(TPoint(1, 0), 1.0f), 0x080402u);
  EXPECT_EQ(picture.GetPixelColour(TPoint(2, 0), 1.0f), 0x090503u);
}

TEST_F(TPicturePCXTest, DamagedFiles) {
  TPcxSpec spec;
  spec.xmax = 7;
  spec.ymax = 7;
  spec.bytesPerLine = 8;
  spec.palette = GreyPalette();
  spec.data = {0xC8, 50, 0xC8, 60};  // two rows of eight, then the data ends
  spec.paletteMarker = false;
  Write("nomarker.pcx", EncodePcx(spec));
  TPictureIO picture;
  EXPECT_FALSE(picture.LoadFile(Path("nomarker.pcx"), TPictureLoadMode::kDecodeOnly));
  TPcxSpec noLine = spec;
  noLine.paletteMarker = true;
  noLine.bytesPerLine = 0;
  Write("noline.pcx", EncodePcx(noLine));
  EXPECT_FALSE(picture.LoadFile(Path("noline.pcx"), TPictureLoadMode::kDecodeOnly));
  // A PCX header takes 128 bytes, so 100 bytes end inside it.
  Write("short.pcx", std::vector<uint8_t>(100, 1));
  EXPECT_FALSE(picture.LoadFile(Path("short.pcx"), TPictureLoadMode::kDecodeOnly));

  // A three-plane picture whose data stops: the rows after it are left as
  // they were, not filled with repeated bytes.
  TPcxSpec cut;
  cut.xmax = 1;
  cut.ymax = 3;
  cut.planes = 3;
  cut.bytesPerLine = 2;
  // A scanline is 3 * 2 = 6 bytes, so row 0 is complete and the seventh byte only begins row 1,
  // which must stay unwritten as a whole.
  cut.data = {1, 2, 3, 4, 5, 6, 7};
  Write("cut.pcx", EncodePcx(cut));
  TFile file;
  ASSERT_TRUE(file.Open(Path("cut.pcx")));
  TPicturePCX format;
  int width = 0, height = 0;
  ASSERT_TRUE(format.ReadHeader(file, width, height));
  TPictureIO target;
  target.SetSize(width, height);
  ASSERT_TRUE(target.AllocatePixels(true));
  // The steps of a load are done by hand to fill the pixels between allocation and decoding; 0xAA
  // then marks what Decode did not touch.
  std::memset(target.GetPixels(), 0xAA, size_t(target.PixelBytes()));
  EXPECT_TRUE(format.Decode(file, target));
  EXPECT_EQ(target.GetPixelColour(TPoint(0, 0), 1.0f), 0x050301u);
  EXPECT_EQ(target.GetPixelColour(TPoint(0, 1), 1.0f), 0xAAAAAAu);
  EXPECT_EQ(target.GetPixelColour(TPoint(1, 3), 1.0f), 0xAAAAAAu);
}
