// Test helpers of the picture tests: picture files made by the real
// encoders (libpng, libwebp, libjpeg-turbo) and small encoders of our own
// (GIF, PCX), a private folder for them, and a renderer of the picture
// services (no device) installed as g_renderer while a test runs.
#pragma once

#include <png.h>
#include <webp/encode.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// libjpeg's header needs FILE first.
#include <jpeglib.h>

#include "support/FileHelpers.h"
#include "support/TempFolder.h"
#include "base/WString.h"
#include "media/pictures/TPicturePreloader.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "render/TRenderer.h"

namespace picture_test {

// RGBA of pixel (x, y) of a test pattern with every value used.
struct TRgba {
  uint8_t r, g, b, a;
  bool operator==(const TRgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// The casts wrap modulo 256, so larger pictures still get varied values: alpha at (20, 0) is 260
// and is stored as 4. Pixel (0, 0) has alpha 0 but the colour (0, 3, 11).
inline TRgba Pattern(int x, int y) {
  return TRgba{uint8_t(x * 7 + y), uint8_t(y * 5 + 3), uint8_t(x * y + 11), uint8_t(x * 13 + y * 3)};
}

// A PNG written by libpng: `rows` holds the stored samples of each row.
struct TPngSpec {
  int width = 0;
  int height = 0;
  int colourType = PNG_COLOR_TYPE_RGBA;
  int bitDepth = 8;
  bool interlaced = false;
  // Needs at least `height` rows, each long enough for `width` pixels at the given colour type and
  // bit depth, because libpng reads through bare pointers.
  std::vector<std::vector<uint8_t>> rows;
  std::vector<png_color> palette;
  std::vector<uint8_t> transparency;  // tRNS alphas of the palette entries
  bool greyTransparency = false;      // tRNS of grey value `greyKey`
  int greyKey = 0;
};

inline std::vector<uint8_t> EncodePng(const TPngSpec& spec) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point; the caller then gets an empty vector.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // The lambda has to convert to a plain function pointer and cannot capture, so `out` travels as
  // libpng's io pointer. Encoded bytes arrive in pieces and are appended.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The palette is set before its alphas, since the tRNS entries refer to palette entries.
  if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
  if (!spec.transparency.empty()) {
    png_set_tRNS(png, info, spec.transparency.data(), int(spec.transparency.size()), nullptr);
  }
  if (spec.greyTransparency) {
    png_color_16 key{};
    key.gray = static_cast<png_uint_16>(spec.greyKey);
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  for (auto& r : spec.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  // Handing over all rows at once lets libpng make the Adam7 passes itself when the picture is
  // interlaced.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// An 8-bit RGBA PNG of `pixels` (width x height, RGBA bytes).
inline std::vector<uint8_t> EncodeRgbaPng(int width, int height, const std::vector<uint8_t>& pixels,
                                          bool interlaced = false) {
  TPngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.interlaced = interlaced;
  for (int y = 0; y < height; ++y) {
    // Row y covers bytes y * width * 4 up to the next row's start: at width 3, row 1 is bytes 12
    // to 23. `pixels` must hold width * height * 4 bytes.
    spec.rows.emplace_back(pixels.begin() + size_t(y) * width * 4, pixels.begin() + size_t(y + 1) * width * 4);
  }
  return EncodePng(spec);
}

inline std::vector<uint8_t> PatternPixels(int width, int height) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const TRgba p = Pattern(x, y);
      pixels.insert(pixels.end(), {p.r, p.g, p.b, p.a});
    }
  }
  return pixels;
}

// Lossless WebP of RGBA pixels, or lossy at quality 90.
inline std::vector<uint8_t> EncodeWebP(int width, int height, const std::vector<uint8_t>& rgba, bool lossless) {
  uint8_t* out = nullptr;
  // Even the lossless call may change the colour of pixels with alpha 0, so compare those by alpha
  // only. On failure the size is 0 and `out` stays null, which gives an empty vector.
  const size_t n = lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out)
                            : WebPEncodeRGBA(rgba.data(), width, height, width * 4, 90.0f, &out);
  std::vector<uint8_t> bytes(out, out + n);
  WebPFree(out);
  return bytes;
}

// A baseline JPEG of RGB pixels (or of grey, or CMYK samples).
inline std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint8_t>& samples, int components,
                                       J_COLOR_SPACE space, int quality = 95, bool progressive = false) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // Must be set before jpeg_create_compress, which already reports through it. The standard
  // handler ends the process on a fatal error, so there is no failure result to check.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  // A null buffer makes jpeg_mem_dest allocate one and replace it as the data grows. It belongs to
  // this function, and jpeg_destroy_compress does not free it.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = space;
  // Derives its settings from in_color_space, so that is set first; quality and progression come
  // after, or the defaults would overwrite them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(info.next_scanline) * width * components);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // Buffer and size are final only after jpeg_finish_compress has flushed the rest.
  std::vector<uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

// --- GIF: a real LZW encoder (variable code size, clear when the table is full) ---
struct TGifSpec {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;  // in stream order (for interlaced pictures, pass order)
  std::vector<TRgba> globalTable;
  std::vector<TRgba> localTable;
  bool interlaced = false;
  // Every index must be below 1 << minCodeSize, because that value is the clear code: with 2,
  // indices are 0 to 3, clear is 4 and end is 5.
  int minCodeSize = 8;
  std::vector<uint8_t> beforeImage;  // raw bytes (extension blocks) before the image separator
};

// Extends the current prefix for as long as the table knows the longer string, then emits the
// prefix's code, records the new string and starts again from the index that did not fit. Empty
// input gives just a clear and an end code.
inline std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& indices, int minCodeSize) {
  std::vector<uint8_t> bytes;
  uint32_t bitBuffer = 0;
  int bitCount = 0;
  int codeSize = minCodeSize + 1;
  auto emit = [&](int code) {
    // Codes are packed from the lowest bit up. The 9-bit clear code 256 gives the byte 0x00 and
    // leaves a single 1 bit for the next byte. At most 7 + 12 bits are held, so 32 are enough.
    bitBuffer |= uint32_t(code) << bitCount;
    bitCount += codeSize;
    while (bitCount >= 8) {
      bytes.push_back(uint8_t(bitBuffer & 0xFF));
      bitBuffer >>= 8;
      bitCount -= 8;
    }
  };
  const int clear = 1 << minCodeSize;
  std::vector<std::vector<int>> table;  // table[prefix][suffix] -> code (or -1)
  int next = 0;
  auto reset = [&]() {
    // One row for each possible 12-bit code, so any prefix is a valid row number.
    table.assign(4096, std::vector<int>());
    next = clear + 2;
    codeSize = minCodeSize + 1;
  };
  reset();
  emit(clear);
  int prefix = -1;
  for (uint8_t k : indices) {
    if (prefix < 0) {
      prefix = k;
      continue;
    }
    auto& row = table[prefix];
    if (row.size() > k && row[k] >= 0) {
      prefix = row[k];
      continue;
    }
    emit(prefix);
    if (next < 4096) {
      if (row.size() <= k) row.resize(size_t(k) + 1, -1);
      row[k] = next++;
      // The decoder adds each string one code later than the encoder, so the width grows one entry
      // late: after code 511 is assigned, next is 512 and codes stay at 9 bits; after 512 they
      // take 10.
      if (next > (1 << codeSize) && codeSize < 12) ++codeSize;
    }
    if (next >= 4095) {
      // The clear code goes out before reset() because the decoder still reads it at the old
      // width. The pending index k carries over into the new table.
      emit(clear);
      reset();
    }
    prefix = k;
  }
  if (prefix >= 0) emit(prefix);
  emit(clear + 1);
  if (bitCount > 0) bytes.push_back(uint8_t(bitBuffer & 0xFF));
  return bytes;
}

inline std::vector<uint8_t> EncodeGif(const TGifSpec& spec) {
  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  auto le16 = [&](int v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
  };
  auto tableBits = [](size_t n) {
    int bits = 0;
    while ((size_t(2) << bits) < n) ++bits;
    return bits;
  };
  le16(spec.width);
  le16(spec.height);
  out.push_back(spec.globalTable.empty() ? 0 : uint8_t(0x80 | tableBits(spec.globalTable.size())));
  out.push_back(0);
  out.push_back(0);
  auto writeTable = [&](const std::vector<TRgba>& t) {
    // Pads with black up to the size the flags announce; a shorter table would make a reader take
    // the following bytes as colours.
    const size_t n = size_t(2) << tableBits(t.size());
    for (size_t i = 0; i < n; ++i) {
      const TRgba c = i < t.size() ? t[i] : TRgba{0, 0, 0, 0};
      out.insert(out.end(), {c.r, c.g, c.b});
    }
  };
  if (!spec.globalTable.empty()) writeTable(spec.globalTable);
  out.insert(out.end(), spec.beforeImage.begin(), spec.beforeImage.end());
  out.push_back(0x2C);
  le16(0);
  le16(0);
  le16(spec.width);
  le16(spec.height);
  // Only sets the flag; the indices are not reordered here.
  uint8_t flags = spec.interlaced ? 0x40 : 0;
  if (!spec.localTable.empty()) flags |= uint8_t(0x80 | tableBits(spec.localTable.size()));
  out.push_back(flags);
  if (!spec.localTable.empty()) writeTable(spec.localTable);
  out.push_back(uint8_t(spec.minCodeSize));
  const std::vector<uint8_t> data = LzwEncode(spec.indices, spec.minCodeSize);
  // Each block starts with a one-byte length, hence the 255 limit: 600 bytes become blocks of 255,
  // 255 and 90. The zero byte after the loop ends the chain.
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    out.push_back(uint8_t(n));
    out.insert(out.end(), data.begin() + at, data.begin() + at + n);
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

// --- PCX: header, run-length scanlines, palette ---
struct TPcxSpec {
  int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  int planes = 1;
  int bytesPerLine = 0;
  std::vector<uint8_t> data;  // the encoded scanlines
  std::vector<TRgba> palette;  // 256 entries for one plane
  bool paletteMarker = true;
};

// Scanline bytes as runs (count 1 values below 0xC0 stay plain bytes).
inline void AppendPcxRuns(std::vector<uint8_t>& out, const std::vector<uint8_t>& line) {
  // The count has six bits, so a run stops at 63: 100 equal bytes v become 0xFF v, 0xE5 v.
  for (size_t i = 0; i < line.size();) {
    size_t n = 1;
    while (i + n < line.size() && line[i + n] == line[i] && n < 63) ++n;
    // A lone byte of 0xC0 or more would be read as a count, so it is written as a run of one: 0xC5
    // becomes 0xC1 0xC5.
    if (n == 1 && line[i] < 0xC0) {
      out.push_back(line[i]);
    } else {
      out.push_back(uint8_t(0xC0 | n));
      out.push_back(line[i]);
    }
    i += n;
  }
}

inline std::vector<uint8_t> EncodePcx(const TPcxSpec& spec) {
  std::vector<uint8_t> out(128, 0);
  out[0] = 10;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  auto put16 = [&](int at, int v) {
    out[at] = uint8_t(v & 0xFF);
    out[at + 1] = uint8_t((v >> 8) & 0xFF);
  };
  put16(4, spec.xmin);
  put16(6, spec.ymin);
  put16(8, spec.xmax);
  put16(10, spec.ymax);
  out[65] = uint8_t(spec.planes);
  put16(66, spec.bytesPerLine);
  out.insert(out.end(), spec.data.begin(), spec.data.end());
  if (spec.planes == 1) {
    // Marker and palette are the last 769 bytes of the file, where readers look for them. With
    // paletteMarker false the 256 colours still follow, so only the marker is wrong.
    out.push_back(spec.paletteMarker ? 12 : 0);
    for (int i = 0; i < 256; ++i) {
      const TRgba c = i < int(spec.palette.size()) ? spec.palette[i] : TRgba{0, 0, 0, 0};
      out.insert(out.end(), {c.r, c.g, c.b});
    }
  }
  return out;
}

// g_renderer for one test on the recording device (textures get pages, and
// their uploads are kept), with the picture preloaders installed.
class TTestRenderer {
 public:
  explicit TTestRenderer(int preloaderThreads = 1) {
    InstallPicturePreloaders();
    m_previousDevice = gGraphicsSubSystem;
    gGraphicsSubSystem = &m_device;
    TRendererOptions options;
    options.preloaderThreads = preloaderThreads;
    // The device is a member of this object, so the renderer must not delete it.
    options.ownsDevice = false;
    m_renderer = std::make_unique<TRenderer>(options);
    g_renderer = m_renderer.get();
  }
  ~TTestRenderer() {
    // The cache is emptied while the renderer, g_renderer and the device are all still in place.
    m_renderer->ClearSpriteCache();
    // Set to null, not to an earlier value, so two of these must not be nested: the outer one
    // would lose g_renderer.
    g_renderer = nullptr;
    m_renderer.reset();
    gGraphicsSubSystem = m_previousDevice;
  }
  TRenderer& operator*() { return *m_renderer; }
  TRenderer* operator->() { return m_renderer.get(); }
  TGraphicsSubSystemRecording& Device() { return m_device; }

 private:
  // Declared before m_renderer, so it is destroyed after it.
  TGraphicsSubSystemRecording m_device;
  TGraphicsSubSystem* m_previousDevice = nullptr;
  std::unique_ptr<TRenderer> m_renderer;
};

}  // namespace picture_test
