// The distortion processor. Both filters run on the oversampled signal, so
// their frequencies are relative to 192000 Hz.
#include "sound/al/DistortionState.h"

#include <algorithm>
#include <cmath>

namespace {

// Distorts a mono signal at four times the mixer's rate and adds it to both output channels.
// Update derives the shaper coefficient and both filters from the slot; Process upsamples,
// low-passes, shapes, band-passes and decimates in pieces of 64 samples. The filter histories
// carry over between pieces and blocks, so samples have to pass in order.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kOversampledRate = 4.0f * kEffectSampleRate;
constexpr size_t kPiece = 64;

}  // namespace

void ALdistortionState::Update(const EffectSlot& slot) {
  const TDistortionParams& p = slot.params.distortion;
  m_attenuation = p.gain;
  // An edge of 1 would make the shaper a hard step: e stops at 0.99.
  const float e = std::min(std::sin(p.edge * kPi / 2.0f), 0.99f);
  // Edge 0 gives 0, which leaves the signal unshaped; the cap of 0.99 gives about 198.
  m_edgeCoefficient = 2.0f * e / (1.0f - e);

  const float lowPass = p.lowpassCutoff / kOversampledRate;
  BiquadSetParams(m_lowPass, kBiquadLowPass, 1.0f, lowPass,
                  RcpQFromBandwidth(lowPass, (p.lowpassCutoff / 2.0f) / (p.lowpassCutoff * 0.67f)));
  const float center = p.eqCenter / kOversampledRate;
  BiquadSetParams(m_bandPass, kBiquadBandPass, 1.0f, center,
                  RcpQFromBandwidth(center, p.eqBandwidth / (p.eqCenter * 0.67f)));
  SetOutputGains(slot);
}

void ALdistortionState::Process(size_t count, const float* input, float* output, int channels) {
  const float c = m_edgeCoefficient;
  // Keeps 0 and full scale in place and lifts what lies between: with c = 2, 0.5 becomes 1.5 / 2 =
  // 0.75.
  auto shape = [c](float s) { return (1.0f + c) * s / (1.0f + c * std::fabs(s)); };
  float oversampled[4 * kPiece];
  float processed[kPiece];
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(count - done, kPiece);
    for (size_t i = 0; i < n; ++i) {
      oversampled[4 * i] = input[done + i];
      oversampled[4 * i + 1] = oversampled[4 * i + 2] = oversampled[4 * i + 3] = 0.0f;
    }
    for (size_t j = 0; j < 4 * n; ++j) {
      // Three of four samples are zeros, which cuts the level to a quarter; the factor 4 restores
      // it before the shaper, whose effect depends on level.
      float s = BiquadProcessSample(m_lowPass, oversampled[j]) * 4.0f;
      s = shape(s);
      s = -shape(s);
      s = shape(s);
      oversampled[j] = BiquadProcessSample(m_bandPass, s);
    }
    for (size_t i = 0; i < n; ++i) processed[i] = oversampled[4 * i];
    AddOutput(processed, n, output, done, channels, m_attenuation);
    done += n;
  }
}
