// Test helper: reviewed golden images of noise-driven effects, kept as RGBA
// PNG files in tests/graphicslib/goldens. With CORV_UPDATE_GOLDENS=1 in the
// environment a comparison writes the image instead (to be reviewed before
// it is committed).
#pragma once

#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef CORV_GOLDENS_DIR
#error "the graphics tests are built with CORV_GOLDENS_DIR"
#endif

// Bottom-first RGBA rows (as GL reads them) are stored top-first.
inline bool WriteGoldenPng(const std::string& path, int width, int height, const std::vector<uint8_t>& bottomFirst) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  const png_int_32 stride = -png_int_32(width) * 4;  // negative: the rows are bottom-up in memory
  return png_image_write_to_file(&image, path.c_str(), 0, bottomFirst.data(), stride, nullptr) != 0;
}

inline bool ReadGoldenPng(const std::string& path, int width, int height, std::vector<uint8_t>& bottomFirst) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  image.format = PNG_FORMAT_RGBA;
  if (int(image.width) != width || int(image.height) != height) {
    png_image_free(&image);
    return false;
  }
  bottomFirst.assign(size_t(width) * size_t(height) * 4, 0);
  const png_int_32 stride = -png_int_32(width) * 4;
  return png_image_finish_read(&image, nullptr, bottomFirst.data(), stride, nullptr) != 0;
}

inline bool UpdatingGoldens() {
  const char* update = std::getenv("CORV_UPDATE_GOLDENS");
  return update != nullptr && std::string(update) == "1";
}

inline std::string GoldenPath(const std::string& name) { return std::string(CORV_GOLDENS_DIR) + "/" + name + ".png"; }
