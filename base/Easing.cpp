// The curves are computed exactly in the forms below (Out as 1 - In(1 - x),
// no special cases at the ends), because stored tweens and scripts expect
// these values to the last bit: ElasticIn(0) is about -0.000488, not 0.
#include "base/Easing.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double BackInCurve(double x) { return x * x * (2.70158 * x - 1.70158); }

// The bounce curve B(t); thresholds and offsets are n / 2.75 as doubles.
double Bounce(double t) {
  if (t < 1.0 / 2.75) {
    return 7.5625 * t * t;
  }
  if (t < 2.0 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}
double BounceInCurve(double x) { return 1.0 - Bounce(1.0 - x); }
double CircInCurve(double x) { return 1.0 - std::sqrt(1.0 - x * x); }
double CubicInCurve(double x) { return x * x * x; }
double ElasticInCurve(double x) {
  // Period 0.3, phase a quarter period.
  return -std::pow(2.0, 10.0 * (x - 1.0)) * std::sin(((x - 1.0) - 0.075) * (2.0 * kPi) / 0.3);
}
double LinearInCurve(double x) { return x; }
double NoneCurve(double x) { return x == 1.0 ? 1.0 : 0.0; }
double QuadInCurve(double x) { return x * x; }
double QuartInCurve(double x) { return x * x * x * x; }
double QuintInCurve(double x) { return x * x * x * x * x; }
double SineInCurve(double x) { return 1.0 - std::cos(x * kPi / 2.0); }

template <double (*In)(double)>
double OutOf(double x) {
  return 1.0 - In(1.0 - x);
}

template <double (*In)(double)>
double InOutOf(double x) {
  if (x < 0.5) {
    return 0.5 * In(2.0 * x);
  }
  return 0.5 * (1.0 - In(1.0 - (2.0 * x - 1.0))) + 0.5;
}

}  // namespace

namespace Easing {
#define CORV_EASING_FAMILY(Name)                                     \
  double Name##In(double x) { return Name##InCurve(x); }             \
  double Name##Out(double x) { return OutOf<Name##InCurve>(x); }     \
  double Name##InOut(double x) { return InOutOf<Name##InCurve>(x); }
CORV_EASING_FAMILY(Back)
CORV_EASING_FAMILY(Bounce)
CORV_EASING_FAMILY(Circ)
CORV_EASING_FAMILY(Cubic)
CORV_EASING_FAMILY(Elastic)
CORV_EASING_FAMILY(Linear)
CORV_EASING_FAMILY(Quad)
CORV_EASING_FAMILY(Quart)
CORV_EASING_FAMILY(Quint)
CORV_EASING_FAMILY(Sine)
#undef CORV_EASING_FAMILY

// All three None forms are the same step (1 only at exactly 1); each is its
// own function (with its own address) so that number and function convert
// both ways.
double NoneIn(double x) { return NoneCurve(x); }
double NoneOut(double x) { return NoneCurve(x); }
double NoneInOut(double x) { return NoneCurve(x); }
}  // namespace Easing

namespace {

struct TEasingEntry {
  const char* name;
  TEasingFunction function;
};

#define CORV_EASING_ENTRIES(Name) \
  {#Name "In", &Easing::Name##In}, {#Name "Out", &Easing::Name##Out}, {#Name "InOut", &Easing::Name##InOut}

const TEasingEntry kEasings[kEasingCount] = {
    CORV_EASING_ENTRIES(Back),  CORV_EASING_ENTRIES(Bounce), CORV_EASING_ENTRIES(Circ),
    CORV_EASING_ENTRIES(Cubic), CORV_EASING_ENTRIES(Elastic), CORV_EASING_ENTRIES(Linear),
    CORV_EASING_ENTRIES(None),  CORV_EASING_ENTRIES(Quad),    CORV_EASING_ENTRIES(Quart),
    CORV_EASING_ENTRIES(Quint), CORV_EASING_ENTRIES(Sine),
};
#undef CORV_EASING_ENTRIES

}  // namespace

TEasingFunction GetEasingFunction(int number) {
  if (number < 0 || number >= kEasingCount) {
    return &Easing::LinearInOut;
  }
  return kEasings[number].function;
}

int GetEasingNumber(TEasingFunction function) {
  for (int i = 0; i < kEasingCount; ++i) {
    if (kEasings[i].function == function) {
      return i;
    }
  }
  return 0;
}

const char* GetEasingName(int number) {
  if (number < 0 || number >= kEasingCount) {
    return nullptr;
  }
  return kEasings[number].name;
}

double EaseInOutSine(double t) {
  if (t < 0.5) return (1.0 - std::cos(t * kPi)) / 2.0;
  return 0.5 + std::cos((1.0 - t) * kPi) / 2.0;
}
