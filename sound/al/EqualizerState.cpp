// The equalizer processor. The shelves take the square root of their gain,
// since a shelf reaches the square of the factor it is given.
#include "sound/al/EqualizerState.h"

#include <algorithm>
#include <cmath>

// Turns the slot's equalizer parameters into coefficients for four biquads, then runs the input
// through them one after another and hands the result to AddOutput. Update has to run first for
// new parameters to be heard. The filters live in the object, so their history carries over from
// one Process call to the next.
void ALequalizerState::Update(const EffectSlot& slot) {
  const TEqualizerParams& p = slot.params.equalizer;
  const float low = std::sqrt(p.lowGain);
  BiquadSetParams(m_filter[0], kBiquadLowShelf, low, p.lowCutoff / kEffectSampleRate, RcpQFromSlope(low, 0.75f));
  const float mid1 = p.mid1Center / kEffectSampleRate;
  BiquadSetParams(m_filter[1], kBiquadPeaking, p.mid1Gain, mid1, RcpQFromBandwidth(mid1, p.mid1Width));
  const float mid2 = p.mid2Center / kEffectSampleRate;
  BiquadSetParams(m_filter[2], kBiquadPeaking, p.mid2Gain, mid2, RcpQFromBandwidth(mid2, p.mid2Width));
  const float high = std::sqrt(p.highGain);
  BiquadSetParams(m_filter[3], kBiquadHighShelf, high, p.highCutoff / kEffectSampleRate,
                  RcpQFromSlope(high, 0.75f));
  SetOutputGains(slot);
}

void ALequalizerState::Process(size_t count, const float* input, float* output, int channels) {
  float processed[256];
  for (size_t done = 0; done < count;) {
    // The scratch buffer holds 256 samples, so a count of 600 runs as 256, 256 and 88.
    const size_t n = std::min<size_t>(count - done, 256);
    for (size_t i = 0; i < n; ++i) {
      float s = input[done + i];
      for (auto& filter : m_filter) s = BiquadProcessSample(filter, s);
      processed[i] = s;
    }
    AddOutput(processed, n, output, done, channels, 1.0f);
    done += n;
  }
}
