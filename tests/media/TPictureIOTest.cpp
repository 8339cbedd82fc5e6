// Pictures: cache keys and shared textures, failed loads that stay failed,
// size rules, load modes, hit tests, unloading and the list of loaded
// pictures, SVG pictures at a scale, and decodes ahead of the load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <zlib.h>

#include "support/LogCapture.h"
#include "PictureTestSupport.h"
#include "base/ByteOrder.h"
#include "files/TFile.h"
#include "media/pictures/TPictureIO.h"

using namespace picture_test;

namespace {

// Writes small pictures into a temporary folder, loads them with TPictureIO against a test
// renderer and checks what is left: size, pixels, texture, reference counts and log lines. Three
// things outlive a single picture object and tie the steps together: the renderer's sprite cache,
// looked up by cache key, the list of loaded pictures, and the decodes made ahead. A step that
// wants a fresh texture therefore has to change the key, clear the cache or, after a failure,
// reset the list. Log captures are opened before the load whose lines they count.
class TPictureIOTest : public ::testing::Test {
 protected:
  std::string Native(const std::string& name) const { return temp.Native() + "/" + name; }
  WString Path(const std::string& name) const { return Utf8StdStringToWString(Native(name)); }
  // The path as the engine keeps and logs it.
  std::string EnginePath(const std::string& name) const {
    std::string path = Native(name);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }
  void WritePng(const std::string& name, int width, int height) {
    ASSERT_TRUE(WriteBytes(Native(name), EncodeRgbaPng(width, height, PatternPixels(width, height))));
  }
  void WriteText(const std::string& name, const std::string& text) {
    ASSERT_TRUE(WriteBytes(Native(name), std::vector<uint8_t>(text.begin(), text.end())));
  }

  TTempFolder temp{"corv-picture-io"};
  // Declared after the folder, so it is destroyed first, while the folder object still exists.
  TTestRenderer renderer{1};
};

}  // namespace

TEST_F(TPictureIOTest, CacheKeys) {
  // The key is the path, the keep-borders flag, the scale with two decimals and the hit-mask flag,
  // joined by underscores. Both flags set at scale 0.5 give _1_0.50_1.
  TPictureIO a;
  a.SetPath(TUtf8Buffer("a.png"));
  EXPECT_EQ(a.GetCacheKey(), u"a.png_0_1.00_0");
  TSprite sprite(u"a.png");
  TPictureIO masked(sprite, true);
  EXPECT_EQ(masked.GetCacheKey(), u"a.png_0_1.00_1");
  masked.SetKeepBorders(true);
  masked.SetScale(0.5f);
  EXPECT_EQ(masked.GetCacheKey(), u"a.png_1_0.50_1");
}

TEST_F(TPictureIOTest, SecondLoadSharesTheCachedTexture) {
  WritePng("a.png", 6, 4);
  // The capture counts decoder runs through the "loading image" line, which a load served from the
  // cache does not write.
  TLogCapture log;
  TPictureIO first, second;
  ASSERT_TRUE(first.LoadFile(Path("a.png"), TPictureLoadMode::kCachedTexture));
  ASSERT_NE(first.GetTexture(), nullptr);
  EXPECT_EQ(first.GetPixels(), nullptr) << "mode 0 gives the pixels up";
  EXPECT_EQ(log.Count("loading image"), 1);
  ASSERT_TRUE(second.LoadFile(Path("a.png"), TPictureLoadMode::kCachedTexture));
  EXPECT_EQ(log.Count("loading image"), 1) << "no decoder ran for the cached path";
  EXPECT_EQ(second.GetTexture(), first.GetTexture());
  EXPECT_EQ(second.GetWidth(), 6);
  // The two pictures hold one reference each, the sprite cache a third.
  EXPECT_EQ(first.GetTexture()->GetRefCount(), 3);
  // Clearing the cache gives up its own reference and no other; the two pictures keep the texture
  // alive, so 3 becomes 2.
  renderer->ClearSpriteCache();
  EXPECT_EQ(first.GetTexture()->GetRefCount(), 2);

  // The hit-mask twin is a texture of its own.
  TPictureIO masked(TSprite(Path("a.png")), true);
  ASSERT_TRUE(masked.EnsureTexture(TPictureLoadMode::kCachedTexture));
  EXPECT_NE(masked.GetTexture(), first.GetTexture());
  EXPECT_NE(masked.GetTexture()->GetHitMask(), nullptr);
  EXPECT_EQ(first.GetTexture()->GetHitMask(), nullptr);
  EXPECT_NE(renderer->FindCachedTexture(masked.GetCacheKey()), nullptr);
}

TEST_F(TPictureIOTest, KeepingBordersIsPartOfTheKey) {
  WritePng("k.png", 4, 4);
  TPictureIO plain, kept;
  ASSERT_TRUE(plain.LoadFile(Path("k.png"), TPictureLoadMode::kCachedTexture));
  // The path goes in with forward slashes, yet the key holds it with backslashes and with the
  // borders flag at 1. The plain picture has 0 in that place, so the two loads of one file cannot
  // share a texture.
  ASSERT_TRUE(kept.LoadFileKeepingBorders(Native("k.png").c_str()));
  EXPECT_TRUE(kept.GetKeepBorders());
  EXPECT_EQ(kept.GetCacheKey(), Utf8StdStringToWString(EnginePath("k.png")) + u"_1_1.00_0");
  EXPECT_NE(kept.GetTexture(), plain.GetTexture());
}

TEST_F(TPictureIOTest, LoadModes) {
  WritePng("m.png", 3, 2);
  TPictureIO keep;
  ASSERT_TRUE(keep.LoadFile(Path("m.png"), TPictureLoadMode::kTextureKeepPixels));
  EXPECT_NE(keep.GetTexture(), nullptr);
  ASSERT_NE(keep.GetPixels(), nullptr);
  // The pixels lie in a block that belongs to the renderer, not to the picture, so the pointer is
  // compared before another load can use the block.
  EXPECT_EQ(keep.GetPixels(), renderer->GetTextureMemoryBlock()->data) << "decoded in the renderer's block";
  TPictureIO decodeOnly;
  ASSERT_TRUE(decodeOnly.LoadFile(Path("m.png"), TPictureLoadMode::kDecodeOnly));
  EXPECT_EQ(decodeOnly.GetTexture(), nullptr);
  EXPECT_EQ(decodeOnly.GetWidth(), 3);
  EXPECT_NE(decodeOnly.GetPixels(), nullptr);
  EXPECT_TRUE(decodeOnly.HasAlpha());
}

TEST_F(TPictureIOTest, FailedPictureStaysFailed) {
  TLogCapture log;
  // The file does not exist yet. It is written after the first failure, so the second refusal
  // comes from the remembered failure and not from the disk.
  TPictureIO picture(TSprite(Path("missing.png")), false);
  EXPECT_FALSE(picture.EnsureTexture(TPictureLoadMode::kCachedTexture));
  EXPECT_TRUE(picture.HasLoadFailed());
  EXPECT_TRUE(log.Contains("Error reading header from image"));
  // The number of open attempts is taken as a base instead of being fixed at one: what counts is
  // that the second call adds none.
  const int opens = log.Count("could not be opened");
  EXPECT_GE(opens, 1);
  WritePng("missing.png", 2, 2);
  EXPECT_FALSE(picture.EnsureTexture(TPictureLoadMode::kCachedTexture));
  EXPECT_EQ(log.Count("could not be opened"), opens) << "a failed picture does not open its file again";
  // After a container was loaded it may try again.
  EXPECT_GE(TPictureIO::GetLoadedPictureCount(), 1);
  // The reset empties the list and clears the failed flag of this picture, which the count above
  // showed to be on a list that is not empty. The next EnsureTexture then reads the file that
  // exists by now.
  TPictureIO::ResetLoadedPictures();
  EXPECT_EQ(TPictureIO::GetLoadedPictureCount(), 0);
  EXPECT_FALSE(picture.HasLoadFailed());
  EXPECT_TRUE(picture.EnsureTexture(TPictureLoadMode::kCachedTexture));
}

TEST_F(TPictureIOTest, WidthLimit) {
  TLogCapture log;
  // An SVG states its size in text, so a width one above the limit needs no pixel data. The second
  // half of the test shows that exactly 100000 is still accepted.
  WriteText("wide.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100001' height='1'/>");
  TPictureIO wide;
  EXPECT_FALSE(wide.LoadFile(Path("wide.svg"), TPictureLoadMode::kDecodeOnly));
  EXPECT_TRUE(log.Contains("Image size of " + Native("wide.svg") + " is invalid")) << log.Text();
  TPictureIO picture;
  picture.SetSize(100000, 1);
  EXPECT_TRUE(picture.AllocatePixels(true));
}

TEST_F(TPictureIOTest, ReadSizeAndUnload) {
  WritePng("s.png", 7, 5);
  TPictureIO picture(TSprite(Path("s.png")), false);
  EXPECT_TRUE(picture.ReadSize());
  EXPECT_EQ(picture.GetWidth(), 7);
  EXPECT_EQ(picture.GetHeight(), 5);
  EXPECT_EQ(picture.GetPixels(), nullptr);
  TPictureIO other(TSprite(Path("s.png")), false);
  // The reader has no path of its own: it reads the file of the picture it is given and stores the
  // size there.
  TPictureIO reader;
  EXPECT_TRUE(reader.ReadSizeInto(other));
  EXPECT_EQ(other.GetWidth(), 7);

  ASSERT_TRUE(picture.EnsureTexture(TPictureLoadMode::kCachedTexture));
  // The pointer is kept because Unload clears the picture's own. It stays valid for the count
  // check, since the sprite cache holds the second reference and 2 drops to 1.
  TRenderTexture* texture = picture.GetTexture();
  EXPECT_EQ(texture->GetRefCount(), 2);
  picture.Unload();
  EXPECT_EQ(picture.GetTexture(), nullptr);
  EXPECT_EQ(picture.GetWidth(), 0);
  EXPECT_EQ(picture.GetPathBuffer().CStr(), EnginePath("s.png")) << "the path stays";
  EXPECT_EQ(texture->GetRefCount(), 1) << "the sprite cache still holds it";
  // ReleaseTexture does less than Unload: it drops the texture but leaves the flags and the size,
  // where Unload set the width to 0.
  picture.SetKeepBorders(true);
  ASSERT_TRUE(picture.EnsureTexture(TPictureLoadMode::kCachedTexture));
  picture.ReleaseTexture();
  EXPECT_EQ(picture.GetTexture(), nullptr);
  EXPECT_TRUE(picture.GetKeepBorders()) << "releasing the texture keeps the flags";
  EXPECT_EQ(picture.GetWidth(), 7);
}

TEST_F(TPictureIOTest, HitTestsOfPlainAndMirroredPictures) {
  // All bytes are 255 except the alpha of pixel (0, 0). The hit mask answers by block, so (1, 2)
  // counts as transparent although its own alpha is 255, and (5, 2) falls into the opaque second
  // block.
  std::vector<uint8_t> pixels(size_t(8) * 4 * 4, 255);
  pixels[0 * 4 + 3] = 0;  // block (0, 0) transparent, block (1, 0) opaque
  ASSERT_TRUE(WriteBytes(Native("h.png"), EncodeRgbaPng(8, 4, pixels)));
  TPictureIO picture(TSprite(Path("h.png")), true);
  ASSERT_TRUE(picture.EnsureTexture(TPictureLoadMode::kCachedTexture));
  EXPECT_TRUE(picture.IsTransparentAt(TPoint(1, 2)));
  EXPECT_FALSE(picture.IsTransparentAt(TPoint(5, 2)));
  // Mirroring applies at the lookup, with no new load: x becomes 8 - x, so 5 asks column 3 in the
  // transparent block and 1 asks column 7 in the opaque one.
  picture.SetMirrored(true);
  EXPECT_TRUE(picture.IsTransparentAt(TPoint(5, 2))) << "the mirrored column 8 - 5 = 3";
  EXPECT_FALSE(picture.IsTransparentAt(TPoint(1, 2)));
  TPictureIO none;
  EXPECT_FALSE(none.IsTransparentAt(TPoint(0, 0)));
}

TEST_F(TPictureIOTest, ExternalPixelsAndEmptyTextures) {
  uint8_t pixels[2 * 2 * 4] = {};
  TPictureIO picture;
  picture.SetPath(TUtf8Buffer("external"));
  // The pixels stay the caller's: after the upload the picture has a texture, and its own pixel
  // pointer is null.
  EXPECT_TRUE(picture.UploadExternalPixels(pixels, 2, 2, 4));
  ASSERT_NE(picture.GetTexture(), nullptr);
  EXPECT_EQ(picture.GetPixels(), nullptr);
  EXPECT_EQ(picture.GetTexture()->GetWidth(), 2);
  TPictureIO empty;
  empty.CreateEmptyTexture(64, 32, 4);
  ASSERT_NE(empty.GetTexture(), nullptr);
  EXPECT_EQ(empty.GetWidth(), 64);
  EXPECT_EQ(empty.GetTexture()->GetHitMask(), nullptr);
}

TEST_F(TPictureIOTest, SvgAtAScaleIsRasterisedOnce) {
  WriteText("shape.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='30.5' height='20'>"
            "<rect width='30.5' height='20' fill='#ff0000'/></svg>");
  TPictureIO scaled(TSprite(Path("shape.svg")), false);
  // The scale is set before the load because the picture is drawn at it. The width 30.5 is first
  // rounded up to 31 and then doubled to 62, not doubled to 61; the height is 20 x 2 = 40.
  scaled.SetScale(2.0f);
  ASSERT_TRUE(scaled.LoadFile(Path("shape.svg"), TPictureLoadMode::kCachedTexture));
  EXPECT_EQ(scaled.GetWidth(), 62);
  EXPECT_EQ(scaled.GetHeight(), 40);
  // The pixels are at the scale already: the texture takes them as they
  // are, not scaled a second time on the device.
  EXPECT_TRUE(renderer->GetPendingScaledTextures().empty());
  ASSERT_NE(scaled.GetTexture(), nullptr);
  EXPECT_EQ(scaled.GetTexture()->GetWidth(), 62);
  // The rectangle ends at 61 pixels: the transparent last column is trimmed.
  EXPECT_EQ(scaled.GetTexture()->GetByteSize(), 61 * 40 * 4);
  TPictureIO plain(TSprite(Path("shape.svg")), false);
  ASSERT_TRUE(plain.LoadFile(Path("shape.svg"), TPictureLoadMode::kCachedTexture));
  EXPECT_EQ(plain.GetWidth(), 31);
  EXPECT_NE(plain.GetTexture(), scaled.GetTexture()) << "the scale is part of the cache key";
}

// Every picture format cut in half: a picture that does not load, and one
// that still shows what it has, each get one log line naming the file.
TEST_F(TPictureIOTest, PicturesCutInHalfAreNamedInTheLog) {
  const std::vector<uint8_t> pixels = PatternPixels(64, 64);
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < pixels.size(); i += 4) rgb.insert(rgb.end(), {pixels[i], pixels[i + 1], pixels[i + 2]});
  TGifSpec gif;
  gif.width = 64;
  gif.height = 64;
  for (int i = 0; i < 64 * 64; ++i) gif.indices.push_back(uint8_t((i * 7 + i / 64) & 0xFF));
  for (int i = 0; i < 256; ++i) gif.globalTable.push_back(TRgba{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 255});
  // Three planes: a paletted PCX keeps its palette at its end.
  TPcxSpec pcx;
  // xmax and ymax are the last column and row, so 63 means 64 pixels. One scanline then holds 3
  // planes of 64 bytes, the 192 values built in the inner loop.
  pcx.xmax = 63;
  pcx.ymax = 63;
  pcx.planes = 3;
  pcx.bytesPerLine = 64;
  for (int y = 0; y < 64; ++y) {
    std::vector<uint8_t> line;
    for (int x = 0; x < 3 * 64; ++x) line.push_back(uint8_t(x * 3 + y));
    AppendPcxRuns(pcx.data, line);
  }
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"cut.png", EncodeRgbaPng(64, 64, pixels)},
      {"cut.webp", EncodeWebP(64, 64, pixels, true)},
      {"cut.jpg", EncodeJpeg(64, 64, rgb, 3, JCS_RGB)},
      {"cut.gif", EncodeGif(gif)},
      {"cut.pcx", EncodePcx(pcx)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), 200u);
    ASSERT_TRUE(WriteBytes(Native(c.name), std::vector<uint8_t>(c.bytes.begin(), c.bytes.begin() + c.bytes.size() / 2)));
    TLogCapture log(LOG_WARNING);
    TPictureIO picture;
    const bool loaded = picture.LoadFile(Path(c.name), TPictureLoadMode::kDecodeOnly);
    EXPECT_EQ(log.Count(Native(c.name)), 1) << "loaded: " << loaded << "\n" << log.Text();
    // Whether a half still loads is left to the format; the wording is checked just for those that
    // do.
    if (loaded) { EXPECT_TRUE(log.Contains("is cut short or damaged; it shows what could be read")) << log.Text(); }
  }
}

namespace {

// The PNG with the data of its first chunk of that type replaced (its CRC
// made anew).
std::vector<uint8_t> WithPngChunk(const std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  // The eight signature bytes are copied as they are. The walk starts behind them and needs a
  // whole PNG, because the length field alone says where the next chunk begins.
  std::vector<uint8_t> out(png.begin(), png.begin() + 8);
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = LoadBE32(png.data() + at);
    // Length, type and CRC take 12 bytes around the data, so a chunk with 6 data bytes spans 18.
    const size_t end = at + 12 + length;
    // The type is compared for each chunk, so one that occurs more than once is replaced at each
    // place. The tests use this for PLTE and tRNS, which a PNG holds once.
    if (std::memcmp(png.data() + at + 4, type, 4) != 0) {
      out.insert(out.end(), png.begin() + at, png.begin() + end);
    } else {
      uint8_t header[8];
      StoreBE32(header, uint32_t(data.size()));
      std::memcpy(header + 4, type, 4);
      out.insert(out.end(), header, header + 8);
      out.insert(out.end(), data.begin(), data.end());
      // A PNG CRC covers type and data but not the length, hence the start at header + 4. With a
      // stale CRC libpng would complain about that and hide the damage the test is after.
      uLong crc = crc32(0, header + 4, 4);
      crc = crc32(crc, data.data(), uInt(data.size()));
      uint8_t tail[4];
      StoreBE32(tail, uint32_t(crc));
      out.insert(out.end(), tail, tail + 4);
    }
    at = end;
  }
  return out;
}

}  // namespace

// Damaged pictures of each format our own decoders or the libraries read:
// a picture that is refused, and one that loads but leaves part of its data
// out, each get one line naming the file and what was wrong, also when it
// is loaded again.
TEST_F(TPictureIOTest, DamagedPicturesAreNamedWithWhatIsWrong) {
  TGifSpec gif;
  gif.width = 4;
  gif.height = 4;
  gif.minCodeSize = 2;
  gif.globalTable = {{0, 0, 0, 255}, {80, 0, 0, 255}, {160, 0, 0, 255}, {240, 0, 0, 255}};
  for (int i = 0; i < 16; ++i) gif.indices.push_back(uint8_t(i % 4));
  const std::vector<uint8_t> goodGif = EncodeGif(gif);
  const size_t image = 13 + 12;  // the image separator after the 4-entry table
  // The offsets below count from this separator: left at 1, top at 3, width at 5, height at 7,
  // flags at 9 and the LZW code size at 10. The check stops the test if the separator is not where
  // they expect it.
  ASSERT_EQ(goodGif[image], 0x2C);
  std::vector<uint8_t> outside = goodGif;
  outside[image + 1] = 100;  // left
  outside[image + 3] = 100;  // top
  std::vector<uint8_t> huge = goodGif;
  // At four bytes a pixel this asks for 65535 x 65535 x 4 / 1024 = 16776704 KB, the number in the
  // expected message.
  for (size_t i = image + 5; i < image + 9; ++i) huge[i] = 0xFF;  // 65535 x 65535
  std::vector<uint8_t> empty = goodGif;
  empty[image + 5] = empty[image + 6] = 0;  // no columns
  std::vector<uint8_t> codeSize = goodGif;
  codeSize[image + 10] = 10;
  const std::vector<uint8_t> noImage = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0, 0, 0, 0x3B};

  TPcxSpec pcx;
  pcx.xmax = 3;
  pcx.ymax = 1;
  pcx.bytesPerLine = 4;
  for (int i = 0; i < 256; ++i) pcx.palette.push_back(TRgba{uint8_t(i), uint8_t(i), uint8_t(i), 255});
  // A byte with its two top bits set is a run whose low six bits give the count: 0xC4 means four
  // times the next value. The two runs fill the two scanlines.
  pcx.data = {0xC4, 10, 0xC4, 20};
  std::vector<uint8_t> fourBits = EncodePcx(pcx);
  fourBits[3] = 4;
  TPcxSpec longRun = pcx;
  longRun.data = {0xC6, 10, 0xC4, 20};  // six values in a scanline of four
  TPcxSpec noMarker = pcx;
  noMarker.paletteMarker = false;
  TPcxSpec noLine = pcx;
  noLine.bytesPerLine = 0;

  TPngSpec png;
  png.width = 4;
  png.height = 1;
  png.colourType = PNG_COLOR_TYPE_PALETTE;
  png.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
  png.transparency = {10, 20, 30, 40};
  png.rows = {{0, 1, 2, 3}};
  const std::vector<uint8_t> goodPng = EncodePng(png);
  ASSERT_FALSE(goodPng.empty());
  TPngSpec opaque = png;
  opaque.transparency.clear();
  // Six bytes are two colours, so pixels 2 and 3 point past the palette. The picture without
  // transparency is used because four tRNS entries over two colours would bring a warning of their
  // own, and the check allows one line.
  const std::vector<uint8_t> shortPalette = WithPngChunk(EncodePng(opaque), "PLTE", {255, 0, 0, 0, 255, 0});
  const std::vector<uint8_t> longTransparency = WithPngChunk(goodPng, "tRNS", std::vector<uint8_t>(6, 50));
  std::vector<uint8_t> notPng = goodPng;
  notPng[12] ^= 0x20;  // IHDR's type spelt in lower case: no PNG of libpng's

  const auto text = [](const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); };
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                          "width='20' height='20'>";
  // A case holds the expected result of LoadFile and a piece of the one log line, which must also
  // name the file.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool loads;
    std::string said;
  } cases[] = {
      {"outside.gif", outside, true,
       ": its first image of 4 x 4 pixels at (100, 100) lies outside its screen of 4 x 4; the image is shown alone"},
      {"huge.gif", huge, false, "Could not reserve memory (16776704 KB) for image '"},
      {"empty.gif", empty, false, ": its first image is 0 x 4 pixels"},
      {"codesize.gif", codeSize, false, ": its LZW code size 10 lies outside 2 to 9"},
      {"noimage.gif", noImage, false, ": it ends before its first image"},
      {"fourbits.pcx", fourBits, true, ": its 4 bits per pixel are read as 8"},
      {"longrun.pcx", EncodePcx(longRun), true,
       ": a run goes on past the end of its scanline; the rest of the run is dropped"},
      {"nomarker.pcx", EncodePcx(noMarker), false, ": its palette marker (12) is missing before its last 768 bytes"},
      {"noline.pcx", EncodePcx(noLine), false, ": its scanlines are 0 bytes long"},
      {"shortpalette.png", shortPalette, true, ": its pixels use colours beyond its palette of 2; they are drawn black"},
      {"longtransparency.png", longTransparency, true, ": libpng: tRNS: invalid; that part of the file is left out"},
      {"notpng.png", notPng, false, ": libpng: "},
      {"blur.svg", text(svg + "<filter id='f'><feGaussianBlur stdDeviation='100000000'/></filter>"
                               "<rect width='10' height='10' fill='red' filter='url(#f)'/></svg>"),
       true, ": its blur of standard deviation 100000000 is wider than the whole picture (20 pixels)"},
      {"external.svg", text(svg + "<rect width='10' height='10' fill='red'/>"
                                  "<image width='10' height='10' xlink:href='../other.png'/></svg>"),
       true, ": it refers to the file '../other.png' outside it, which is not read; that part is not drawn"},
      {"broken.svg", text(svg + "<rect width='10'"), false, ": librsvg: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteBytes(Native(c.name), c.bytes));
    TLogCapture log(LOG_WARNING);
    TPictureIO picture;
    EXPECT_EQ(picture.LoadFile(Path(c.name), TPictureLoadMode::kDecodeOnly), c.loads);
    // The second load on the same object, and for a file that loads a further one on a new object,
    // must add no line: the capture spans them all and may hold just one.
    picture.LoadFile(Path(c.name), TPictureLoadMode::kDecodeOnly);
    TPictureIO again;
    if (c.loads) again.LoadFile(Path(c.name), TPictureLoadMode::kDecodeOnly);
    EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(log.Count(Native(c.name)), 1) << log.Text();
    EXPECT_EQ(log.Count(c.said), 1) << log.Text();
  }
  // A screen far larger than its image is no damage: the picture is the
  // first image, of its own size, and nothing is said.
  {
    std::vector<uint8_t> hugeScreen = goodGif;
    // Bytes 6 to 9 are the screen's width and height. The image descriptor still says 4 x 4, and
    // that is the size taken.
    for (size_t i = 6; i < 10; ++i) hugeScreen[i] = 0xFF;  // a screen of 65535 x 65535
    ASSERT_TRUE(WriteBytes(Native("hugescreen.gif"), hugeScreen));
    TLogCapture log(LOG_WARNING);
    TPictureIO picture;
    EXPECT_TRUE(picture.LoadFile(Path("hugescreen.gif"), TPictureLoadMode::kDecodeOnly));
    EXPECT_EQ(picture.GetWidth(), 4);
    EXPECT_EQ(picture.GetHeight(), 4);
    EXPECT_EQ(log.Text(), "");
  }
  // A picture whose size was asked first is named when the size is refused,
  // not left to a load that then gives up without a word.
  TLogCapture log(LOG_WARNING);
  TPictureIO sized;
  sized.SetPath(TUtf8Buffer(Path("empty.gif")));
  // ReadSize meets the bad size first; LoadFile then fails as well, and the two together leave a
  // single line.
  sized.ReadSize();
  EXPECT_FALSE(sized.LoadFile(Path("empty.gif"), TPictureLoadMode::kDecodeOnly));
  EXPECT_EQ(log.Count("Error reading header from image " + Native("empty.gif") + ": its first image is 0 x 4 pixels"), 1)
      << log.Text();
  EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
}

// A decode ahead of the load gives the load what its own decode would have:
// the same pixels, or the same failure with the same warnings (none from the
// thread). It serves one load of its path at scale 1; the rest are dropped.
TEST_F(TPictureIOTest, DecodesAheadServeTheNextLoadOfTheirPath) {
  WritePng("whole.png", 7, 5);
  const std::vector<uint8_t> png = EncodeRgbaPng(64, 64, PatternPixels(64, 64));
  ASSERT_TRUE(WriteBytes(Native("cut.png"), std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)));
  WriteText("text.png", "not a picture");
  // Copies of what a load left behind, since the picture is gone by the time two loads are
  // compared.
  struct TLoaded {
    bool loaded = false;
    int width = 0;
    int height = 0;
    bool alpha = false;
    bool textured = false;
    std::vector<uint8_t> pixels;
    std::string log;
  };
  auto load = [&](const char* name, TPictureLoadMode mode, bool ahead) {
    TLoaded out;
    // Opened before DecodeAhead, so that a warning written there would be captured too and break
    // the comparison.
    TLogCapture log(LOG_WARNING);
    if (ahead) {
      TPictureIO::DecodeAhead({Path(name), Path(name)});
      EXPECT_EQ(TPictureIO::GetDecodedAheadCount(), 1) << "one decode a path";
    }
    {
      TPictureIO picture;
      out.loaded = picture.LoadFile(Path(name), mode);
      out.width = picture.GetWidth();
      out.height = picture.GetHeight();
      out.alpha = picture.HasAlpha();
      out.textured = picture.GetTexture() != nullptr;
      if (picture.GetPixels() != nullptr) {
        // The pixels are copied before the picture goes out of scope. In the cached-texture mode
        // they have been given up already and the vector stays empty.
        out.pixels.assign(picture.GetPixels(), picture.GetPixels() + picture.PixelBytes());
      }
    }
    // The load uses up the decode, also when the file is cut, is no picture or does not exist.
    EXPECT_EQ(TPictureIO::GetDecodedAheadCount(), 0);
    // What stands before the first ": " of a line is cut off, so that the two runs are compared by
    // the rest.
    for (const std::string& line : log.Lines()) out.log += line.substr(line.find(": ") + 2) + "\n";
    // Without this a second textured run would find its texture in the cache and have no use for
    // the decode ahead.
    renderer->ClearSpriteCache();
    return out;
  };
  const struct {
    const char* name;
    TPictureLoadMode mode;
  } cases[] = {
      {"whole.png", TPictureLoadMode::kDecodeOnly},   {"whole.png", TPictureLoadMode::kCachedTexture},
      {"cut.png", TPictureLoadMode::kDecodeOnly},     {"text.png", TPictureLoadMode::kDecodeOnly},
      {"missing.png", TPictureLoadMode::kDecodeOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.mode == TPictureLoadMode::kDecodeOnly ? " decoded" : " textured"));
    const TLoaded plain = load(c.name, c.mode, false);
    const TLoaded ahead = load(c.name, c.mode, true);
    EXPECT_EQ(ahead.loaded, plain.loaded);
    EXPECT_EQ(ahead.log, plain.log);
    EXPECT_EQ(ahead.width, plain.width);
    EXPECT_EQ(ahead.height, plain.height);
    EXPECT_EQ(ahead.alpha, plain.alpha);
    EXPECT_EQ(ahead.textured, plain.textured);
    EXPECT_EQ(ahead.pixels, plain.pixels);
  }
  // Two empty pixel vectors would compare equal as well; this makes sure that a load after a
  // decode ahead really has pixels.
  EXPECT_FALSE(load("whole.png", TPictureLoadMode::kDecodeOnly, true).pixels.empty());

  // Another path, a picture at another scale and one that asks for its
  // pixels as they are stored (DecodeRgba) leave the decode alone; the drop
  // frees what no load took.
  WritePng("other.png", 3, 3);
  // This one decode must outlast the three loads below, each of which differs in one way from the
  // load it could serve.
  TPictureIO::DecodeAhead({Path("whole.png")});
  TPictureIO other;
  ASSERT_TRUE(other.LoadFile(Path("other.png"), TPictureLoadMode::kDecodeOnly));
  TPictureIO scaled;
  scaled.SetScale(0.5f);
  ASSERT_TRUE(scaled.LoadFile(Path("whole.png"), TPictureLoadMode::kDecodeOnly));
  std::vector<uint8_t> rgba;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(TPictureIO().DecodeRgba(Path("whole.png"), rgba, width, height));
  EXPECT_EQ(rgba, PatternPixels(7, 5)) << "not premultiplied";
  EXPECT_EQ(TPictureIO::GetDecodedAheadCount(), 1);
  TPictureIO::DropDecodedAhead();
  EXPECT_EQ(TPictureIO::GetDecodedAheadCount(), 0);
}
