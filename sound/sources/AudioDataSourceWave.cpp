// The engine's own RIFF WAVE reader: the chunk walk to "fmt " and "data"
// (no pad bytes skipped), and the conversion of every stored sample size to
// 16 bits. Every field that a division or a read depends on is checked when
// the data is opened.
#include "sound/sources/AudioDataSourceWave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "sound/al/AL.h"

namespace soundengine {
namespace {

// The fmt chunk's format tags: integer PCM, IEEE float, and the extensible
// form (whose sub-format the reader does not look at).
constexpr int kPcmTag = 1;
constexpr int kFloatTag = 3;
constexpr int kExtensibleTag = 0xFFFE;

uint32_t Load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The offset of the first chunk with that id at or after `from`, whose 8-byte
// header lies inside the data; -1 when there is none.
int64_t FindChunk(const uint8_t* bytes, int64_t size, int64_t from, const char* id) {
  for (int64_t at = from; at >= 0 && at + 8 <= size; at += 8 + static_cast<int64_t>(Load32(bytes + at + 4))) {
    if (std::memcmp(bytes + at, id, 4) == 0) return at;
  }
  return -1;
}

}  // namespace

bool AudioDataSourceWave::Open(const uint8_t* bytes, int64_t size) {
  if (!bytes || size < 30) {
    return Refuse(kNotLogged, FormatWString(u"its %lld bytes are too few for a WAVE file", static_cast<long long>(size)));
  }
  if (std::memcmp(bytes, "RIFF", 4) != 0) return Refuse(LOG_ERROR, u"Error: not a RIFF file\n");
  if (std::memcmp(bytes + 8, "WAVE", 4) != 0) return Refuse(LOG_ERROR, u"Error: RIFF file but not a wave file\n");
  const int64_t fmt = FindChunk(bytes, size, 12, "fmt ");
  if (fmt < 0) return Refuse(kNotLogged, u"its chunks hold no \"fmt \" chunk");
  const int64_t fmtSize = Load32(bytes + fmt + 4);
  if (fmtSize < 16 || fmt + 8 + 16 > size) return Refuse(LOG_ERROR, u"Error: wave format chunk too short\n");
  const uint8_t* format = bytes + fmt + 8;
  const int formatTag = Load16(format);
  const int channels = static_cast<int16_t>(Load16(format + 2));
  const int sampleRate = static_cast<int32_t>(Load32(format + 4));
  const int bits = static_cast<int16_t>(Load16(format + 14));
  if (channels < 1 || channels > 8 || sampleRate <= 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
    return Refuse(LOG_ERROR, FormatWString(u"Error: unsupported wave format (%d channels, %d Hz, %d bits)\n", channels,
                                           sampleRate, bits));
  }
  // The audio layer refuses such rates when the samples reach it; refused
  // here, the file is named.
  if (sampleRate < kAlMinFrequency || sampleRate > kAlMaxFrequency) {
    return Refuse(LOG_ERROR, FormatWString(u"its sample rate of %d Hz lies outside the %d to %d Hz that are played",
                                           sampleRate, static_cast<int>(kAlMinFrequency),
                                           static_cast<int>(kAlMaxFrequency)));
  }
  const int64_t data = FindChunk(bytes, size, fmt + 8 + fmtSize, "data");
  if (data < 0) return Refuse(kNotLogged, u"its chunks after \"fmt \" hold no \"data\" chunk");
  m_dataBytes = bytes + data + 8;
  m_dataSize = std::min<int64_t>(Load32(bytes + data + 4), size - (data + 8));
  m_cutShort = m_dataSize < int64_t(Load32(bytes + data + 4));
  m_readPosition = 0;
  m_bytesPerSample = bits / 8;
  m_floatSamples = formatTag == 3;
  m_channels = channels;
  m_sampleRate = sampleRate;
  m_alFormat = GetAlFormat(channels, m_bytesPerSample);
  // Other kinds of samples are read as integer PCM, as they always were:
  // the file plays, noisily, and is named.
  if (formatTag == kFloatTag && bits != 32) {
    Remark(FormatWString(u"its %d-bit float samples are no float format; they are read as %d-bit PCM", bits, bits));
  } else if (formatTag != kPcmTag && formatTag != kFloatTag && formatTag != kExtensibleTag) {
    Remark(FormatWString(u"its format tag %d is neither PCM (1) nor float (3); its samples are read as PCM",
                         formatTag));
  }
  return true;
}

int AudioDataSourceWave::Read(void* buffer, int bytes) {
  if (!m_dataBytes || bytes <= 0) return 0;
  const int64_t available = (m_dataSize - m_readPosition) / m_bytesPerSample * 2;
  const int n = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(bytes & ~1, available)));
  const int samples = n / 2;
  const uint8_t* in = m_dataBytes + m_readPosition;
  int16_t* out = static_cast<int16_t*>(buffer);
  switch (m_bytesPerSample) {
    case 2:
      std::memcpy(out, in, static_cast<size_t>(n));
      break;
    case 3:
      for (int i = 0; i < samples; ++i) out[i] = static_cast<int16_t>(Load16(in + 3 * i + 1));
      break;
    case 1:
      for (int i = 0; i < samples; ++i) out[i] = static_cast<int16_t>((in[i] - 128) * 256);
      break;
    case 4:
      for (int i = 0; i < samples; ++i) {
        if (m_floatSamples) {
          float f;
          std::memcpy(&f, in + 4 * i, 4);
          // Outside [-1, 1] (and NaN) the sample is clamped, not wrapped.
          const float scaled = std::isnan(f) ? 0.0f : std::clamp(f * 32767.0f, -32768.0f, 32767.0f);
          out[i] = static_cast<int16_t>(static_cast<int>(scaled));
        } else {
          out[i] = static_cast<int16_t>(Load16(in + 4 * i + 2));
        }
      }
      break;
    default:
      return 0;
  }
  m_readPosition += static_cast<int64_t>(samples) * m_bytesPerSample;
  return n;
}

int AudioDataSourceWave::Seek(int ms) {
  if (m_sampleRate > 0) {
    m_readPosition = static_cast<int64_t>(std::max(ms, 0)) * m_sampleRate / 1000 * m_bytesPerSample * m_channels;
  }
  return 0;
}

int AudioDataSourceWave::GetPosition() {
  if (m_sampleRate <= 0) return 0;
  return static_cast<int>(m_readPosition * 1000 / m_sampleRate / m_channels / m_bytesPerSample);
}

int AudioDataSourceWave::GetDuration() {
  if (m_sampleRate <= 0) return 0;
  return static_cast<int>(m_dataSize * 1000 / m_sampleRate / m_channels / m_bytesPerSample);
}

std::string AudioDataSourceWave::Describe() {
  if (!m_dataBytes) return std::string();
  const double seconds =
      static_cast<double>(m_dataSize) / (static_cast<double>(m_sampleRate) * m_channels * m_bytesPerSample);
  const int kbps = seconds > 0 ? static_cast<int>(static_cast<double>(m_dataSize) / seconds / 1000 * 8) : 0;
  char text[160];
  std::snprintf(text, sizeof text, "WAV %d-Bit %s %dHz Channels:%d %.2fs %dkb/s", m_bytesPerSample * 8,
                m_floatSamples ? "Float" : "Signed", m_sampleRate, m_channels, seconds, kbps);
  return text;
}

}  // namespace soundengine
