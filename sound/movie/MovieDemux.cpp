// The read side of a movie: the input through the engine's file layer, the
// choice of streams, the opening and closing of their decoders and the read
// thread "ffmpeg Read" that feeds the packet queues, seeks and loops.
//
// [SECTION] Input I/O   [SECTION] Streams   [SECTION] The read thread
// [SECTION] Open and close

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <SDL.h>

#include "base/Log.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "files/TComposedFile.h"
#include "files/TFile.h"
#include "sound/FFmpegErrors.h"
#include "sound/FFmpegLock.h"
#include "sound/movie/LanguageCodes.h"
#include "sound/movie/MovieState.h"

namespace {

// Size in bytes of the buffer that OpenInput allocates for FFmpeg's I/O context, and so the usual
// size of one read of the file.
constexpr int kIoBufferSize = 32768;
// The limit covers the three packet queues together, 15728640 bytes in all. ReadLoop tests it
// before it reads, so the packet that crosses the limit is still queued.
constexpr int kMaxQueueBytes = 15 * 1024 * 1024;
// The comparison in EnoughPackets is strict, so a stream counts as supplied from its 21st waiting
// packet.
constexpr int kMinPackets = 20;

// The format and codec options every movie opens with (none so far).
AVDictionary* g_formatOptions = nullptr;
AVDictionary* g_codecOptions = nullptr;

// [SECTION] Input I/O

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
  // FFmpeg wants AVERROR_EOF at the end of the data rather than a zero, so every result that is
  // not a positive byte count is turned into it.
  const int64_t got = static_cast<TFile*>(opaque)->Read(buffer, size);
  return got > 0 ? static_cast<int>(got) : AVERROR_EOF;
}

// Positions are computed here and clamped to the file, so every seek is an
// absolute one of the file layer.
int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
  auto* file = static_cast<TFile*>(opaque);
  const int64_t length = file->GetLength();
  // AVSEEK_FORCE is a bit that may be combined with any whence; left in, it would keep the cases
  // below from matching.
  whence &= ~AVSEEK_FORCE;
  // AVSEEK_SIZE is a question about the length, so the position must stay where it is.
  if (whence == AVSEEK_SIZE) return length;
  int64_t target;
  switch (whence) {
    case SEEK_SET:
      target = offset;
      break;
    case SEEK_CUR:
      target = file->GetPosition() + offset;
      break;
    case SEEK_END:
      target = length + offset;
      break;
    default:
      return -1;
  }
  // In a file of 1000 bytes, SEEK_END with offset 50 gives 1050 and lands on 1000. The inner max
  // keeps the upper bound from falling below the lower one, which std::clamp does not allow.
  if (!file->SeekTo(std::clamp<int64_t>(target, 0, std::max<int64_t>(length, 0)))) return -1;
  return file->GetPosition();
}

// FFmpeg polls this during blocking work and gives up on a non-zero answer, so the abortRequest
// set by MovieStreamClose can also end a long open or probe.
int InterruptCallback(void* opaque) { return static_cast<TMovieState*>(opaque)->abortRequest ? 1 : 0; }

void MovieLog(int level, const char16_t* format, const char* text) {
  CORV_LOG(level, format, Utf8StdStringToWString(text != nullptr ? text : ""));
}

// The movie's file name (UTF-8) as log lines show it.
WString ShownMovieName(const char* name) { return ShownPath(Utf8StdStringToWString(name)); }

// [SECTION] Streams

bool IsRealtime(const AVFormatContext* input) {
  // The answer matters to SetUpAndRead: an infiniteBuffer that is still undecided becomes 1 for a
  // live source, which lifts the queue limits in ReadLoop.
  const char* name = input->iformat->name;
  if (!std::strcmp(name, "rtp") || !std::strcmp(name, "rtsp") || !std::strcmp(name, "sdp")) return true;
  const char* url = input->url != nullptr ? input->url : "";
  return input->pb != nullptr && (!std::strncmp(url, "rtp:", 4) || !std::strncmp(url, "udp:", 4));
}

// The options of the dictionary that apply to this codec and stream; null
// after an invalid stream specifier (logged).
AVDictionary* FilterCodecOptions(AVDictionary* options, AVCodecID codecId, AVFormatContext* input, AVStream* stream,
                                 const AVCodec* codec) {
  // The caller owns the returned dictionary and must free it. It also stays null when no option
  // applies, which the av_dict functions take as an empty dictionary.
  AVDictionary* result = nullptr;
  const AVClass* codecClass = avcodec_get_class();
  // av_opt_find accepts an option only if it carries all of these flags. An input being read has
  // no oformat, so decoding options are looked for, narrowed further by the media type below.
  int flags = input->oformat != nullptr ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM;
  char prefix = 0;
  if (codec == nullptr) codec = avcodec_find_decoder(codecId);
  switch (stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
      prefix = 'v';
      flags |= AV_OPT_FLAG_VIDEO_PARAM;
      break;
    case AVMEDIA_TYPE_AUDIO:
      prefix = 'a';
      flags |= AV_OPT_FLAG_AUDIO_PARAM;
      break;
    case AVMEDIA_TYPE_SUBTITLE:
      prefix = 's';
      flags |= AV_OPT_FLAG_SUBTITLE_PARAM;
      break;
    default:
      break;
  }
  const AVDictionaryEntry* entry = nullptr;
  // The empty key with AV_DICT_IGNORE_SUFFIX matches each entry, and passing the previous entry
  // back makes this a walk over the whole dictionary.
  while ((entry = av_dict_get(options, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
    std::string key = entry->key;
    const size_t colon = key.find(':');
    if (colon != std::string::npos) {
      // The part after the colon names the streams meant: "threads:v" matches a video stream and
      // is stored as "threads", while for an audio stream the result is 0 and the entry is passed
      // over.
      const int match = avformat_match_stream_specifier(input, stream, key.c_str() + colon + 1);
      if (match < 0) {
        MovieLog(LOG_ERROR, u"Invalid stream specifier: %s.", key.c_str() + colon + 1);
        av_dict_free(&result);
        return nullptr;
      }
      if (match == 0) continue;
      key.resize(colon);
    }
    const AVClass* privateClass = codec != nullptr ? codec->priv_class : nullptr;
    // With AV_OPT_SEARCH_FAKE_OBJ the lookup needs only a pointer to an AVClass pointer, so
    // options can be checked before a codec context exists. The codec's private options count as
    // well as the general ones.
    if (av_opt_find(&codecClass, key.c_str(), nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ) != nullptr ||
        (privateClass != nullptr &&
         av_opt_find(&privateClass, key.c_str(), nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ) != nullptr)) {
      av_dict_set(&result, key.c_str(), entry->value, 0);
    } else if (prefix != 0 && key.size() > 1 && key[0] == prefix &&
               av_opt_find(&codecClass, key.c_str() + 1, nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ) != nullptr) {
      // A leading type letter is accepted when the full name is unknown: for a video stream
      // "vthreads" becomes "threads".
      av_dict_set(&result, key.c_str() + 1, entry->value, 0);
    }
  }
  return result;
}

// Tells whether a stream gives no reason to read on. A missing stream counts as supplied, so it
// cannot hold the others back; its index is tested first because the stream pointer may then be
// null. An attached picture has no more than its one packet to wait for.
bool EnoughPackets(const AVStream* stream, int streamIndex, const MoviePacketQueue& queue) {
  return streamIndex < 0 || queue.abortRequest || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) ||
         queue.packetCount > kMinPackets;
}

// The decoders have drained at the current serials and every frame is shown.
bool EverythingPlayed(TMovieState* state) {
  // A missing stream counts as done. A decoder that finished at an earlier serial does not, so the
  // end from before a seek is not mistaken for the present one.
  const bool audioDone = state->audioStream < 0 || (state->audioDecoder.finished == state->audioPackets.serial &&
                                                    MovieFrameQueueRemaining(state->samples) == 0);
  const bool videoDone = state->videoStream < 0 || (state->videoDecoder.finished == state->videoPackets.serial &&
                                                    MovieFrameQueueRemaining(state->pictures) == 0);
  return audioDone && videoDone;
}

// The start is startTime in microseconds, or 0 if none was set. The relative distance of 0 leaves
// the seek range open on both sides, so any nearby key frame will do.
void SeekToStart(TMovieState* state) {
  MovieRequestSeek(state, state->startTime != AV_NOPTS_VALUE ? state->startTime : 0, 0, false);
}

// Fixes the output format as packed float at kMovieAudioRate and resets the buffer and drift state
// to match. A six-channel stream gives a stereo target with a frameSize of 2 * 4 = 8 bytes.
void SetupAudioOutput(TMovieState* state, const AVCodecContext* codec) {
  TMovieAudioFormat& target = state->audioTarget;
  target.frequency = kMovieAudioRate;
  target.format = AV_SAMPLE_FMT_FLT;
  // A channel layout can own memory, so the old one is released before a new one is written over
  // it.
  av_channel_layout_uninit(&target.layout);
  // More than two channels are mixed down to stereo; OpenAL takes mono and stereo.
  if (codec->ch_layout.nb_channels == 1) {
    av_channel_layout_default(&target.layout, 1);
  } else {
    av_channel_layout_default(&target.layout, 2);
  }
  const int channels = target.layout.nb_channels;
  // Both sizes are computed with alignment 1, that is without padding. On failure they come out
  // negative, which the caller checks before it starts anything.
  target.frameSize = av_samples_get_buffer_size(nullptr, channels, 1, target.format, 1);
  target.bytesPerSecond = av_samples_get_buffer_size(nullptr, channels, target.frequency, target.format, 1);
  state->audioHwBufferSize = kMovieAudioHwBufferSize;
  // The source format starts out equal to the target. The layout needs av_channel_layout_copy
  // because a plain assignment would share whatever memory it owns.
  av_channel_layout_uninit(&state->audioSource.layout);
  state->audioSource.frequency = target.frequency;
  state->audioSource.format = target.format;
  av_channel_layout_copy(&state->audioSource.layout, &target.layout);
  state->audioSource.frameSize = target.frameSize;
  state->audioSource.bytesPerSecond = target.bytesPerSecond;
  state->audioBufferSize = 0;
  state->audioBufferIndex = 0;
  // This is the twentieth root of 0.01, about 0.794: multiplied in 20 times, it brings the weight
  // of an old difference down to one percent.
  state->audioDiffAvgCoef = std::exp(std::log(0.01) / 20);
  state->audioDiffAvgCount = 0;
  // The threshold is the playing time of one hardware buffer in seconds; the test avoids a
  // division by zero.
  state->audioDiffThreshold =
      target.bytesPerSecond > 0 ? static_cast<double>(state->audioHwBufferSize) / target.bytesPerSecond : 0.0;
}

}  // namespace

// False for a null input, an index out of range, a stream of another type and one without a
// language tag. Both codes are normalized before they are compared, so different spellings of one
// language can match.
bool MatchStreamLanguage(AVFormatContext* input, int streamIndex, AVMediaType type, const std::string& language) {
  if (input == nullptr || streamIndex < 0 || streamIndex >= static_cast<int>(input->nb_streams)) return false;
  const AVStream* stream = input->streams[streamIndex];
  if (stream->codecpar->codec_type != type) return false;
  const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "language", nullptr, 0);
  if (tag == nullptr) return false;
  return NormalizeLanguageCode(tag->value) == NormalizeLanguageCode(language);
}

// Hands a seek to the read thread. Only one can be pending: further requests are dropped until
// TReadThread::Seek has cleared seekRequest. The target is in microseconds, or a byte position if
// byBytes is set.
void MovieRequestSeek(TMovieState* state, int64_t target, int64_t relative, bool byBytes) {
  if (state->seekRequest) return;
  state->seekTarget = target;
  state->seekRelative = relative;
  // Only the byte bit is decided anew for each request; other bits already in seekFlags stay.
  int flags = state->seekFlags & ~AVSEEK_FLAG_BYTE;
  if (byBytes) flags |= AVSEEK_FLAG_BYTE;
  state->seekFlags = flags;
  // Raised after the fields that Seek reads, so that a request is complete once it is visible; the
  // signal then cuts short a wait in WaitForMore.
  state->seekRequest = true;
  state->continueRead.Signal();
}

// Opens the decoder of one stream and starts its threads. Audio returns its hardware buffer size
// and the others 0, but 0 also comes back when avcodec_open2 fails, so success is to be judged by
// the stream index in the state, which is set only once a decoder is in place.
int MovieOpenStreamComponent(TMovieState* state, int streamIndex) {
  AVFormatContext* input = state->inputs.empty() ? nullptr : state->inputs[0];
  if (input == nullptr || streamIndex < 0 || streamIndex >= static_cast<int>(input->nb_streams)) return -1;
  AVStream* stream = input->streams[streamIndex];
  AVCodecContext* codec = nullptr;
  {
    // The lock covers the allocation, setup and opening of the codec and ends with this block,
    // before any decoder thread is started.
    TMutexLocker lock(FFmpegMutex());
    codec = avcodec_alloc_context3(nullptr);
    if (codec == nullptr) return AVERROR(ENOMEM);
    if (avcodec_parameters_to_context(codec, stream->codecpar) < 0) {
      avcodec_free_context(&codec);
      return -1;
    }
    // The decoder needs the stream's time base to make sense of packet timestamps.
    codec->pkt_timebase = stream->time_base;
    const AVCodec* decoder = avcodec_find_decoder(codec->codec_id);
    if (decoder == nullptr) {
      LOG_ERR(u"No codec could be found with id %d\n", static_cast<int>(codec->codec_id));
      avcodec_free_context(&codec);
      return -1;
    }
    codec->codec_id = decoder->id;
    int lowres = state->lowres;
    // A request for lowres 2 from a decoder whose maximum is 0 ends up as 0, with a warning,
    // instead of failing the open.
    if (lowres > decoder->max_lowres) {
      LOG_WARN(u"The maximum value for lowres supported by the decoder is %d", static_cast<int>(decoder->max_lowres));
      lowres = decoder->max_lowres;
    }
    codec->lowres = lowres;
    if (state->fast) codec->flags2 |= AV_CODEC_FLAG2_FAST;
    AVDictionary* options = FilterCodecOptions(g_codecOptions, codec->codec_id, input, stream, decoder);
    // Thread count is left to FFmpeg unless the options name one.
    if (av_dict_get(options, "threads", nullptr, 0) == nullptr) av_dict_set(&options, "threads", "auto", 0);
#if defined(__SANITIZE_THREAD__)
    // Under ThreadSanitizer the decoders take FFmpeg's slice threads only.
    // Its frame threads hand pictures and pooled buffers to one another
    // through atomics inside the (uninstrumented) library, which the
    // sanitizer cannot see, and Debian's stripped libraries give those
    // frames no names a suppression could match; slice threads meet in the
    // pthread calls the sanitizer intercepts.
    if (av_dict_get(options, "thread_type", nullptr, 0) == nullptr) av_dict_set(&options, "thread_type", "slice", 0);
#endif
    if (lowres != 0) av_dict_set_int(&options, "lowres", lowres, 0);
    // The stream index is still -1 at this point, so the failure shows up in SetUpAndRead as a
    // missing stream.
    if (avcodec_open2(codec, decoder, &options) < 0) {
      av_dict_free(&options);
      avcodec_free_context(&codec);
      return 0;
    }
    // avcodec_open2 removes the options it recognized, so whatever is left was unknown to the
    // codec and the stream is given up.
    const AVDictionaryEntry* left = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    if (left != nullptr) {
      MovieLog(LOG_ERROR, u"Option %s not found.", left->key);
      av_dict_free(&options);
      avcodec_free_context(&codec);
      return AVERROR_OPTION_NOT_FOUND;
    }
    av_dict_free(&options);
  }

  state->eof = false;
  // ChooseAndOpenStreams set every stream to be discarded; without this line the demuxer would
  // deliver no packets for the one just opened.
  stream->discard = AVDISCARD_DEFAULT;
  switch (codec->codec_type) {
    case AVMEDIA_TYPE_AUDIO: {
      SetupAudioOutput(state, codec);
      // Checked before MovieDecoderInit, while the context still belongs to this function and can
      // be freed here.
      if (state->audioTarget.frameSize <= 0 || state->audioTarget.bytesPerSecond <= 0) {
        LOG_ERR(u"av_samples_get_buffer_size failed");
        TMutexLocker lock(FFmpegMutex());
        avcodec_free_context(&codec);
        return -1;
      }
      // The stream pointer and index are filled in before the threads start, so the threads find
      // them in place.
      state->audioSt = stream;
      MovieDecoderInit(state->audioDecoder, codec, state->audioPackets, state->continueRead);
      // Such a container has no seek function of its own and rules out at least one of the generic
      // methods, so the decoder is given the stream's start time to fall back on.
      if ((input->iformat->flags & (AVFMT_NOBINSEARCH | AVFMT_NOGENSEARCH | AVFMT_NO_BYTE_SEEK)) &&
          input->iformat->read_seek == nullptr) {
        state->audioDecoder.startPts = stream->start_time;
        state->audioDecoder.startPtsTimeBase = stream->time_base;
      }
      state->audioStream = streamIndex;
      MovieDecoderStart(state->audioDecoder, [state] { MovieAudioDecodeThread(state); });
      // The sound starts with its stream, whether or not pictures follow.
      state->audioThread = std::make_unique<TMovieThread>([state] { MovieAudioOutputThread(state); });
      // If the thread cannot start, its object is dropped so that nobody waits for it later; the
      // stream itself stays open.
      if (state->audioThread->Run("ffmpeg AL") == nullptr) state->audioThread.reset();
      return state->audioHwBufferSize;
    }
    case AVMEDIA_TYPE_VIDEO:
      state->videoSt = stream;
      // ReadLoop does not queue packets it reads for such a stream; the picture reaches the
      // decoder through queueAttachmentsRequest instead.
      state->videoIsAttachedPicture = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
      MovieDecoderInit(state->videoDecoder, codec, state->videoPackets, state->continueRead);
      state->videoStream = streamIndex;
      MovieDecoderStart(state->videoDecoder, [state] { MovieVideoDecodeThread(state); });
      state->queueAttachmentsRequest = true;
      return 0;
    case AVMEDIA_TYPE_SUBTITLE:
      state->subtitleSt = stream;
      MovieDecoderInit(state->subtitleDecoder, codec, state->subtitlePackets, state->continueRead);
      state->subtitleStream = streamIndex;
      MovieDecoderStart(state->subtitleDecoder, [state] { MovieSubtitleDecodeThread(state); });
      return 0;
    default: {
      TMutexLocker lock(FFmpegMutex());
      avcodec_free_context(&codec);
      return 0;
    }
  }
}

// Undoes MovieOpenStreamComponent for one stream: decoding is stopped first, then the state that
// refers to the stream is cleared, and the decoder is destroyed last.
void MovieCloseStreamComponent(TMovieState* state, int streamIndex) {
  AVFormatContext* input = state->inputs.empty() ? nullptr : state->inputs[0];
  if (input == nullptr || streamIndex < 0 || streamIndex >= static_cast<int>(input->nb_streams)) return;
  AVStream* stream = input->streams[streamIndex];
  MovieDecoder* decoder = nullptr;
  switch (stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
      // The output thread ends with its stream; it is joined before the
      // resampler and the buffers it reads go.
      state->audioStream = -1;
      MovieDecoderAbort(state->audioDecoder, state->samples);
      if (state->audioThread) {
        state->audioThread->Wait();
        state->audioThread.reset();
      }
      swr_free(&state->resampler);
      av_freep(&state->convertBuffer);
      state->convertBufferSize = 0;
      // Cleared together with convertBuffer, so no pointer or count into released sound data
      // remains.
      state->audioBuffer = nullptr;
      state->audioBufferSize = state->audioBufferIndex = 0;
      state->audioSt = nullptr;
      decoder = &state->audioDecoder;
      break;
    case AVMEDIA_TYPE_VIDEO:
      MovieDecoderAbort(state->videoDecoder, state->pictures);
      state->videoStream = -1;
      state->videoSt = nullptr;
      decoder = &state->videoDecoder;
      break;
    case AVMEDIA_TYPE_SUBTITLE:
      MovieDecoderAbort(state->subtitleDecoder, state->subtitles);
      state->subtitleStream = -1;
      state->subtitleSt = nullptr;
      decoder = &state->subtitleDecoder;
      break;
    default:
      break;
  }
  // From here on the demuxer drops this stream's packets.
  stream->discard = AVDISCARD_ALL;
  // Codecs are closed under the same mutex as they are opened. The pointer is null for stream
  // types that have no decoder here.
  if (decoder != nullptr) {
    TMutexLocker lock(FFmpegMutex());
    MovieDecoderDestroy(*decoder);
  }
}

// [SECTION] The read thread

namespace {

// The read thread's work and what belongs to that thread alone. It lives on the thread's own
// stack, and MovieStreamClose joins the thread, so the state must outlive that join.
class TReadThread {
 public:
  explicit TReadThread(TMovieState* state) : m_state(state) {}
  // The thread's body; a failure pushes the quit event.
  void Run() {
    // SetUpAndRead may return at any stage of the setup; Finish runs after all of them and
    // releases whatever had been created.
    const int result = SetUpAndRead();
    Finish(result);
  }

 private:
  int SetUpAndRead();
  int OpenInput();
  void ChooseAndOpenStreams(AVFormatContext* input);
  int ReadLoop(AVFormatContext* input);
  void Seek(AVFormatContext* input);
  void WaitForMore() {
    // The mutex guards no data and is there because the condition needs one. A signal sent just
    // before the wait is lost, but this costs no more than the 10 ms timeout.
    TMutexLocker lock(m_waitMutex);
    m_state->continueRead.WaitTimeout(m_waitMutex, 10);
  }
  void Finish(int result);
  // At the end of the input: a movie whose packets stop well before the
  // length its container declares is cut short or damaged (named once).
  void WarnIfEndedShort(const AVFormatContext* input) const;

  TMovieState* m_state;
  TMutex m_waitMutex;
  // One packet reused for all reads; it must be empty again before the next one.
  AVPacket* m_packet = nullptr;
  // True once the null packets for the end have been queued, so they are queued once per end. A
  // seek, a successful read or a restart of the loop clears it.
  bool m_inputEnded = false;
  // Seek does not reset it, so it holds the maximum over the whole run.
  double m_furthest = 0.0;  // seconds: the end of the latest packet read
};

void TReadThread::WarnIfEndedShort(const AVFormatContext* input) const {
  // Without a declared length there is nothing to compare with.
  if (input->duration == AV_NOPTS_VALUE || input->duration <= 0) return;
  // The tolerance is 5 percent but at least 0.3 s: a movie declared as 100 s is reported if its
  // data ends before 95 s, one of 4 s if it ends before 3.7 s.
  const double declared = static_cast<double>(input->duration) / AV_TIME_BASE;
  // A last frame's own length, and the rounding of its container, stay
  // within the tolerance.
  if (m_furthest >= declared - std::max(0.3, declared * 0.05)) return;
  if (!IsFirstLogOf(std::string("movie cut short ") + m_state->fileName)) return;
  LOG_WARN(u"Movie '%s' is cut short or damaged: its data ends at %.2f s of its %.2f s; it plays what could be read",
           ShownMovieName(m_state->fileName), m_furthest, declared);
}

// Opens the file, wraps it in an FFmpeg I/O context and probes its streams. Objects already stored
// in the state are left to Finish on failure; a context not yet in inputs must be freed here.
int TReadThread::OpenInput() {
  TMovieState* state = m_state;
  state->file = new TFile();
  WString name = Utf8StdStringToWString(state->fileName);
  NormalizePathSeparators(name);
  // An encrypted movie is tried through OpenMovieFile first. If that fails, or the movie is not
  // encrypted, the containers are searched.
  bool opened = state->encrypted && OpenMovieFile(name, *state->file);
  if (!opened) {
    opened = state->file->OpenFromContainers(name);
    // An entry the builder stored with its head scrambled (flag 0x04) is
    // streamed with the head undone, as the readers of whole entries do.
    if (opened && (state->file->GetFlags() & kEntryHeadScrambled) != 0) {
      state->file->SetHeadScramble(state->file->GetPassword());
    }
  }

  AVFormatContext* input = avformat_alloc_context();
  if (input == nullptr) {
    LOG_ERR(u"Could not allocate context (ffmpeg)");
    return AVERROR(ENOMEM);
  }
  if (!opened) {
    LOG_ERR(u"Could not open file %s", ShownMovieName(state->fileName));
    avformat_free_context(input);
    return AVERROR(EINVAL);
  }
  state->fileSize = state->file->GetLength();
  // The buffer must come from av_malloc because FFmpeg may free it and put another in its place;
  // this is also why Finish frees io->buffer and not this pointer.
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  state->io = buffer != nullptr ? avio_alloc_context(buffer, kIoBufferSize, 0, state->file, ReadPacket, nullptr,
                                                     SeekPacket)
                                : nullptr;
  if (state->io == nullptr) {
    // Reached if either allocation failed: without an I/O context the buffer is still ours, and
    // av_free accepts null.
    av_free(buffer);
    LOG_ERR(u"Could not allocate context (ffmpeg)");
    avformat_free_context(input);
    return AVERROR(ENOMEM);
  }
  input->pb = state->io;
  // Marks pb as the caller's, so closing the input leaves it alone and Finish can free it
  // afterwards.
  input->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Set before the open, so that an abort can already interrupt the probing.
  input->interrupt_callback.callback = InterruptCallback;
  input->interrupt_callback.opaque = state;

  AVDictionary* options = nullptr;
  // avformat_open_input takes the entries it knows out of the dictionary, so it works on a copy
  // and the shared options stay whole for the next movie.
  av_dict_copy(&options, g_formatOptions, 0);
  // avformat_open_input frees the context when it fails.
  if (const int error = avformat_open_input(&input, "", nullptr, &options); error < 0) {
    av_dict_free(&options);
    LOG_WARN(u"Could not open video file '%s': %s", ShownMovieName(state->fileName), FfmpegErrorText(error));
    return -1;
  }
  const AVDictionaryEntry* left = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX);
  if (left != nullptr) {
    MovieLog(LOG_ERROR, u"Option %s not found.", left->key);
    av_dict_free(&options);
    avformat_close_input(&input);
    return AVERROR_OPTION_NOT_FOUND;
  }
  av_dict_free(&options);
  // From here Finish closes the input, so the failure below returns without closing it.
  state->inputs.push_back(input);
  if (state->genPts) input->flags |= AVFMT_FLAG_GENPTS;
  av_format_inject_global_side_data(input);
  int found;
  {
    // Probing can open decoders for a moment, so it takes the mutex that guards opening them
    // elsewhere.
    TMutexLocker lock(FFmpegMutex());
    found = avformat_find_stream_info(input, nullptr);
  }
  if (found < 0) {
    LOG_ERR(u"Could not find codec parameters '%s': %s", ShownMovieName(state->fileName), FfmpegErrorText(found));
    return -1;
  }
  // Probing a short file may already have touched its end. A flag left over from that would make
  // ReadLoop take a read error for the end of the movie.
  if (input->pb != nullptr) input->pb->eof_reached = 0;
  state->inputDuration = input->duration;
  state->inputStartTime = input->start_time;
  return 0;
}

// Picks at most one stream per type and opens it. Results of the open calls are not looked at
// here; SetUpAndRead checks the stream indexes afterwards.
void TReadThread::ChooseAndOpenStreams(AVFormatContext* input) {
  TMovieState* state = m_state;
  int chosen[AVMEDIA_TYPE_NB];
  for (int& c : chosen) c = -1;
  // Everything is discarded at first, and MovieOpenStreamComponent turns back on just the streams
  // in use.
  for (unsigned i = 0; i < input->nb_streams; ++i) input->streams[i]->discard = AVDISCARD_ALL;
  chosen[AVMEDIA_TYPE_VIDEO] =
      av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, state->wantedStream[AVMEDIA_TYPE_VIDEO], -1, nullptr, 0);
  // The video stream is passed as the related one, so audio of the same program is preferred.
  chosen[AVMEDIA_TYPE_AUDIO] = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, state->wantedStream[AVMEDIA_TYPE_AUDIO],
                                                   chosen[AVMEDIA_TYPE_VIDEO], nullptr, 0);
  if (!state->audioLanguage.empty()) {
    // The loop does not stop at a match, so the last one wins: if streams 1 and 3 both fit, 3 is
    // chosen. With no match the stream found above is kept.
    for (unsigned i = 0; i < input->nb_streams; ++i) {
      if (MatchStreamLanguage(input, static_cast<int>(i), AVMEDIA_TYPE_AUDIO, state->audioLanguage)) {
        chosen[AVMEDIA_TYPE_AUDIO] = static_cast<int>(i);
      }
    }
  }
  // Subtitles are chosen by language alone; with no language set or no match their index stays -1
  // and none are opened.
  if (!state->subtitleLanguage.empty()) {
    for (unsigned i = 0; i < input->nb_streams; ++i) {
      if (MatchStreamLanguage(input, static_cast<int>(i), AVMEDIA_TYPE_SUBTITLE, state->subtitleLanguage)) {
        chosen[AVMEDIA_TYPE_SUBTITLE] = static_cast<int>(i);
      }
    }
  }
  state->showVideo = true;
  if (chosen[AVMEDIA_TYPE_AUDIO] >= 0) MovieOpenStreamComponent(state, chosen[AVMEDIA_TYPE_AUDIO]);
  if (chosen[AVMEDIA_TYPE_VIDEO] >= 0) MovieOpenStreamComponent(state, chosen[AVMEDIA_TYPE_VIDEO]);
  if (chosen[AVMEDIA_TYPE_SUBTITLE] >= 0) MovieOpenStreamComponent(state, chosen[AVMEDIA_TYPE_SUBTITLE]);
}

int TReadThread::SetUpAndRead() {
  TMovieState* state = m_state;
  // Finish looks at these indexes even if the setup fails early, so they must say "no stream"
  // before the first return.
  state->videoStream = state->audioStream = state->subtitleStream = -1;
  state->eof = false;
  m_packet = av_packet_alloc();
  if (m_packet == nullptr) return AVERROR(ENOMEM);
  const int result = OpenInput();
  if (result < 0) return result;
  AVFormatContext* input = state->inputs[0];

  // A negative value means undecided. Formats whose timestamps may jump are then sought by byte
  // position, with ogg as the exception.
  if (state->seekByBytes < 0) {
    state->seekByBytes =
        (input->iformat->flags & AVFMT_TS_DISCONT) && std::strcmp("ogg", input->iformat->name) != 0 ? 1 : 0;
  }
  // In seconds: where timestamps may jump, a gap of more than ten is not believable as the length
  // of a frame; elsewhere up to an hour is allowed.
  state->maxFrameDuration = (input->iformat->flags & AVFMT_TS_DISCONT) ? 10.0 : 3600.0;
  if (state->startTime != AV_NOPTS_VALUE) {
    // startTime counts from the beginning of the movie, while the container may begin later: 5 s
    // into a movie that starts at 1.4 s means a seek to 6400000 microseconds. A failed seek is
    // logged and playing goes on.
    int64_t timestamp = state->startTime;
    if (input->start_time != AV_NOPTS_VALUE) timestamp += input->start_time;
    if (avformat_seek_file(input, -1, INT64_MIN, timestamp, INT64_MAX, 0) < 0) {
      LOG_ERR(u"%s: could not seek to position %0.3f", ShownMovieName(state->fileName),
              static_cast<double>(timestamp) / AV_TIME_BASE);
    }
  }
  state->realtime = IsRealtime(input);
  if (state->showStatus) av_dump_format(input, 0, state->fileName, 0);

  ChooseAndOpenStreams(input);
  state->readStarted = true;
  // Subtitles alone are not enough to play.
  if (state->videoStream < 0 && state->audioStream < 0) {
    LOG_ERR(u"%s: could not open codecs", ShownMovieName(state->fileName));
    return -1;
  }
  if (state->infiniteBuffer < 0 && state->realtime) state->infiniteBuffer = 1;
  return ReadLoop(input);
}

// Carries out the pending request on the read thread, the one that also calls av_read_frame, so
// the two never overlap on the input.
void TReadThread::Seek(AVFormatContext* input) {
  TMovieState* state = m_state;
  const int64_t target = state->seekTarget;
  const int64_t relative = state->seekRelative;
  const int flags = state->seekFlags;
  // The range keeps a relative seek from landing on the wrong side of where it began. Forward by
  // 10000000 to 60000000 must not end below 50000002; backward by 10000000 to 50000000 must not
  // end above 59999998. The 2 allows for rounding.
  const int64_t minimum = relative > 0 ? target - relative + 2 : INT64_MIN;
  const int64_t maximum = relative < 0 ? target - relative - 2 : INT64_MAX;
  if (avformat_seek_file(input, -1, minimum, target, maximum, flags) < 0) {
    MovieLog(LOG_ERROR, u"%s: error while seeking", input->url);
  } else {
    // Old packets are dropped first and the flush mark is queued after them; in the other order
    // the mark would be thrown away as well.
    if (state->audioStream >= 0) {
      MoviePacketQueueFlush(state->audioPackets);
      MoviePacketQueuePutFlush(state->audioPackets);
    }
    if (state->subtitleStream >= 0) {
      MoviePacketQueueFlush(state->subtitlePackets);
      MoviePacketQueuePutFlush(state->subtitlePackets);
    }
    if (state->videoStream >= 0) {
      MoviePacketQueueFlush(state->videoPackets);
      MoviePacketQueuePutFlush(state->videoPackets);
    }
    // A byte position says nothing about time, so the external clock is set to NAN; otherwise it
    // takes the target, converted from microseconds to seconds.
    if (flags & AVSEEK_FLAG_BYTE) {
      MovieClockSet(state, state->externalClock, NAN, 0);
    } else {
      MovieClockSet(state, state->externalClock, static_cast<double>(target) / 1000000.0, 0);
    }
  }
  // The flush also removed an attached picture, so ReadLoop has to queue it again.
  state->queueAttachmentsRequest = true;
  // Cleared after a failed seek too; otherwise the loop would retry it forever and
  // MovieRequestSeek would refuse every new one.
  state->seekRequest = false;
  state->eof = false;
  m_inputEnded = false;
  if (state->paused) {
    // One picture of the new place is shown; the refresh pauses again.
    MovieTogglePause(state);
    state->step = 1;
  }
}

// Each turn passes on a pause, serves a seek, waits if the queues are full and otherwise reads one
// packet. It goes on after the end of the input, so a later seek can still revive the movie, and
// leaves only on abort or when the attached picture cannot be referenced.
int TReadThread::ReadLoop(AVFormatContext* input) {
  TMovieState* state = m_state;
  while (!state->abortRequest) {
    // FFmpeg is told only when the pause state changes, not on every turn.
    if (state->paused != state->lastPaused) {
      state->lastPaused = state->paused;
      if (state->lastPaused) {
        state->readPauseReturn = av_read_pause(input);
      } else {
        av_read_play(input);
      }
    }
    // Comes before the attachment step, because a seek empties the video queue and asks for the
    // picture again.
    if (state->seekRequest) Seek(input);
    if (state->queueAttachmentsRequest) {
      if (state->videoSt != nullptr && (state->videoSt->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        const int copied = av_packet_ref(m_packet, &state->videoSt->attached_pic);
        if (copied < 0) return copied;
        MoviePacketQueuePut(state->videoPackets, m_packet);
        // The picture is the stream's only packet, so a null packet follows at once to make the
        // decoder give it out.
        MoviePacketQueuePutNull(state->videoPackets, m_packet, state->videoStream);
      }
      state->queueAttachmentsRequest = false;
    }
    // One turn works with one set of indexes, so the tests and the queueing below agree with each
    // other.
    const int audioIndex = state->audioStream;
    const int videoIndex = state->videoStream;
    const int subtitleIndex = state->subtitleStream;
    // Reading rests when the queues hold too many bytes together or when every stream is supplied.
    // One starving stream keeps it going up to the byte limit.
    if (state->infiniteBuffer < 1 &&
        (state->audioPackets.byteSize + state->videoPackets.byteSize + state->subtitlePackets.byteSize >
             kMaxQueueBytes ||
         (EnoughPackets(state->audioSt, audioIndex, state->audioPackets) &&
          EnoughPackets(state->videoSt, videoIndex, state->videoPackets) &&
          EnoughPackets(state->subtitleSt, subtitleIndex, state->subtitlePackets)))) {
      WaitForMore();
      continue;
    }
    if (!state->paused && EverythingPlayed(state) && state->loop && !state->seekRequest) {
      SeekToStart(state);
    }
    const int read = av_read_frame(input, m_packet);
    if (read < 0) {
      // The null packets make the decoders give out the frames they still hold; without them the
      // last frames would not appear and EverythingPlayed would not become true.
      if ((read == AVERROR_EOF || avio_feof(input->pb)) && !m_inputEnded) {
        WarnIfEndedShort(input);
        if (videoIndex >= 0) MoviePacketQueuePutNull(state->videoPackets, m_packet, videoIndex);
        if (audioIndex >= 0) MoviePacketQueuePutNull(state->audioPackets, m_packet, audioIndex);
        if (subtitleIndex >= 0) MoviePacketQueuePutNull(state->subtitlePackets, m_packet, subtitleIndex);
        m_inputEnded = true;
      }
      const bool ioError = input->pb != nullptr && input->pb->error != 0;
      // Waits after a failure that is neither the end nor an I/O error; the end has its own short
      // delay below.
      if (!ioError && !m_inputEnded) WaitForMore();
    } else {
      state->eof = false;
      m_inputEnded = false;
      const AVStream* stream = input->streams[m_packet->stream_index];
      const int64_t streamStart = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
      // Packets without a presentation time are placed by their decoding time.
      const int64_t timestamp = m_packet->pts == AV_NOPTS_VALUE ? m_packet->dts : m_packet->pts;
      if (timestamp != AV_NOPTS_VALUE) {
        // With a time base of 1/90000, a timestamp of 180000, a stream start of 90000 and a
        // duration of 3000 give 93000 ticks, an end at about 1.03 s.
        const int64_t packetEnd = timestamp - streamStart + std::max<int64_t>(m_packet->duration, 0);
        const double end = static_cast<double>(packetEnd) * av_q2d(stream->time_base);
        m_furthest = std::max(m_furthest, end);
      }
      // A set duration limits playing, counted from startTime. With a start of 5 s and a duration
      // of 10 s, a packet at 14 s is kept (9 <= 10) and one at 16 s is dropped (11 > 10).
      const bool inRange =
          state->duration == AV_NOPTS_VALUE ||
          static_cast<double>(timestamp - streamStart) * av_q2d(stream->time_base) -
                  static_cast<double>(state->startTime != AV_NOPTS_VALUE ? state->startTime : 0) / 1000000 <=
              static_cast<double>(state->duration) / 1000000;
      if (m_packet->stream_index == audioIndex && inRange) {
        MoviePacketQueuePut(state->audioPackets, m_packet);
      } else if (m_packet->stream_index == videoIndex && inRange && !state->videoIsAttachedPicture) {
        MoviePacketQueuePut(state->videoPackets, m_packet);
      } else if (m_packet->stream_index == subtitleIndex && inRange) {
        MoviePacketQueuePut(state->subtitlePackets, m_packet);
      } else {
        // A packet that no queue takes must give up its data here, since the next read reuses
        // m_packet.
        av_packet_unref(m_packet);
      }
    }
    if (m_inputEnded) {
      // Reads at the end return at once, so without a pause this loop would take a whole processor
      // while the decoders finish.
      SDL_Delay(2);
      if (!state->quit && !state->paused && !state->abortRequest && EverythingPlayed(state)) {
        if (state->loop) {
          if (!state->seekRequest) SeekToStart(state);
          // Lets the end be announced again on the next round.
          m_inputEnded = false;
        } else {
          // MovieStreamClose reads this flag to decide whether the sound may play out.
          state->eof = true;
        }
      }
    }
  }
  return 0;
}

// Tears down from the users to what they use: decoders and their threads, then the inputs, then
// the I/O context they read through, and the file last.
void TReadThread::Finish(int result) {
  TMovieState* state = m_state;
  // Set here too, so that a failed setup does not leave it false.
  state->readStarted = true;
  if (state->audioStream >= 0) MovieCloseStreamComponent(state, state->audioStream);
  if (state->videoStream >= 0) MovieCloseStreamComponent(state, state->videoStream);
  if (state->subtitleStream >= 0) MovieCloseStreamComponent(state, state->subtitleStream);
  for (AVFormatContext*& input : state->inputs) avformat_close_input(&input);
  state->inputs.clear();
  if (state->io != nullptr) {
    // avio_context_free does not release the buffer, so it goes first, through the context's own
    // pointer.
    av_freep(&state->io->buffer);
    avio_context_free(&state->io);
  }
  delete state->file;
  state->file = nullptr;
  av_packet_free(&m_packet);
  // A loop ended by abort returns 0 and pushes no event; whoever asked for the abort knows of it
  // already.
  if (result != 0) MoviePushEvent(state, kMovieEventQuit);
}

}  // namespace

// [SECTION] Open and close

TMovieState* MovieStreamOpen(TMovieState* state, const char* fileName) {
  // A name longer than the field is cut, and the result is always terminated.
  av_strlcpy(state->fileName, fileName, sizeof state->fileName);
  bool ready = MovieFrameQueueInit(state->pictures, state->videoPackets, kMoviePictureSlots, true) &&
               MovieFrameQueueInit(state->subtitles, state->subtitlePackets, kMovieSubtitleSlots, false) &&
               MovieFrameQueueInit(state->samples, state->audioPackets, kMovieSampleSlots, true);
  // These run even if a frame queue failed, because MovieStreamClose aborts or destroys the packet
  // queues in either case.
  MoviePacketQueueInit(state->videoPackets);
  MoviePacketQueueInit(state->audioPackets);
  MoviePacketQueueInit(state->subtitlePackets);
  // The audio and video clocks are given the address of their queue's serial, so the queues must
  // stay where they are as long as the clocks are used.
  MovieClockInit(state, state->videoClock, &state->videoPackets.serial);
  MovieClockInit(state, state->audioClock, &state->audioPackets.serial);
  MovieClockInit(state, state->externalClock, nullptr);
  state->audioClockSerial = -1;
  if (ready) {
    state->readThread = std::make_unique<TMovieThread>([state] { TReadThread(state).Run(); });
    ready = state->readThread->Run("ffmpeg Read") != nullptr;
    // MovieStreamClose takes a thread object as a running thread and would wait for it.
    if (!ready) state->readThread.reset();
  }
  if (!ready) {
    // Closing releases what the state holds but not the state itself, which stays with the caller
    // even when null is returned.
    MovieStreamClose(state);
    return nullptr;
  }
  return state;
}

void MovieStreamClose(TMovieState* state) {
  // A movie that reached its end closes once its sound has played out:
  // the audio thread queues no more and ends when the source is empty
  // (bounded by the source's ring). Any other close cuts the sound.
  if (state->eof && state->audioThread && !state->paused) {
    // Set before the wait, as it is what tells the audio thread to end by itself.
    state->drainAudio = true;
    state->audioThread->Wait();
    state->audioThread.reset();
  }
  if (state->readThread) {
    if (state->paused) {
      MovieTogglePause(state);
      state->step = 0;
    }
    // The flag is raised before the queues are aborted and the signal is sent, so a thread woken
    // by either finds it set.
    state->abortRequest = true;
    MoviePacketQueueAbort(state->videoPackets);
    MoviePacketQueueAbort(state->audioPackets);
    MoviePacketQueueAbort(state->subtitlePackets);
    state->continueRead.Signal();
    // When this returns, Finish has closed the streams, the input and the file.
    state->readThread->Wait();
    state->readThread.reset();
  }
  // Catches an audio thread that is still there, for instance when no read thread ran to close its
  // stream.
  if (state->audioThread) {
    state->audioThread->Wait();
    state->audioThread.reset();
  }
  // The queues go only after the threads that use them have been joined.
  MoviePacketQueueDestroy(state->videoPackets);
  MoviePacketQueueDestroy(state->audioPackets);
  MoviePacketQueueDestroy(state->subtitlePackets);
  MovieFrameQueueDestroy(state->pictures);
  MovieFrameQueueDestroy(state->subtitles);
  MovieFrameQueueDestroy(state->samples);
  // Accepts null, so a movie that never scaled a picture needs no test; clearing the pointer keeps
  // a second close harmless for it.
  sws_freeContext(state->scaler);
  state->scaler = nullptr;
}
