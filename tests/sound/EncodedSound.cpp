// The fixture writer: PCM from a function, encoded frame by frame and muxed
// into a growing byte vector through a custom I/O context.
#include "EncodedSound.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstring>

namespace {

// Encodes generated samples and muxes them into memory, with TOutput standing in for a seekable
// file. EncodeSound has Fill write one block of PCM at a time, sends it to the encoder, and Drain
// passes the finished packets to the muxer, whose bytes arrive through WritePacket and SeekOutput.
// One ok flag carries the first failure past the remaining steps to the shared cleanup, and the
// result then stays empty.
struct TOutput {
  std::vector<uint8_t> bytes;
  int64_t position = 0;
};

// Overwrites in place after a seek back and grows the vector only past its end: with 100 bytes
// held, 10 bytes written at position 4 leave the size at 100 and the position at 14.
int WritePacket(void* opaque, uint8_t* data, int size) {
  auto* out = static_cast<TOutput*>(opaque);
  const size_t end = static_cast<size_t>(out->position) + static_cast<size_t>(size);
  if (out->bytes.size() < end) out->bytes.resize(end);
  std::memcpy(out->bytes.data() + out->position, data, static_cast<size_t>(size));
  out->position = static_cast<int64_t>(end);
  return size;
}

int64_t SeekOutput(void* opaque, int64_t offset, int whence) {
  auto* out = static_cast<TOutput*>(opaque);
  // A size query must leave the position alone.
  if (whence & AVSEEK_SIZE) return static_cast<int64_t>(out->bytes.size());
  whence &= ~AVSEEK_FORCE;
  if (whence == SEEK_SET) out->position = offset;
  else if (whence == SEEK_CUR) out->position += offset;
  else out->position = static_cast<int64_t>(out->bytes.size()) + offset;
  return out->position;
}

// Frames from r.frames on are silence, so the last block is padded: 44100 frames in blocks of 1024
// end with 68 real frames and 956 of zeros.
void Fill(AVFrame* frame, int first, const TEncodeRequest& r) {
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const bool planar = av_sample_fmt_is_planar(format);
  for (int i = 0; i < frame->nb_samples; ++i) {
    for (int c = 0; c < r.channels; ++c) {
      const float v = first + i < r.frames ? r.sample(first + i, c) : 0.0f;
      const int plane = planar ? c : 0;
      // Interleaved stereo puts frame 3, channel 1 at index 7 of plane 0; planar puts it at index
      // 3 of plane 1.
      const int index = planar ? i : i * r.channels + c;
      switch (format) {
        case AV_SAMPLE_FMT_FLT:
        case AV_SAMPLE_FMT_FLTP:
          reinterpret_cast<float*>(frame->data[plane])[index] = v;
          break;
        case AV_SAMPLE_FMT_S16:
        case AV_SAMPLE_FMT_S16P:
          reinterpret_cast<int16_t*>(frame->data[plane])[index] = static_cast<int16_t>(std::lrint(v * 32767));
          break;
        case AV_SAMPLE_FMT_S32:
        case AV_SAMPLE_FMT_S32P:
          // The factor is a double just below 2^31 - 1, so a sample of 1.0 still fits in 32 bits.
          reinterpret_cast<int32_t*>(frame->data[plane])[index] = static_cast<int32_t>(std::lrint(v * 2147483000.0));
          break;
        default:
          break;
      }
    }
  }
}

// Running out of packets is success both ways: EAGAIN means the encoder wants more input, EOF that
// its flush is complete.
bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet) {
  for (;;) {
    const int r = avcodec_receive_packet(codec, packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    // Writing the header may change the stream's time base, so the codec's timestamps are
    // converted for each packet.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(format, packet) < 0) return false;
  }
}

}  // namespace

std::vector<uint8_t> EncodeSound(const TEncodeRequest& request) {
  TEncodeRequest r = request;
  if (!r.sample) {
    r.sample = [rate = r.sampleRate](int frame, int channel) {
      return 0.5f * static_cast<float>(std::sin(2 * M_PI * (440.0 + 110.0 * channel) * frame / rate));
    };
  }
  TOutput output;
  const AVCodec* encoder = avcodec_find_encoder_by_name(r.encoder);
  AVFormatContext* format = nullptr;
  if (!encoder || avformat_alloc_output_context2(&format, nullptr, r.muxer, nullptr) < 0) return {};
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  codec->sample_rate = r.sampleRate;
  av_channel_layout_default(&codec->ch_layout, r.channels);
  codec->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
  codec->time_base = AVRational{1, r.sampleRate};
  codec->bit_rate = std::strcmp(r.encoder, "flac") == 0 ? 0 : 64000 * r.channels;
  if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  std::vector<uint8_t> result;
  AVStream* stream = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  uint8_t* ioBuffer = static_cast<uint8_t*>(av_malloc(4096));
  format->pb = avio_alloc_context(ioBuffer, 4096, 1, &output, nullptr, WritePacket, SeekOutput);
  bool ok = avcodec_open2(codec, encoder, nullptr) >= 0 && (stream = avformat_new_stream(format, nullptr)) &&
            avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
  if (ok) {
    stream->time_base = codec->time_base;
    ok = avformat_write_header(format, nullptr) >= 0;
  }
  // Known only once the codec is open; an encoder without a fixed frame size reports 0.
  const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
  for (int first = 0; ok && first < r.frames; first += frameSize) {
    frame->nb_samples = frameSize;
    frame->format = codec->sample_fmt;
    frame->sample_rate = r.sampleRate;
    av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
    ok = av_frame_get_buffer(frame, 0) >= 0;
    if (!ok) break;
    Fill(frame, first, r);
    // The time base is one sample, so the frame index is the timestamp.
    frame->pts = first;
    ok = avcodec_send_frame(codec, frame) >= 0 && Drain(codec, format, stream, packet);
    av_frame_unref(frame);
  }
  if (ok) {
    // A null frame starts the flush, releasing packets the encoder held back; they must be written
    // before the trailer.
    avcodec_send_frame(codec, nullptr);
    ok = Drain(codec, format, stream, packet) && av_write_trailer(format) >= 0;
  }
  // Bytes still in the I/O buffer reach output only here, so the copy comes after.
  avio_flush(format->pb);
  if (ok) result = output.bytes;
  // Freed through the context because libavformat may have replaced ioBuffer, and freeing the
  // context does not free its buffer.
  av_freep(&format->pb->buffer);
  avio_context_free(&format->pb);
  avformat_free_context(format);
  avcodec_free_context(&codec);
  av_frame_free(&frame);
  av_packet_free(&packet);
  return result;
}
