// The movie's sound: the "ffmpeg AL" thread that feeds one streaming source
// of the engine's OpenAL layer with 4096-byte buffers of 48 kHz float
// samples, the conversion of the decoded frames, the shelf filters of the
// movie mixer's low- and high-pass, and the audio clock.

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

extern "C" {
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <SDL.h>

#include "base/Log.h"
#include "sound/manager/TSoundInterface.h"
#include "sound/al/AL.h"
#include "sound/movie/MovieState.h"

namespace {

// Upper limit handed to each queue peek in MovieDecodeAudioFrame, so its wait loop gets back to
// testing the abort, pause and drain flags between peeks.
constexpr int kFramePollMs = 10;
// More buffers than the engine's source ring holds (ten).
constexpr int kMaxFillsPerPoll = 16;
constexpr float kShelfFrequency = 500.0f / kMovieAudioRate;  // 1/96
constexpr float kShelfSlope = 0.75f;

// The attribute sits on a separate declaration because GCC does not accept it after the declarator
// of a definition. It lets the compiler check the arguments against the format.
void FfmpegLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void FfmpegLog(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  av_vlog(nullptr, level, format, args);
  va_end(args);
}

// Returns the sample count a frame should have so that the audio clock
// follows the master clock (only when the audio clock is not the master).
int SynchronizeAudio(TMovieState* state, int samples) {
  if (MovieMasterSyncType(state) == TMovieSync::Audio) return samples;
  int wanted = samples;
  const double diff = MovieClockGet(state, state->audioClock) - MovieMasterClock(state);
  if (!std::isnan(diff) && std::fabs(diff) < 10.0) {
    // A decaying sum of the differences. For a steady difference d it approaches d / (1 -
    // coefficient), so the multiplication by (1 - coefficient) below gives d back as a weighted
    // mean. The first 20 measurements are collected without correcting anything.
    state->audioDiffCum = diff + state->audioDiffAvgCoef * state->audioDiffCum;
    if (state->audioDiffAvgCount < 20) {
      ++state->audioDiffAvgCount;
    } else {
      const double average = state->audioDiffCum * (1.0 - state->audioDiffAvgCoef);
      if (std::fabs(average) >= state->audioDiffThreshold) {
        // A positive difference means the audio clock is ahead, so the frame is stretched to more
        // samples; a negative one shortens it. With 1024 samples at 48000 Hz and diff = 0.05 this
        // asks for 1024 + 2400 = 3424, which the clamp to ten percent (921 to 1126) cuts to 1126,
        // so a large error is worked off over many frames.
        wanted = samples + static_cast<int>(diff * state->audioSource.frequency);
        const int minimum = samples * (100 - 10) / 100;
        const int maximum = samples * (100 + 10) / 100;
        wanted = std::clamp(wanted, minimum, maximum);
      }
      FfmpegLog(AV_LOG_INFO, "diff=%f adiff=%f sample_diff=%d apts=%0.3f %f\n", diff, average, wanted - samples,
                state->audioClockValue, state->audioDiffThreshold);
    }
  } else {
    // An unknown clock (NaN) or a gap of ten seconds or more is no drift to smooth out; the
    // average starts over and needs 20 new measurements.
    state->audioDiffAvgCount = 0;
    state->audioDiffCum = 0;
  }
  return wanted;
}

// Besides setting the source, this stores the levels in the state, from where the output thread
// takes the high- and low-pass values for its next fills. It therefore has to run before
// MovieFillAudioBuffer is called.
void ApplyLevels(TMovieState* state, ALuint source) {
  TMovieAudioLevels levels = MovieAudioLevels(state);
  alSourcef(source, AL_GAIN, levels.gain);
  if (levels.setPosition) alSource3f(source, AL_POSITION, levels.pan, -0.1f, 0.0f);
  state->levels = levels;
}

// Decoded audio not yet in a buffer of the source.
bool HasConvertedAudioLeft(const TMovieState* state) {
  // Silence put in for a missing frame does not count as audio left, so a drain does not wait for
  // it.
  return state->audioBuffer != nullptr && state->audioBuffer != state->silence &&
         state->audioBufferIndex < state->audioBufferSize;
}

// How long the end of a movie's sound may hold its close up: what the
// source's ring of buffers and one buffer more take to play, and the
// mixer's block in flight.
uint64_t DrainMs(const TMovieState* state) {
  const int bytesPerSecond = state->audioTarget.bytesPerSecond > 0 ? state->audioTarget.bytesPerSecond
                                                                   : kMovieAudioRate * 2 * 4;
  // Worked through with ten ring buffers of 4096 bytes and stereo float at 48 kHz (384000 bytes
  // per second): 11 * 4096 * 1000 / 384000 = 117 ms, plus the mixer's block.
  return static_cast<uint64_t>(int64_t(kMovieSourceRingBuffers + 1) * kMovieAudioBufferBytes * 1000 / bytesPerSecond +
                               kMovieMixerBlockMs);
}

// The end of a movie's sound: what the source holds plays out, until the
// deadline at the latest (a device that mixes nothing does not hold the
// close up for longer).
void DrainSource(TMovieState* state, ALuint source, uint64_t deadline) {
  for (;;) {
    // Zero is not AL_PLAYING, so a query that writes nothing ends the drain instead of prolonging
    // it.
    ALint playing = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &playing);
    if (playing != AL_PLAYING || state->abortRequest || SDL_GetTicks64() >= deadline) return;
    // Volume, pan and mute keep following the mixer while the tail plays out.
    ApplyLevels(state, source);
    SDL_Delay(kMovieAudioPollMs);
  }
}

}  // namespace

void MovieResolveMixerLevels(TMovieState* state) {
  TMixerLevels mixer;
  TSoundInterface* sound = state->soundInterface;
  // The sound interface is asked before levelsMutex is taken, so the lock covers just the two
  // assignments. MovieAudioLevels later reads this stored copy instead of asking for the mixer
  // levels itself.
  const bool hasMixer = sound != nullptr && sound->GetOutputMixerLevels(state->audioObject, kSoundKindMovie, mixer);
  TMutexLocker lock(state->levelsMutex);
  state->hasMixerLevels = hasMixer;
  state->mixerLevels = mixer;
}

TMovieAudioLevels MovieAudioLevels(TMovieState* state) {
  TMovieAudioLevels levels;
  TSoundInterface* sound = state->soundInterface;
  if (sound == nullptr) return levels;
  TMixerLevels mixer;
  bool hasMixer = false;
  {
    // The pair is copied under the lock so that flag and levels belong together, and the lock is
    // released before HandleSignal calls into the sound interface.
    TMutexLocker lock(state->levelsMutex);
    hasMixer = state->hasMixerLevels;
    mixer = state->mixerLevels;
  }
  TSignalMessage ask;
  ask.code = kSignalIsMuted;
  TSignalMessage reply;
  sound->HandleSignal(ask, reply);
  // The reply counts only when it carries the same code as the question; a signal nobody answered
  // that way leaves the movie audible.
  levels.muted = reply.code == kSignalIsMuted && reply.value1 != 0;
  levels.setPosition = true;
  if (hasMixer) {
    levels.gain = mixer.gain;
    levels.pan = std::clamp(mixer.pan, -1.0f, 1.0f);
    levels.highPass = mixer.highPass;
    levels.lowPass = mixer.lowPass;
  }
  // Comes after the mixer's gain has been assigned, otherwise that gain would undo the mute. Pan
  // and filter values stay as they are.
  if (levels.muted) levels.gain = 0.0f;
  return levels;
}

void MovieShelfGains(float highPass, float lowPass, float& highShelf, float& lowShelf) {
  // The pairing is crosswise: the low-pass setting lowers the high shelf and the high-pass setting
  // the low shelf. A setting of 0 gives gain 1 (no change), 25.25 gives 1 - sqrt(0.25) = 0.5, and
  // 100 gives about 0.005. Settings must stay from 0 to below 101: at 101 the gain reaches zero,
  // and a negative setting gives NaN.
  highShelf = static_cast<float>(1.0 - std::sqrt(static_cast<double>(lowPass) / 101.0));
  lowShelf = static_cast<float>(1.0 - std::sqrt(static_cast<double>(highPass) / 101.0));
}

void MovieFilterSamples(TMovieState* state, float* samples, int frames, int channels, float highPass,
                        float lowPass) {
  if (highPass == 0.0f && lowPass == 0.0f) return;
  float highShelf, lowShelf;
  MovieShelfGains(highPass, lowPass, highShelf, lowShelf);
  int mode = 0;
  // A shelf with gain 1 would change nothing, so its bit stays clear and just the other filter of
  // the pair is asked for.
  if (highShelf != 1.0f) mode |= static_cast<int>(TBiquadPair::kFirst);
  if (lowShelf != 1.0f) mode |= static_cast<int>(TBiquadPair::kSecond);
  state->channelScratch.resize(static_cast<size_t>(frames));
  state->channelFiltered.resize(static_cast<size_t>(frames));
  // The first two channels are filtered, each with its own pair of filters, because the filter
  // history must not mix channels. Further channels pass through unchanged.
  for (int c = 0; c < channels && c < 2; ++c) {
    BiquadFilter& high = state->filters[c][0];
    BiquadFilter& low = state->filters[c][1];
    BiquadSetParams(high, kBiquadHighShelf, highShelf, kShelfFrequency, RcpQFromSlope(highShelf, kShelfSlope));
    BiquadSetParams(low, kBiquadLowShelf, lowShelf, kShelfFrequency, RcpQFromSlope(lowShelf, kShelfSlope));
    for (BiquadFilter* filter : {&high, &low}) {
      // The last outputs feed back into the filter, so a bad value would carry on into later
      // buffers. The test is written as a negated range because NaN fails both comparisons and is
      // reset too.
      if (!(filter->y1 >= -1.0f && filter->y1 <= 1.0f)) filter->y1 = 0.0f;
      if (!(filter->y2 >= -1.0f && filter->y2 <= 1.0f)) filter->y2 = 0.0f;
    }
    for (int i = 0; i < frames; ++i) state->channelScratch[i] = samples[i * channels + c];
    const float* out = BiquadProcessPair(high, low, state->channelFiltered.data(), state->channelScratch.data(),
                                         static_cast<size_t>(frames), static_cast<TBiquadPair>(mode));
    // Copied from the pointer BiquadProcessPair returned, which need not be assumed to be
    // channelFiltered.
    for (int i = 0; i < frames; ++i) samples[i * channels + c] = out[i];
  }
}

// Returns the number of bytes now at audioBuffer, or a negative value when there is nothing to
// play; MovieFillAudioBuffer turns the latter into silence. Pause, abort and drain are tested on
// entry and again on each turn of the wait, so none of them can leave the output thread stuck
// here.
int MovieDecodeAudioFrame(TMovieState* state) {
  if (state->paused || state->abortRequest || state->drainAudio) return -1;
  MovieFrame* slot = nullptr;
  do {
    slot = nullptr;
    while (slot == nullptr) {
      if (state->audioPackets.abortRequest || state->abortRequest || state->paused || state->drainAudio) return -1;
      slot = MovieFrameQueuePeekReadable(state->samples, kFramePollMs);
    }
    // Frames whose serial no longer matches the packet queue are taken and dropped here, until one
    // from the current run of packets turns up.
    MovieFrameQueueNext(state->samples);
  } while (slot->serial != state->audioPackets.serial);

  AVFrame* frame = slot->frame;
  const AVSampleFormat format = static_cast<AVSampleFormat>(frame->format);
  AVChannelLayout layout{};
  if (frame->ch_layout.nb_channels > 0 && av_channel_layout_check(&frame->ch_layout)) {
    av_channel_layout_copy(&layout, &frame->ch_layout);
  } else {
    av_channel_layout_default(&layout, frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : 2);
  }
  // A layout with just a channel count is replaced by the default layout for that count, so the
  // resampler knows which channel is which. The local layout is a copy of its own and has to be
  // uninitialised on each way out.
  if (layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    const int channels = layout.nb_channels;
    av_channel_layout_uninit(&layout);
    av_channel_layout_default(&layout, channels);
  }
  const int dataSize = av_samples_get_buffer_size(nullptr, layout.nb_channels, frame->nb_samples, format, 1);
  const int wanted = SynchronizeAudio(state, frame->nb_samples);

  TMovieAudioFormat& source = state->audioSource;
  TMovieAudioFormat& target = state->audioTarget;
  // The resampler is rebuilt when the frame differs from the last accepted input format, or when a
  // clock correction needs one and none exists. audioSource is updated only after swr_init has
  // succeeded, so a failed format change is tried again with the next frame of that format.
  if (format != source.format || av_channel_layout_compare(&layout, &source.layout) != 0 ||
      frame->sample_rate != source.frequency || (wanted != frame->nb_samples && state->resampler == nullptr)) {
    swr_free(&state->resampler);
    const int made = swr_alloc_set_opts2(&state->resampler, &target.layout, target.format, target.frequency, &layout,
                                         format, frame->sample_rate, 0, nullptr);
    if (made < 0 || state->resampler == nullptr || swr_init(state->resampler) < 0) {
      FfmpegLog(AV_LOG_ERROR,
                "Cannot create sample rate converter for conversion of %d Hz %s %d channels to %d Hz %s %d "
                "channels!\n",
                frame->sample_rate, av_get_sample_fmt_name(format), layout.nb_channels, target.frequency,
                av_get_sample_fmt_name(target.format), target.layout.nb_channels);
      swr_free(&state->resampler);
      av_channel_layout_uninit(&layout);
      return -1;
    }
    av_channel_layout_uninit(&source.layout);
    av_channel_layout_copy(&source.layout, &layout);
    source.frequency = frame->sample_rate;
    source.format = format;
  }
  av_channel_layout_uninit(&layout);

  int converted;
  if (state->resampler != nullptr) {
    const uint8_t** in = const_cast<const uint8_t**>(frame->extended_data);
    // Room for the corrected count at the output rate plus 256 spare samples: 1024 samples at
    // 44100 Hz give 1114 + 256 = 1370. The 64-bit product keeps large counts from overflowing.
    const int outCount =
        static_cast<int>(static_cast<int64_t>(wanted) * target.frequency / frame->sample_rate + 256);
    const int outSize = av_samples_get_buffer_size(nullptr, target.layout.nb_channels, outCount, target.format, 0);
    if (outSize < 0) {
      FfmpegLog(AV_LOG_ERROR, "av_samples_get_buffer_size() failed\n");
      return -1;
    }
    if (wanted != frame->nb_samples) {
      // Spreads the correction over the frame instead of cutting or repeating samples at its end.
      // For 1024 samples wanted as 1126 at 48 kHz, 102 extra samples are distributed over 1126.
      if (swr_set_compensation(state->resampler,
                               (wanted - frame->nb_samples) * target.frequency / frame->sample_rate,
                               wanted * target.frequency / frame->sample_rate) < 0) {
        FfmpegLog(AV_LOG_ERROR, "swr_set_compensation() failed\n");
        return -1;
      }
    }
    av_fast_malloc(&state->convertBuffer, &state->convertBufferSize, static_cast<size_t>(outSize));
    if (state->convertBuffer == nullptr) return AVERROR(ENOMEM);
    uint8_t* out = state->convertBuffer;
    const int samples = swr_convert(state->resampler, &out, outCount, in, frame->nb_samples);
    if (samples < 0) {
      FfmpegLog(AV_LOG_ERROR, "swr_convert() failed\n");
      return -1;
    }
    // When even the spare room is used up, the resampler may be holding back more output;
    // initialising it again drops that backlog.
    if (samples == outCount) {
      FfmpegLog(AV_LOG_WARNING, "audio buffer is probably too small\n");
      if (swr_init(state->resampler) < 0) swr_free(&state->resampler);
    }
    state->audioBuffer = state->convertBuffer;
    converted = samples * target.layout.nb_channels * av_get_bytes_per_sample(target.format);
  } else {
    // Already 48 kHz float in the output layout: the frame's own data, which
    // stays valid until the next frame is taken (the queue keeps the last).
    state->audioBuffer = frame->data[0];
    converted = dataSize;
  }
  // The clock value is the time at the end of this frame, in movie time, so it uses the frame's
  // own sample count and not the corrected one. A frame at 2.0 s with 1024 samples at 48 kHz gives
  // about 2.021 s.
  state->audioClockValue =
      std::isnan(slot->pts) ? NAN : slot->pts + static_cast<double>(frame->nb_samples) / frame->sample_rate;
  state->audioClockSerial = slot->serial;
  return converted;
}

// Fills one output buffer from as many decoded frames as it takes and keeps the unused rest for
// the next call: a stereo float frame of 1024 samples is 8192 bytes and serves two buffers of
// 4096. It returns false only on abort, and the buffer is then not uploaded; a lack of frames
// gives silence and still returns true.
bool MovieFillAudioBuffer(TMovieState* state, int bytes, int bufferId, float highPass, float lowPass) {
  state->lastOutput = 1 - state->lastOutput;
  uint8_t* out = state->outputBuffers[state->lastOutput];
  // Taken before the loop, which may wait for frames, since the clock below is set as of this
  // moment.
  state->audioCallbackTime = MovieNow();
  const int frameSize = state->audioTarget.frameSize > 0 ? state->audioTarget.frameSize : 1;
  const int channels = state->audioTarget.layout.nb_channels > 0 ? state->audioTarget.layout.nb_channels : 1;
  int wanted = bytes;
  uint8_t* write = out;
  while (wanted > 0 && !state->abortRequest) {
    if (state->audioBufferIndex >= state->audioBufferSize) {
      const int size = MovieDecodeAudioFrame(state);
      if (size < 0) {
        state->audioBuffer = state->silence;
        // Rounded down to whole sample frames, so that the channels stay in step when real audio
        // follows. The audio clock value is left alone.
        state->audioBufferSize = kMovieSilenceBytes / frameSize * frameSize;
      } else {
        state->audioBufferSize = size;
      }
      state->audioBufferIndex = 0;
    }
    const int length = std::min(state->audioBufferSize - state->audioBufferIndex, wanted);
    std::memcpy(write, state->audioBuffer + state->audioBufferIndex, static_cast<size_t>(length));
    // Filters the copy in the output buffer, because audioBuffer may point straight into a decoded
    // frame. Each byte is copied once and so filtered once.
    MovieFilterSamples(state, reinterpret_cast<float*>(write), length / frameSize, channels, highPass, lowPass);
    wanted -= length;
    write += length;
    state->audioBufferIndex += length;
  }
  if (state->abortRequest) return false;
  const int remainder = state->audioBufferSize - state->audioBufferIndex;
  if (!std::isnan(state->audioClockValue)) {
    // Moves the clock from the end of the converted data back to what is heard now, by two
    // hardware buffers and the rest not yet copied. With 4096 bytes for each and 384000 bytes per
    // second that is 12288 / 384000 = 0.032 s.
    MovieClockSetAt(state, state->audioClock,
                    state->audioClockValue -
                        static_cast<double>(2 * state->audioHwBufferSize + remainder) / state->audioTarget.bytesPerSecond,
                    state->audioClockSerial, state->audioCallbackTime);
    MovieSyncClockToSlave(state, state->externalClock, state->audioClock);
  }
  if (bufferId >= 0) {
    const ALenum format = channels == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
    alBufferData(static_cast<ALuint>(bufferId), format, out, bytes, kMovieAudioRate);
  }
  return true;
}

void MovieAudioOutputThread(TMovieState* state) {
  ALuint source = 0;
  ALuint buffers[2] = {0, 0};
  alGenSources(1, &source);
  alGenBuffers(2, buffers);
  alSourcef(source, AL_PITCH, 1.0f);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  alSource3f(source, AL_DIRECTION, 0.0f, 0.0f, 0.0f);
  // No loss over distance and a position relative to the listener: the pan that ApplyLevels writes
  // as x then acts as a plain left-right offset wherever the listener is.
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcei(source, AL_LOOPING, AL_FALSE);
  for (uint8_t*& buffer : state->outputBuffers) buffer = static_cast<uint8_t*>(av_mallocz(kMovieAudioBufferBytes));

  if (state->outputBuffers[0] != nullptr && state->outputBuffers[1] != nullptr && state->audioStream >= 0) {
    ApplyLevels(state, source);
    bool queued = true;
    for (ALuint buffer : buffers) {
      // The fill stands before the && so that the second buffer is filled even if the first one
      // failed. Both are queued or neither.
      queued = MovieFillAudioBuffer(state, kMovieAudioBufferBytes, static_cast<int>(buffer), state->levels.highPass,
                                    state->levels.lowPass) &&
               queued;
    }
    if (queued) {
      alSourceQueueBuffers(source, 2, buffers);
      alSourcePlay(source);
    }
    uint64_t drainDeadline = 0;
    while (state->audioStream >= 0 && !state->abortRequest) {
      // Draining: what was converted still goes into the source, then the
      // loop ends; nothing more is decoded.
      if (state->drainAudio) {
        // Set once, when the drain is first noticed; zero stands for not yet set. DrainSource gets
        // the same deadline, so both phases of the drain share one time limit.
        if (drainDeadline == 0) drainDeadline = SDL_GetTicks64() + DrainMs(state);
        if (!HasConvertedAudioLeft(state) || SDL_GetTicks64() >= drainDeadline) break;
      }
      ApplyLevels(state, source);
      // Every buffer the source has room for is filled before the thread
      // sleeps, so the source never waits on the poll for what was decoded
      // (a bounded number: a source that took no audio stays asking).
      ALint processed = 0;
      alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
      for (int filled = 0; processed > 0 && filled < kMaxFillsPerPoll && !state->abortRequest &&
                           (!state->drainAudio || HasConvertedAudioLeft(state));
           ++filled) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        // A failed fill means abort. The buffer just unqueued stays out of the source and is
        // deleted with the other at the end.
        if (!MovieFillAudioBuffer(state, kMovieAudioBufferBytes, static_cast<int>(buffer), state->levels.highPass,
                                  state->levels.lowPass)) {
          break;
        }
        alSourceQueueBuffers(source, 1, &buffer);
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
      }
      ALint playing = 0;
      alGetSourcei(source, AL_SOURCE_STATE, &playing);
      // A source that ran out of buffers stops by itself and does not resume when new ones are
      // queued, so it is started again here.
      if (playing != AL_PLAYING) alSourcePlay(source);
      SDL_Delay(kMovieAudioPollMs);
    }
    if (state->drainAudio && !state->abortRequest) {
      DrainSource(state, source, drainDeadline != 0 ? drainDeadline : SDL_GetTicks64() + DrainMs(state));
    }
  }
  // The source goes first, since OpenAL refuses to delete buffers that are still attached to a
  // source.
  alSourceStop(source);
  alDeleteSources(1, &source);
  alDeleteBuffers(2, buffers);
  for (uint8_t*& buffer : state->outputBuffers) av_freep(&buffer);
}
