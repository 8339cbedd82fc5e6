// The chorus and flanger processors: rings of three times the longest delay,
// a sinusoid or triangle LFO per tap (the right one displaced by the phase).
#include "sound/al/ChorusState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "sound/al/EffectSlot.h"

namespace {

// Adds two modulated echoes of a mono signal to the output, one per ear. DeviceUpdate has to
// succeed first, as it supplies the two rings; Update then turns the slot's parameters into sample
// counts, gains and LFO factors. Process reads each ring at the delay that LfoDelay gives, writes
// the sum of tap and input back, and mixes piece by piece. Both rings and both LFOs run on the
// single counter m_offset, which Update leaves alone, so new parameters do not restart the sweep.
constexpr float kPi = 3.14159265358979323846f;
constexpr size_t kPiece = 128;

}  // namespace

TModulatedDelayState::~TModulatedDelayState() { std::free(m_left); }

bool TModulatedDelayState::DeviceUpdate() {
  // A longest delay of 0.016 s gives 2304 + 1 = 2305 samples, hence a ring of 4096; 0.004 s gives
  // 577, hence 1024. The power of two is what lets Process wrap positions with a mask.
  const uint32_t length =
      NextPowerOfTwo(static_cast<uint32_t>(std::lround(m_maxDelay * 3.0f * kEffectSampleRate)) + 1);
  if (length != m_length || m_left == nullptr) {
    float* memory = static_cast<float*>(std::malloc(2 * size_t{length} * sizeof(float)));
    // The old block is freed only after the new one is there, so a failure leaves pointers and
    // length consistent.
    if (memory == nullptr) return false;
    std::free(m_left);
    m_left = memory;
    m_right = memory + length;
    m_length = length;
  }
  std::memset(m_left, 0, 2 * size_t{m_length} * sizeof(float));
  return true;
}

void TModulatedDelayState::Update(const EffectSlot& slot) {
  const TChorusParams& p = slot.params.chorus;
  if (p.waveform == AL_CHORUS_WAVEFORM_SINUSOID || p.waveform == AL_CHORUS_WAVEFORM_TRIANGLE) {
    m_waveform = p.waveform;
  }
  m_depth = p.depth;
  m_feedback = p.feedback;
  m_delay = static_cast<int32_t>(std::lround(p.delay * kEffectSampleRate));

  // The left tap sounds on the left only, the right tap on the right only.
  m_tapGain[0][0] = slot.gain;
  m_tapGain[0][1] = 0.0f;
  m_tapGain[1][0] = 0.0f;
  m_tapGain[1][1] = slot.gain;

  // With no rate the LFO stands at position 0: the triangle adds nothing there, the sinusoid a
  // constant m_delay x m_depth.
  if (p.rate <= 0.0f) {
    m_lfoRange = 1;
    m_lfoScale = 0.0f;
    m_lfoDisplacement = 0;
    return;
  }
  // For a positive rate the added 0.5 keeps the range at 1 or more, which the modulo in Process
  // depends on.
  m_lfoRange = static_cast<uint32_t>(std::lround(kEffectSampleRate / p.rate + 0.5f));
  m_lfoScale = m_waveform == AL_CHORUS_WAVEFORM_SINUSOID ? 2.0f * kPi / static_cast<float>(m_lfoRange)
                                                         : 4.0f / static_cast<float>(m_lfoRange);
  // A negative phase displaces the right tap backwards: kept within the range
  // so the two LFOs keep their distance from the first sample on.
  const int64_t range = m_lfoRange;
  const int64_t displacement = std::lround(static_cast<float>(m_lfoRange) * static_cast<float>(p.phase) / 360.0f);
  // With a range of 1000, a phase of -90 degrees gives -250, which becomes 750.
  m_lfoDisplacement = static_cast<uint32_t>(((displacement % range) + range) % range);
}

// The LFO swings between 0 and 2, so at depth 1 the whole delay moves between m_delay and three
// times m_delay, the reach the rings are sized for.
int32_t TModulatedDelayState::LfoDelay(uint32_t position, float amplitude) const {
  const float x = static_cast<float>(position) * m_lfoScale;
  const float lfo = m_waveform == AL_CHORUS_WAVEFORM_SINUSOID ? (std::sin(x) + 1.0f) : (2.0f - std::fabs(2.0f - x));
  return static_cast<int32_t>(std::lround(lfo * amplitude));
}

void TModulatedDelayState::Process(size_t count, const float* input, float* output, int channels) {
  if (m_left == nullptr) return;
  const uint32_t mask = m_length - 1;
  const float amplitude = static_cast<float>(m_delay) * m_depth;
  const int panned = std::min(channels, 2);
  float out[2][kPiece];
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(count - done, kPiece);
    for (size_t i = 0; i < n; ++i) {
      const uint32_t c = m_offset;
      const int32_t left = LfoDelay(c % m_lfoRange, amplitude);
      const int32_t right = LfoDelay((c + m_lfoDisplacement) % m_lfoRange, amplitude);
      const float x = input[done + i];
      // The subtraction may wrap below zero; the mask still finds the right slot because the ring
      // length divides 2^32. The read comes before the write to the same ring.
      out[0][i] = m_left[(c - static_cast<uint32_t>(m_delay + left)) & mask];
      m_left[c & mask] = (out[0][i] + x) * m_feedback;
      out[1][i] = m_right[(c - static_cast<uint32_t>(m_delay + right)) & mask];
      m_right[c & mask] = (out[1][i] + x) * m_feedback;
      ++m_offset;
    }
    for (int k = 0; k < panned; ++k) {
      for (int tap = 0; tap < 2; ++tap) {
        const float gain = m_tapGain[tap][k];
        if (std::fabs(gain) <= 1e-5f) continue;
        for (size_t i = 0; i < n; ++i) output[(done + i) * channels + k] += gain * out[tap][i];
      }
    }
    done += n;
  }
}
