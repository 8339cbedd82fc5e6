// Picture pixels: allocation in 64 bits under the memory cap, the byte
// layout, single pixels, the hit mask, scaling through libswscale, copies
// and mirroring.
//
// [SECTION] Memory cap and allocation
// [SECTION] Single pixels and the hit mask
// [SECTION] Scaling, copying, mirroring
#include "media/pictures/TPictureMEM.h"

extern "C" {
#include <libswscale/swscale.h>
}

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "base/Paths.h"
#include "render/TRenderer.h"

// ---------------------------------------------------------------------------
// [SECTION] Memory cap and allocation
// ---------------------------------------------------------------------------
namespace {

// Gives a sprite its pixel buffer and does the byte-level work on it. A buffer is reserved under
// the process-wide cap by AllocatePixels, borrowed through AttachPixels, or moved from another
// picture by TakePixelsFrom, and m_ownsPixels tells FreePixels whether to free it. GetRow,
// ReadPixel and WritePixel then hide row direction and channel order, which lets copies run
// between pictures of different layouts. The whole-picture methods allocate the destination first,
// from the sprite's size, and fill it afterwards. AllocatePixels leaves channel order and row
// direction as they were, so a caller that needs others sets them itself.
std::atomic<int64_t> g_pictureMemoryLimit{kDefaultPictureMemoryLimit};

// 2047 MiB is 2146435072 bytes, the last whole MiB that fits a signed 32-bit block size; 2048 MiB
// would be one byte too many.
constexpr int64_t kLargestLimit = int64_t(2047) * kPictureBlockStep;

}  // namespace

void SetPictureMemoryLimit(int64_t bytes) {
  // A limit of 0 or less becomes one block step, so small pictures can still be allocated.
  g_pictureMemoryLimit = std::clamp<int64_t>(bytes, kPictureBlockStep, kLargestLimit);
}

int64_t GetPictureMemoryLimit() { return g_pictureMemoryLimit.load(); }

// The INT64_MAX result lies above any cap the setter admits, so huge sides fail the same
// comparison as a merely large picture. The -1 result would pass a "greater than the limit" test,
// so callers check for negative sides first, as AllocatePixels does.
int64_t PictureByteCount(int64_t width, int64_t height, int64_t bytesPerPixel) {
  if (width < 0 || height < 0 || bytesPerPixel < 0) return -1;
  // Sides are checked against kMaxPictureSide before this is used, but a
  // caller passing larger values still gets a product without overflow.
  if (width > (int64_t(1) << 24) || height > (int64_t(1) << 24)) return INT64_MAX;
  // With both sides at most 2^24 their product is at most 2^48, which leaves ample room for 3 or 4
  // bytes a pixel.
  return width * height * bytesPerPixel;
}

TPictureMEM::~TPictureMEM() { FreePixels(); }

// Pixels in a shared block or a caller's buffer are only forgotten here, not freed. The pixel
// width and height keep their old values, so code must test the pointer, not the size, to know
// whether pixels exist. A second call does nothing more.
void TPictureMEM::FreePixels() {
  if (m_ownsPixels) std::free(m_pixels);
  m_pixels = nullptr;
  m_ownsPixels = false;
  m_bytesPerPixel = 0;
  m_stride = 0;
}

// The old buffer is freed before the new pointer is stored, so the pointer passed in must not be
// this picture's own buffer. Rows are taken as packed: the stride is width times bytes per pixel,
// without padding.
void TPictureMEM::SetPixelLayout(uint8_t* pixels, int width, int height, int bytesPerPixel, bool ownsPixels) {
  FreePixels();
  m_pixels = pixels;
  m_ownsPixels = ownsPixels;
  m_pixelWidth = width;
  m_pixelHeight = height;
  m_bytesPerPixel = static_cast<uint8_t>(bytesPerPixel);
  m_stride = width * bytesPerPixel;
}

// Works from the sprite's size, so callers set that first. On failure the picture has no pixels,
// and its bytes per pixel and stride are 0.
bool TPictureMEM::AllocatePixels(bool alpha) {
  // The old pixels go first, so old and new buffers are not held at the same time; the old picture
  // is lost even if the new allocation fails.
  FreePixels();
  const int width = GetWidth();
  const int height = GetHeight();
  // A side of 0 is accepted. The upper bound also keeps the stride small: 100000 x 4 is 400000,
  // well within an int.
  if (width < 0 || width > kMaxPictureSide || height < 0 || height > kMaxPictureSide) {
    LOG_ERR(u"Image size of %s is invalid", ShownPath(GetPath()));
    return false;
  }
  m_pixelWidth = width;
  m_pixelHeight = height;
  m_bytesPerPixel = alpha ? 4 : 3;
  m_stride = width * m_bytesPerPixel;
  const int64_t size = PictureByteCount(width, height, m_bytesPerPixel);
  // A picture of exactly the cap still passes: with the default of 2^30 bytes, 16384 x 16384 at 4
  // bytes fits, and one more row is refused.
  if (size > GetPictureMemoryLimit()) {
    LOG_ERR(u"Could not reserve memory (%lld KB) for image '%s'.", size / 1024, ShownPath(GetPath()));
    m_bytesPerPixel = 0;
    m_stride = 0;
    return false;
  }
  if (m_externalBlock != nullptr) {
    TMemoryBlock& block = *m_externalBlock;
    // The block's used count is read but not advanced here. Until it moves, another allocation
    // from the same block starts at the same address.
    const int64_t room = int64_t(block.size) - int64_t(block.used);
    if (room < size) {
      // Pixels of earlier pictures may still lie in the block: it is
      // regrown only while it is empty.
      if (block.used != 0) {
        LOG_ERR(u"Could not reserve memory (%lld KB) for image '%s'.", size / 1024, ShownPath(GetPath()));
        m_bytesPerPixel = 0;
        m_stride = 0;
        return false;
      }
      std::free(block.data);
      // Rounds up to whole steps: 3000000 bytes become 3 steps, 3145728 bytes. The slack lets a
      // slightly larger picture reuse the block later.
      const int64_t rounded = std::max<int64_t>(kPictureBlockStep, (size + kPictureBlockStep - 1) /
                                                                       kPictureBlockStep * kPictureBlockStep);
      block.data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(rounded)));
      // After a failed malloc the size becomes 0, so a later call sees no room and tries again
      // instead of using the freed address.
      block.size = block.data != nullptr ? static_cast<int32_t>(rounded) : 0;
      if (block.data == nullptr) {
        LOG_ERR(u"Could not reserve memory (%lld KB) for image '%s'.", size / 1024, ShownPath(GetPath()));
        m_bytesPerPixel = 0;
        m_stride = 0;
        return false;
      }
    }
    m_pixels = block.data + block.used;
    m_ownsPixels = false;
  } else {
    // At least one byte is requested, because malloc(0) may return null and an empty picture would
    // then look like a lack of memory.
    m_pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(std::max<int64_t>(size, 1))));
    m_ownsPixels = m_pixels != nullptr;
    if (m_pixels == nullptr) {
      LOG_ERR(u"Could not reserve memory (%lld KB) for image '%s'.", size / 1024, ShownPath(GetPath()));
    }
  }
  // Besides a failed malloc this catches a zero-sized picture in a block that holds no memory yet:
  // its 0 bytes need no room, but there is no address to give.
  if (m_pixels == nullptr) {
    m_bytesPerPixel = 0;
    m_stride = 0;
  }
  return m_pixels != nullptr;
}

// The caller's rows must be packed, and its buffer must outlive the picture's use of it.
void TPictureMEM::AttachPixels(uint8_t* pixels, int width, int height, TPixelLayout layout) {
  SetSize(width, height);
  SetPixelLayout(pixels, width, height, HasFlag(layout, TPixelLayout::Alpha) ? 4 : 3, false);
  m_rgbOrder = HasFlag(layout, TPixelLayout::RgbOrder);
  m_bottomUp = HasFlag(layout, TPixelLayout::BottomUp);
}

bool TPictureMEM::TakePixelsFrom(TPictureMEM& other) {
  // Taking from itself would free the very buffer being taken. Borrowed pixels are refused because
  // the other picture has no ownership to hand over.
  if (&other == this || other.m_pixels == nullptr || !other.m_ownsPixels) return false;
  SetPixelLayout(other.m_pixels, other.m_pixelWidth, other.m_pixelHeight, other.m_bytesPerPixel, true);
  // SetPixelLayout worked out a packed stride; the other picture's real one replaces it.
  m_stride = other.m_stride;
  m_premultiply = other.m_premultiply;
  m_bottomUp = other.m_bottomUp;
  m_rgbOrder = other.m_rgbOrder;
  // The other picture must forget the buffer before FreePixels runs on it, or it would free memory
  // that now belongs here.
  other.m_pixels = nullptr;
  other.m_ownsPixels = false;
  other.FreePixels();
  return true;
}

int64_t TPictureMEM::PixelBytes() const {
  if (m_pixels == nullptr) return 0;
  return int64_t(m_stride) * m_pixelHeight;
}

// ---------------------------------------------------------------------------
// [SECTION] Single pixels and the hit mask
// ---------------------------------------------------------------------------
uint8_t* TPictureMEM::GetRow(int row) const {
  if (m_pixels == nullptr || row < 0 || row >= m_pixelHeight) return nullptr;
  // In a bottom-up picture of 10 rows, row 0 is stored at index 9. The index is 64-bit so that its
  // product with the stride cannot overflow.
  const int64_t index = m_bottomUp ? m_pixelHeight - row - 1 : row;
  return m_pixels + index * m_stride;
}

// For 3-byte pixels a keeps the caller's value, so callers preset the alpha they want. The
// returned address runs on in storage order; at the end of a row, fetch the next one with GetRow,
// since in a bottom-up picture it lies before this one.
const uint8_t* TPictureMEM::ReadPixel(const uint8_t* at, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const {
  if (m_rgbOrder) {
    r = at[0];
    b = at[2];
  } else {
    b = at[0];
    r = at[2];
  }
  g = at[1];
  if (m_bytesPerPixel == 4) a = at[3];
  return at + m_bytesPerPixel;
}

uint8_t* TPictureMEM::WritePixel(uint8_t* at, uint8_t r, uint8_t g, uint8_t b, uint8_t a) const {
  // Passing null through lets a decoder keep chaining writes after GetRow has returned null past
  // the last row.
  if (at == nullptr) return nullptr;
  at[0] = m_rgbOrder ? r : b;
  at[1] = g;
  at[2] = m_rgbOrder ? b : r;
  if (m_bytesPerPixel == 4) at[3] = a;
  return at + m_bytesPerPixel;
}

uint8_t TPictureMEM::AlphaAt(const TPoint& point) const {
  if (m_pixels == nullptr || m_bytesPerPixel != 4) return 0;
  if (point.x < 0 || point.y < 0 || point.x >= m_pixelWidth || point.y >= m_pixelHeight) return 0;
  return m_pixels[int64_t(point.y) * m_stride + int64_t(point.x) * 4 + 3];
}

uint32_t TPictureMEM::GetPixelColour(const TPoint& point, float factor) const {
  // GetRow checks only the row, so the column is checked here.
  if (point.x < 0 || point.x >= m_pixelWidth) return 0xFFFFFF;
  const uint8_t* row = GetRow(point.y);
  if (row == nullptr) return 0xFFFFFF;
  uint8_t r = 0, g = 0, b = 0, a = 0;
  ReadPixel(row + int64_t(point.x) * m_bytesPerPixel, r, g, b, a);
  if (factor < 1.0f) {
    // The cast drops the fraction: 255 at factor 0.5 gives 127.
    r = static_cast<uint8_t>(r * factor);
    g = static_cast<uint8_t>(g * factor);
    b = static_cast<uint8_t>(b * factor);
  }
  return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

// The caller receives the mask and must release it with free. Both outputs are reset first, so
// after a failure they are null and 0.
bool TPictureMEM::BuildHitMask(uint8_t*& data, int& rowBytes) const {
  data = nullptr;
  rowBytes = 0;
  if (m_bytesPerPixel != 4 || m_pixels == nullptr) return false;
  // Partial blocks at the right and bottom edges count as whole ones: a width of 101 gives 26
  // blocks, which take 4 bytes a row.
  const int blocksX = (m_pixelWidth + 3) / 4;
  const int blocksY = (m_pixelHeight + 3) / 4;
  rowBytes = (blocksX + 7) / 8;
  // The memory must start zeroed, because the loop only sets bits.
  data = static_cast<uint8_t*>(std::calloc(std::max<size_t>(1, size_t(rowBytes) * blocksY), 1));
  if (data == nullptr) {
    rowBytes = 0;
    return false;
  }
  for (int by = 0; by < blocksY; ++by) {
    const uint8_t* row = GetRow(by * 4);
    uint8_t* out = data + size_t(by) * rowBytes;
    for (int bx = 0; bx < blocksX; ++bx) {
      // One block is 4 pixels of 4 bytes, hence the step of 16, and 3 reaches the alpha byte.
      // Block 10 sets bit 2 of byte 1. Rounding the block counts up still keeps the top-left pixel
      // of each block inside the picture.
      if (row[size_t(bx) * 16 + 3] < 127) out[bx >> 3] |= uint8_t(1u << (bx & 7));
    }
  }
  return true;
}

void PremultiplyRow(uint8_t* row, int width) {
  // value x alpha / 255 exactly, as (t + 1 + (t >> 8)) >> 8 for t = value x
  // alpha (at most 65025, so every step fits 16 bits). Alpha itself is
  // multiplied by 255, which leaves it as it is.
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi16(1);
  // _mm_set_epi16 lists the highest lane first, so the zeros fall on the alpha lanes of the two
  // pixels.
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  auto scale = [&](__m128i v) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_or_si128(_mm_and_si128(a, colourLanes), alphaLanes);
    const __m128i t = _mm_mullo_epi16(v, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
  };
  for (; i + 4 <= width; i += 4, row += 16) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    const __m128i low = scale(_mm_unpacklo_epi8(pixels, zero));
    const __m128i high = scale(_mm_unpackhi_epi8(pixels, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row), _mm_packus_epi16(low, high));
  }
#endif
  // Handles the up to three pixels left by the SSE2 loop, or the full row without SSE2. Value 200
  // with alpha 128 gives t = 25600, then (25600 + 1 + 100) >> 8 = 100, the same as 25600 / 255 cut
  // to an integer.
  for (; i < width; ++i, row += 4) {
    const unsigned a = row[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned t = row[c] * a;
      row[c] = static_cast<uint8_t>((t + 1 + (t >> 8)) >> 8);
    }
  }
}

// Adds up cubes that are cut to 0 for negative arguments. The terms cover x up to 2: the weight is
// 4/6 at 0, 1/6 at 1 and at -1, and 0 at 2 and at -2.
double CubicBSplineWeight(double x) {
  auto cube = [](double v) { return v > 0.0 ? v * v * v : 0.0; };
  if (x + 2.0 <= 0.0) return 0.0;
  return (cube(x + 2.0) - 4.0 * cube(x + 1.0) + 6.0 * cube(x) - 4.0 * cube(x - 1.0)) / 6.0;
}

// ---------------------------------------------------------------------------
// [SECTION] Scaling, copying, mirroring
// ---------------------------------------------------------------------------
bool TPictureMEM::ScaleFrom(const TPictureMEM& source, const TPoint& size, bool bottomUp) {
  const int width = std::max(size.x, 1);
  const int height = std::max(size.y, 1);
  SetSize(width, height);
  if (!AllocatePixels(source.GetBytesPerPixel() == 4)) return false;
  SetFlags(GetFlags() | kHasAlpha);
  m_rgbOrder = source.m_rgbOrder;
  m_bottomUp = bottomUp;
  if (source.m_pixels == nullptr) return false;
  if (width == source.GetWidth() && height == source.GetHeight()) {
    // The size test above compares sprite sizes; the source's buffer may be smaller, and copying
    // would then read beyond it.
    if (source.m_pixelWidth < width || source.m_pixelHeight < height) return false;
    for (int r = 0; r < height; ++r) {
      std::memcpy(m_pixels + int64_t(r) * m_stride, source.m_pixels + int64_t(r) * source.m_stride,
                  static_cast<size_t>(m_stride));
    }
    return true;
  }
  // The scaler reads the source's buffer, so its own size counts.
  const int srcWidth = std::max(source.m_pixelWidth, 1);
  const int srcHeight = std::max(source.m_pixelHeight - 1, 1);  // the last source row is left out
  // Both formats name red first whatever the real order. A blue-first source therefore comes out
  // blue-first, which agrees with the m_rgbOrder taken over above.
  const AVPixelFormat srcFormat = source.m_bytesPerPixel == 4 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
  const AVPixelFormat dstFormat = m_bytesPerPixel == 4 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
  SwsContext* context = sws_getCachedContext(nullptr, srcWidth, srcHeight, srcFormat, width, height, dstFormat,
                                             SWS_LANCZOS, nullptr, nullptr, nullptr);
  if (context == nullptr) {
    // Bilinear is the second choice when no Lanczos context can be had for these sizes.
    context = sws_getCachedContext(nullptr, srcWidth, srcHeight, srcFormat, width, height, dstFormat, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
  }
  if (context == nullptr) {
    LOG_ERR(u"Cannot initialize the conversion context");
    return false;
  }
  const uint8_t* srcPlanes[1] = {source.m_pixels};
  const int srcStrides[1] = {srcWidth * source.m_bytesPerPixel};
  uint8_t* dstPlanes[1] = {m_pixels};
  const int dstStrides[1] = {m_stride};
  sws_scale(context, srcPlanes, srcStrides, 0, srcHeight, dstPlanes, dstStrides);
  sws_freeContext(context);
  return true;
}

bool TPictureMEM::CopyRectFrom(const TPictureMEM& source, const TRect& sourceRect, const TPoint& destination) {
  TRect rect = sourceRect;
  if ((rect.x == -1 && rect.y == -1 && rect.width == 0 && rect.height == 0) || rect.IsEmpty()) {
    rect = TRect(0, 0, source.GetWidth(), source.GetHeight());
  }
  // The source's own buffer bounds the rectangle too.
  const int64_t sourceWidth = std::min(source.GetWidth(), source.m_pixelWidth);
  const int64_t sourceHeight = std::min(source.GetHeight(), source.m_pixelHeight);
  int64_t left = rect.x, top = rect.y;
  // The inclusive right and bottom edges are worked out in 64 bits, so a large offset plus a large
  // size cannot wrap.
  int64_t right = int64_t(rect.x) + rect.width - 1, bottom = int64_t(rect.y) + rect.height - 1;
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min(right, sourceWidth - 1);
  bottom = std::min(bottom, sourceHeight - 1);
  if (source.m_pixels == nullptr || m_pixels == nullptr) return false;
  int64_t dx = destination.x, dy = destination.y;
  if (dx < 0) {
    // A destination of -10 skips the first 10 source columns, so the visible part keeps its place
    // instead of sliding right.
    left -= dx;
    dx = 0;
  }
  if (dy < 0) {
    top -= dy;
    dy = 0;
  }
  // Limits the copy to what is left of both pictures: 100 source columns placed at x = 40 in a
  // 64-wide picture give 24.
  const int64_t width = std::min(right - left + 1, int64_t(m_pixelWidth) - dx);
  const int64_t height = std::min(bottom - top + 1, int64_t(m_pixelHeight) - dy);
  // A rectangle that lies wholly outside is no error; there is simply nothing to copy.
  if (width <= 0 || height <= 0) return true;
  // Row direction is not compared, because GetRow settles it for each picture on its own.
  const bool sameLayout = source.m_rgbOrder == m_rgbOrder && source.m_bytesPerPixel == m_bytesPerPixel;
  for (int64_t r = 0; r < height; ++r) {
    const uint8_t* from = source.GetRow(static_cast<int>(top + r)) + left * source.m_bytesPerPixel;
    uint8_t* to = GetRow(static_cast<int>(dy + r)) + dx * m_bytesPerPixel;
    if (sameLayout) {
      std::memcpy(to, from, static_cast<size_t>(width * m_bytesPerPixel));
      continue;
    }
    for (int64_t c = 0; c < width; ++c) {
      // A 3-byte source leaves alpha alone, so its pixels arrive opaque in a 4-byte picture.
      uint8_t red = 0, green = 0, blue = 0, alpha = 255;
      from = source.ReadPixel(from, red, green, blue, alpha);
      to = WritePixel(to, red, green, blue, alpha);
    }
  }
  return true;
}

bool TPictureMEM::CopyPictureFrom(const TPictureMEM& source, const TRect& sourceRect) {
  // The source's alpha flag picks 3 or 4 bytes here, whereas ScaleFrom goes by the source's bytes
  // per pixel.
  if (!AllocatePixels(source.HasAlpha())) return false;
  SetFlags(GetFlags() | kHasAlpha);
  return CopyRectFrom(source, sourceRect, TPoint(0, 0));
}

bool TPictureMEM::FillAndCopyFrom(const TPictureMEM& source, const TPoint& size, const TRect& sourceRect,
                                  const TPoint& destination, const TColor& colour) {
  SetSize(size.x, size.y);
  if (!AllocatePixels(source.HasAlpha())) return false;
  for (int r = 0; r < m_pixelHeight; ++r) {
    uint8_t* at = GetRow(r);
    // With 4-byte pixels the margin around the copied part is thus fully transparent; with 3-byte
    // pixels it shows the plain colour.
    for (int c = 0; c < m_pixelWidth; ++c) at = WritePixel(at, colour.r, colour.g, colour.b, 0);
  }
  return CopyRectFrom(source, sourceRect, destination);
}

void TPictureMEM::MirrorRows() {
  if (m_pixels == nullptr || m_pixelWidth <= 1) return;
  const int bpp = m_bytesPerPixel;
  // Holds the untouched row, since writing from the left would overwrite pixels still needed for
  // the right half.
  std::vector<uint8_t> temp(static_cast<size_t>(m_stride));
  for (int r = 0; r < m_pixelHeight; ++r) {
    uint8_t* row = m_pixels + int64_t(r) * m_stride;
    std::memcpy(temp.data(), row, temp.size());
    for (int c = 0; c < m_pixelWidth; ++c) {
      // In a row 5 pixels wide, column 0 takes pixel 4 and column 2 keeps its own.
      std::memcpy(row + int64_t(c) * bpp, temp.data() + int64_t(m_pixelWidth - 1 - c) * bpp, bpp);
    }
  }
}
