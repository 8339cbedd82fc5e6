// Cheap approximations for per-frame geometry where a few thousandths of a
// radian do not matter (curve directions, sprite angles).
#pragma once

#include <cmath>

// atan(z) for |z| <= 1 by z * (0.9723941 - 0.19194795 z^2); the error stays
// below 0.005 rad.
inline float FastAtanUnit(float z) { return z * (0.9723941f - 0.19194795f * z * z); }

// The angle of the vector (x, y) in radians, in (-pi, pi] like std::atan2:
// (0, 0) gives 0, (0, y) gives +-pi/2. The ratio is always taken with the
// larger component as the divisor, so the polynomial only sees |z| <= 1.
inline float FastAtan2(float y, float x) {
  constexpr float kPi = 3.14159265358979f;
  constexpr float kHalfPi = 1.57079632679490f;
  if (x == 0.0f) {
    if (y > 0.0f) return kHalfPi;
    if (y < 0.0f) return -kHalfPi;
    return 0.0f;
  }
  if (std::fabs(x) >= std::fabs(y)) {
    float angle = FastAtanUnit(y / x);
    if (x < 0.0f) angle += std::signbit(y) ? -kPi : kPi;
    return angle;
  }
  return (std::signbit(y) ? -kHalfPi : kHalfPi) - FastAtanUnit(x / y);
}
