// Every other sound format, demuxed and decoded from memory by FFmpeg and
// converted by libswresample to signed 16-bit at 48000 Hz, mono for a mono
// stream and stereo (downmixed) for everything else.
#pragma once

#include <vector>

#include "sound/sources/AudioDataSource.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwrContext;

namespace soundengine {

class AudioDataSourceFFMPEG : public AudioDataSource {
 public:
  ~AudioDataSourceFFMPEG() override;
  bool Open(const uint8_t* bytes, int64_t size) override;
  int Seek(int ms) override;
  int GetPosition() override;
  int GetDuration() override;
  int Read(void* buffer, int bytes) override;
  std::string Describe() override;
  // Measured at the end of the last packet read (a packet can be long).
  bool EndedShort() override;

 private:
  static int ReadCallback(void* source, uint8_t* dst, int size);
  static int64_t SeekCallback(void* source, int64_t offset, int whence);
  // Decodes the next frame into the conversion buffer: 1 with bytes there,
  // 0 at the end of the stream, a negative code on a failure.
  int DecodeNextFrame();
  int ConvertFrame();
  int FlushResampler();
  double TimeBaseMs() const;

  AVCodecContext* m_codec = nullptr;
  AVFormatContext* m_format = nullptr;
  AVIOContext* m_io = nullptr;
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
  SwrContext* m_resampler = nullptr;
  bool m_packetPending = false;  // m_packet was read but not yet sent
  bool m_draining = false;       // the demuxer ended; the decoder gives what it holds
  bool m_outputFixed = false;
  bool m_flushed = false;        // the resampler gave up its last samples
  int64_t m_decodePosition = 0;  // decode time stamp of the last packet read
  int64_t m_decodedEnd = 0;      // and the time stamp of its end
  int m_streamIndex = 0;
  int m_outChannels = 2;
  std::vector<uint8_t> m_convertBuffer;
  size_t m_convertBytes = 0;      // bytes in the conversion buffer
  size_t m_convertDelivered = 0;  // of those, already delivered
};

}  // namespace soundengine
