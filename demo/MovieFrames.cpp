// The painting's movie, made when the demo is built: every frame drawn with
// cairo (the painting of demo/art/media-painting.svg, whole screen, with the
// sun going down and a bird crossing), encoded by FFmpeg's libx264 into MP4
// beside its sound track (a tune of notes, FFmpeg's own AAC encoder), which
// the player's movie code reads from the container entry.
//
// [SECTION] Frames
// [SECTION] Encoding
#include <cairo.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DemoGame.h"

// ---------------------------------------------------------------------------
// [SECTION] Frames
// ---------------------------------------------------------------------------

namespace {

void SetColor(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void FillRect(cairo_t* cr, double x, double y, double w, double h, uint32_t rgb) {
  SetColor(cr, rgb);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// A hill: a quadratic curve from the left edge through (cx, cy) to the
// right edge, filled down to the bottom of the picture.
void Hill(cairo_t* cr, double left, double leftY, double cx, double cy, double right, double rightY, double bottom,
          uint32_t rgb) {
  SetColor(cr, rgb);
  cairo_move_to(cr, left, leftY);
  // cairo draws cubic curves: the quadratic's control point, two thirds
  // of the way from each end.
  cairo_curve_to(cr, left + 2.0 / 3.0 * (cx - left), leftY + 2.0 / 3.0 * (cy - leftY),
                 right + 2.0 / 3.0 * (cx - right), rightY + 2.0 / 3.0 * (cy - rightY), right, rightY);
  cairo_line_to(cr, right, bottom);
  cairo_line_to(cr, left, bottom);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Frame `index` of `count` in a picture of the given size. The gilt frame
// round the edge stays the same in every frame; the sky darkens as the sun
// sinks behind the far hill.
void DrawFrame(cairo_t* cr, int width, int height, int index, int count) {
  const double t = count > 1 ? static_cast<double>(index) / (count - 1) : 0.0;
  const double w = width;
  const double h = height;
  const double border = w * 0.06;
  FillRect(cr, 0, 0, w, h, 0xB8892E);
  FillRect(cr, border * 0.5, border * 0.5, w - border, h - border, 0x8C6420);
  cairo_save(cr);
  cairo_rectangle(cr, border, border, w - 2 * border, h - 2 * border);
  cairo_clip(cr);
  // The sky from evening orange to dusk.
  const double r = 0xE9 + (0x6A - 0xE9) * t;
  const double g = 0xA2 + (0x4E - 0xA2) * t;
  const double b = 0x5A + (0x7A - 0x5A) * t;
  cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
  cairo_paint(cr);
  // The sun goes down behind the far hill.
  SetColor(cr, 0xF7E27A);
  cairo_arc(cr, w * 0.6, h * (0.42 + 0.35 * t), h * 0.11, 0, 2 * M_PI);
  cairo_fill(cr);
  // A bird flies across, its wings up and down every other frame.
  const double birdX = w * (0.15 + 0.7 * t);
  const double birdY = h * 0.3;
  const double wing = (index % 2 == 0) ? -h * 0.025 : h * 0.015;
  cairo_set_line_width(cr, h * 0.012);
  cairo_set_source_rgb(cr, 0.15, 0.12, 0.1);
  cairo_move_to(cr, birdX - w * 0.03, birdY + wing);
  cairo_line_to(cr, birdX, birdY);
  cairo_line_to(cr, birdX + w * 0.03, birdY + wing);
  cairo_stroke(cr);
  Hill(cr, 0, h * 0.66, w * 0.3, h * 0.46, w, h * 0.58, h, 0x4F6B3A);
  Hill(cr, 0, h * 0.8, w * 0.4, h * 0.66, w, h * 0.76, h, 0x3A5229);
  cairo_restore(cr);
}

// ---------------------------------------------------------------------------
// [SECTION] Encoding
// ---------------------------------------------------------------------------

// The muxer writes into memory; MP4 seeks back to fill in its sizes.
struct TMemoryOutput {
  std::vector<uint8_t>* bytes;
  size_t position = 0;
};

// FFmpeg 5.1 passes the bytes without const.
int WritePacket(void* opaque, uint8_t* data, int size) {
  TMemoryOutput& out = *static_cast<TMemoryOutput*>(opaque);
  if (size <= 0) return 0;
  const size_t end = out.position + static_cast<size_t>(size);
  if (out.bytes->size() < end) out.bytes->resize(end);
  std::memcpy(out.bytes->data() + out.position, data, static_cast<size_t>(size));
  out.position = end;
  return size;
}

int64_t SeekOutput(void* opaque, int64_t offset, int whence) {
  TMemoryOutput& out = *static_cast<TMemoryOutput*>(opaque);
  const int64_t size = static_cast<int64_t>(out.bytes->size());
  int64_t target = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return size;
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = static_cast<int64_t>(out.position) + offset; break;
    case SEEK_END: target = size + offset; break;
    default: return -1;
  }
  if (target < 0) return -1;
  out.position = static_cast<size_t>(target);
  return target;
}

bool Fail(const char* what) {
  std::fprintf(stderr, "MakeDemoGame: the movie: %s\n", what);
  return false;
}

// The packets an encoder has ready, into the muxer (which interleaves the
// two streams).
bool Drain(AVCodecContext* codec, AVStream* stream, AVFormatContext* output, AVPacket* packet) {
  for (;;) {
    const int received = avcodec_receive_packet(codec, packet);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) return Fail("the encoder failed");
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(output, packet) < 0) return Fail("a packet was not written");
  }
}

// Everything the encoding holds, freed in one place.
struct TEncoding {
  AVFormatContext* output = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* codec = nullptr;
  AVCodecContext* audio = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* audioFrame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  cairo_surface_t* surface = nullptr;
  ~TEncoding() {
    if (io != nullptr) av_freep(&io->buffer);
    avio_context_free(&io);
    avformat_free_context(output);
    avcodec_free_context(&codec);
    avcodec_free_context(&audio);
    av_frame_free(&frame);
    av_frame_free(&audioFrame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
};

// The sound track's encoder and stream: mono AAC at the movie's sample
// rate, added before the header is written.
AVStream* OpenSoundTrack(TEncoding& e) {
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (encoder == nullptr) return nullptr;
  e.audio = avcodec_alloc_context3(encoder);
  if (e.audio == nullptr) return nullptr;
  e.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
  e.audio->sample_rate = kDemoMovieSampleRate;
  av_channel_layout_default(&e.audio->ch_layout, 1);
  e.audio->bit_rate = 96000;
  e.audio->time_base = AVRational{1, kDemoMovieSampleRate};
  if (e.output->oformat->flags & AVFMT_GLOBALHEADER) e.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(e.audio, encoder, nullptr) < 0) return nullptr;
  AVStream* stream = avformat_new_stream(e.output, nullptr);
  if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, e.audio) < 0) return nullptr;
  stream->time_base = e.audio->time_base;
  return stream;
}

// The tune, frame by frame of the encoder's size, then the encoder's rest.
bool EncodeSoundTrack(TEncoding& e, const TDemoSound& tune, AVStream* stream) {
  const std::vector<double> samples = MixDemoNotes(tune, kDemoMovieSampleRate);
  e.audioFrame = av_frame_alloc();
  if (e.audioFrame == nullptr) return Fail("out of memory");
  const int frameSize = e.audio->frame_size > 0 ? e.audio->frame_size : 1024;
  for (size_t at = 0; at < samples.size(); at += static_cast<size_t>(frameSize)) {
    av_frame_unref(e.audioFrame);
    e.audioFrame->format = e.audio->sample_fmt;
    e.audioFrame->sample_rate = e.audio->sample_rate;
    e.audioFrame->nb_samples = frameSize;
    if (av_channel_layout_copy(&e.audioFrame->ch_layout, &e.audio->ch_layout) < 0 ||
        av_frame_get_buffer(e.audioFrame, 0) < 0) {
      return Fail("out of memory");
    }
    float* plane = reinterpret_cast<float*>(e.audioFrame->data[0]);
    for (int i = 0; i < frameSize; ++i) {
      const size_t index = at + static_cast<size_t>(i);
      plane[i] = index < samples.size() ? static_cast<float>(samples[index]) : 0.0f;
    }
    e.audioFrame->pts = static_cast<int64_t>(at);
    if (avcodec_send_frame(e.audio, e.audioFrame) < 0) return Fail("a sound frame was not encoded");
    if (!Drain(e.audio, stream, e.output, e.packet)) return false;
  }
  avcodec_send_frame(e.audio, nullptr);
  return Drain(e.audio, stream, e.output, e.packet);
}

}  // namespace

bool RenderDemoMovie(const TDemoMovie& movie, std::vector<uint8_t>& mp4) {
  mp4.clear();
  // Only FFmpeg's errors: libx264 reports its settings and statistics.
  av_log_set_level(AV_LOG_ERROR);
  TEncoding e;
  TMemoryOutput sink{&mp4};
  if (avformat_alloc_output_context2(&e.output, nullptr, "mp4", nullptr) < 0) return Fail("no MP4 muxer");
  constexpr int kIoBufferBytes = 64 * 1024;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  const int writable = 1;
  e.io = buffer != nullptr ? avio_alloc_context(buffer, kIoBufferBytes, writable, &sink, nullptr, WritePacket,
                                                SeekOutput)
                           : nullptr;
  if (e.io == nullptr) {
    av_free(buffer);
    return Fail("out of memory");
  }
  e.output->pb = e.io;

  const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
  if (encoder == nullptr) return Fail("no libx264 encoder");
  e.codec = avcodec_alloc_context3(encoder);
  e.codec->width = movie.width;
  e.codec->height = movie.height;
  e.codec->time_base = AVRational{1, movie.framesPerSecond};
  e.codec->framerate = AVRational{movie.framesPerSecond, 1};
  e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  e.codec->gop_size = movie.framesPerSecond;
  if (e.output->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // The fastest preset, one thread and a fixed quality: the build stays
  // quick and the same on every machine.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "preset", "ultrafast", 0);
  av_dict_set(&options, "crf", "20", 0);
  av_dict_set(&options, "threads", "1", 0);
  const int opened = avcodec_open2(e.codec, encoder, &options);
  av_dict_free(&options);
  if (opened < 0) return Fail("libx264 did not open");

  AVStream* stream = avformat_new_stream(e.output, nullptr);
  if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, e.codec) < 0) return Fail("no stream");
  stream->time_base = e.codec->time_base;
  stream->avg_frame_rate = e.codec->framerate;
  AVStream* soundTrack = OpenSoundTrack(e);
  if (soundTrack == nullptr) return Fail("no AAC encoder for the sound track");
  if (avformat_write_header(e.output, nullptr) < 0) return Fail("the header was not written");

  e.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, movie.width, movie.height);
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  // cairo's RGB24 is a 32-bit word per pixel, 0x00RRGGBB: B, G, R, X in
  // memory on a little-endian machine.
  e.scaler = sws_getContext(movie.width, movie.height, AV_PIX_FMT_BGR0, movie.width, movie.height, AV_PIX_FMT_YUV420P,
                            SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (e.frame == nullptr || e.packet == nullptr || e.scaler == nullptr ||
      cairo_surface_status(e.surface) != CAIRO_STATUS_SUCCESS) {
    return Fail("out of memory");
  }
  for (int i = 0; i < movie.frames; ++i) {
    cairo_t* cr = cairo_create(e.surface);
    DrawFrame(cr, movie.width, movie.height, i, movie.frames);
    cairo_destroy(cr);
    cairo_surface_flush(e.surface);
    av_frame_unref(e.frame);
    e.frame->format = AV_PIX_FMT_YUV420P;
    e.frame->width = movie.width;
    e.frame->height = movie.height;
    if (av_frame_get_buffer(e.frame, 0) < 0) return Fail("out of memory");
    const uint8_t* planes[1] = {cairo_image_surface_get_data(e.surface)};
    const int strides[1] = {cairo_image_surface_get_stride(e.surface)};
    sws_scale(e.scaler, planes, strides, 0, movie.height, e.frame->data, e.frame->linesize);
    e.frame->pts = i;
    if (avcodec_send_frame(e.codec, e.frame) < 0) return Fail("a frame was not encoded");
    if (!Drain(e.codec, stream, e.output, e.packet)) return false;
  }
  avcodec_send_frame(e.codec, nullptr);
  if (!Drain(e.codec, stream, e.output, e.packet)) return false;
  if (!EncodeSoundTrack(e, movie.soundTrack, soundTrack)) return false;
  if (av_write_trailer(e.output) < 0) return Fail("the trailer was not written");
  avio_flush(e.io);
  return !mp4.empty() || Fail("nothing was written");
}
