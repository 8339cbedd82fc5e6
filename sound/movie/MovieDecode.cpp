// The decoders of a movie: one "ffmpeg Decoder" thread per open stream turns
// the packets of its queue into pictures, sample frames or text subtitles in
// its frame queue.

#include <cmath>

#include <string>

#include "base/Log.h"
#include "base/Paths.h"
#include "sound/FFmpegErrors.h"
#include "sound/movie/MovieState.h"

// The decoder takes over the codec context, which MovieDecoderDestroy frees, but keeps mere
// pointers to the queue and the condition; these must outlive it. The packet is freed first so
// that a decoder can be set up again, which requires that member to be null or valid on entry.
void MovieDecoderInit(MovieDecoder& decoder, AVCodecContext* codec, MoviePacketQueue& queue, TCondition& emptyQueue) {
  av_packet_free(&decoder.packet);
  decoder.packet = av_packet_alloc();
  decoder.codec = codec;
  decoder.queue = &queue;
  decoder.emptyQueueCond = &emptyQueue;
  decoder.startPts = AV_NOPTS_VALUE;
  decoder.startPtsTimeBase = {0, 1};
  decoder.nextPts = AV_NOPTS_VALUE;
  decoder.nextPtsTimeBase = {0, 1};
  // Matches no serial from zero upwards, so MovieDecoderDecodeFrame fetches a packet before it
  // first asks the codec for a frame.
  decoder.packetSerial = -1;
  decoder.finished = 0;
  decoder.packetPending = false;
}

bool MovieDecoderStart(MovieDecoder& decoder, std::function<void()> body) {
  MoviePacketQueueStart(*decoder.queue);
  decoder.thread = std::make_unique<TMovieThread>(std::move(body));
  if (decoder.thread->Run("ffmpeg Decoder") == nullptr) {
    // Without a thread object MovieDecoderAbort skips the wait and still aborts and flushes the
    // queue, which was started above.
    decoder.thread.reset();
    return false;
  }
  return true;
}

// The order matters: aborting the packet queue and signalling the frame queue wake the thread from
// either place where it may be waiting, then it is joined, and the packets are flushed once it no
// longer takes them. A decoder that was not set up has no queue and is left alone.
void MovieDecoderAbort(MovieDecoder& decoder, MovieFrameQueue& frames) {
  if (decoder.queue == nullptr) return;
  MoviePacketQueueAbort(*decoder.queue);
  MovieFrameQueueSignal(frames);
  if (decoder.thread) {
    decoder.thread->Wait();
    decoder.thread.reset();
  }
  MoviePacketQueueFlush(*decoder.queue);
}

// The decoder thread uses both the packet and the codec, so it must have ended, through
// MovieDecoderAbort, before this is called.
void MovieDecoderDestroy(MovieDecoder& decoder) {
  av_packet_free(&decoder.packet);
  avcodec_free_context(&decoder.codec);
}

namespace {

// A packet the decoder refuses is left out; said once per movie and kind
// of stream (a damaged movie refuses many).
void WarnUndecodedPacket(const TMovieState* state, AVMediaType type, int error) {
  const char* kind = type == AVMEDIA_TYPE_VIDEO ? "video" : type == AVMEDIA_TYPE_AUDIO ? "sound" : "subtitle";
  if (!IsFirstLogOf(std::string("movie packet ") + kind + " " + state->fileName)) return;
  LOG_WARN(u"Movie '%s': its %s stream has data the decoder refuses (%s); that data is left out",
           ShownPath(Utf8StdStringToWString(state->fileName)), MakeWideString(kind), FfmpegErrorText(error));
}

}  // namespace

// Returns 1 with a frame or subtitle, 0 at the end of the stream and -1 on abort. Each turn first
// takes what the codec has ready, then feeds it one packet. For subtitles the decoding happens in
// the lower half, and its result is carried round to the tests in the upper half.
int MovieDecoderDecodeFrame(TMovieState* state, MovieDecoder& decoder, AVFrame* frame, AVSubtitle* subtitle) {
  int result = AVERROR(EAGAIN);
  const AVMediaType type = decoder.codec->codec_type;
  for (;;) {
    // Once the queue's serial has moved on, whatever the codec still holds is outdated and is not
    // asked for.
    if (decoder.queue->serial == decoder.packetSerial) {
      do {
        if (decoder.queue->abortRequest) return -1;
        if (type == AVMEDIA_TYPE_VIDEO) {
          result = avcodec_receive_frame(decoder.codec, frame);
          if (result >= 0) {
            // -1 selects FFmpeg's best estimate, 0 the packet's decoding time; other values keep
            // the frame's own pts.
            if (state->decoderReorderPts == -1) {
              frame->pts = frame->best_effort_timestamp;
            } else if (state->decoderReorderPts == 0) {
              frame->pts = frame->pkt_dts;
            }
          }
        } else if (type == AVMEDIA_TYPE_AUDIO) {
          result = avcodec_receive_frame(decoder.codec, frame);
          if (result >= 0) {
            const AVRational timeBase{1, frame->sample_rate};
            if (frame->pts != AV_NOPTS_VALUE) {
              frame->pts = av_rescale_q(frame->pts, decoder.codec->pkt_timebase, timeBase);
            } else if (decoder.nextPts != AV_NOPTS_VALUE) {
              // A frame without a time continues where the last one ended: after pts 48000 with
              // 1024 samples the next is taken to start at 49024, in units of one sample.
              frame->pts = av_rescale_q(decoder.nextPts, decoder.nextPtsTimeBase, timeBase);
            }
            if (frame->pts != AV_NOPTS_VALUE) {
              decoder.nextPts = frame->pts + frame->nb_samples;
              decoder.nextPtsTimeBase = timeBase;
            }
          }
        }
        if (result == AVERROR_EOF) {
          // Remembers which serial has ended. The flush takes the codec out of its end-of-stream
          // state, so it can accept packets again.
          decoder.finished = decoder.packetSerial;
          avcodec_flush_buffers(decoder.codec);
          return 0;
        }
        if (result >= 0) return 1;
      } while (result != AVERROR(EAGAIN));
    }

    bool flush = false;
    for (;;) {
      // Signalled before the get below, which may block until someone has put a packet into the
      // queue.
      if (decoder.queue->packetCount == 0) decoder.emptyQueueCond->Signal();
      if (decoder.packetPending) {
        // The packet kept from an earlier turn is used again with its old serial, so the check
        // below still drops it if the queue has moved on meanwhile.
        decoder.packetPending = false;
      } else {
        int serial = 0;
        if (MoviePacketQueueGet(*decoder.queue, decoder.packet, true, serial, flush) < 0) return -1;
        decoder.packetSerial = serial;
      }
      if (decoder.queue->serial == decoder.packetSerial) break;
      av_packet_unref(decoder.packet);
    }
    // Codec state and predicted time belong to the data before the flush; both are reset, and the
    // packet that brought the flush is not sent to the codec.
    if (flush) {
      avcodec_flush_buffers(decoder.codec);
      decoder.finished = 0;
      decoder.nextPts = decoder.startPts;
      decoder.nextPtsTimeBase = decoder.startPtsTimeBase;
      continue;
    }

    if (type == AVMEDIA_TYPE_SUBTITLE) {
      int gotSubtitle = 0;
      result = avcodec_decode_subtitle2(decoder.codec, subtitle, &gotSubtitle, decoder.packet);
      if (result < 0) {
        result = AVERROR(EAGAIN);
      } else {
        // An empty packet drains the codec, which may hold several subtitles. It is kept pending
        // and offered again until nothing more comes out, and that result becomes the end of the
        // stream.
        if (gotSubtitle && decoder.packet->data == nullptr) decoder.packetPending = true;
        result = gotSubtitle ? 0 : (decoder.packet->data != nullptr ? AVERROR(EAGAIN) : AVERROR_EOF);
      }
      av_packet_unref(decoder.packet);
    } else if (const int sent = avcodec_send_packet(decoder.codec, decoder.packet); sent == AVERROR(EAGAIN)) {
      decoder.packetPending = true;  // the codec wants its frames taken first
    } else {
      // A refused packet is released and the loop goes on with the next, so damaged data costs a
      // gap and not the whole stream.
      if (sent < 0 && sent != AVERROR_EOF) WarnUndecodedPacket(state, type, sent);
      av_packet_unref(decoder.packet);
    }
  }
}

void MovieAudioDecodeThread(TMovieState* state) {
  AVFrame* frame = av_frame_alloc();
  if (frame == nullptr) return;
  for (;;) {
    const int got = MovieDecoderDecodeFrame(state, state->audioDecoder, frame, nullptr);
    if (got < 0) break;
    // The end of the stream does not end the thread: the next call waits for packets again, so
    // playback can go on after a seek.
    if (got == 0) continue;
    MovieFrame* slot = MovieFrameQueuePeekWritable(state->samples);
    if (slot == nullptr) break;
    const AVRational timeBase{1, frame->sample_rate};
    slot->pts = frame->pts == AV_NOPTS_VALUE ? NAN : static_cast<double>(frame->pts) * av_q2d(timeBase);
    slot->pos = frame->pkt_pos;
    slot->serial = state->audioDecoder.packetSerial;
    slot->duration = av_q2d(AVRational{frame->nb_samples, frame->sample_rate});
    // Hands the sample data to the slot without copying and leaves the frame blank for the next
    // round, so the fields above must be read before it.
    av_frame_move_ref(slot->frame, frame);
    MovieFrameQueuePush(state->samples);
  }
  av_frame_free(&frame);
}

void MovieVideoDecodeThread(TMovieState* state) {
  AVFrame* frame = av_frame_alloc();
  if (frame == nullptr) return;
  AVFormatContext* input = state->inputs[0];
  AVStream* stream = state->videoSt;
  const AVRational timeBase = stream->time_base;
  const AVRational frameRate = av_guess_frame_rate(input, stream, nullptr);
  for (;;) {
    const int got = MovieDecoderDecodeFrame(state, state->videoDecoder, frame, nullptr);
    if (got < 0) break;
    if (got == 0) continue;
    const double pts = frame->pts == AV_NOPTS_VALUE ? NAN : av_q2d(timeBase) * static_cast<double>(frame->pts);
    frame->sample_aspect_ratio = av_guess_sample_aspect_ratio(input, stream, frame);
    // Early drop: a picture already late against the master clock.
    if (state->frameDrop > 0 || (state->frameDrop != 0 && MovieMasterSyncType(state) != TMovieSync::Video)) {
      if (frame->pts != AV_NOPTS_VALUE) {
        const double diff = pts - MovieMasterClock(state);
        int clockSerial;
        {
          TMutexLocker lock(state->clockMutex);
          clockSerial = state->videoClock.serial;
        }
        // A picture at 4.90 s with the master at 5.00 s gives -0.10 and is dropped. Gaps of ten
        // seconds or more, or a video clock of another serial, are no measure of lateness, and
        // with no packets waiting the picture is kept, so the last one still shows.
        if (!std::isnan(diff) && std::fabs(diff) < 10.0 && diff < 0 &&
            state->videoDecoder.packetSerial == clockSerial && state->videoPackets.packetCount > 0) {
          ++state->frameDropsEarly;
          av_frame_unref(frame);
          continue;
        }
      }
    }
    // The inverse of the frame rate: 25/1 gives 0.04 s. An unknown rate gives 0.
    const double duration =
        frameRate.num != 0 && frameRate.den != 0 ? av_q2d(AVRational{frameRate.den, frameRate.num}) : 0.0;
    const int queued =
        MovieQueuePicture(state, frame, pts, duration, frame->pkt_pos, state->videoDecoder.packetSerial);
    av_frame_unref(frame);
    if (queued < 0) break;
  }
  av_frame_free(&frame);
}

void MovieSubtitleDecodeThread(TMovieState* state) {
  for (;;) {
    // The slot is reserved before decoding because the subtitle is decoded straight into it. Until
    // it is pushed, the next round gets the same slot again.
    MovieFrame* slot = MovieFrameQueuePeekWritable(state->subtitles);
    if (slot == nullptr) break;
    const int got = MovieDecoderDecodeFrame(state, state->subtitleDecoder, nullptr, &slot->subtitle);
    if (got < 0) {
      // An abort can come right after a subtitle was decoded into the slot,
      // which is then never pushed: its rectangles go here (a slot that holds
      // none is all zeros, and freeing it frees nothing).
      avsubtitle_free(&slot->subtitle);
      break;
    }
    if (got == 0) continue;
    if (slot->subtitle.format == 1) {
      // Text: kept for drawing. Bitmap subtitles are decoded and dropped.
      slot->pts = slot->subtitle.pts != AV_NOPTS_VALUE ? static_cast<double>(slot->subtitle.pts) / AV_TIME_BASE : 0.0;
      slot->serial = state->subtitleDecoder.packetSerial;
      slot->hasSubtitle = true;
      MovieFrameQueuePush(state->subtitles);
    } else {
      // The slot is not pushed and will be decoded into again, so its rectangles have to be freed
      // first.
      avsubtitle_free(&slot->subtitle);
    }
  }
}
