// The echo processor: a ring long enough for the longest delay plus the
// longest LR delay; the feedback passes a high shelf at 5000 Hz that damps it.
#include "sound/al/EchoState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "sound/al/EffectSlot.h"

namespace {

constexpr size_t kPiece = 128;

uint32_t Samples(float seconds) { return static_cast<uint32_t>(std::lround(seconds * kEffectSampleRate)); }

}  // namespace

ALechoState::~ALechoState() { std::free(m_ring); }

bool ALechoState::DeviceUpdate() {
  const uint32_t length = NextPowerOfTwo(Samples(0.207f) + 1 + Samples(0.404f) + 1);
  if (length != m_length || m_ring == nullptr) {
    float* ring = static_cast<float*>(std::malloc(size_t{length} * sizeof(float)));
    if (ring == nullptr) return false;
    std::free(m_ring);
    m_ring = ring;
    m_length = length;
  }
  std::memset(m_ring, 0, size_t{m_length} * sizeof(float));
  return true;
}

void ALechoState::Update(const EffectSlot& slot) {
  const TEchoParams& p = slot.params.echo;
  // A delay of 0 still delays the first tap by one sample.
  m_tap[0] = static_cast<int32_t>(Samples(p.delay)) + 1;
  m_tap[1] = static_cast<int32_t>(Samples(p.lrDelay)) + m_tap[0];
  m_feedback = p.feedback;

  const float gain = std::max(1.0f - p.damping, 0.01f);
  BiquadSetParams(m_damping, kBiquadHighShelf, gain, 5000.0f / kEffectSampleRate, RcpQFromSlope(gain, 0.75f));

  // The first tap stands at -spread, the second at +spread.
  m_tapGain[0][0] = PanLeftGain(-p.spread, slot.gain);
  m_tapGain[0][1] = PanRightGain(-p.spread, slot.gain);
  m_tapGain[1][0] = PanLeftGain(p.spread, slot.gain);
  m_tapGain[1][1] = PanRightGain(p.spread, slot.gain);
}

void ALechoState::Process(size_t count, const float* input, float* output, int channels) {
  if (m_ring == nullptr) return;
  const uint32_t mask = m_length - 1;
  const int panned = std::min(channels, 2);
  float out[2][kPiece];
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(count - done, kPiece);
    for (size_t i = 0; i < n; ++i) {
      const uint32_t o = m_offset;
      out[0][i] = m_ring[(o - static_cast<uint32_t>(m_tap[0])) & mask];
      out[1][i] = m_ring[(o - static_cast<uint32_t>(m_tap[1])) & mask];
      m_ring[o & mask] = BiquadProcessSample(m_damping, (out[1][i] + input[done + i]) * m_feedback);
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
