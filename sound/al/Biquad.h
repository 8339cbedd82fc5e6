// The second-order filter of the effect processors, the bus graph's per-bus
// filters and equalizer and the movie audio: direct form I on floats, with
// coefficients from the cookbook formulas for shelves, peaks, low-, high- and
// band-pass.
#pragma once

#include <cstddef>

struct BiquadFilter;
using TBiquadProcessFunction = void (*)(BiquadFilter& filter, float* dst, const float* src, size_t count);

// A zero-filled record is a filter at rest; BiquadSetParams changes only the
// coefficients, never the history, so a filter can be retuned while it runs.
struct BiquadFilter {
  float x1, x2;  // the last and the second-to-last input sample
  float y1, y2;  // the last and the second-to-last output sample
  float a1, a2;  // feedback, divided by a0
  float b1, b2, b0;  // feed-forward, divided by a0
  TBiquadProcessFunction process;
};

// Any other value makes the filter an identity.
enum TBiquadKind : int {
  kBiquadHighShelf = 0,
  kBiquadLowShelf = 1,
  kBiquadPeaking = 2,
  kBiquadLowPass = 3,
  kBiquadHighPass = 4,
  kBiquadBandPass = 5,
};

// Which filters of a pair run (BiquadProcessPair); any other value runs none
// and touches nothing.
enum class TBiquadPair : int { kNone = 0, kFirst = 1, kSecond = 2, kBoth = 3 };

// gain: a linear factor, floored at 0.00001 (-100 dB); for the shelves it is
// the cookbook's A, so the shelf itself reaches gain squared. f0: the corner
// or centre frequency divided by the sample rate. rcpQ: 1 / Q.
void BiquadSetParams(BiquadFilter& filter, TBiquadKind kind, float gain, float f0, float rcpQ);

// dst may be src.
void BiquadProcess(BiquadFilter& filter, float* dst, const float* src, size_t count);
float BiquadProcessSample(BiquadFilter& filter, float x);

// Runs up to two filters over one signal and returns the buffer that holds
// the result (src when nothing filtered). A filter that does not run takes
// the signal as its history, so switching it on later starts without a click.
const float* BiquadProcessPair(BiquadFilter& first, BiquadFilter& second, float* dst, const float* src,
                               size_t count, TBiquadPair mode);

// The reciprocal Q of a shelf of the given gain and slope (the engine uses 0.75).
float RcpQFromSlope(float gain, float slope);
// The reciprocal Q of a band of the given width in octaves around f0 (relative).
float RcpQFromBandwidth(float f0, float bandwidth);
