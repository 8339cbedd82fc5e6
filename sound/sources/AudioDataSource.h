// Audio data sources: one whole sound file held in memory, decoded into
// signed 16-bit interleaved samples. RIFF WAVE is read here, Ogg Vorbis and
// Ogg Opus through vorbisfile and opusfile, everything else through FFmpeg;
// CreateAudioDataSource picks the decoder by the first bytes of the data. The
// data belongs to the caller and must outlive the source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/WString.h"

namespace soundengine {

class AudioDataSource {
 public:
  static constexpr int kEndTolerance = 100;  // ms

  AudioDataSource() = default;
  AudioDataSource(const AudioDataSource&) = delete;
  AudioDataSource& operator=(const AudioDataSource&) = delete;
  // Frees what the source opened, never the data.
  virtual ~AudioDataSource() = default;

  // Parses or opens the data; fills the channel count, rate, format and
  // bytes per sample. False leaves the source unusable.
  virtual bool Open(const uint8_t* bytes, int64_t size) = 0;
  // Moves the read position to a time; always 0.
  virtual int Seek(int ms) = 0;
  virtual int GetPosition() = 0;
  // The length in ms; 1 when a decoder is not open.
  virtual int GetDuration() = 0;
  // Fills buffer with up to `bytes` bytes of samples: the count delivered, 0
  // at the end, a negative decoder error code when decoding failed.
  virtual int Read(void* buffer, int bytes) = 0;
  // One line about the stream (UTF-8); empty when the source is not open.
  virtual std::string Describe() = 0;
  // Once Read gave 0 or an error: whether the data ended well before the
  // length its header declares (a file cut short; the sound played what it
  // had). Decoders' own padding stays within the tolerance.
  virtual bool EndedShort() { return GetPosition() + kEndTolerance < GetDuration(); }

  static constexpr int kNotLogged = -1;  // a problem level: no line of its own

  // Why Open failed (empty when the data gave no reason), and what Open
  // accepted that looks damaged (empty when nothing did): for the caller
  // that names the file.
  const WString& Problem() const { return m_problem; }
  int ProblemLevel() const { return m_problemLevel; }
  const WString& Remark() const { return m_remark; }

  int Channels() const { return m_channels; }
  int SampleRate() const { return m_sampleRate; }
  int AlFormat() const { return m_alFormat; }
  int BytesPerSample() const { return m_bytesPerSample; }

 protected:
  // Open's failure with its reason, which the factory logs at `level` when
  // its caller takes no report (kNotLogged: not even then). Returns false.
  bool Refuse(int level, WString why) {
    m_problemLevel = level;
    m_problem = std::move(why);
    return false;
  }
  void Remark(WString what) { m_remark = std::move(what); }

  int64_t m_dataSize = 0;      // the encoded data (WAVE: the sample data)
  int64_t m_readPosition = 0;  // within the data
  int m_channels = 0;          // of the samples Read delivers
  int m_sampleRate = 0;
  int m_alFormat = 0;          // -1 when the channel count is not supported
  const uint8_t* m_dataBytes = nullptr;
  int m_bytesPerSample = 0;    // of the stored data

 private:
  WString m_problem;
  int m_problemLevel = kNotLogged;
  WString m_remark;
};

// What CreateAudioDataSource found: why it gave no source, or what looks
// damaged in data it opened (each empty when there is nothing to say).
struct TSourceReport {
  WString problem;
  WString remark;
};

// The OpenAL buffer format for the channel count and bytes per sample: mono
// and stereo 16-bit or float, the named multichannel formats for 4, 6, 7 and
// 8 channels as the OpenAL layer answers them, -1 for any other count.
int GetAlFormat(int channels, int bytesPerSample);

// An open source for the data, or null. Data of at least 29 bytes that
// starts "OggS" is Ogg (Opus when byte 28 is 'O', else Vorbis), "RIFF" is
// WAVE; anything else goes to FFmpeg. With a report the decoder's reasons
// go into it and nothing is logged: its caller names the file in one line.
// Without one the decoder's own failure line is logged.
AudioDataSource* CreateAudioDataSource(const uint8_t* bytes, int64_t size, TSourceReport* report = nullptr);

// The report's remark about the file, once per file as a warning:
// "Sound file '<path>': <remark>". Nothing when it has none.
void WarnSourceRemark(const WString& path, const TSourceReport& report);

// The waveform overview of a sound file: per 64 frames of the first channel
// two peaks and one level. False without computing when "<name>.pk" exists
// beside the file, or when the file cannot be read or decoded.
bool ComputeWaveform(const WString& fileName, std::vector<int16_t>& peaks, std::vector<int16_t>& levels,
                     int& sampleRate, int& channels, int& durationMs);

}  // namespace soundengine
