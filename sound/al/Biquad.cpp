// The biquad filter: coefficients by kind, the block and sample forms, the
// pair runner and the two reciprocal-Q helpers.
#include "sound/al/Biquad.h"

#include <algorithm>
#include <cmath>

namespace {

// Computes second-order filter coefficients and runs them over blocks, single samples or two
// filters in series. BiquadSetParams fills the coefficients and the process pointer but leaves the
// four history values alone, so a filter can be retuned between blocks. BiquadProcessPair also
// feeds recent samples to a filter that is switched off, so that it has a matching history when it
// is switched on.
constexpr double kPi = 3.14159265358979323846;

// A filter that is not running keeps the signal's last two samples as both
// its input and its output history.
void TakeAsHistory(BiquadFilter& filter, const float* src, size_t count) {
  if (count >= 2) {
    filter.x1 = filter.y1 = src[count - 1];
    filter.x2 = filter.y2 = src[count - 2];
  } else if (count == 1) {
    filter.x2 = filter.x1;
    filter.y2 = filter.y1;
    filter.x1 = filter.y1 = src[0];
  }
}

}  // namespace

void BiquadSetParams(BiquadFilter& filter, TBiquadKind kind, float gain, float f0, float rcpQ) {
  // The floor of -100 dB keeps the peaking case's alpha / a from dividing by zero.
  const double g = std::max(gain, 0.00001f);
  // f0 is a fraction of the sample rate: 12000 Hz at 48000 Hz is 0.25, which makes w0 half of pi.
  const double w0 = 2.0 * kPi * f0;
  const double cw = std::cos(w0);
  const double alpha = std::sin(w0) / 2.0 * rcpQ;
  const double a = std::sqrt(g);

  double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
  switch (kind) {
    // g stands where the usual shelf formula has the square root of the gain, so the level is g at
    // f0 and g squared well above it: a gain of 0.5 ends at 0.25. The low shelf does the same
    // below f0.
    case kBiquadHighShelf:
      b0 = g * ((g + 1.0) + (g - 1.0) * cw + 2.0 * a * alpha);
      b1 = -2.0 * g * ((g - 1.0) + (g + 1.0) * cw);
      b2 = g * ((g + 1.0) + (g - 1.0) * cw - 2.0 * a * alpha);
      a0 = (g + 1.0) - (g - 1.0) * cw + 2.0 * a * alpha;
      a1 = 2.0 * ((g - 1.0) - (g + 1.0) * cw);
      a2 = (g + 1.0) - (g - 1.0) * cw - 2.0 * a * alpha;
      break;
    case kBiquadLowShelf:
      b0 = g * ((g + 1.0) - (g - 1.0) * cw + 2.0 * a * alpha);
      b1 = 2.0 * g * ((g - 1.0) - (g + 1.0) * cw);
      b2 = g * ((g + 1.0) - (g - 1.0) * cw - 2.0 * a * alpha);
      a0 = (g + 1.0) + (g - 1.0) * cw + 2.0 * a * alpha;
      a1 = -2.0 * ((g - 1.0) + (g + 1.0) * cw);
      a2 = (g + 1.0) + (g - 1.0) * cw - 2.0 * a * alpha;
      break;
    case kBiquadPeaking:
      // With a as the square root of g, the level at f0 comes out as g itself.
      b0 = 1.0 + alpha * a;
      b1 = -2.0 * cw;
      b2 = 1.0 - alpha * a;
      a0 = 1.0 + alpha / a;
      a1 = -2.0 * cw;
      a2 = 1.0 - alpha / a;
      break;
    case kBiquadLowPass:
      b0 = b2 = (1.0 - cw) / 2.0;
      b1 = 1.0 - cw;
      a0 = 1.0 + alpha;
      a1 = -2.0 * cw;
      a2 = 1.0 - alpha;
      break;
    case kBiquadHighPass:
      b0 = b2 = (1.0 + cw) / 2.0;
      b1 = -(1.0 + cw);
      a0 = 1.0 + alpha;
      a1 = -2.0 * cw;
      a2 = 1.0 - alpha;
      break;
    case kBiquadBandPass:
      b0 = alpha;
      b1 = 0.0;
      b2 = -alpha;
      a0 = 1.0 + alpha;
      a1 = -2.0 * cw;
      a2 = 1.0 - alpha;
      break;
    default:
      break;
  }
  filter.a1 = static_cast<float>(a1 / a0);
  filter.a2 = static_cast<float>(a2 / a0);
  filter.b0 = static_cast<float>(b0 / a0);
  filter.b1 = static_cast<float>(b1 / a0);
  filter.b2 = static_cast<float>(b2 / a0);
  filter.process = BiquadProcess;
}

void BiquadProcess(BiquadFilter& filter, float* dst, const float* src, size_t count) {
  const float b0 = filter.b0, b1 = filter.b1, b2 = filter.b2, a1 = filter.a1, a2 = filter.a2;
  float x1 = filter.x1, x2 = filter.x2, y1 = filter.y1, y2 = filter.y2;
  for (size_t i = 0; i < count; ++i) {
    const float x = src[i];
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    dst[i] = y;
  }
  filter.x1 = x1;
  filter.x2 = x2;
  filter.y1 = y1;
  filter.y2 = y2;
}

float BiquadProcessSample(BiquadFilter& filter, float x) {
  const float y = filter.b0 * x + filter.b1 * filter.x1 + filter.b2 * filter.x2 - filter.a1 * filter.y1 -
                  filter.a2 * filter.y2;
  filter.x2 = filter.x1;
  filter.x1 = x;
  filter.y2 = filter.y1;
  filter.y1 = y;
  return y;
}

const float* BiquadProcessPair(BiquadFilter& first, BiquadFilter& second, float* dst, const float* src,
                               size_t count, TBiquadPair mode) {
  switch (mode) {
    case TBiquadPair::kNone:
      TakeAsHistory(first, src, count);
      TakeAsHistory(second, src, count);
      // The input pointer comes back and dst is not written, so callers must use the result.
      return src;
    case TBiquadPair::kFirst:
      BiquadProcess(first, dst, src, count);
      // The second filter would have seen the first one's output, so its history comes from dst.
      TakeAsHistory(second, dst, count);
      return dst;
    case TBiquadPair::kSecond:
      // Taken before the second filter runs, because with dst equal to src the input is
      // overwritten.
      TakeAsHistory(first, src, count);
      BiquadProcess(second, dst, src, count);
      return dst;
    case TBiquadPair::kBoth: {
      float temp[256];
      for (size_t done = 0; done < count;) {
        const size_t n = std::min<size_t>(count - done, 256);
        BiquadProcess(first, temp, src + done, n);
        BiquadProcess(second, dst + done, temp, n);
        done += n;
      }
      return dst;
    }
  }
  return src;
}

float RcpQFromSlope(float gain, float slope) {
  // Needs gain and slope above zero. Slope 1 cancels the gain term and gives about 1.414; slope
  // 0.5 at gain 1 gives 2.
  return std::sqrt((gain + 1.0f / gain) * (1.0f / slope - 1.0f) + 2.0f);
}

float RcpQFromBandwidth(float f0, float bandwidth) {
  const float w0 = 2.0f * static_cast<float>(kPi) * f0;
  // f0 must lie strictly between 0 and 0.5, where sin(w0) is above zero. A bandwidth of one octave
  // at a low f0 gives about 0.707.
  return 2.0f * std::sinh(std::log(2.0f) / 2.0f * bandwidth * w0 / std::sin(w0));
}
