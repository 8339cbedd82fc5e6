// SVG pictures: sizes rounded up and scaled, rendering at the picture's
// scale into premultiplied pixels, and texts that are no SVG.
#include <gtest/gtest.h>

#include <limits>

#include "PictureTestSupport.h"
#include "media/pictures/TPictureIO.h"

using namespace picture_test;

namespace {

class TPictureSVGTest : public ::testing::Test {
 protected:
  std::string Native(const std::string& name) const { return temp.Native() + "/" + name; }
  WString Path(const std::string& name) const { return Utf8StdStringToWString(Native(name)); }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(WriteBytes(Native(name), std::vector<uint8_t>(text.begin(), text.end())));
  }

  TTempFolder temp{"corv-svg"};
};

const char* kHalfRed =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100.2' height='50'>"
    "<rect x='0' y='0' width='50' height='50' fill='#ff0000'/>"
    "<rect x='50' y='0' width='20' height='50' fill='#0000ff' fill-opacity='0.5'/></svg>";

}  // namespace

TEST_F(TPictureSVGTest, SizesRoundUpAndScale) {
  Write("half.svg", kHalfRed);
  TPictureIO picture;
  ASSERT_TRUE(picture.LoadFile(Path("half.svg"), TPictureLoadMode::kDecodeOnly));
  EXPECT_EQ(picture.GetWidth(), 101);
  EXPECT_EQ(picture.GetHeight(), 50);
  EXPECT_EQ(picture.GetPixelColour(TPoint(10, 10), 1.0f), 0x0000FFu);
  EXPECT_EQ(picture.AlphaAt(TPoint(10, 10)), 255);
  // Half-transparent blue, premultiplied whatever the picture's flag says.
  EXPECT_NEAR(int(picture.GetPixelColour(TPoint(60, 10), 1.0f) >> 16), 128, 1);
  EXPECT_NEAR(picture.AlphaAt(TPoint(60, 10)), 128, 1);
  // Fully transparent areas are all zero.
  EXPECT_EQ(picture.GetPixelColour(TPoint(90, 10), 1.0f), 0u);
  EXPECT_EQ(picture.AlphaAt(TPoint(90, 10)), 0);

  TPictureIO half;
  half.SetScale(0.5f);
  ASSERT_TRUE(half.LoadFile(Path("half.svg"), TPictureLoadMode::kDecodeOnly));
  EXPECT_EQ(half.GetWidth(), 50);
  EXPECT_EQ(half.GetHeight(), 25);
  EXPECT_EQ(half.GetPixelColour(TPoint(5, 5), 1.0f), 0x0000FFu);
  EXPECT_EQ(half.AlphaAt(TPoint(45, 5)), 0) << "drawn at half size: the red ends at 25";
}

TEST_F(TPictureSVGTest, ViewBoxAndBadTexts) {
  Write("box.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 12.5 7'><rect width='4' height='4'/></svg>");
  TPictureIO box;
  ASSERT_TRUE(box.LoadFile(Path("box.svg"), TPictureLoadMode::kDecodeOnly));
  EXPECT_EQ(box.GetWidth(), 13);
  EXPECT_EQ(box.GetHeight(), 7);
  Write("bad.svg", "this is no picture");
  TPictureIO bad;
  EXPECT_FALSE(bad.LoadFile(Path("bad.svg"), TPictureLoadMode::kDecodeOnly));
  Write("empty.svg", "");
  EXPECT_FALSE(bad.LoadFile(Path("empty.svg"), TPictureLoadMode::kDecodeOnly));
}

// A size near the largest the reader takes (1e9 pixels a side), scaled past
// the int range, or a scale of NaN, gives no picture: the load refuses it.
TEST_F(TPictureSVGTest, SizesScaledBeyondTheIntRangeAreRefused) {
  Write("wide.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1000000000' height='2'><rect width='1' "
                    "height='1'/></svg>");
  for (const float scale : {4.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(scale);
    TPictureIO picture;
    picture.SetScale(scale);
    EXPECT_FALSE(picture.LoadFile(Path("wide.svg"), TPictureLoadMode::kDecodeOnly));
    EXPECT_EQ(picture.GetPixels(), nullptr);
  }
}
