// Point and rectangle arithmetic. Sums wrap in 32 bits instead of
// overflowing, and float results are clamped to the int range (NaN gives 0),
// because the values come from game files and scripts.
#include "base/Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t WrapAdd(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }
int32_t WrapSub(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }

// Truncation toward zero, saturated; a plain cast is undefined out of range.
int32_t FloatToInt(float v) {
  if (std::isnan(v)) {
    return 0;
  }
  if (v >= 2147483648.0f) {
    return INT32_MAX;
  }
  if (v <= -2147483648.0f) {
    return INT32_MIN;
  }
  return (int32_t)v;
}

}  // namespace

TPoint TPoint::Sum(const TPoint& a, const TPoint& b) { return TPoint(WrapAdd(a.x, b.x), WrapAdd(a.y, b.y)); }

TPoint TPoint::Difference(const TPoint& a, const TPoint& b) {
  return TPoint(WrapSub(a.x, b.x), WrapSub(a.y, b.y));
}

TPoint TPoint::Negated(const TPoint& a) { return TPoint(WrapSub(0, a.x), WrapSub(0, a.y)); }

TPoint TPoint::Scaled(const TPoint& a, float f) {
  return TPoint(FloatToInt((float)a.x * f), FloatToInt((float)a.y * f));
}

TPoint TPoint::Divided(const TPoint& a, float f) {
  return TPoint(FloatToInt((float)a.x / f), FloatToInt((float)a.y / f));
}

void TPoint::Offset(const TPoint& o) { *this = Sum(*this, o); }
void TPoint::Subtract(const TPoint& o) { *this = Difference(*this, o); }
void TPoint::ScaleBy(float f) { *this = Scaled(*this, f); }
void TPoint::DivideBy(float f) { *this = Divided(*this, f); }

int32_t TRect::GetRight() const { return WrapSub(WrapAdd(x, width), 1); }
int32_t TRect::GetBottom() const { return WrapSub(WrapAdd(y, height), 1); }
void TRect::SetRight(int32_t r) { width = WrapAdd(WrapSub(r, x), 1); }
void TRect::SetBottom(int32_t b) { height = WrapAdd(WrapSub(b, y), 1); }

void TRect::Offset(int32_t dx, int32_t dy) {
  x = WrapAdd(x, dx);
  y = WrapAdd(y, dy);
}

bool TRect::Contains(const TPoint& p) const {
  // 64-bit so that x + width cannot overflow.
  return x <= p.x && (int64_t)p.x <= (int64_t)x + width && y <= p.y && (int64_t)p.y <= (int64_t)y + height;
}

bool TRect::Intersects(const TRect& o) const {
  return (int64_t)x < (int64_t)o.x + o.width && (int64_t)o.x < (int64_t)x + width &&
         (int64_t)y < (int64_t)o.y + o.height && (int64_t)o.y < (int64_t)y + height;
}

void TRect::Intersect(const TRect& o) {
  const int64_t right = std::min((int64_t)x + width, (int64_t)o.x + o.width);
  const int64_t bottom = std::min((int64_t)y + height, (int64_t)o.y + o.height);
  x = std::max(x, o.x);
  y = std::max(y, o.y);
  const int64_t w = right - x;
  const int64_t h = bottom - y;
  if (w <= 0 || h <= 0) {
    width = 0;
    height = 0;
  } else {
    // A positive result is no larger than either width, so it fits.
    width = (int32_t)w;
    height = (int32_t)h;
  }
}

void TRect::Normalize() {
  if (height < 0) {
    y = WrapAdd(y, height);
    height = WrapSub(0, height);
  }
  if (width < 0) {
    x = WrapAdd(x, width);
    width = WrapSub(0, width);
  }
}

uint32_t BlendColor(uint32_t a, uint32_t b, float f) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float from = static_cast<float>((a >> shift) & 0xFF);
    const float to = static_cast<float>((b >> shift) & 0xFF);
    const float mixed = from * (1.0f - f) + to * f;
    // NaN and values outside a byte are cut into 0..255 before the cast.
    const float clamped = mixed >= 0.0f ? (mixed <= 255.0f ? mixed : 255.0f) : 0.0f;
    out |= static_cast<uint32_t>(clamped) << shift;
  }
  return out;
}
