// A sprite with a pixel buffer: the pixels every decoder writes and every
// texture is made from, with their layout (3 or 4 bytes, channel order, row
// direction), single-pixel access, the transparency hit mask, scaling,
// copying and mirroring. The buffer is the picture's own or lies in a shared
// memory block (the renderer's or a preloader's), which the picture never
// frees; an explicit flag says which.
#pragma once

#include <cstdint>

#include "base/Flags.h"
#include "base/Geometry.h"
#include "data/TSprite.h"

struct TMemoryBlock;

// Sides beyond this are refused, whatever the format says.
constexpr int32_t kMaxPictureSide = 100000;
// The default cap of one picture's pixel bytes (and of a decoder's buffers).
constexpr int64_t kDefaultPictureMemoryLimit = int64_t(1) << 30;
// Shared blocks grow in whole steps of this size.
constexpr int64_t kPictureBlockStep = 1048576;

// The cap is a setting; it is clamped to 1 MiB .. 2047 MiB so that a block
// rounded up to whole MiB still fits its 32-bit size.
void SetPictureMemoryLimit(int64_t bytes);
int64_t GetPictureMemoryLimit();
// width x height x bytesPerPixel in 64 bits; -1 for a negative side.
int64_t PictureByteCount(int64_t width, int64_t height, int64_t bytesPerPixel);

// The layout of a pixel buffer: 4 bytes a pixel with alpha (else 3), red
// first (else blue first), rows stored from the bottom (else from the top).
enum class TPixelLayout : uint8_t { None = 0, Alpha = 1, RgbOrder = 2, BottomUp = 4 };
CORV_FLAGS(TPixelLayout)

class TPictureMEM : public TSprite {
 public:
  // Sprite flag bit 0: the picture has alpha (bit 1 is the mirror flag).
  static constexpr uint8_t kHasAlpha = 1;

  TPictureMEM() = default;
  // TPictureMEMFromSprite: the sprite's path, position, flags, pause and name.
  explicit TPictureMEM(const TSprite& sprite) : TSprite(sprite) {}
  ~TPictureMEM() override;
  TPictureMEM(const TPictureMEM&) = delete;
  TPictureMEM& operator=(const TPictureMEM&) = delete;

  // A buffer for the sprite size, 3 + alpha bytes a pixel; in the external
  // block when there is one (at data + used), else the picture's own.
  bool AllocatePixels(bool alpha);
  // Frees an own buffer; pixels null, bytes per pixel and stride 0.
  void FreePixels();
  void SetExternalBlock(TMemoryBlock* block) { m_externalBlock = block; }
  TMemoryBlock* GetExternalBlock() const { return m_externalBlock; }
  // Points the picture at a caller's buffer (sprite and pixel size, layout);
  // nothing is copied, and the picture never frees it.
  void AttachPixels(uint8_t* pixels, int width, int height, TPixelLayout layout);
  // Takes over the other picture's own buffer with its pixel size and layout;
  // the other keeps its sprite and is left without pixels. False (nothing
  // changes) when the other owns no pixels.
  bool TakePixelsFrom(TPictureMEM& other);

  // --- layout ---
  uint8_t* GetPixels() const { return m_pixels; }
  int32_t GetPixelWidth() const { return m_pixelWidth; }
  int32_t GetPixelHeight() const { return m_pixelHeight; }
  int GetBytesPerPixel() const { return m_bytesPerPixel; }
  int32_t GetStride() const { return m_stride; }
  bool OwnsPixels() const { return m_ownsPixels; }
  bool IsPremultiplied() const { return m_premultiply; }
  void SetPremultiply(bool premultiply) { m_premultiply = premultiply; }
  bool IsBottomUp() const { return m_bottomUp; }
  void SetBottomUp(bool bottomUp) { m_bottomUp = bottomUp; }
  bool IsRgbOrder() const { return m_rgbOrder; }
  void SetRgbOrder(bool rgbOrder) { m_rgbOrder = rgbOrder; }
  bool HasAlpha() const { return (GetFlags() & kHasAlpha) != 0; }
  // stride x pixel height; 0 without pixels.
  int64_t PixelBytes() const;

  // --- pixels ---
  // The row's address, honouring the row direction; null outside or without pixels.
  uint8_t* GetRow(int row) const;
  // Red and blue by the channel order; alpha only for 4-byte pixels (a is
  // then written, else left alone). Returns the next pixel's address.
  const uint8_t* ReadPixel(const uint8_t* at, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const;
  // The mirror of ReadPixel; a null address writes nothing and returns null.
  uint8_t* WritePixel(uint8_t* at, uint8_t r, uint8_t g, uint8_t b, uint8_t a) const;
  // Alpha of a 4-byte picture at (x, y) counted top-down; 0 outside.
  uint8_t AlphaAt(const TPoint& point) const;
  // 0x00BBGGRR of the pixel; each channel times factor when factor < 1.
  // White (0xFFFFFF) without pixels or outside.
  uint32_t GetPixelColour(const TPoint& point, float factor) const;
  // One bit per 4 x 4 block (least significant first), set where the
  // block's top-left alpha is below 127; rows of ((width + 3) / 4 + 7) / 8
  // bytes. Allocated with malloc; false (nothing allocated) unless 4 bytes.
  bool BuildHitMask(uint8_t*& data, int& rowBytes) const;

  // --- whole pictures ---
  // This picture becomes source resized to size (at least 1 x 1) with the
  // source's layout (its channel order too) and the given row direction; the
  // same size copies the bytes without a scaler.
  bool ScaleFrom(const TPictureMEM& source, const TPoint& size, bool bottomUp);
  // Copies the source rectangle (whole source for (0,0,0,0) or (-1,-1,0,0))
  // to destination, clipped to both pictures, converting layouts as needed.
  bool CopyRectFrom(const TPictureMEM& source, const TRect& sourceRect, const TPoint& destination);
  // Allocates for the current sprite size with the source's alpha, then copies to (0, 0).
  bool CopyPictureFrom(const TPictureMEM& source, const TRect& sourceRect);
  // Sets size, allocates, fills with the colour (alpha 0), then copies.
  bool FillAndCopyFrom(const TPictureMEM& source, const TPoint& size, const TRect& sourceRect,
                       const TPoint& destination, const TColor& colour);
  // Reverses the pixels of every row (a horizontal mirror).
  void MirrorRows();

 protected:
  void SetPixelLayout(uint8_t* pixels, int width, int height, int bytesPerPixel, bool ownsPixels);

 private:
  TMemoryBlock* m_externalBlock = nullptr;
  uint8_t* m_pixels = nullptr;
  int32_t m_pixelWidth = 0;
  int32_t m_pixelHeight = 0;
  uint8_t m_bytesPerPixel = 0;
  int32_t m_stride = 0;
  bool m_premultiply = true;
  bool m_bottomUp = false;
  bool m_rgbOrder = true;
  bool m_ownsPixels = false;
};

// value x alpha / 255 (integer division) for every pixel of a 4-byte row.
void PremultiplyRow(uint8_t* row, int width);

// The uniform cubic B-spline weight.
double CubicBSplineWeight(double x);
