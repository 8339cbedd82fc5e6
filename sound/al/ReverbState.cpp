// The reverb processor. All rates are 48000 Hz; 0.001^(t / T) is the gain that
// falls by 60 dB after T seconds, taken for a delay of t seconds.
//
// [SECTION] Line sizes and DeviceUpdate
// [SECTION] Update: coefficients and panning
// [SECTION] Process: standard and EAX modes
#include "sound/al/ReverbState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "sound/al/EffectSlot.h"

namespace {

// Renders a reverb tail from a mono input through a network of delay lines and adds it, panned, to
// the output. DeviceUpdate must succeed first: it cuts one zeroed block into the lines. Update
// then turns the slot's parameters into delays, gains and pan factors, which Process applies piece
// by piece: filtered input goes to the main line, whose first tap feeds the early reflections and
// whose second feeds the late network and, in EAX mode, the echo. All lines share the running
// position m_offset, and each masks it to its own size.
constexpr float kPi = 3.14159265358979323846f;
// The rows of m_earlyOut and m_lateOut, so a piece must not be longer.
constexpr size_t kPiece = 256;

// [SECTION] Line sizes and DeviceUpdate
constexpr float kModulationLength = 0.2f;
constexpr float kMainLength = 0.4f;
constexpr float kEarlyLength[4] = {0.0015f, 0.0045f, 0.0135f, 0.0405f};
// The longest decorrelator tap, reached at density 1: 4 x 0.15 x 0.0211 x 5 = 0.0633 s.
constexpr float kDecorrelatorLength = 0.0633f;
constexpr float kLateAllPassLength[4] = {0.0151f, 0.0167f, 0.0183f, 0.0200f};
constexpr float kLateLength[4] = {0.0211f, 0.0311f, 0.0461f, 0.0680f};
// The mean of the late lengths.
constexpr float kLateMeanLength = 0.041575f;
constexpr float kLateLongest = 5.0f;  // the late lengths grow up to 1 + 4 x density
constexpr float kEchoAllPassLength = 0.0133f;
constexpr float kEchoLength = 0.25f;

uint32_t Samples(float seconds) { return static_cast<uint32_t>(std::lround(seconds * kEffectSampleRate)); }

// A line that gets a whole piece written before it is read needs extra room, or the newest samples
// would overwrite the oldest ones still wanted. The main line takes 19200 + 256 = 19456 floats,
// rounded up to 32768.
uint32_t LineSize(float seconds, uint32_t extra) { return NextPowerOfTwo(Samples(seconds) + extra); }

float DecayGain(float delay, float decayTime) { return std::pow(0.001f, delay / decayTime); }

// The one-pole low-pass coefficient that makes high frequencies decay in
// decayTime x hfRatio; 0 (no damping) when they decay no faster than the rest.
float DampingCoeff(float hfRatio, float length, float decayTime, float decayCoeff, float cw) {
  if (hfRatio >= 1.0f) return 0.0f;
  // The loss high frequencies need per pass on top of decayCoeff. For 0.0211 s, a decay of 1.5 s
  // and a ratio of 0.5 that is 0.823 / 0.907 = 0.907; squared, it is the power gain the filter
  // must have at the frequency behind cw.
  float g = DecayGain(length, decayTime * hfRatio) / decayCoeff;
  g = g * g;
  // Near 1 the division by 1 - g below would break down, and hardly any damping is wanted anyway.
  if (g >= 0.9999f) return 0.0f;
  g = std::max(g, 0.001f);
  const float coeff = (1.0f - g * cw - std::sqrt(2.0f * g * (1.0f - cw) - g * g * (1.0f - cw * cw))) / (1.0f - g);
  return std::min(coeff, 0.98f);
}

// [SECTION] Update: coefficients and panning
float Frac(float x) { return x - std::floor(x); }

void AngleGains(float azimuth, float elevation, float gain, float* out) {
  // Only the sideways part of the direction counts, so front and back both give about 0.
  const float s = std::sin(azimuth) * std::cos(elevation);
  out[0] = PanLeftGain(s, gain);
  out[1] = PanRightGain(s, gain);
}

void PanLines(const float* vector, const float (&base)[4], float gain, float (*out)[2]) {
  const float length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
  // Without a direction the lines keep their base angles; written this way round, the test also
  // catches a NaN length.
  if (!(length > FLT_EPSILON)) {
    for (int k = 0; k < 4; ++k) AngleGains(base[k], 0.0f, gain, out[k]);
    return;
  }
  const float elevation = std::asin(std::clamp(vector[1] / length, -1.0f, 1.0f));
  const float azimuth = std::atan2(vector[0], vector[2]);
  const float m = std::min(length, 1.0f);
  for (int k = 0; k < 4; ++k) {
    // Turns the line from its base angle towards the vector by the fraction m; adding 1.5 and
    // taking 0.5 off again wraps the turn to within half a circle. Base 0, azimuth pi/2 and m =
    // 0.5 give 0.125 of a circle, so pi/4. At m = 1 all four lines point along the vector.
    const float a = (Frac(((azimuth - base[k]) * m) / (2.0f * kPi) + 1.5f) - 0.5f) * 2.0f * kPi + base[k];
    const float e = (Frac(elevation * m / (2.0f * kPi) + 1.5f) - 0.5f) * 2.0f * kPi;
    AngleGains(a, e, gain, out[k]);
  }
}

constexpr float kEarlyBaseAngle[4] = {0.0f, -kPi / 2.0f, kPi / 2.0f, kPi};
constexpr float kLateBaseAngle[4] = {kPi / 4.0f, -kPi / 4.0f, 3.0f * kPi / 4.0f, -3.0f * kPi / 4.0f};

}  // namespace

ALreverbState::~ALreverbState() { std::free(m_memory); }

bool ALreverbState::DeviceUpdate() {
  uint32_t sizes[18];
  int n = 0;
  sizes[n++] = LineSize(kModulationLength, 0);
  sizes[n++] = LineSize(kMainLength, kPiece);
  for (float length : kEarlyLength) sizes[n++] = LineSize(length, 0);
  sizes[n++] = LineSize(kDecorrelatorLength, kPiece);
  for (float length : kLateAllPassLength) sizes[n++] = LineSize(length, 0);
  for (float length : kLateLength) sizes[n++] = LineSize(length * kLateLongest, 0);
  sizes[n++] = LineSize(kEchoAllPassLength, 0);
  sizes[n++] = LineSize(kEchoLength, 0);

  size_t total = 0;
  for (int i = 0; i < n; ++i) total += sizes[i];
  // The new block is allocated before the old one is freed, so a failure leaves the state as it
  // was.
  if (total != m_memoryFloats || m_memory == nullptr) {
    float* memory = static_cast<float*>(std::malloc(total * sizeof(float)));
    if (memory == nullptr) return false;
    std::free(m_memory);
    m_memory = memory;
    m_memoryFloats = total;
  }
  std::memset(m_memory, 0, m_memoryFloats * sizeof(float));

  float* at = m_memory;
  int i = 0;
  // Takes the sizes in the order they were listed above, so both sequences must change together.
  // The mask works because each size is a power of two.
  auto place = [&](TDelayLine& line) {
    line.data = at;
    line.mask = sizes[i] - 1;
    at += sizes[i++];
  };
  place(m_modulationLine);
  place(m_mainLine);
  for (auto& line : m_earlyLine) place(line);
  place(m_decorrelatorLine);
  for (auto& line : m_lateAllPassLine) place(line);
  for (auto& line : m_lateLine) place(line);
  place(m_echoAllPassLine);
  place(m_echoLine);

  // About 0.0018: the share of the remaining distance that the smoothed modulation depth covers
  // per sample.
  m_modulationCoefficient = std::pow(0.048f, 100000.0f / kEffectSampleRate);
  for (int k = 0; k < 4; ++k) {
    m_earlyDelay[k] = Samples(kEarlyLength[k]);
    m_late.allPassDelay[k] = Samples(kLateAllPassLength[k]);
  }
  m_echo.allPassDelay = Samples(kEchoAllPassLength);
  return true;
}

bool ALreverbState::HoldsOnlyZeros() const {
  // The comparison is exact, so a tail counts as ended only once its values have really become 0.
  // Before DeviceUpdate there are no floats to scan.
  for (size_t i = 0; i < m_memoryFloats; ++i) {
    if (m_memory[i] != 0.0f) return false;
  }
  for (const BiquadFilter* f : {&m_highShelf, &m_lowShelf}) {
    if (f->x1 != 0.0f || f->x2 != 0.0f || f->y1 != 0.0f || f->y2 != 0.0f) return false;
  }
  for (float m : m_late.dampingMemory) {
    if (m != 0.0f) return false;
  }
  return m_echo.dampingMemory == 0.0f;
}

void ALreverbState::Update(const EffectSlot& slot) {
  const TReverbParams& p = slot.params.reverb;
  m_eax = slot.effectType == AL_EFFECT_EAXREVERB;

  const float hfGain = std::max(p.gainHF, 0.0001f);
  BiquadSetParams(m_highShelf, kBiquadHighShelf, hfGain, p.hfReference / kEffectSampleRate,
                  RcpQFromSlope(hfGain, 0.75f));
  const float lfGain = std::max(p.gainLF, 0.0001f);
  BiquadSetParams(m_lowShelf, kBiquadLowShelf, lfGain, p.lfReference / kEffectSampleRate,
                  RcpQFromSlope(lfGain, 0.75f));

  // The index is rescaled, not reset, so the modulation stays continuous.
  const uint32_t range = std::max<uint32_t>(Samples(p.modulationTime), 1);
  // Index 3000 of 12000 becomes 6000 of 24000. The product needs 64 bits, and the old range must
  // still be in place here.
  m_modulationIndex = static_cast<uint32_t>(static_cast<uint64_t>(m_modulationIndex) * range / m_modulationRange);
  m_modulationRange = range;
  // In samples: depth 1 and time 0.25 s give 300. The swing in Process reaches 2, so the delay
  // then peaks at 601.
  m_modulationDepth = p.modulationDepth * 0.1f * p.modulationTime * 0.5f * 0.5f * kEffectSampleRate;

  m_tap[0] = Samples(p.reflectionsDelay);
  // Both taps read the main line, so the late one includes the reflections delay.
  m_tap[1] = Samples(p.reflectionsDelay + p.lateReverbDelay);

  m_earlyGain = p.gain * 0.5f * p.reflectionsGain;
  // The early lines fall by 60 dB within the late delay. A late delay of 0 makes the exponent
  // infinite and the gain 0, so nothing is fed back.
  for (int k = 0; k < 4; ++k) m_earlyCoefficient[k] = DecayGain(kEarlyLength[k], p.lateReverbDelay);

  for (int k = 0; k < 3; ++k) {
    m_decorrelatorTap[k] = Samples(static_cast<float>(1 << k) * 0.15f * 0.0211f * (p.density * 4.0f + 1.0f));
  }

  // The angle runs from 0 to pi/3, and mx^2 + 3 my^2 = 1 keeps the mixing free of gain. Diffusion
  // 0 leaves the lines unmixed; diffusion 1 gives mx = my = 0.5. The matrix is stored divided by
  // mx, so the line coefficients and the late gain carry that factor instead.
  const float t = p.diffusion * std::atan(std::sqrt(3.0f));
  const float mx = std::cos(t);
  const float my = std::sin(t) / std::sqrt(3.0f);
  m_late.mixCoefficient = my / mx;

  float hfRatio = p.decayHFRatio;
  if (p.decayHFLimit != 0 && p.airAbsorptionGainHF < 1.0f) {
    // The ratio at which air alone would damp the highs, at 343.3 metres per second. A gain of
    // 0.994 per metre loses 60 dB in 3.34 s, so a 10 s decay gives 0.334. It can lower the given
    // ratio but not raise it.
    const float limit =
        1.0f / (std::log10(p.airAbsorptionGainHF) * p.decayTime / std::log10(0.001f) * 343.3f);
    hfRatio = std::min(std::max(limit, 0.1f), p.decayHFRatio);
  }
  const float cw = std::cos(2.0f * kPi * p.hfReference / kEffectSampleRate);

  const float scale = 1.0f + 4.0f * p.density;
  m_late.gain = p.gain * p.lateReverbGain * mx * (1.0f - (1.0f - p.diffusion) * p.echoDepth * 0.5f);
  const float meanCoeff = DecayGain(kLateMeanLength * scale, p.decayTime);
  // Feedback with gain c builds energy up by 1 / (1 - c^2); this input gain offsets it, so a
  // longer decay does not also become louder.
  m_late.densityGain = std::sqrt(1.0f - meanCoeff * meanCoeff);
  m_late.allPassFeed = 0.5f * p.diffusion * p.diffusion;
  for (int k = 0; k < 4; ++k) {
    m_late.allPassCoefficient[k] = DecayGain(kLateAllPassLength[k], p.decayTime);
    const float length = kLateLength[k] * scale;
    m_late.delay[k] = Samples(length);
    const float c = DecayGain(length, p.decayTime);
    m_late.damping[k] = DampingCoeff(hfRatio, length, p.decayTime, c, cw);
    // Includes the mx left out of the mixing matrix.
    m_late.coefficient[k] = c * mx;
  }

  m_echo.delay = Samples(p.echoTime);
  m_echo.coefficient = DecayGain(p.echoTime, p.decayTime);
  m_echo.densityGain = std::sqrt(1.0f - m_echo.coefficient * m_echo.coefficient);
  m_echo.allPassFeed = 0.5f * p.diffusion * p.diffusion;
  m_echo.allPassCoefficient = DecayGain(kEchoAllPassLength, p.decayTime);
  m_echo.damping = DampingCoeff(hfRatio, p.echoTime, p.decayTime, m_echo.coefficient, cw);
  m_echo.mixCoefficient = p.gain * p.lateReverbGain * p.echoDepth;

  // The slot's gain goes into the pan factors, so Process does not apply it again.
  PanLines(p.reflectionsPan, kEarlyBaseAngle, slot.gain, m_earlyPan);
  PanLines(p.lateReverbPan, kLateBaseAngle, slot.gain, m_latePan);
}

// [SECTION] Process: standard and EAX modes
void ALreverbState::EarlyReflections(uint32_t offset, size_t n, float (*out)[4]) {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = offset + static_cast<uint32_t>(i);
    float r[4];
    // The subtraction may wrap below 0; the mask still finds the right cell, since the line sizes
    // divide 2^32.
    for (int k = 0; k < 4; ++k) r[k] = m_earlyLine[k].Read(p - m_earlyDelay[k]) * m_earlyCoefficient[k];
    // Half the sum minus each line's own value spreads energy without changing it: 1, 0, 0, 0
    // becomes -0.5, 0.5, 0.5, 0.5. Only the early coefficients make it decay.
    const float q = (r[0] + r[1] + r[2] + r[3]) * 0.5f + m_mainLine.Read(p - m_tap[0]);
    for (int k = 0; k < 4; ++k) {
      m_earlyLine[k].Write(p, q - r[k]);
      out[i][k] = (q - r[k]) * m_earlyGain;
    }
  }
}

void ALreverbState::LateReverb(uint32_t offset, size_t n, float (*out)[4]) {
  TLate& late = m_late;
  const float a = late.allPassFeed;
  const float mix = late.mixCoefficient;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = offset + static_cast<uint32_t>(i);
    float e[4];
    e[0] = m_decorrelatorLine.Read(p) + m_lateLine[0].Read(p - late.delay[0]) * late.coefficient[0];
    for (int k = 1; k < 4; ++k) {
      e[k] = m_decorrelatorLine.Read(p - m_decorrelatorTap[k - 1]) +
             m_lateLine[k].Read(p - late.delay[k]) * late.coefficient[k];
    }
    // The feedback cycles from line 0 to 1 to 3 to 2 and back to 0.
    auto damp = [&](int k, float x) {
      // Memory and coefficient belong to the line the sample came from, not the one it goes to.
      late.dampingMemory[k] = x + (late.dampingMemory[k] - x) * late.damping[k];
      return late.dampingMemory[k];
    };
    float g[4];
    g[0] = damp(2, e[2]);
    g[1] = damp(0, e[0]);
    g[2] = damp(3, e[3]);
    g[3] = damp(1, e[1]);
    for (int k = 0; k < 4; ++k) {
      const float r = m_lateAllPassLine[k].Read(p - late.allPassDelay[k]);
      // An all-pass with feed a, which becomes a plain delay at diffusion 0. The old value has to
      // be read before this write, and the extra coefficient accounts for the decay over the
      // all-pass delay.
      m_lateAllPassLine[k].Write(p, (r - a * g[k]) * a + g[k]);
      g[k] = r * late.allPassCoefficient[k] - a * g[k];
    }
    // The rows are at right angles, each of length 1 / mx, which the mx in the line coefficients
    // cancels.
    const float h[4] = {
        g[0] + mix * (g[1] - g[2] + g[3]),
        g[1] + mix * (-g[0] + g[2] + g[3]),
        g[2] + mix * (g[0] - g[1] + g[3]),
        g[3] + mix * (-g[0] - g[1] - g[2]),
    };
    for (int k = 0; k < 4; ++k) {
      // Adds to what the buffer holds: the early sound in standard mode, zeros in EAX mode.
      out[i][k] += h[k] * late.gain;
      m_lateLine[k].Write(p, h[k]);
    }
  }
}

void ALreverbState::EaxEcho(uint32_t offset, size_t n, float (*late)[4]) {
  TEcho& echo = m_echo;
  const float feed = echo.allPassFeed;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = offset + static_cast<uint32_t>(i);
    const float e = m_echoLine.Read(p - echo.delay) * echo.coefficient;
    // The echo goes equally into all four late lines and is therefore panned with them.
    for (int k = 0; k < 4; ++k) late[i][k] += e * echo.mixCoefficient;
    float w = e + m_mainLine.Read(p - m_tap[1]) * echo.densityGain;
    w = w + (echo.dampingMemory - w) * echo.damping;
    echo.dampingMemory = w;
    const float r = m_echoAllPassLine.Read(p - echo.allPassDelay);
    m_echoAllPassLine.Write(p, (r - feed * w) * feed + w);
    m_echoLine.Write(p, r * echo.allPassCoefficient - feed * w);
  }
}

void ALreverbState::Process(size_t count, const float* input, float* output, int channels) {
  if (m_memory == nullptr) return;
  const int panned = std::min(channels, 2);
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(count - done, kPiece);
    const uint32_t o = m_offset;
    if (!m_eax) {
      for (size_t i = 0; i < n; ++i) {
        m_mainLine.Write(o + static_cast<uint32_t>(i), BiquadProcessSample(m_highShelf, input[done + i]));
      }
      EarlyReflections(o, n, m_lateOut);
    } else {
      for (size_t i = 0; i < n; ++i) {
        const uint32_t p = o + static_cast<uint32_t>(i);
        const float x = BiquadProcessSample(m_lowShelf, BiquadProcessSample(m_highShelf, input[done + i]));
        const float s = 1.0f - std::cos(2.0f * kPi * static_cast<float>(m_modulationIndex) /
                                        static_cast<float>(m_modulationRange));
        m_modulationIndex = (m_modulationIndex + 1) % m_modulationRange;
        m_modulationFilteredDepth += (m_modulationDepth - m_modulationFilteredDepth) * m_modulationCoefficient;
        // At least one sample of delay, since the current input is not in the line yet. A value of
        // 3.25 blends three quarters of the sample 3 back with a quarter of the one 4 back.
        const float v = m_modulationFilteredDepth * s + 1.0f;
        const uint32_t d = static_cast<uint32_t>(v);
        const float f = v - static_cast<float>(d);
        const float a = m_modulationLine.Read(p - d);
        const float b = m_modulationLine.Read(p - d - 1);
        m_modulationLine.Write(p, x);
        m_mainLine.Write(p, a + (b - a) * f);
      }
      EarlyReflections(o, n, m_earlyOut);
      std::memset(m_lateOut, 0, sizeof m_lateOut);
    }
    for (size_t i = 0; i < n; ++i) {
      const uint32_t p = o + static_cast<uint32_t>(i);
      // Needs the main line complete for this piece, and must itself finish before LateReverb
      // reads its taps.
      m_decorrelatorLine.Write(p, m_mainLine.Read(p - m_tap[1]) * m_late.densityGain);
    }
    LateReverb(o, n, m_lateOut);
    if (m_eax) EaxEcho(o, n, m_lateOut);
    // Moves on only after every stage has used the same offset.
    m_offset += static_cast<uint32_t>(n);

    // Standard mode holds early and late sound in one buffer, panned as late.
    for (int k = 0; k < 4; ++k) {
      for (int c = 0; c < panned; ++c) {
        const float late = m_latePan[k][c];
        // Gains this small, 100 dB down, are skipped to save the loop.
        if (std::fabs(late) > 1e-5f) {
          for (size_t i = 0; i < n; ++i) output[(done + i) * channels + c] += late * m_lateOut[i][k];
        }
        if (!m_eax) continue;
        const float early = m_earlyPan[k][c];
        if (std::fabs(early) > 1e-5f) {
          for (size_t i = 0; i < n; ++i) output[(done + i) * channels + c] += early * m_earlyOut[i][k];
        }
      }
    }
    done += n;
  }
}
