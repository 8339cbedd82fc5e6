// The 33 easing functions and their fixed numbering. Scripts, commands and
// savegames name an easing by its number (Lua globals "ease" + name, the
// Nemra enum by name), so the numbers below never change.
//
// Every function maps 1 to 1 (up to rounding); Back and Elastic leave 0..1
// between the ends, and the None functions are 0 everywhere below 1. Out(x)
// is 1 - In(1 - x); InOut(x) is half an In over each half of the range.
#pragma once

using TEasingFunction = double (*)(double);

constexpr int kEasingCount = 33;

enum TEasing {
  eBackIn = 0, eBackOut, eBackInOut,
  eBounceIn, eBounceOut, eBounceInOut,
  eCircIn, eCircOut, eCircInOut,
  eCubicIn, eCubicOut, eCubicInOut,
  eElasticIn, eElasticOut, eElasticInOut,
  eLinearIn, eLinearOut, eLinearInOut,
  eNoneIn, eNoneOut, eNoneInOut,
  eQuadIn, eQuadOut, eQuadInOut,
  eQuartIn, eQuartOut, eQuartInOut,
  eQuintIn, eQuintOut, eQuintInOut,
  eSineIn, eSineOut, eSineInOut,
};

namespace Easing {
double BackIn(double x);
double BackOut(double x);
double BackInOut(double x);
double BounceIn(double x);
double BounceOut(double x);
double BounceInOut(double x);
double CircIn(double x);
double CircOut(double x);
double CircInOut(double x);
double CubicIn(double x);
double CubicOut(double x);
double CubicInOut(double x);
double ElasticIn(double x);
double ElasticOut(double x);
double ElasticInOut(double x);
double LinearIn(double x);
double LinearOut(double x);
double LinearInOut(double x);
double NoneIn(double x);
double NoneOut(double x);
double NoneInOut(double x);
double QuadIn(double x);
double QuadOut(double x);
double QuadInOut(double x);
double QuartIn(double x);
double QuartOut(double x);
double QuartInOut(double x);
double QuintIn(double x);
double QuintOut(double x);
double QuintInOut(double x);
double SineIn(double x);
double SineOut(double x);
double SineInOut(double x);
}  // namespace Easing

// A number outside 0..32 gives LinearInOut.
TEasingFunction GetEasingFunction(int number);
// The number of one of the 33 functions; 0 for any other function.
int GetEasingNumber(TEasingFunction function);
// The published name ("BackIn" ...), or null outside 0..32.
const char* GetEasingName(int number);

// The sine ease of turning models: (1 - cos(t pi)) / 2 below 0.5, else
// 0.5 + cos((1 - t) pi) / 2. t is not clamped: beyond 1 the value falls
// again.
double EaseInOutSine(double t);
