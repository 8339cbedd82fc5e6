// The engine's geometry values: TPoint (every pair of two ints: positions,
// sizes, offsets, object keys), TRect (position and size), TColor (four
// colour bytes), their float forms for drawing (TPointF, TRectF, TColorF),
// TPointD (a point in double precision, for way-system triangulations and
// stroked paths), and the blend of two packed colours.
// Plain values; the layout of the integer ones is stored inline in game-data
// objects, so it must not change.
//
// Edge rules: a rectangle's right and bottom edges are inclusive
// (x + width - 1), but Contains also accepts the column x + width and the row
// y + height. Arithmetic on the components wraps in 32 bits (rectangles come
// from game files, so no sum may be undefined); float scaling saturates.
#pragma once

#include <cstdint>

struct TPoint {
  int32_t x = 0;
  int32_t y = 0;

  constexpr TPoint() = default;
  constexpr TPoint(int32_t px, int32_t py) : x(px), y(py) {}

  void Set(int32_t px, int32_t py) {
    x = px;
    y = py;
  }
  int32_t GetX() const { return x; }
  int32_t GetY() const { return y; }
  void SetX(int32_t v) { x = v; }
  void SetY(int32_t v) { y = v; }

  bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const TPoint& o) const { return !(*this == o); }

  static TPoint Sum(const TPoint& a, const TPoint& b);
  static TPoint Difference(const TPoint& a, const TPoint& b);
  static TPoint Negated(const TPoint& a);
  // Each component is computed in float and truncated toward zero.
  static TPoint Scaled(const TPoint& a, float f);
  static TPoint Divided(const TPoint& a, float f);

  void Offset(const TPoint& o);
  void Subtract(const TPoint& o);
  void ScaleBy(float f);
  void DivideBy(float f);
};

// A point in float pixels.
struct TPointF {
  float x = 0;
  float y = 0;
};

// A point in double-precision pixels.
struct TPointD {
  double x = 0.0;
  double y = 0.0;
};

struct TRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  constexpr TRect() = default;
  constexpr TRect(int32_t px, int32_t py, int32_t w, int32_t h) : x(px), y(py), width(w), height(h) {}

  int32_t GetX() const { return x; }
  int32_t GetY() const { return y; }
  int32_t GetWidth() const { return width; }
  int32_t GetHeight() const { return height; }
  void SetX(int32_t v) { x = v; }
  void SetY(int32_t v) { y = v; }
  void SetWidth(int32_t v) { width = v; }
  void SetHeight(int32_t v) { height = v; }

  TPoint GetPosition() const { return TPoint(x, y); }
  TPoint GetSize() const { return TPoint(width, height); }
  void SetPosition(const TPoint& p) {
    x = p.x;
    y = p.y;
  }
  void SetSize(const TPoint& s) {
    width = s.x;
    height = s.y;
  }

  // Inclusive edges: x + width - 1 and y + height - 1.
  int32_t GetRight() const;
  int32_t GetBottom() const;
  void SetRight(int32_t r);
  void SetBottom(int32_t b);

  void Offset(int32_t dx, int32_t dy);

  // All four fields 0. A rectangle with a size of 0 or less covers nothing,
  // but only the all-zero one is "empty".
  bool IsEmpty() const { return x == 0 && y == 0 && width == 0 && height == 0; }
  // A width and a height above 0: a rectangle that covers at least a pixel.
  // A hit test over a picture's rectangle asks this first, as Contains
  // takes the point (x, y) even for a size of 0 x 0.
  bool HasArea() const { return width > 0 && height > 0; }
  // x <= p.x <= x + width and y <= p.y <= y + height.
  bool Contains(const TPoint& p) const;
  // Rectangles that only touch do not intersect.
  bool Intersects(const TRect& o) const;
  // In place; a result without area keeps its position and gets size 0 x 0.
  void Intersect(const TRect& o);
  // Makes a negative width or height positive, moving x or y by it.
  void Normalize();

  bool operator==(const TRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  bool operator!=(const TRect& o) const { return !(*this == o); }
};

// A rectangle in float pixels (position and size).
struct TRectF {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  constexpr TRectF() = default;
  constexpr TRectF(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}
};

struct TColor {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  constexpr TColor() = default;
  constexpr TColor(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}

  void Set(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) {
    r = pr;
    g = pg;
    b = pb;
    a = pa;
  }
  bool operator==(const TColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const TColor& o) const { return !(*this == o); }
};

// A colour of four float channels, 0 to 1 each.
struct TColorF {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
};

static_assert(sizeof(TPoint) == 8, "TPoint is stored inline as two int32");
static_assert(sizeof(TRect) == 16, "TRect is stored inline as four int32");
static_assert(sizeof(TColor) == 4, "TColor is four bytes");

// Per byte of two 32-bit colours: a x (1 - f) + b x f, truncated towards
// zero (f outside 0..1 extrapolates; each result is cut into 0..255).
uint32_t BlendColor(uint32_t a, uint32_t b, float f);
