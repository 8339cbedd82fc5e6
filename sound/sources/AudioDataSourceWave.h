// RIFF WAVE data read by the engine itself: 8-, 16-, 24- and 32-bit integer
// PCM and 32-bit float, 1 to 8 channels, delivered as 16-bit samples.
#pragma once

#include "sound/sources/AudioDataSource.h"

namespace soundengine {

class AudioDataSourceWave : public AudioDataSource {
 public:
  bool Open(const uint8_t* bytes, int64_t size) override;
  int Seek(int ms) override;
  int GetPosition() override;
  int GetDuration() override;
  int Read(void* buffer, int bytes) override;
  std::string Describe() override;
  // The data chunk holds fewer bytes than its header declares.
  bool EndedShort() override { return m_cutShort; }

 private:
  bool m_floatSamples = false;
  bool m_cutShort = false;
};

}  // namespace soundengine
