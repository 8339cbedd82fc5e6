// Choosing a decoder: the magic bytes first ("RIFF", any byte then "PNG"),
// then the first three letters of the extension in any case.
#include <gtest/gtest.h>

#include <memory>

#include "PictureTestSupport.h"
#include "files/TFile.h"
#include "media/pictures/TPictureFormat.h"

using namespace picture_test;

// Runs a table of file names and leading bytes through ChoosePictureFormat, writing each case to
// disk and opening it as a real TFile. The expected kind shows whether content or extension
// decided, and -1 expects a null result.
TEST(PictureFormatTest, MagicBytesThenExtension) {
  TTempFolder temp("corv-pictures");
  ASSERT_TRUE(temp.Valid());
  struct Case {
    const char* name;
    std::string bytes;
    int kind;  // -1: no decoder
  } cases[] = {
      {"a.bin", "RIFF0000WEBP", kPictureKindWebp},
      {"a.png", "RIFF0000WEBP", kPictureKindWebp},
      {"a.png", "RIFX0000", kPictureKindPng},
      {"a.gif", "RIFX0000", kPictureKindGif},
      {"a.jpg", "xPNG\r\n", kPictureKindPng},
      {"a.txt", "\x89PNG\r\n", kPictureKindPng},
      {"short.gif", "xPNG", kPictureKindGif},  // 4 bytes: not longer than 4, so by extension
      {"photo.JpG", "\xFF\xD8\xFF\xE0", kPictureKindJpeg},
      {"photo.jpeg", "\xFF\xD8\xFF\xE0", -1},
      {"a.webp", "nothing", kPictureKindWebp},
      {"a.PCX", "\x0A\x05", kPictureKindPcx},
      {"a.svgz", "<svg", kPictureKindSvg},
      {"a.bmp", "BM0000", -1},
      {"noextension", "BM0000", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = temp.Native() + "/" + c.name;
    // A failed ASSERT leaves the whole test, so the cases after it do not run; the trace above
    // names the one that failed.
    ASSERT_TRUE(WriteBytes(path, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())));
    TFile file;
    ASSERT_TRUE(file.Open(Utf8StdStringToWString(path)));
    const std::string name = c.name;
    const size_t dot = name.rfind('.');
    // Without the npos check, dot + 1 would wrap to 0 and the whole name "noextension" would be
    // passed as the extension.
    const WString extension = dot == std::string::npos ? WString() : Utf8StdStringToWString(name.substr(dot + 1));
    // The returned format is owned here and freed at the end of each round.
    std::unique_ptr<TPictureFormat> format(ChoosePictureFormat(file, extension));
    if (c.kind < 0) {
      EXPECT_EQ(format, nullptr);
    } else {
      ASSERT_NE(format, nullptr);
      EXPECT_EQ(format->GetKind(), c.kind);
    }
  }
}
