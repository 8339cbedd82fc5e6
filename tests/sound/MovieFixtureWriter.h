// Test helper: writes small movies at test time with the system's FFmpeg
// encoders and muxers (libx264, libvpx-vp9, mjpeg, aac, libopus, the
// subtitle encoders): colour fields, a sine tone and subtitle events, so
// the movie tests need no stored media.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Eight-bit RGB. FillColor converts it to the encoder's pixel format, so after a lossy encode the
// decoded pixels come near these values but need not equal them.
struct TFixtureColor {
  uint8_t r, g, b;
};

// One run of single-colour pictures. Width, height and format go to the encoder unchecked, so they
// must suit it; the second size and colour matter only once changeAtFrame is 0 or more.
struct TFixtureVideo {
  // OpenVideoEncoder has tuned options for libx264, libvpx-vp9 and mjpeg; another encoder name
  // opens with the common settings alone.
  std::string encoder = "libx264";
  AVPixelFormat format = AV_PIX_FMT_YUV420P;
  int width = 160;
  int height = 120;
  int fps = 25;
  double seconds = 1.0;
  TFixtureColor color{200, 40, 90};
  // From this frame on the pictures have the second size and colour (-1: never).
  int changeAtFrame = -1;
  int width2 = 96;
  int height2 = 64;
  TFixtureColor color2{30, 160, 220};
};

struct TFixtureAudio {
  std::string encoder = "aac";
  int rate = 48000;
  int channels = 2;
  double seconds = 1.0;
  double frequency = 1000.0;
  double amplitude = 0.5;
  // Left empty, the stream gets no language tag at all.
  std::string language;
};

struct TFixtureSubtitleEvent {
  int startMs;
  // Must not lie before startMs: the difference becomes the packet's duration and, for bitmaps, an
  // unsigned display time.
  int endMs;
  std::string text;  // SRT: the text; ASS: the event's text field
};

struct TFixtureSubtitles {
  AVCodecID codec = AV_CODEC_ID_SUBRIP;  // SUBRIP, ASS or DVD_SUBTITLE (bitmap)
  std::string language;
  std::vector<TFixtureSubtitleEvent> events;
};

// Streams are created in the order video, audio, subtitles, which fixes their indexes: with a
// video and two audio tracks, the first subtitle track is stream 3.
struct TFixtureMovie {
  std::string container = "mp4";  // a muxer name: mp4, webm, matroska
  bool withVideo = true;
  // Still read when withVideo is false: its size is the canvas of bitmap subtitles.
  TFixtureVideo video;
  std::vector<TFixtureAudio> audio;
  std::vector<TFixtureSubtitles> subtitles;
};

namespace movie_fixture {

// An encoded packet waiting for the muxer. The tracks are encoded one after another, so packets
// are gathered here and sorted by time before writing. The packet is owned by the list until
// WriteFixtureMovie frees it.
struct TTimedPacket {
  AVPacket* packet;
  double time;  // seconds, for interleaving
};

// Feeds one frame and takes every packet the encoder has ready, which may be none or several. A
// null frame drains the encoder: it hands out what it held back and then accepts no more frames.
// The caller keeps the frame.
inline void Collect(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::vector<TTimedPacket>& out) {
  if (avcodec_send_frame(codec, frame) < 0) return;
  for (;;) {
    AVPacket* packet = av_packet_alloc();
    if (avcodec_receive_packet(codec, packet) < 0) {
      av_packet_free(&packet);
      return;
    }
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // Decode time comes first because packets must reach the muxer in decode order, which differs
    // from display order when pictures are reordered. A dts of 5 in a 1/25 base gives 0.2 s.
    const int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    out.push_back({packet, static_cast<double>(ts) * av_q2d(stream->time_base)});
  }
}

// Returns null when the encoder is missing or will not open; in the second case
// avcodec_free_context has reset the pointer that is returned. The caller owns the context.
inline AVCodecContext* OpenVideoEncoder(const TFixtureVideo& video, int width, int height, bool globalHeader) {
  const AVCodec* encoder = avcodec_find_encoder_by_name(video.encoder.c_str());
  if (encoder == nullptr) return nullptr;
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  codec->width = width;
  codec->height = height;
  // One tick per picture, so EncodeVideo can use the frame number as the pts.
  codec->time_base = AVRational{1, video.fps};
  codec->framerate = AVRational{video.fps, 1};
  codec->pix_fmt = video.format;
  codec->gop_size = 12;
  codec->bit_rate = 400000;
  // Such containers keep the codec headers in the stream's parameters instead of in the packets,
  // and the flag must be set before the encoder opens.
  if (globalHeader) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (video.encoder == "libx264") {
    av_dict_set(&options, "preset", "ultrafast", 0);
    av_dict_set(&options, "qp", "10", 0);
  } else if (video.encoder == "libvpx-vp9") {
    av_dict_set(&options, "deadline", "realtime", 0);
    av_dict_set(&options, "cpu-used", "8", 0);
    av_dict_set(&options, "crf", "10", 0);
  } else if (video.encoder == "mjpeg") {
    // Without this flag the encoder would ignore global_quality and work to the bit rate; the
    // value is quantiser 2 in FFmpeg's lambda units.
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    codec->global_quality = FF_QP2LAMBDA * 2;
  }
  av_dict_set(&options, "threads", "1", 0);
  const int opened = avcodec_open2(codec, encoder, &options);
  av_dict_free(&options);
  if (opened < 0) avcodec_free_context(&codec);
  return codec;
}

// Builds a packed RGB picture and converts it into the frame, whose format, size and buffers must
// already be set. The scaler is passed by reference because sws_getCachedContext replaces it when
// the size or format changes; the caller frees the last one.
inline void FillColor(AVFrame* frame, TFixtureColor color, SwsContext*& scaler) {
  std::vector<uint8_t> rgb(static_cast<size_t>(frame->width) * frame->height * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = color.r;
    rgb[i + 1] = color.g;
    rgb[i + 2] = color.b;
  }
  scaler = sws_getCachedContext(scaler, frame->width, frame->height, AV_PIX_FMT_RGB24, frame->width, frame->height,
                                static_cast<AVPixelFormat>(frame->format), SWS_POINT, nullptr, nullptr, nullptr);
  const uint8_t* planes[4] = {rgb.data(), nullptr, nullptr, nullptr};
  const int lines[4] = {frame->width * 3, 0, 0, 0};
  sws_scale(scaler, planes, lines, 0, frame->height, frame->data, frame->linesize);
}

// Makes one stream from one or two encoders in turn. The stream's parameters are copied once from
// the first encoder, so it goes on declaring the first size after the pictures change.
inline bool EncodeVideo(const TFixtureVideo& video, AVFormatContext* output, std::vector<TTimedPacket>& packets) {
  const bool globalHeader = (output->oformat->flags & AVFMT_GLOBALHEADER) != 0;
  AVCodecContext* codec = OpenVideoEncoder(video, video.width, video.height, globalHeader);
  if (codec == nullptr) return false;
  AVStream* stream = avformat_new_stream(output, nullptr);
  avcodec_parameters_from_context(stream->codecpar, codec);
  stream->time_base = codec->time_base;
  stream->avg_frame_rate = codec->framerate;
  // Rounded to whole pictures: 0.8 s at 25 fps gives 20.
  const int frames = static_cast<int>(std::lround(video.seconds * video.fps));
  SwsContext* scaler = nullptr;
  AVFrame* frame = av_frame_alloc();
  for (int i = 0; i < frames; ++i) {
    const bool second = video.changeAtFrame >= 0 && i >= video.changeAtFrame;
    if (second && i == video.changeAtFrame) {
      // The old encoder is drained before it is freed, or the pictures it still holds would be
      // lost. The new one has the same time base, so the frame numbers simply run on.
      Collect(codec, stream, nullptr, packets);
      avcodec_free_context(&codec);
      codec = OpenVideoEncoder(video, video.width2, video.height2, globalHeader);
      if (codec == nullptr) break;
    }
    // Unref drops the buffers and resets the fields, so format and size are set anew before
    // av_frame_get_buffer, which needs them. Fresh buffers also leave alone any earlier picture
    // the encoder still references.
    av_frame_unref(frame);
    frame->format = codec->pix_fmt;
    frame->width = codec->width;
    frame->height = codec->height;
    av_frame_get_buffer(frame, 0);
    FillColor(frame, second ? video.color2 : video.color, scaler);
    frame->pts = i;
    Collect(codec, stream, frame, packets);
  }
  if (codec != nullptr) Collect(codec, stream, nullptr, packets);
  av_frame_free(&frame);
  sws_freeContext(scaler);
  avcodec_free_context(&codec);
  return true;
}

// Encodes the sine tone into a new stream, with the same signal in each channel. Returns false,
// before any stream is added, when the encoder is missing or does not open.
inline bool EncodeAudio(const TFixtureAudio& audio, AVFormatContext* output, std::vector<TTimedPacket>& packets) {
  const AVCodec* encoder = avcodec_find_encoder_by_name(audio.encoder.c_str());
  if (encoder == nullptr) return false;
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  codec->sample_rate = audio.rate;
  av_channel_layout_default(&codec->ch_layout, audio.channels);
  codec->sample_fmt = encoder->sample_fmts != nullptr ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
  // The samples below are written as floats, so a float format replaces the first one listed; the
  // last float entry wins. A list of s16, flt selects flt.
  for (const AVSampleFormat* f = encoder->sample_fmts; f != nullptr && *f != AV_SAMPLE_FMT_NONE; ++f) {
    if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) codec->sample_fmt = *f;
  }
  codec->bit_rate = 128000;
  codec->time_base = AVRational{1, audio.rate};
  if (output->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(codec, encoder, nullptr) < 0) {
    avcodec_free_context(&codec);
    return false;
  }
  AVStream* stream = avformat_new_stream(output, nullptr);
  avcodec_parameters_from_context(stream->codecpar, codec);
  stream->time_base = codec->time_base;
  if (!audio.language.empty()) av_dict_set(&stream->metadata, "language", audio.language.c_str(), 0);
  // A frame size of 0 means the encoder takes any length, so 1024 is used.
  const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
  const int64_t total = static_cast<int64_t>(audio.seconds * audio.rate);
  AVFrame* frame = av_frame_alloc();
  // Frames are always full, and the last is padded with silence: 48000 samples in frames of 1024
  // take 47 frames, or 48128 samples, the final 128 of them zero.
  for (int64_t start = 0; start < total; start += frameSize) {
    av_frame_unref(frame);
    frame->format = codec->sample_fmt;
    frame->nb_samples = frameSize;
    frame->sample_rate = audio.rate;
    av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
    av_frame_get_buffer(frame, 0);
    const bool planar = av_sample_fmt_is_planar(codec->sample_fmt) != 0;
    for (int n = 0; n < frameSize; ++n) {
      // Time counts from the start of the track, not of the frame, so the sine runs on without a
      // jump at frame borders.
      const double t = static_cast<double>(start + n) / audio.rate;
      const float value = start + n < total ? static_cast<float>(audio.amplitude * std::sin(2 * M_PI * audio.frequency * t)) : 0.0f;
      for (int c = 0; c < audio.channels; ++c) {
        // Planar formats have one plane per channel; packed ones interleave in plane 0, where
        // sample 3 of the right stereo channel is at 3 * 2 + 1 = 7.
        if (planar) {
          reinterpret_cast<float*>(frame->data[c])[n] = value;
        } else {
          reinterpret_cast<float*>(frame->data[0])[n * audio.channels + c] = value;
        }
      }
    }
    // The time base is 1/rate, so the pts is the sample position.
    frame->pts = start;
    Collect(codec, stream, frame, packets);
  }
  Collect(codec, stream, nullptr, packets);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  return true;
}

// The script header up to the column line of the events. The events themselves travel as packets,
// and their style name must match the "Default" style defined here.
inline const char* AssHeader() {
  return "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 384\r\nPlayResY: 288\r\n\r\n"
         "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
         "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
         "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\r\n"
         "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\r\n\r\n"
         "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";
}

// Text events become packets directly, without an encoder; DVD subtitles are drawn as a small box
// and encoded, and their text is not used.
inline bool WriteSubtitles(const TFixtureSubtitles& track, const TFixtureVideo& video, AVFormatContext* output,
                           std::vector<TTimedPacket>& packets) {
  AVStream* stream = avformat_new_stream(output, nullptr);
  stream->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
  stream->codecpar->codec_id = track.codec;
  stream->time_base = AVRational{1, 1000};
  if (!track.language.empty()) av_dict_set(&stream->metadata, "language", track.language.c_str(), 0);
  AVCodecContext* bitmapEncoder = nullptr;
  if (track.codec == AV_CODEC_ID_ASS) {
    const char* header = AssHeader();
    const size_t length = std::strlen(header);
    // Allocated with av_mallocz because FFmpeg frees it along with the stream; the zeroed padding
    // is required by its readers and is not counted in extradata_size.
    stream->codecpar->extradata = static_cast<uint8_t*>(av_mallocz(length + AV_INPUT_BUFFER_PADDING_SIZE));
    std::memcpy(stream->codecpar->extradata, header, length);
    stream->codecpar->extradata_size = static_cast<int>(length);
  } else if (track.codec == AV_CODEC_ID_DVD_SUBTITLE) {
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_DVD_SUBTITLE);
    if (encoder == nullptr) return false;
    bitmapEncoder = avcodec_alloc_context3(encoder);
    bitmapEncoder->time_base = AVRational{1, 1000};
    bitmapEncoder->width = video.width;
    bitmapEncoder->height = video.height;
    if (avcodec_open2(bitmapEncoder, encoder, nullptr) < 0) {
      avcodec_free_context(&bitmapEncoder);
      return false;
    }
    avcodec_parameters_from_context(stream->codecpar, bitmapEncoder);
  }
  int order = 0;
  for (const TFixtureSubtitleEvent& event : track.events) {
    AVPacket* packet = av_packet_alloc();
    if (track.codec == AV_CODEC_ID_DVD_SUBTITLE) {
      AVSubtitle subtitle{};
      AVSubtitleRect rect{};
      AVSubtitleRect* rects[1] = {&rect};
      // Every pixel is palette index 1, opaque white; the palette's top byte is alpha, so index 0
      // is transparent. The 16 by 8 box sits at (10, 10). Pixels and palette are only lent to the
      // rect and must outlive the encode call.
      std::vector<uint8_t> pixels(16 * 8, 1);
      uint32_t palette[4] = {0x00000000, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
      rect.type = SUBTITLE_BITMAP;
      rect.x = 10;
      rect.y = 10;
      rect.w = 16;
      rect.h = 8;
      rect.nb_colors = 4;
      rect.data[0] = pixels.data();
      rect.linesize[0] = 16;
      rect.data[1] = reinterpret_cast<uint8_t*>(palette);
      subtitle.format = 0;
      subtitle.start_display_time = 0;
      // Display times count from the subtitle's pts: an event from 500 to 1500 ms shows from 0 to
      // 1000, with a pts of 500000 microseconds.
      subtitle.end_display_time = static_cast<uint32_t>(event.endMs - event.startMs);
      subtitle.num_rects = 1;
      subtitle.rects = rects;
      subtitle.pts = av_rescale_q(event.startMs, AVRational{1, 1000}, AV_TIME_BASE_Q);
      std::vector<uint8_t> buffer(65536);
      const int size = avcodec_encode_subtitle(bitmapEncoder, buffer.data(), static_cast<int>(buffer.size()), &subtitle);
      if (size <= 0) {
        av_packet_free(&packet);
        continue;
      }
      av_new_packet(packet, size);
      std::memcpy(packet->data, buffer.data(), static_cast<size_t>(size));
    } else {
      std::string text = event.text;
      // In a packet, ASS events start with a running read order and leave out the start and end
      // times, which the packet's pts and duration carry. The first event "Hi" becomes
      // "0,0,Default,,0,0,0,,Hi".
      if (track.codec == AV_CODEC_ID_ASS) text = std::to_string(order++) + ",0,Default,,0,0,0,," + event.text;
      av_new_packet(packet, static_cast<int>(text.size()));
      std::memcpy(packet->data, text.data(), text.size());
    }
    packet->pts = packet->dts = event.startMs;
    packet->duration = event.endMs - event.startMs;
    packet->stream_index = stream->index;
    packet->flags |= AV_PKT_FLAG_KEY;
    av_packet_rescale_ts(packet, AVRational{1, 1000}, stream->time_base);
    packets.push_back({packet, event.startMs / 1000.0});
  }
  avcodec_free_context(&bitmapEncoder);
  return true;
}

}  // namespace movie_fixture

// Writes the movie; false (and nothing usable) when an encoder or the muxer
// is missing or fails.
inline bool WriteFixtureMovie(const std::string& path, const TFixtureMovie& movie) {
  using namespace movie_fixture;
  AVFormatContext* output = nullptr;
  // The muxer is chosen by the container name, not by the file's extension.
  if (avformat_alloc_output_context2(&output, nullptr, movie.container.c_str(), path.c_str()) < 0) return false;
  std::vector<TTimedPacket> packets;
  // Once this turns false the later encoding and writing steps are skipped, but the clean-up below
  // still runs.
  bool ok = true;
  if (movie.withVideo) ok = EncodeVideo(movie.video, output, packets);
  for (const TFixtureAudio& audio : movie.audio) ok = ok && EncodeAudio(audio, output, packets);
  for (const TFixtureSubtitles& track : movie.subtitles) ok = ok && WriteSubtitles(track, movie.video, output, packets);
  // Opened only after all tracks are encoded, so a failed encode creates no file.
  if (ok) ok = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
  // Stream time bases may change when the header is written; packets were
  // stamped in the bases chosen before, so they are rescaled afterwards.
  std::vector<AVRational> bases;
  for (unsigned i = 0; i < output->nb_streams; ++i) bases.push_back(output->streams[i]->time_base);
  if (ok) ok = avformat_write_header(output, nullptr) >= 0;
  // Stable, so each track's packets with equal times keep their order, and at the same time video
  // goes before audio and audio before subtitles.
  std::stable_sort(packets.begin(), packets.end(),
                   [](const TTimedPacket& a, const TTimedPacket& b) { return a.time < b.time; });
  // Runs to the end even after a failure, because each packet must still be freed.
  for (TTimedPacket& p : packets) {
    if (ok) {
      AVStream* stream = output->streams[p.packet->stream_index];
      // If the muxer changed 1/25 to 1/12800, for example, a pts of 3 becomes 1536.
      av_packet_rescale_ts(p.packet, bases[static_cast<size_t>(p.packet->stream_index)], stream->time_base);
      // The muxer takes over the packet's data and leaves the packet blank; the empty struct is
      // still ours to free.
      ok = av_interleaved_write_frame(output, p.packet) >= 0;
    }
    av_packet_free(&p.packet);
  }
  if (ok) ok = av_write_trailer(output) >= 0;
  // Null when the file was never opened. Closing it is separate from freeing the context, which
  // does not do it.
  if (output->pb != nullptr) avio_closep(&output->pb);
  avformat_free_context(output);
  return ok;
}
