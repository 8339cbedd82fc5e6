// Picture decoding: a 1024 x 1024 RGBA PNG decoded through TPictureIO
// (mode 2, into the renderer's decode block) against the baseline of a bare
// libpng png_read_image of the same file into a buffer made once.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"

namespace {

constexpr int kSide = 1024;

// A photo-like picture: smooth gradients with noise and a varying alpha.
const TTempFolder& Folder() {
  static TTempFolder folder;  // a folder that cannot be made ends the program
  static bool written = false;
  if (!written) {
    written = true;
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    std::mt19937 random(3);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        uint8_t* p = &pixels[(size_t(y) * kSide + x) * 4];
        const int noise = int(random() % 9) - 4;
        p[0] = uint8_t(std::clamp(x / 4 + noise, 0, 255));
        p[1] = uint8_t(std::clamp(y / 4 + noise, 0, 255));
        p[2] = uint8_t(std::clamp((x + y) / 8 + noise, 0, 255));
        p[3] = uint8_t(x < 100 ? 255 : std::clamp(255 - (x + y) / 9, 0, 255));
      }
    }
    FILE* f = std::fopen(folder.Native("photo.png").c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kSide; ++y) png_write_row(png, &pixels[size_t(y) * kSide * 4]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
  }
  return folder;
}

// Baseline: libpng alone, the way a program that only needs the RGBA rows reads them.
void BM_BareLibpngReadImage(benchmark::State& state) {
  const std::string path = Folder().Native("photo.png");
  std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
  std::vector<png_bytep> rows(kSide);
  for (int y = 0; y < kSide; ++y) rows[y] = &pixels[size_t(y) * kSide * 4];
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_read_info(png, info);
    png_read_update_info(png, info);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_BareLibpngReadImage)->Unit(benchmark::kMillisecond);

void BM_PictureLoadFileDecodeOnly(benchmark::State& state) {
  const WString path = Folder().Path("photo.png");
  TRendererOptions options;
  auto renderer = std::make_unique<TRenderer>(options);
  g_renderer = renderer.get();
  for (auto _ : state) {
    TPictureIO picture;
    if (!picture.LoadFile(path, TPictureLoadMode::kDecodeOnly)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(picture.GetPixels());
  }
  g_renderer = nullptr;
}
BENCHMARK(BM_PictureLoadFileDecodeOnly)->Unit(benchmark::kMillisecond);

}  // namespace
