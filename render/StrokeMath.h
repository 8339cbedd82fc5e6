// Vector arithmetic on TPointD shared by the stroker's own files: sums,
// scaling, dot and cross products and the guarded normalisation.
#pragma once

#include <cmath>

#include "base/Geometry.h"

inline TPointD operator+(const TPointD& a, const TPointD& b) { return TPointD{a.x + b.x, a.y + b.y}; }
inline TPointD operator-(const TPointD& a, const TPointD& b) { return TPointD{a.x - b.x, a.y - b.y}; }
inline TPointD operator-(const TPointD& a) { return TPointD{-a.x, -a.y}; }
inline TPointD operator*(const TPointD& a, double k) { return TPointD{a.x * k, a.y * k}; }
inline TPointD operator/(const TPointD& a, double k) { return TPointD{a.x / k, a.y / k}; }
inline double Dot(const TPointD& a, const TPointD& b) { return a.x * b.x + a.y * b.y; }
inline double Cross(const TPointD& a, const TPointD& b) { return a.x * b.y - a.y * b.x; }
inline double Length(const TPointD& a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline bool IsZero(const TPointD& a) { return a.x == 0.0 && a.y == 0.0; }

// Directions shorter than this are left as they are, so repeated points
// give zero vectors instead of a division by zero.
constexpr double kStrokeEpsilon = 1e-11;

inline TPointD Unit(const TPointD& a) {
  const double length = Length(a);
  return length > kStrokeEpsilon ? a / length : a;
}
