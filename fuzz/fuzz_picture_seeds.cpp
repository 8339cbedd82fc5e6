// Writes one small seed picture per picture fuzz target into the given
// folders, made by the same encoders as the picture tests.
#include <cstdio>
#include <string>

#include "media/PictureTestSupport.h"

using namespace picture_test;

// Exits with 2 on a wrong argument count, 1 when a write fails and 0 otherwise; the && chain skips
// the writes after the first failure.
int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: fuzz_picture_seeds <png dir> <webp dir> <jpeg dir> <pcx dir> <gif dir>\n");
    return 2;
  }
  const std::vector<uint8_t> pixels = PatternPixels(12, 9);
  std::vector<uint8_t> rgb;
  // Drops the fourth byte of each pixel, because the JPEG encoder is given three components: 12 x
  // 9 pixels shrink from 432 to 324 bytes.
  for (size_t i = 0; i < pixels.size(); i += 4) rgb.insert(rgb.end(), pixels.begin() + i, pixels.begin() + i + 3);
  bool ok = WriteBytes(std::string(argv[1]) + "/seed.png", EncodeRgbaPng(12, 9, pixels)) &&
            WriteBytes(std::string(argv[1]) + "/interlaced.png", EncodeRgbaPng(12, 9, pixels, true)) &&
            WriteBytes(std::string(argv[2]) + "/lossless.webp", EncodeWebP(12, 9, pixels, true)) &&
            WriteBytes(std::string(argv[2]) + "/lossy.webp", EncodeWebP(12, 9, pixels, false)) &&
            WriteBytes(std::string(argv[3]) + "/seed.jpg", EncodeJpeg(12, 9, rgb, 3, JCS_RGB));
  TPcxSpec pcx;
  // The PCX maxima are inclusive: 11 and 8 stand for 12 columns and 9 rows.
  pcx.xmax = 11;
  pcx.ymax = 8;
  pcx.bytesPerLine = 12;
  for (int i = 0; i < 256; ++i) pcx.palette.push_back(TRgba{uint8_t(i), uint8_t(i * 3), uint8_t(i * 7), 0});
  for (int y = 0; y < 9; ++y) {
    std::vector<uint8_t> line(12);
    // Six equal bytes give a run to pack; x * y then varies along each row but the first, where it
    // stays 0.
    for (int x = 0; x < 12; ++x) line[x] = uint8_t(x < 6 ? 200 : x * y);
    AppendPcxRuns(pcx.data, line);
  }
  ok = ok && WriteBytes(std::string(argv[4]) + "/seed.pcx", EncodePcx(pcx));
  TGifSpec gif;
  gif.width = 12;
  gif.height = 9;
  gif.minCodeSize = 4;
  gif.interlaced = true;
  for (int i = 0; i < 16; ++i) gif.globalTable.push_back(TRgba{uint8_t(i * 16), uint8_t(i), uint8_t(255 - i), 255});
  // Runs of five cross the 12-pixel rows, and the modulo keeps each index inside the 16-entry
  // table: the last, 107 / 5 = 21, becomes 5.
  for (int i = 0; i < 12 * 9; ++i) gif.indices.push_back(uint8_t((i / 5) % 16));
  ok = ok && WriteBytes(std::string(argv[5]) + "/seed.gif", EncodeGif(gif));
  return ok ? 0 : 1;
}
