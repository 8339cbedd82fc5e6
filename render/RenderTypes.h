// Small value types of the drawing operations: a float point, a float
// rectangle and the intersection of two integer rectangles.
#pragma once

#include "base/Geometry.h"

// A point in float pixels.
struct TPointF {
  float x = 0;
  float y = 0;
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

// out = the intersection of a and b; true when it has an area. Without one
// out is all zeros.
bool IntersectRects(const TRect& a, const TRect& b, TRect& out);
