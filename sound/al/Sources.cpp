// Sources and buffers: generation and deletion, parameters, play state and
// the queue. Queued buffers are converted at once to 32-bit float at
// 48000 Hz (libswresample) and copied into the source's ring, so the mixer
// only copies and multiplies.
//
// [SECTION] Buffers
// [SECTION] Source set-up and conversion
// [SECTION] Source entry points
#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "base/Log.h"
#include "sound/al/ALState.h"

namespace {

// Rates outside these are refused as corrupt rather than sized into a ring.
constexpr int32_t kMinFrequency = kAlMinFrequency;
constexpr int32_t kMaxFrequency = kAlMaxFrequency;
constexpr float kMaxRingBytes = 64.0f * 1024.0f * 1024.0f;
// Half of libswresample's default filter: 44100 Hz stays flat to 15 kHz with
// images at least 60 dB down below it, at about two thirds of the cost, so
// that converting at queue time costs no more than resampling in the mixer.
constexpr int kConverterFilterTaps = 16;

AudioSource* FindSource(ALuint id) { return AlState().sources.Find(id); }

}  // namespace

// [SECTION] Buffers
void alGenBuffers(ALsizei n, ALuint* buffers) {
  GenerateObjects(AlState().buffers, n, buffers, [] { return std::make_unique<AudioBuffer>(); });
}

void alDeleteBuffers(ALsizei n, const ALuint* buffers) { DeleteObjects(AlState().buffers, n, buffers); }

void alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei frequency) {
  TAlLock lock;
  AudioBuffer* b = AlState().buffers.Find(buffer);
  if (b == nullptr) return;
  b->frequency = frequency;
  switch (format) {
    case AL_FORMAT_MONO16:
      b->channels = 1;
      b->bytesPerSample = 2;
      break;
    case AL_FORMAT_STEREO16:
      b->channels = 2;
      b->bytesPerSample = 2;
      break;
    case AL_FORMAT_MONO_FLOAT32:
      b->channels = 1;
      b->bytesPerSample = 4;
      break;
    case AL_FORMAT_STEREO_FLOAT32:
      b->channels = 2;
      b->bytesPerSample = 4;
      break;
    default:
      LOG_ERR(u"wrong channel number %d", format);
      break;
  }
  b->data = data;
  b->size = size;
}

void alGetBufferi(ALuint buffer, ALenum param, ALint* value) {
  if (value == nullptr) return;
  TAlLock lock;
  const AudioBuffer* b = AlState().buffers.Find(buffer);
  if (b == nullptr) {
    *value = 1;
    return;
  }
  if (param == AL_SIZE) *value = b->size;
}

// [SECTION] Source set-up and conversion
namespace {

int32_t FrameBytes(const AudioBuffer& b) { return b.channels * b.bytesPerSample; }

bool HasData(const AudioBuffer& b) {
  return b.frequency != 0 && b.data != nullptr && b.channels > 0 && b.bytesPerSample > 0 && b.size >= FrameBytes(b);
}

bool StoredAsIs(const AudioBuffer& b) { return b.frequency == kMixerSampleRate && b.bytesPerSample == 4; }

// Fixes the source's format from its first buffer with data: the converter,
// the converted size of one buffer and a ring of ten of them.
bool SetUpFormat(AudioSource& s, const AudioBuffer& b) {
  if (b.frequency < kMinFrequency || b.frequency > kMaxFrequency) {
    LOG_ERR(u"Audio source: sample rate %d is not played", b.frequency);
    return false;
  }
  // Sized from the converted data: frames x channels x 4 bytes of float, at
  // 48000 / rate as many frames (32-bit float arithmetic, truncated).
  const int32_t frames = b.size / FrameBytes(b);
  const float q = static_cast<float>(kMixerSampleRate) / static_cast<float>(b.frequency);
  const float converted = static_cast<float>(frames * b.channels * 4) * q;
  const float capacity = converted * 10.0f;
  if (!(capacity <= kMaxRingBytes)) {
    LOG_ERR(u"Audio source: a buffer of %d bytes at %d Hz is too large to stream", b.size, b.frequency);
    return false;
  }

  SwrContext* converter = nullptr;
  if (!StoredAsIs(b)) {
    AVChannelLayout layout;
    av_channel_layout_default(&layout, b.channels);
    const AVSampleFormat in = b.bytesPerSample == 2 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
    if (swr_alloc_set_opts2(&converter, &layout, AV_SAMPLE_FMT_FLT, kMixerSampleRate, &layout, in, b.frequency, 0,
                            nullptr) < 0 ||
        av_opt_set_int(converter, "filter_size", kConverterFilterTaps, 0) < 0 ||
        swr_init(converter) < 0) {
      LOG_ERR(u"Audio source: no converter from %d Hz", b.frequency);
      swr_free(&converter);
      av_channel_layout_uninit(&layout);
      return false;
    }
    av_channel_layout_uninit(&layout);
  }
  // Whole floats: a ring of any other size would, after its first wrap,
  // hand the mixer floats at unaligned addresses (a mono ring at 44100 Hz).
  const uint32_t ringBytes = static_cast<uint32_t>(capacity) / 4 * 4;
  if (!s.ring.Allocate(ringBytes)) {
    LOG_ERR(u"Audio source: no memory for a ring of %d bytes", static_cast<int32_t>(ringBytes));
    swr_free(&converter);
    return false;
  }
  swr_free(&s.converter);
  s.converter = converter;
  s.channels = b.channels;
  s.bytesPerSample = b.bytesPerSample;
  s.sourceFrequency = b.frequency;
  s.bytesPerBuffer = static_cast<int32_t>(converted);
  return true;
}

void QueueAudio(AudioSource& s, const AudioBuffer& b, uint8_t* scratch) {
  const int32_t frameBytes = FrameBytes(b);
  const int32_t frames = b.size / frameBytes;
  const uint8_t* in = static_cast<const uint8_t*>(b.data);
  if (s.converter == nullptr) {
    s.ring.Write(in, static_cast<uint32_t>(frames * frameBytes));
    return;
  }
  // In pieces whose output fits the scratch buffer; whatever a piece leaves
  // inside the converter comes out with the next.
  const int outFrames = static_cast<int>(kConversionScratchBytes / static_cast<uint32_t>(b.channels * 4));
  const int64_t pieceFrames =
      std::max<int64_t>(1, static_cast<int64_t>(outFrames - 2048) * b.frequency / kMixerSampleRate);
  const int frameOut = s.channels * 4;
  for (int32_t done = 0; done < frames;) {
    const int n = static_cast<int>(std::min<int64_t>(frames - done, pieceFrames));
    const uint8_t* inPlane = in + static_cast<size_t>(done) * frameBytes;
    // Straight into the ring when the most this piece can give fits there
    // without a wrap; through the scratch buffer otherwise.
    uint32_t room = 0;
    uint8_t* direct = s.ring.ContiguousFree(&room);
    const int most = swr_get_out_samples(s.converter, n);
    const bool inPlace = direct != nullptr && most >= 0 && static_cast<int64_t>(most) * frameOut <= room;
    uint8_t* outPlane = inPlace ? direct : scratch;

    const int got = swr_convert(s.converter, &outPlane, inPlace ? most : outFrames, &inPlane, n);
    if (got < 0) {
      LOG_ERR(u"Audio source: the conversion from %d Hz failed", s.sourceFrequency);
      return;
    }
    if (inPlace) {
      s.ring.CommitWrite(static_cast<uint32_t>(got * frameOut));
    } else {
      s.ring.Write(scratch, static_cast<uint32_t>(got * frameOut));
    }
    done += n;
  }
}

}  // namespace

// [SECTION] Source entry points
void alGenSources(ALsizei n, ALuint* sources) {
  GenerateObjects(AlState().sources, n, sources, [] { return std::make_unique<AudioSource>(); });
}

void alDeleteSources(ALsizei n, const ALuint* sources) {
  if (n <= 0 || sources == nullptr) return;
  TAlLock lock;
  for (ALsizei i = n - 1; i >= 0; --i) {
    if (AudioSource* s = FindSource(sources[i])) s->deleted = true;
  }
}

void alSourcef(ALuint source, ALenum param, ALfloat value) {
  TAlLock lock;
  AudioSource* s = FindSource(source);
  if (s != nullptr && param == AL_GAIN) s->gain = value;
}

void alSource3f(ALuint source, ALenum param, ALfloat x, ALfloat, ALfloat) {
  TAlLock lock;
  AudioSource* s = FindSource(source);
  if (s != nullptr && param == AL_POSITION) s->pan = x;
}

void alSourcei(ALuint, ALenum, ALint) {}

void alSource3i(ALuint source, ALenum param, ALint value1, ALint value2, ALint) {
  TAlLock lock;
  AudioSource* s = FindSource(source);
  if (s == nullptr) return;
  if (param == AL_AUXILIARY_SEND_FILTER) {
    if (value2 >= 0 && value2 < kMaxSends) s->sends[value2].slotId = value1;
  } else if (param == AL_AUXILIARY_SEND_GAIN) {
    if (value1 >= 0 && value1 < kMaxSends) s->sends[value1].gain = static_cast<float>(value2) / 1000000.0f;
  }
}

void alGetSourcei(ALuint source, ALenum param, ALint* value) {
  if (value == nullptr) return;
  TAlLock lock;
  const AudioSource* s = FindSource(source);
  if (s == nullptr) return;
  switch (param) {
    case AL_BUFFER:
      *value = s->queue.empty() ? 0 : s->queue.front() + 1;
      break;
    case AL_SOURCE_STATE:
      if (s->playing) {
        *value = s->ring.Fill() > 0 ? AL_PLAYING : AL_STOPPED;
      } else {
        *value = s->queue.empty() ? AL_INITIAL : AL_STOPPED;
      }
      break;
    case AL_BUFFERS_QUEUED:
      *value = static_cast<ALint>(s->queue.size());
      break;
    case AL_BUFFERS_PROCESSED:
      // The flow control of the streams: 1 while the ring has room for one
      // more buffer; it does not track which buffer has played.
      *value = !s->queue.empty() && s->ring.Free() >= static_cast<uint32_t>(s->bytesPerBuffer) ? 1 : 0;
      break;
    case AL_BYTE_OFFSET:
      *value = s->byteOffset;
      break;
    default:
      *value = 0;
      break;
  }
}

void alSourcePlay(ALuint source) {
  TAlLock lock;
  AudioSource* s = FindSource(source);
  if (s == nullptr || s->playing) return;
  s->starting = true;
  s->playing = true;
}

void alSourcePause(ALuint source) {
  TAlLock lock;
  AudioSource* s = FindSource(source);
  if (s == nullptr || !s->playing) return;
  s->stopping = true;
  s->playing = false;
}

void alSourceStop(ALuint source) { alSourcePause(source); }

void alSourceQueueBuffers(ALuint source, ALsizei n, const ALuint* buffers) {
  if (n <= 0 || buffers == nullptr) return;
  TAlLock lock;
  TAlState& state = AlState();
  AudioSource* s = FindSource(source);
  if (s == nullptr) return;
  for (ALsizei i = 0; i < n; ++i) {
    const AudioBuffer* b = state.buffers.Find(buffers[i]);
    if (b == nullptr) continue;
    // A buffer without data counts in the queue but adds no audio.
    s->queue.push_back(static_cast<int32_t>(buffers[i] - 1));
    if (!HasData(*b)) continue;
    if (s->channels == 0 && !SetUpFormat(*s, *b)) continue;
    if (b->channels != s->channels || b->bytesPerSample != s->bytesPerSample || b->frequency != s->sourceFrequency) {
      LOG_ERR(u"Audio source: a buffer of %d channels, %d-byte samples at %d Hz does not match its stream, not played",
              b->channels, b->bytesPerSample, b->frequency);
      continue;
    }
    QueueAudio(*s, *b, state.scratch);
  }
}

void alSourceUnqueueBuffers(ALuint source, ALsizei n, ALuint* buffers) {
  if (n <= 0 || buffers == nullptr) return;
  TAlLock lock;
  AudioSource* s = FindSource(source);
  if (s == nullptr) return;
  const size_t count = std::min(static_cast<size_t>(n), s->queue.size());
  for (size_t i = 0; i < count; ++i) buffers[i] = static_cast<ALuint>(s->queue[i] + 1);
  s->queue.erase(s->queue.begin(), s->queue.begin() + static_cast<ptrdiff_t>(count));
}
