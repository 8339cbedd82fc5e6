// The WebP reader and writer on libwebp's simple decoding and encoding API.
// The whole file is read before libwebp sees it, bounded by the picture
// memory cap, and decoding goes only into a picture whose buffer has
// exactly the size libwebp reports.
#include "media/pictures/TPictureWebP.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "base/Paths.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"
#include "media/pictures/TPictureIO.h"

namespace {

// Turns a WebP file or memory range into pixels in two steps, size first and pixels second, and
// encodes a picture back to a file. For a file, the header step often needs just the first bytes,
// and decoding then reads the whole file afresh, so it does not depend on what the header step
// left. For memory, the header step must come first: it records the caller's range that the decode
// uses. Both decodes end in DecodeInto, which compares the target with m_width and m_height, so
// these must hold libwebp's size by then. Release drops either kind of source.
uint32_t Le24(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16); }
uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }

// libwebp calls this with each piece of output; returning 0 on a short write makes WebPEncode
// fail, which Save passes on.
int WebPWriteToFile(const uint8_t* data, size_t size, const WebPPicture* picture) {
  auto* file = static_cast<wxFile*>(picture->custom_ptr);
  return file->Write(data, static_cast<int32_t>(size)) == static_cast<int32_t>(size) ? 1 : 0;
}

WString FileLabel(TFile& file) { return file.GetName().empty() ? file.GetPath() : file.GetName(); }

}  // namespace

TPictureWebP::~TPictureWebP() { Release(); }

// Covers bytes 16 to 23: the first chunk's length and the first four bytes of its data. The chunk
// tag at 12 stays readable without it, but the VP8 signature starts at byte 23 and needs it. The
// key comes from the file's stem, so an entry under another name gets another key.
void TPictureWebP::Unscramble(TFile& file, uint8_t* bytes, size_t count) const {
  if (!file.IsPngHeaderScrambled() || count < 24) return;
  uint8_t key[16];
  if (DeriveScrambleKey(FileStem(FileLabel(file)), key)) ApplyScrambleKey(bytes + 16, 8, key);
}

bool TPictureWebP::ReadWholeFile(TFile& file) {
  std::free(m_data);
  m_data = nullptr;
  m_dataSize = 0;
  const int64_t length = file.GetLength();
  // An empty file fails without a log line; just a file over the limit is reported.
  if (length <= 0 || length > GetPictureMemoryLimit()) {
    if (length > 0) LOG_ERR(u"Could not reserve memory (%lld KB) for image '%s'.", length / 1024, ShownPath(FileLabel(file)));
    return false;
  }
  m_data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
  if (m_data == nullptr) return false;
  file.Seek(0, wxFile::fromStart);
  if (file.Read(m_data, length) != length) {
    // A file that does not deliver all its bytes is damaged, not shorter.
    LOG_ERR(u"Could not read '%s' completely", ShownPath(FileLabel(file)));
    std::free(m_data);
    m_data = nullptr;
    return false;
  }
  m_dataSize = static_cast<int32_t>(length);
  // Has to run before libwebp sees the buffer, as the chunk length is among the scrambled bytes.
  Unscramble(file, m_data, static_cast<size_t>(length));
  return true;
}

void TPictureWebP::LogRejected(TFile& file, int status) const {
  const WString label = FileLabel(file);
  LOG_ERR(u"File %s %s has wrong format, error %d", GetFileName(label), FileStem(label), status);
  // The dump reads m_data, so callers log before they release the buffer.
  if (!LogEnabled(LOG_INFO) || m_data == nullptr) return;
  const int32_t limit = std::min<int32_t>(m_dataSize, 200);
  for (int32_t start = 0; start + 10 < limit; start += 10) {
    WString line = FormatWString(u"%08x ", start);
    for (int i = 0; i < 10; ++i) line += FormatWString(u"%02x ", m_data[start + i]);
    for (int i = 0; i < 10; ++i) {
      // As a signed char, a byte from 0x80 up is negative, so it prints as a dot just like the
      // control codes.
      const auto c = static_cast<signed char>(m_data[start + i]);
      line += c < 32 ? u'.' : static_cast<char16_t>(c);
    }
    LOG_INF(u"%s", line);
  }
}

bool TPictureWebP::ReadHeader(TFile& file, int& width, int& height) {
  Release();
  file.Seek(0, wxFile::fromStart);
  uint8_t head[30] = {};
  file.Read(head, sizeof head);
  Unscramble(file, head, sizeof head);
  if (std::memcmp(head + 12, "VP8X", 4) == 0) {
    // The extended header stores each side minus one in 24 bits: bytes 7F 07 00 give 0x77F = 1919,
    // so the width is 1920.
    m_width = static_cast<int32_t>(1 + Le24(head + 24));
    m_height = static_cast<int32_t>(1 + Le24(head + 27));
    if (m_width < kMaxExtendedSide && m_height < kMaxExtendedSide) {
      width = m_width;
      height = m_height;
      return true;
    }
    LOG_ERR(u"error invalid size %dx%d", m_width, m_height);
    return false;
  }
  if (std::memcmp(head + 12, "VP8 ", 4) == 0) {
    // A VP8 key frame has a 3-byte frame tag at 20 to 22, then this start code, then the two
    // sides.
    if (head[23] != 0x9D || head[24] != 0x01 || head[25] != 0x2A) {
      LOG_ERR(u"error VP8 detected but no chunk sign");
      return false;
    }
    // The low 14 bits are the side and the top two a scaling hint: 0x4780 & 0x3FFF = 0x0780, or
    // 1920. This branch leaves m_width and m_height alone; Decode sets them from libwebp.
    width = static_cast<int>(Le16(head + 26) & 0x3FFF);
    height = static_cast<int>(Le16(head + 28) & 0x3FFF);
    return true;
  }
  // Other first chunks, such as lossless "VP8L", are left to libwebp. The buffer read here stays
  // until the next whole read or Release.
  if (!ReadWholeFile(file)) return false;
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(m_data, static_cast<size_t>(m_dataSize), &features);
  if (status != VP8_STATUS_OK) {
    LogRejected(file, status);
    return false;
  }
  width = m_width = features.width;
  height = m_height = features.height;
  return true;
}

// Expects m_width and m_height to be the size of this very data. The target must have 4 bytes per
// pixel, as both libwebp calls below write four channels.
bool TPictureWebP::DecodeInto(const uint8_t* data, size_t size, TPictureIO& picture) {
  // Only into a buffer of exactly the size libwebp will write.
  if (picture.GetPixels() == nullptr || picture.GetBytesPerPixel() != 4 || picture.GetPixelWidth() != m_width ||
      picture.GetPixelHeight() != m_height) {
    return false;
  }
  uint8_t* out = picture.GetPixels();
  const size_t bytes = static_cast<size_t>(picture.PixelBytes());
  const uint8_t* result = picture.IsRgbOrder()
                              ? WebPDecodeRGBAInto(data, size, out, bytes, picture.GetStride())
                              : WebPDecodeBGRAInto(data, size, out, bytes, picture.GetStride());
  if (result == nullptr) return false;
  // libwebp writes the top row first, so a bottom-up picture is mirrored in place. With 5 rows, 0
  // and 4 swap, then 1 and 3, and row 2 stays.
  if (picture.IsBottomUp()) {
    std::vector<uint8_t> temp(static_cast<size_t>(picture.GetStride()));
    for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom) {
      uint8_t* a = out + int64_t(top) * picture.GetStride();
      uint8_t* b = out + int64_t(bottom) * picture.GetStride();
      std::memcpy(temp.data(), a, temp.size());
      std::memcpy(a, b, temp.size());
      std::memcpy(b, temp.data(), temp.size());
    }
  }
  return true;
}

bool TPictureWebP::Decode(TFile& file, TPictureIO& picture) {
  if (!ReadWholeFile(file)) return false;
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(m_data, static_cast<size_t>(m_dataSize), &features);
  if (status != VP8_STATUS_OK) {
    LogRejected(file, status);
    Release();
    return false;
  }
  m_width = features.width;
  m_height = features.height;
  const bool ok = DecodeInto(m_data, static_cast<size_t>(m_dataSize), picture);
  // libwebp delivers straight alpha, so the colours are multiplied here, after the decode has
  // succeeded.
  if (ok && picture.IsPremultiplied()) {
    for (int j = 0; j < picture.GetPixelHeight(); ++j) PremultiplyRow(picture.GetRow(j), picture.GetPixelWidth());
  }
  // The compressed bytes go whether or not the decode succeeded; another Decode reads the file
  // again.
  std::free(m_data);
  m_data = nullptr;
  m_dataSize = 0;
  return ok;
}

bool TPictureWebP::ReadHeaderFromMemory(const void* data, size_t size, int& width, int& height) {
  Release();
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(static_cast<const uint8_t*>(data), size, &features);
  if (status != VP8_STATUS_OK) {
    LOG_ERR(u"Load from memory failed, error %d", status);
    return false;
  }
  // Set just after the data was accepted, so a failed header leaves no range for DecodeFromMemory.
  m_memoryData = static_cast<const uint8_t*>(data);
  m_memorySize = size;
  width = m_width = features.width;
  height = m_height = features.height;
  return true;
}

bool TPictureWebP::DecodeFromMemory(TPictureIO& picture) {
  if (m_memoryData == nullptr) return false;
  return DecodeInto(m_memoryData, m_memorySize, picture);
}

// Frees the file buffer but merely forgets the memory range, which belongs to the caller. It can
// be called repeatedly, and m_width and m_height keep their values.
bool TPictureWebP::Release() {
  std::free(m_data);
  m_data = nullptr;
  m_dataSize = 0;
  m_memoryData = nullptr;
  m_memorySize = 0;
  return true;
}

bool TPictureWebP::Save(const WString& path, TPictureIO& picture, int width, int height, int bytesPerPixel,
                        bool /*alpha*/) {
  wxFile file;
  if (!file.OpenWithMode(path, u"wb")) {
    LOG_WARN(u"Could not create png-file %s", ShownPath(path));
    return false;
  }
  WebPPicture encoded;
  WebPConfig config;
  if (!WebPPictureInit(&encoded) || !WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, 85.0f)) {
    file.Close();
    return false;
  }
  // A size smaller than the picture is allowed and saves its first rows and columns; a larger one
  // would read past the pixels.
  if (picture.GetPixels() == nullptr || width <= 0 || height <= 0 || width > picture.GetPixelWidth() ||
      height > picture.GetPixelHeight() || bytesPerPixel != picture.GetBytesPerPixel()) {
    file.Close();
    return false;
  }
  config.quality = 85.0f;
  config.alpha_quality = 85;
  config.filter_strength = 20;
  config.use_sharp_yuv = 1;
  // Makes the encoder take its input from the argb array set below instead of from YUV planes.
  encoded.use_argb = 1;
  encoded.width = width;
  encoded.height = height;
  // The picture's own pixels are never changed: a converted copy, top row
  // first, is what the encoder reads (opaque for 3-byte pixels).
  std::vector<uint32_t> argb(size_t(width) * size_t(height));
  for (int j = 0; j < height; ++j) {
    const uint8_t* at = picture.GetRow(j);
    uint32_t* out = argb.data() + size_t(j) * width;
    for (int i = 0; i < width; ++i) {
      uint8_t r = 0, g = 0, b = 0, a = 255;
      // ReadPixel returns the address of the next pixel, which is how the loop moves along the
      // row.
      at = picture.ReadPixel(at, r, g, b, a);
      // The encoder wants alpha in the top byte: r 0x11, g 0x22, b 0x33 and a 0xFF become
      // 0xFF112233.
      out[i] = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }
  }
  encoded.argb = argb.data();
  // Counted in pixels, not bytes.
  encoded.argb_stride = width;
  encoded.writer = WebPWriteToFile;
  encoded.custom_ptr = &file;
  bool ok = WebPEncode(&config, &encoded) != 0;
  // Frees what libwebp allocated while encoding; the argb array remains the vector's.
  WebPPictureFree(&encoded);
  // A failing close also fails the save, even if the encoder succeeded.
  if (!file.Close()) ok = false;
  return ok;
}
