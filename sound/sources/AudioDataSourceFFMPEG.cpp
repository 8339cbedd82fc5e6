// FFmpeg over the bytes in memory: a custom I/O context, the first audio
// stream, send/receive decoding and one resampler to signed 16-bit at
// 48000 Hz. Converted bytes that the caller did not take wait in the
// conversion buffer for the next Read, which is sized for the largest frame
// the resampler can give.
#include "base/NumberCast.h"
#include "sound/sources/AudioDataSourceFFMPEG.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "sound/FFmpegErrors.h"
#include "sound/FFmpegLock.h"
#include "sound/al/AL.h"

namespace soundengine {
namespace {

// Feeds FFmpeg from a block of memory and hands out 16-bit samples in whatever amounts the caller
// asks for. Open builds the chain of I/O context, demuxer and decoder and decodes one frame ahead.
// Read empties the conversion buffer and calls DecodeNextFrame for more, which moves packets into
// the decoder and frames through ConvertFrame, and at the end drains first the decoder and then
// the resampler. Seek has to reset all of these stages together, because each can hold data from
// the old position.
constexpr int kOutputRate = 48000;
constexpr AVSampleFormat kOutputFormat = AV_SAMPLE_FMT_S16;
constexpr int kIoBufferSize = 32768;

// av_get_sample_fmt_name gives null for a format it does not know; the error line then shows an
// empty name.
WString Widen(const char* text) { return MakeWideString(text ? text : ""); }


}  // namespace

// FFmpeg calls this with the pointer given to avio_alloc_context. The end must be reported as
// AVERROR_EOF, not as 0 bytes; a request that crosses the end gets the shorter rest first.
int AudioDataSourceFFMPEG::ReadCallback(void* source, uint8_t* dst, int size) {
  auto* self = static_cast<AudioDataSourceFFMPEG*>(source);
  const int64_t position = std::max<int64_t>(self->m_readPosition, 0);
  const int64_t n = std::min<int64_t>(size, self->m_dataSize - position);
  if (n <= 0) return AVERROR_EOF;
  std::memcpy(dst, self->m_dataBytes + position, static_cast<size_t>(n));
  self->m_readPosition = position + n;
  return static_cast<int>(n);
}

int64_t AudioDataSourceFFMPEG::SeekCallback(void* source, int64_t offset, int whence) {
  auto* self = static_cast<AudioDataSourceFFMPEG*>(source);
  // A size query, not a move: the read position must stay as it is.
  if (whence & AVSEEK_SIZE) return self->m_dataSize;
  // AVSEEK_FORCE is a flag added to the origin; left in, it would make the comparisons below miss.
  whence &= ~AVSEEK_FORCE;
  int64_t position = self->m_readPosition;
  if (whence == SEEK_SET) position = offset;
  else if (whence == SEEK_END) position = self->m_dataSize + offset;
  else position += offset;
  // Clamping keeps ReadCallback inside the data. With 1000 bytes, SEEK_END with offset -10 gives
  // 990, while SEEK_SET to 1200 gives 1000, where the next read reports the end.
  self->m_readPosition = std::clamp<int64_t>(position, 0, self->m_dataSize);
  return self->m_readPosition;
}

// A failed step returns at once and leaves what was already allocated in the members, where the
// destructor frees it. The FFmpeg mutex is held throughout, including the first decode at the end.
bool AudioDataSourceFFMPEG::Open(const uint8_t* bytes, int64_t size) {
  m_dataBytes = bytes;
  m_dataSize = size;
  m_readPosition = 0;
  m_streamIndex = 0;
  TMutexLocker lock(FFmpegMutex());
  m_packet = av_packet_alloc();
  uint8_t* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  if (ioBuffer) m_io = avio_alloc_context(ioBuffer, kIoBufferSize, 0, this, ReadCallback, nullptr, SeekCallback);
  // Without a context nobody owns the buffer, so it is freed here; av_free accepts null.
  if (!m_io) av_free(ioBuffer);
  m_format = m_io && m_packet ? avformat_alloc_context() : nullptr;
  if (!m_format) return Refuse(LOG_ERROR, u"Could not allocate context (ffmpeg)");
  // The I/O context must be attached before avformat_open_input, which then reads through the
  // callbacks instead of opening a file.
  m_format->pb = m_io;
  if (const int error = avformat_open_input(&m_format, "", nullptr, nullptr); error < 0) {
    // avformat_open_input frees the context it was given when it fails.
    m_format = nullptr;
    return Refuse(LOG_WARNING, u"avformat_open_input failed: " + FfmpegErrorText(error));
  }
  // Some formats give their codec parameters only in the packets, so a few may be read ahead here
  // before the streams are examined.
  avformat_find_stream_info(m_format, nullptr);
  int index = -1;
  for (unsigned i = 0; i < m_format->nb_streams; ++i) {
    if (m_format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0) return Refuse(LOG_WARNING, u"no audio stream found");
  m_streamIndex = index;
  const AVCodecParameters* parameters = m_format->streams[index]->codecpar;
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  if (!decoder) return Refuse(LOG_ERROR, u"Codec not found");
  m_codec = avcodec_alloc_context3(decoder);
  if (!m_codec || avcodec_parameters_to_context(m_codec, parameters) < 0 ||
      avcodec_open2(m_codec, decoder, nullptr) < 0) {
    return Refuse(LOG_ERROR, u"Could not open codec");
  }
  m_bytesPerSample = 2;
  m_outChannels = 2;
  // Provisional, like the two channels: ConvertFrame sets the real format from the first frame
  // with samples. It stays -1 if no such frame arrives.
  m_alFormat = -1;
  m_channels = 2;
  m_sampleRate = kOutputRate;
  // The first frame fixes the output layout: decode it now, so the channel
  // count is known before the first Read (its bytes wait in the buffer).
  DecodeNextFrame();
  return true;
}

AudioDataSourceFFMPEG::~AudioDataSourceFFMPEG() {
  TMutexLocker lock(FFmpegMutex());
  av_frame_free(&m_frame);
  av_packet_free(&m_packet);
  avcodec_free_context(&m_codec);
  // Closing the input leaves a caller-supplied I/O context alone, so that is freed separately
  // afterwards, while the demuxer no longer needs it.
  if (m_format) avformat_close_input(&m_format);
  if (m_io) {
    // The buffer is taken from the context, not from the pointer allocated in Open, because FFmpeg
    // may have replaced it with another one.
    av_freep(&m_io->buffer);
    avio_context_free(&m_io);
  }
  swr_free(&m_resampler);
}

// Milliseconds per time stamp tick of the chosen stream: a time base of 1/48000 gives about
// 0.0208, so 96000 ticks are 2000 ms.
double AudioDataSourceFFMPEG::TimeBaseMs() const {
  if (!m_format) return 0;
  return av_q2d(m_format->streams[m_streamIndex]->time_base) * 1000.0;
}

// Asks the decoder for a frame first and sends a packet only when it answers EAGAIN, since one
// packet can yield several frames or none. The frame is allocated once and reused.
int AudioDataSourceFFMPEG::DecodeNextFrame() {
  if (!m_codec) return 0;
  if (!m_frame) {
    m_frame = av_frame_alloc();
    if (!m_frame) {
      LOG_ERR(u"Could not allocate audio frame");
      return -1;
    }
  }
  for (;;) {
    const int received = avcodec_receive_frame(m_codec, m_frame);
    if (received == 0) {
      const int converted = ConvertFrame();
      av_frame_unref(m_frame);
      if (converted < 0) return converted;
      // Success of ConvertFrame does not mean there are bytes: the resampler may keep a short
      // frame's samples to itself. The loop then goes on, so that 1 is returned only with
      // something in the buffer.
      if (m_convertBytes > 0) return 1;
      continue;
    }
    if (received == AVERROR_EOF) {
      // The resampler still holds the last few samples of its filter.
      if (!m_resampler || m_flushed) return 0;
      // Set before flushing, so the next call at the end returns 0 instead of flushing again.
      m_flushed = true;
      return FlushResampler();
    }
    if (received != AVERROR(EAGAIN)) {
      LOG_ERR(u"Error while decoding audio file.");
      return received;
    }
    if (m_draining) return 0;
    // After a Seek the packet that holds the target time is already waiting; reading another here
    // would lose it.
    if (!m_packetPending) {
      for (;;) {
        av_packet_unref(m_packet);
        if (av_read_frame(m_format, m_packet) < 0) {
          // The demuxer ended: the decoder gives up the frames it holds.
          m_draining = true;
          // A null packet tells the decoder that no more input follows; it then gives its delayed
          // frames and finally AVERROR_EOF.
          avcodec_send_packet(m_codec, nullptr);
          break;
        }
        if (m_packet->stream_index != m_streamIndex) continue;
        // Packets without a decode time stamp fall back to the presentation time stamp.
        m_decodePosition = m_packet->dts != AV_NOPTS_VALUE ? m_packet->dts : m_packet->pts;
        m_decodedEnd = m_decodePosition + m_packet->duration;
        m_packetPending = true;
        break;
      }
      if (m_draining) continue;
    }
    const int sent = avcodec_send_packet(m_codec, m_packet);
    m_packetPending = false;
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
      LOG_ERR(u"Error while decoding audio file.");
      return sent;
    }
  }
}

// Returns 0 even when it produced samples; the caller looks at m_convertBytes. Only a resampler
// that cannot be created gives a negative result.
int AudioDataSourceFFMPEG::ConvertFrame() {
  AVFrame* frame = m_frame;
  const int frameChannels = frame->ch_layout.nb_channels;
  if (frameChannels <= 0 || frame->nb_samples <= 0) return 0;
  // Decided once and kept across seeks, so the channel count and format told to the caller do not
  // change in mid-stream. A 5.1 stream becomes 2 channels, a mono stream stays 1.
  if (!m_outputFixed) {
    m_outputFixed = true;
    m_outChannels = frameChannels == 1 ? 1 : 2;
    m_alFormat = frameChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    m_channels = m_outChannels;
  }
  AVChannelLayout outLayout;
  if (m_outChannels == 1) {
    outLayout = AV_CHANNEL_LAYOUT_MONO;
  } else if (frameChannels == 2) {
    outLayout = AV_CHANNEL_LAYOUT_STEREO;
  } else {
    outLayout = AV_CHANNEL_LAYOUT_STEREO_DOWNMIX;
  }
  AVChannelLayout inLayout;
  if (frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_copy(&inLayout, &frame->ch_layout);
  } else {
    // The frame tells only how many channels it has, so the usual layout for that count is
    // assumed.
    av_channel_layout_default(&inLayout, frameChannels);
  }
  const bool sameLayout = frameChannels == m_outChannels && inLayout.order == AV_CHANNEL_ORDER_NATIVE &&
                          av_channel_layout_compare(&inLayout, &outLayout) == 0;
  // Interleaved 16-bit frames at 48000 Hz in the output layout need no resampler; a difference in
  // any one point, such as a rate of 44100 Hz, creates it. Once created it handles all later
  // frames.
  if (!m_resampler && (frame->format != kOutputFormat || frame->sample_rate != kOutputRate || !sameLayout)) {
    if (swr_alloc_set_opts2(&m_resampler, &outLayout, kOutputFormat, kOutputRate, &inLayout,
                            static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
        swr_init(m_resampler) < 0) {
      // A resampler that failed to initialize must not remain, because a non-null m_resampler
      // counts as ready for the next frame.
      swr_free(&m_resampler);
      const char* inName = av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format));
      LOG_ERR(u"Cannot create sample rate converter for conversion of %d Hz %s %d channels to %d Hz %s %d channels!",
              frame->sample_rate, Widen(inName), frameChannels, kOutputRate,
              Widen(av_get_sample_fmt_name(kOutputFormat)), m_outChannels);
      av_channel_layout_uninit(&inLayout);
      return -1;
    }
  }
  av_channel_layout_uninit(&inLayout);
  m_convertDelivered = 0;
  m_convertBytes = 0;
  if (m_resampler) {
    // An upper bound that includes samples still held from earlier frames. A bound of 1115 samples
    // in stereo needs 1115 * 2 * 2 = 4460 bytes.
    const int capacity = swr_get_out_samples(m_resampler, frame->nb_samples);
    if (capacity <= 0) return 0;
    m_convertBuffer.resize(static_cast<size_t>(capacity) * m_outChannels * 2);
    uint8_t* out = m_convertBuffer.data();
    const int converted = swr_convert(m_resampler, &out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                      frame->nb_samples);
    if (converted < 0) {
      LOG_ERR(u"swr_convert() failed");
      std::fputs("swr_convert() failed\n", stderr);
      return 0;
    }
    // Counts what was really written; the vector itself may be larger.
    m_convertBytes = static_cast<size_t>(converted) * m_outChannels * 2;
  } else {
    const size_t bytes = static_cast<size_t>(frame->nb_samples) * m_outChannels * 2;
    // The format is interleaved here, so plane 0 holds all channels.
    m_convertBuffer.assign(frame->data[0], frame->data[0] + bytes);
    m_convertBytes = bytes;
  }
  return 0;
}

int AudioDataSourceFFMPEG::FlushResampler() {
  m_convertDelivered = 0;
  m_convertBytes = 0;
  const int capacity = swr_get_out_samples(m_resampler, 0);
  if (capacity <= 0) return 0;
  m_convertBuffer.resize(static_cast<size_t>(capacity) * m_outChannels * 2);
  uint8_t* out = m_convertBuffer.data();
  // Null input with a count of 0 makes the resampler give up its delayed samples.
  const int converted = swr_convert(m_resampler, &out, capacity, nullptr, 0);
  if (converted <= 0) return 0;
  m_convertBytes = static_cast<size_t>(converted) * m_outChannels * 2;
  return 1;
}

int AudioDataSourceFFMPEG::Read(void* buffer, int bytes) {
  if (!m_codec || bytes <= 0) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int delivered = 0;
  for (;;) {
    const size_t left = m_convertBytes - m_convertDelivered;
    if (left > 0) {
      size_t n = std::min<size_t>(left, static_cast<size_t>(bytes - delivered));
      // When the caller's space ends first, the copy is cut to whole 16-bit samples: room for 4097
      // bytes takes 4096, and the check below ends the call with 1 byte unused.
      if (n < left) n &= ~size_t{1};
      std::memcpy(out + delivered, m_convertBuffer.data() + m_convertDelivered, n);
      m_convertDelivered += n;
      delivered += static_cast<int>(n);
    }
    if (bytes - delivered < 2) return delivered;
    const int result = DecodeNextFrame();
    // Samples already copied are returned before an error is; a negative code goes out only when
    // this call delivered nothing.
    if (result < 0) return delivered > 0 ? delivered : result;
    if (result == 0) return delivered;
  }
}

int AudioDataSourceFFMPEG::Seek(int ms) {
  if (!m_codec) return 0;
  // Goes back to the start whatever the target is; the loop below then walks forward by packets,
  // so a late target reads most of the file.
  av_seek_frame(m_format, m_streamIndex, 0, AVSEEK_FLAG_BACKWARD);
  avcodec_flush_buffers(m_codec);
  // Initializing again drops the samples held from the old position.
  if (m_resampler) swr_init(m_resampler);
  m_draining = false;
  m_flushed = false;
  m_packetPending = false;
  m_decodePosition = 0;
  m_decodedEnd = 0;
  m_convertBytes = 0;
  m_convertDelivered = 0;
  // Packets that end before the time are skipped; the one that holds it is
  // decoded next, so a seek to 0 keeps the first packet.
  const double msPerTick = TimeBaseMs();
  while (ms > 0) {
    av_packet_unref(m_packet);
    if (av_read_frame(m_format, m_packet) < 0) break;
    if (m_packet->stream_index != m_streamIndex) continue;
    m_decodePosition = m_packet->dts != AV_NOPTS_VALUE ? m_packet->dts : m_packet->pts;
    // The result is as fine as a packet. With packets of 1024 ticks at 1/48000, a seek to 50 ms
    // skips those ending at 21.3 and 42.7 ms and keeps the one ending at 64 ms.
    if ((m_decodePosition + m_packet->duration) * msPerTick > ms) {
      m_packetPending = true;
      break;
    }
  }
  return 0;
}

// Time stamps and the time base are the file's: milliseconds beyond the int
// range saturate.
int AudioDataSourceFFMPEG::GetPosition() {
  if (!m_codec) return 0;
  // Advances by whole packets, not by the samples Read has delivered.
  return SaturatingFloatToInt(static_cast<double>(m_decodePosition) * TimeBaseMs());
}

bool AudioDataSourceFFMPEG::EndedShort() {
  // Widened to 64 bits so that adding the tolerance to a saturated time cannot overflow.
  return m_codec && int64_t{SaturatingFloatToInt(static_cast<double>(m_decodedEnd) * TimeBaseMs())} + kEndTolerance <
                        GetDuration();
}

int AudioDataSourceFFMPEG::GetDuration() {
  if (!m_codec) return 1;
  // The container's duration is in microseconds, so 2500000 becomes 2500 ms. It is preferred over
  // the stream's own length, which is in time base ticks; 0 means neither is known.
  if (m_format->duration != AV_NOPTS_VALUE) return static_cast<int>(m_format->duration / 1000);
  const AVStream* stream = m_format->streams[m_streamIndex];
  return stream->duration != AV_NOPTS_VALUE ? SaturatingFloatToInt(static_cast<double>(stream->duration) * TimeBaseMs())
                                            : 0;
}

std::string AudioDataSourceFFMPEG::Describe() {
  if (!m_codec) return std::string();
  char text[300];
  // Rate and channels are those of the converted output: a 5.1 file at 44100 Hz is shown as
  // 48000Hz with 2 channels.
  std::snprintf(text, sizeof text, "%s %dHz %d Channels %.2fs", m_codec->codec->long_name, m_sampleRate,
                m_channels, GetDuration() / 1000.0);
  return text;
}

}  // namespace soundengine
