// The sound and generator buses: input frames read with looping, resampled
// for rate and pitch in passes of at most 1024 input frames (one or two
// frames carried into the next pass), then the low- and high-pass shelves
// and the four-band equalizer, channel by channel.
//
// [SECTION] Render blocks and helpers
// [SECTION] Resampling and filtering
// [SECTION] Sound bus
// [SECTION] Generator bus
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "base/Paths.h"
#include "files/MemoryFile.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/BusRendering.h"
#include "sound/buses/GeneratorHooks.h"
#include "sound/buses/SoundFileCache.h"
#include "sound/sources/AudioDataSource.h"
#include "sound/sources/AudioDataSourceWave.h"

namespace soundengine {

// [SECTION] Render blocks and helpers

namespace {

constexpr int kBlockFloats = 8304 / 4;

struct TBusRenderBlocks {
  alignas(16) float a[kBlockFloats];  // the interleaved input of one pass
  alignas(16) float b[kBlockFloats];  // one channel, then the shelves' output
  alignas(16) float c[kBlockFloats];  // the resampled channel, then the equalizer's
  alignas(16) float upload[kBusBlockFloats];
};

// Every rendering thread has its own blocks, so renders on the audio thread
// and the main thread never share one.
TBusRenderBlocks& RenderBlocks() {
  thread_local std::unique_ptr<TBusRenderBlocks> blocks;
  if (!blocks) blocks = std::make_unique<TBusRenderBlocks>();
  return *blocks;
}

}  // namespace

void InitBusRendering() { RenderBlocks(); }

float* UploadBlock() { return RenderBlocks().upload; }

void AddWithPan(float* out, const float* block, int from, int to, float pan, float gain) {
  const float left = std::clamp(1.0f - pan, 0.0f, 1.0f) * gain;
  const float right = std::clamp(1.0f + pan, 0.0f, 1.0f) * gain;
  for (int i = from; i < to; ++i) out[i] += block[i] * ((i & 1) ? right : left);
}

void AddWithPanAndRamp(float* out, const float* block, int count, float pan, float previousGain, float gain) {
  const float left = std::clamp(1.0f - pan, 0.0f, 1.0f);
  const float right = std::clamp(1.0f + pan, 0.0f, 1.0f);
  const float delta = (gain - previousGain) * 0.0078125f;
  float g = previousGain;
  for (int i = 0; i < count; ++i) {
    const float used = i < 128 ? g : gain;
    out[i] += block[i] * used * ((i & 1) ? right : left);
    g += delta;
  }
}

// [SECTION] Resampling and filtering

void ResampleLinear(const float* source, int pos, int step, float* out, int count) {
  constexpr float kScale = 1.0f / 4096.0f;
  for (int k = 0; k < count; ++k) {
    out[k] = source[0] + (source[1] - source[0]) * (static_cast<float>(pos) * kScale);
    pos += step;
    source += pos >> 12;
    pos &= 0xFFF;
  }
}

namespace {

constexpr float kShelfFrequency = 500.0f / 44100.0f;

void ResetWildHistory(BiquadFilter& f) {
  if (!(f.y1 >= -1.0f && f.y1 <= 1.0f)) f.y1 = 0.0f;
  if (!(f.y2 >= -1.0f && f.y2 <= 1.0f)) f.y2 = 0.0f;
}

float ShelfGain(float amount) {
  return static_cast<float>(1.0 - std::sqrt(std::clamp(amount, 0.0f, 100.0f) / 101.0));
}

}  // namespace

void SourceBus::FilterChannel(int channel, const float* in, float* spare, float* other, int count,
                              const float*& result) {
  BiquadFilter& highShelf = m_filters[0][channel];
  BiquadFilter& lowShelf = m_filters[1][channel];
  const float a = ShelfGain(m_effectiveLowPass);
  const float c = ShelfGain(m_effectiveHighPass);
  const int flags = (a != 1.0f ? 1 : 0) | (c != 1.0f ? 2 : 0);
  BiquadSetParams(highShelf, kBiquadHighShelf, a, kShelfFrequency, RcpQFromSlope(a, 0.75f));
  BiquadSetParams(lowShelf, kBiquadLowShelf, c, kShelfFrequency, RcpQFromSlope(c, 0.75f));
  ResetWildHistory(highShelf);
  ResetWildHistory(lowShelf);
  const float* shelved = BiquadProcessPair(highShelf, lowShelf, spare, in, static_cast<size_t>(count),
                                           static_cast<TBiquadPair>(flags));

  const EqualizerSettings& eq = m_equalizer;
  BiquadFilter* bands[4];
  int active = 0;
  auto peak = [](BiquadFilter& f, float gain, float centre, float width) {
    const float f0 = centre / 44100.0f;
    BiquadSetParams(f, kBiquadPeaking, gain, f0, RcpQFromBandwidth(f0, width));
  };
  const float lowGain = std::sqrt(std::max(eq.lowGain, 0.0f));
  BiquadSetParams(m_filters[2][channel], kBiquadLowShelf, lowGain, eq.lowCutoff / 44100.0f,
                  RcpQFromSlope(lowGain, 0.75f));
  peak(m_filters[3][channel], eq.mid1Gain, eq.mid1Centre, eq.mid1Width);
  peak(m_filters[4][channel], eq.mid2Gain, eq.mid2Centre, eq.mid2Width);
  const float highGain = std::sqrt(std::max(eq.highGain, 0.0f));
  BiquadSetParams(m_filters[5][channel], kBiquadHighShelf, highGain, eq.highCutoff / 44100.0f,
                  RcpQFromSlope(highGain, 0.75f));
  if (eq.lowGain != 1.0f) bands[active++] = &m_filters[2][channel];
  if (eq.mid1Gain != 1.0f) bands[active++] = &m_filters[3][channel];
  if (eq.mid2Gain != 1.0f) bands[active++] = &m_filters[4][channel];
  if (eq.highGain != 1.0f) bands[active++] = &m_filters[5][channel];
  if (active == 0) {
    result = shelved;
    return;
  }
  float* out = shelved == spare ? other : spare;
  for (int i = 0; i < count; ++i) {
    float x = shelved[i];
    for (int b = 0; b < active; ++b) x = BiquadProcessSample(*bands[b], x);
    out[i] = x;
  }
  result = out;
}

int SourceBus::Render(float* out, int n) {
  if (!HasInput() || n <= 0) return 0;
  if (n == 1) {
    out[0] = 0.0f;
    return 1;
  }
  const int ch = InputChannels();
  const bool monoOut = ch == 1 && MonoOutput();
  const int frames = n / 2;
  ResolveParameters();
  if (!(m_pitchRatio >= 0.01f)) m_pitchRatio = 0.01f;
  const double d = static_cast<double>(static_cast<float>(m_sampleRate * m_pitchRatio / 44100.0f));
  const int step = d > 255 ? 0xFF000 : std::max(1, static_cast<int>(static_cast<float>(d * 4096 + 0.5)));
  int pos = m_resamplePosition;
  TBusRenderBlocks& blocks = RenderBlocks();
  float* a = blocks.a;
  int done = 0;
  while (done < frames) {
    const int want = frames - done;
    const int in = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(1024, (int64_t{step} * want + 4095) >> 12)));
    const int count = std::min<int>(want, static_cast<int>((int64_t{in} * 4096 + step - 1 - pos) / step));
    // Input frames a fast pass stepped over are read and dropped.
    while (m_skipFrames > 0) {
      const int skip = std::min(m_skipFrames, kBlockFloats / ch);
      if (ReadInput(a, skip * ch) < skip * ch) m_skipFrames = 0;
      else m_skipFrames -= skip;
    }
    int got;
    if (m_firstRead) {
      got = ReadInput(a, ch * (in + 1));
      m_firstRead = false;
    } else {
      const int carried = m_carriedFrames * ch;
      std::memcpy(a, m_carried, sizeof(float) * static_cast<size_t>(carried));
      const int more = m_carriedFrames == 2 ? ch * (in - 1) : ch * in;
      got = carried + (more > 0 ? ReadInput(a + carried, more) : 0);
    }
    for (int j = 0; j < ch; ++j) {
      const float* source = a;
      if (ch == 2) {
        for (int i = 0; i <= in; ++i) blocks.b[i] = a[2 * i + j];
        source = blocks.b;
      }
      ResampleLinear(source, pos, step, blocks.c, count);
      const float* result = nullptr;
      FilterChannel(j, blocks.c, blocks.b, blocks.c, count, result);
      if (ch == 2) {
        for (int k = 0; k < count; ++k) out[2 * (done + k) + j] = result[k];
      } else if (monoOut) {
        for (int k = 0; k < count; ++k) out[done + k] = result[k];
      } else {
        for (int k = 0; k < count; ++k) out[2 * (done + k)] = out[2 * (done + k) + 1] = result[k];
      }
    }
    if (got < ch * in) {
      // The source ran dry: only the frames made from real input count.
      const int produced = std::min<int>(count, static_cast<int>(int64_t{got / ch} * 4096 / step));
      done += produced;
      m_resamplePosition = pos;
      return monoOut ? done : 2 * done;
    }
    done += count;
    const int64_t next = pos + int64_t{count} * step;
    const int64_t start = next >> 12;
    if (start == in - 1) {
      std::memcpy(m_carried, a + ch * (in - 1), sizeof(float) * 2 * static_cast<size_t>(ch));
      m_carriedFrames = 2;
    } else if (start <= in) {
      std::memcpy(m_carried, a + ch * in, sizeof(float) * static_cast<size_t>(ch));
      m_carriedFrames = 1;
    } else {
      m_carriedFrames = 0;
      m_skipFrames = static_cast<int>(start - in - 1);
      m_firstRead = true;
    }
    pos = static_cast<int>(next & 0xFFF);
  }
  m_resamplePosition = pos;
  return monoOut ? done : 2 * done;
}

// [SECTION] Sound bus

namespace {

// Left and right weights of each channel of a multichannel source, by the
// channel order of its format; the folds are normalised so a full-scale
// signal on every channel stays full scale.
struct TFold {
  float left[8];
  float right[8];
};

constexpr float kSide = 0.70710678f;

TFold MakeFold(int channels, bool waveOrder) {
  TFold fold = {};
  // Roles: 0 front left, 1 front right, 2 centre, 3 low frequency (dropped),
  // 4 rear or side left, 5 rear or side right, 6 rear centre.
  static constexpr int kWave[9][8] = {{}, {}, {}, {0, 1, 2}, {0, 1, 4, 5}, {0, 1, 2, 4, 5},
                                      {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 6, 4, 5}, {0, 1, 2, 3, 4, 5, 4, 5}};
  static constexpr int kVorbis[9][8] = {{}, {}, {}, {0, 2, 1}, {0, 1, 4, 5}, {0, 2, 1, 4, 5},
                                        {0, 2, 1, 4, 5, 3}, {0, 2, 1, 4, 5, 6, 3}, {0, 2, 1, 4, 5, 4, 5, 3}};
  const int(&roles)[8] = waveOrder ? kWave[channels] : kVorbis[channels];
  float sumLeft = 0.0f;
  for (int c = 0; c < channels; ++c) {
    switch (roles[c]) {
      case 0: fold.left[c] = 1.0f; break;
      case 1: fold.right[c] = 1.0f; break;
      case 2: fold.left[c] = fold.right[c] = kSide; break;
      case 4: fold.left[c] = kSide; break;
      case 5: fold.right[c] = kSide; break;
      case 6: fold.left[c] = fold.right[c] = 0.5f; break;
      default: break;
    }
    sumLeft += fold.left[c];
  }
  for (int c = 0; c < channels; ++c) {
    fold.left[c] /= sumLeft;
    fold.right[c] /= sumLeft;
  }
  return fold;
}

}  // namespace

AudioSourceBus::~AudioSourceBus() {
  delete m_source;
  SoundFileCache::Release(m_file);
}

namespace {

// The file's data source, or null with one line naming the file and what
// its decoder refused (once per file: a bus is built at every play).
AudioDataSource* OpenSource(const std::string& path, TMemoryFile& file) {
  TSourceReport report;
  AudioDataSource* source = CreateAudioDataSource(file.GetBuffer(), file.GetSize(), &report);
  const WString name = Utf8StdStringToWString(path);
  if (source) {
    WarnSourceRemark(name, report);
  } else if (IsFirstLogOf("sound decode " + path)) {
    LOG_ERR(u"Failed to decode '%s': %s", ShownPath(name), report.problem);
  }
  return source;
}

}  // namespace

void AudioSourceBus::SetSource(const std::string& path) {
  m_path = path;
  m_file = SoundFileCache::Acquire(path);
  if (m_file) m_source = OpenSource(m_path, *m_file);
  if (m_source) m_sampleRate = m_source->SampleRate();
}

// The end of the data (or a decode error) before the length the file
// declares: the sound played what it had. Named once per file.
void AudioSourceBus::WarnIfEndedShort(int got) {
  if (got == 0 && !m_source->EndedShort()) return;
  if (!IsFirstLogOf("sound cut short " + m_path)) return;
  LOG_WARN(u"Sound file '%s' is cut short or damaged; it plays what could be read",
           ShownPath(Utf8StdStringToWString(m_path)));
}

void AudioSourceBus::Adopt(const std::string& path, TMemoryFile* file, AudioDataSource* source) {
  m_path = path;
  m_file = file;
  m_source = source;
  if (m_source) m_sampleRate = m_source->SampleRate();
}

AudioBus* AudioSourceBus::Clone() const {
  auto copy = std::make_unique<AudioSourceBus>();
  copy->m_path = m_path;
  copy->m_file = SoundFileCache::Acquire(m_path);
  if (copy->m_file) {
    copy->m_source = OpenSource(m_path, *copy->m_file);
  } else {
    LOG_ERR(u"File not loaded '%s'", ShownPath(Utf8StdStringToWString(m_path)));
  }
  if (copy->m_source) copy->m_sampleRate = copy->m_source->SampleRate();
  CopySharedTo(*copy);
  return copy.release();
}

void AudioSourceBus::Seek(double seconds) {
  // Positions of the game's bus settings: beyond the int range of
  // milliseconds its nearest end.
  if (m_source) m_source->Seek(SaturatingFloatToInt(seconds * 1000));
}

std::string AudioSourceBus::GetSourceInfo() const { return m_source ? m_source->Describe() : std::string(); }

int AudioSourceBus::InputChannels() const { return m_source && m_source->Channels() == 1 ? 1 : 2; }

bool AudioSourceBus::MonoOutput() const { return m_monoOutput; }

int AudioSourceBus::ReadRaw(uint8_t* dst, int bytes) {
  if (!m_source) return 0;
  int total = 0;
  bool rewound = false;
  while (total < bytes) {
    const int got = m_source->Read(dst + total, bytes - total);
    if (got <= 0) WarnIfEndedShort(got);
    if (got <= 0) {
      // A decode error ends the sound rather than looping over it.
      if (got < 0 || rewound || !m_looping || (m_loops != 0 && m_loopCounter >= m_loops)) break;
      m_source->Seek(0);
      ++m_loopCounter;
      rewound = true;
      continue;
    }
    const int wanted = bytes - total;
    total += got;
    rewound = false;
    if (got < wanted && m_looping && (m_loops == 0 || m_loopCounter < m_loops)) {
      m_source->Seek(0);
      ++m_loopCounter;
      rewound = true;
    }
  }
  return total;
}

int AudioSourceBus::ReadFloat(float* dst, int count) {
  if (count <= 0) return 0;
  const int sourceChannels = m_source ? m_source->Channels() : 0;
  int16_t raw[2048];
  int done = 0;
  if (sourceChannels > 2) {
    const TFold fold = MakeFold(sourceChannels, dynamic_cast<AudioDataSourceWave*>(m_source) != nullptr);
    const int framesPerChunk = 2048 / sourceChannels;
    while (done + 2 <= count) {
      const int frames = std::min(framesPerChunk, (count - done) / 2);
      const int got = ReadRaw(reinterpret_cast<uint8_t*>(raw), frames * sourceChannels * 2) / 2 / sourceChannels;
      for (int f = 0; f < got; ++f) {
        float l = 0.0f, r = 0.0f;
        for (int c = 0; c < sourceChannels; ++c) {
          const float s = raw[f * sourceChannels + c] * kSampleScale;
          l += s * fold.left[c];
          r += s * fold.right[c];
        }
        dst[done++] = l;
        dst[done++] = r;
      }
      if (got < frames) break;
    }
  } else {
    while (done < count) {
      const int chunk = std::min(count - done, 2048);
      const int got = ReadRaw(reinterpret_cast<uint8_t*>(raw), chunk * 2) / 2;
      for (int i = 0; i < got; ++i) dst[done + i] = raw[i] * kSampleScale;
      done += got;
      if (got < chunk) break;
    }
  }
  std::fill(dst + done, dst + count, 0.0f);
  return done;
}

// [SECTION] Generator bus

GeneratorBus::GeneratorBus() : SourceBus(kBusGen), m_array(std::make_unique<TScriptFloatArray>()) {
  m_array->elementType = GetGeneratorHooks().FloatArrayType();
}

GeneratorBus::~GeneratorBus() = default;

void GeneratorBus::CreateGenerator() {
  m_generator.Reset();
  if (!m_className.empty()) m_generator = GetGeneratorHooks().CreateGenerator(m_className);
  m_sampleRate = kBusSampleRate;
}

AudioBus* GeneratorBus::Clone() const {
  auto copy = std::make_unique<GeneratorBus>();
  copy->m_className = m_className;
  copy->m_sampleRate = m_sampleRate;
  copy->CreateGenerator();
  CopySharedTo(*copy);
  return copy.release();
}

int GeneratorBus::ReadRaw(float* dst, int count) {
  const int n = std::clamp(count, 0, 2050);
  // A script failure comes back through the guard; the array is copied all
  // the same.
  if (m_generator) GetGeneratorHooks().Generate(m_generator, *m_array, n);
  std::memcpy(dst, m_array->elements, sizeof(float) * static_cast<size_t>(n));
  if (count > n) std::fill(dst + n, dst + count, 0.0f);
  return count;
}

}  // namespace soundengine
