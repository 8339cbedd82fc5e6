// The data-source factory, the OpenAL format of a sample layout and the
// waveform overview of a sound file.
#include "sound/sources/AudioDataSource.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "files/MemoryFile.h"
#include "sound/al/AL.h"
#include "sound/sources/AudioDataSourceFFMPEG.h"
#include "sound/sources/AudioDataSourceOgg.h"
#include "sound/sources/AudioDataSourceWave.h"

namespace soundengine {

// Turns sound bytes into a decoder and condenses decoded samples into a waveform overview.
// CreateAudioDataSource picks a decoder from the leading bytes, opens it and returns it only if
// that worked, passing the reasons out through the report or the log. ComputeWaveform uses that
// factory, then pulls blocks with Read until the data ends. The returned source reads from the
// caller's bytes, so they must stay in place until it is deleted.
int GetAlFormat(int channels, int bytesPerSample) {
  switch (channels) {
    case 1:
      return bytesPerSample == 4 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_MONO16;
    case 2:
      return bytesPerSample == 4 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_STEREO16;
    case 4:
      return alGetEnumValue("AL_FORMAT_QUAD16");
    case 6:
      return alGetEnumValue("AL_FORMAT_51CHN16");
    case 7:
      return alGetEnumValue("AL_FORMAT_61CHN16");
    case 8:
      return alGetEnumValue("AL_FORMAT_71CHN16");
    default:
      return -1;
  }
}

AudioDataSource* CreateAudioDataSource(const uint8_t* bytes, int64_t size, TSourceReport* report) {
  if (!bytes || size <= 0) {
    if (report) report->problem = u"it is empty";
    return nullptr;
  }
  std::unique_ptr<AudioDataSource> source;
  // The 29-byte minimum makes bytes[28] readable. In an Ogg page with one segment entry the header
  // takes 28 bytes, so byte 28 starts the first packet: "OpusHead" for Opus, the value 1 for
  // Vorbis.
  if (size >= 29 && std::memcmp(bytes, "OggS", 4) == 0) {
    if (bytes[28] == 'O') {
      source = std::make_unique<AudioDataSourceOggOpus>();
    } else {
      source = std::make_unique<AudioDataSourceOggVorbis>();
    }
  } else if (size >= 29 && std::memcmp(bytes, "RIFF", 4) == 0) {
    source = std::make_unique<AudioDataSourceWave>();
  } else {
    source = std::make_unique<AudioDataSourceFFMPEG>();
  }
  const bool opened = source->Open(bytes, size);
  if (report) {
    // The decoders' own lines end in a line break; the caller's line goes on.
    WString problem = opened ? WString() : source->Problem();
    while (!problem.empty() && problem.back() == u'\n') problem.pop_back();
    report->problem = std::move(problem);
    report->remark = opened ? source->Remark() : WString();
  } else if (!opened && source->ProblemLevel() != AudioDataSource::kNotLogged) {
    CORV_LOG(source->ProblemLevel(), u"%s", source->Problem());
  }
  // The unique_ptr deletes the refused source here, so each decoder's destructor must cope with a
  // half-finished Open.
  if (!opened) return nullptr;
  return source.release();
}

void WarnSourceRemark(const WString& path, const TSourceReport& report) {
  // The empty test comes first, so a file without a remark never reaches the once-per-file check.
  if (report.remark.empty() || !IsFirstLogOf("sound remark " + WStringToUtf8(path))) return;
  LOG_WARN(u"Sound file '%s': %s", ShownPath(path), report.remark);
}

bool ComputeWaveform(const WString& fileName, std::vector<int16_t>& peaks, std::vector<int16_t>& levels,
                     int& sampleRate, int& channels, int& durationMs) {
  const WString name = CanonicalizePath(fileName);
  if (FileExists(name + u".pk")) return false;
  TMemoryFile file;
  LoadMemoryFile(file, name);
  if (file.GetSize() <= 0) return false;
  // Declared after file, so the source is destroyed before the bytes it reads from.
  std::unique_ptr<AudioDataSource> source(CreateAudioDataSource(file.GetBuffer(), file.GetSize()));
  if (!source) return false;
  sampleRate = source->SampleRate();
  channels = source->Channels();
  durationMs = source->GetDuration();

  constexpr int kBlockBytes = 8196;
  std::vector<int16_t> block(kBlockBytes / 2);
  for (;;) {
    const int got = source->Read(block.data(), kBlockBytes);
    if (got <= 0) break;
    if (got < 256) continue;
    // A mono FFmpeg stream reports its channel count after the first frame.
    const int ch = std::max(1, source->Channels());
    const int frames = got / 2 / ch;
    for (int group = 0; group + 64 <= frames; group += 64) {
      int maxValue = 0, minValue = 0;
      int64_t sumOfSquares = 0;
      for (int f = group; f < group + 64; ++f) {
        const int s = block[static_cast<size_t>(f) * ch];
        maxValue = std::max(maxValue, s);
        minValue = std::min(minValue, s);
        sumOfSquares += static_cast<int64_t>(s) * s;
      }
      // The square root lifts quiet passages: a maximum of 8192 is about 0.25 of full scale and is
      // stored as 16383, half of it.
      peaks.push_back(static_cast<int16_t>(std::sqrt(maxValue * 0.00003051851) * 32767));
      peaks.push_back(static_cast<int16_t>(-std::sqrt(std::abs(minValue) * 0.00003051851) * 32767));
      // The fourth root of the mean square is the square root of the RMS: an RMS of 10000 gives
      // about 100.
      levels.push_back(static_cast<int16_t>(std::pow(static_cast<double>(sumOfSquares / 64), 0.25)));
    }
  }
  return true;
}

}  // namespace soundengine
