// Ogg Vorbis (vorbisfile) and Ogg Opus (opusfile) decoded from memory.
#pragma once

#include "sound/sources/AudioDataSource.h"

// Puts two decoder libraries behind one audio source interface: Vorbis data reaches its library
// through static callbacks, while Opus needs only a handle. Declaring the library structs here
// spares includers both libraries' headers.
struct OggOpusFile;
struct OggVorbis_File;

namespace soundengine {

class AudioDataSourceOggVorbis : public AudioDataSource {
 public:
  AudioDataSourceOggVorbis();
  ~AudioDataSourceOggVorbis() override;
  bool Open(const uint8_t* bytes, int64_t size) override;
  int Seek(int ms) override;
  int GetPosition() override;
  int GetDuration() override;
  int Read(void* buffer, int bytes) override;
  std::string Describe() override;

 private:
  // Static because vorbisfile takes plain C function pointers; state has to arrive through source.
  static size_t ReadCallback(void* dst, size_t size, size_t count, void* source);
  static int SeekCallback(void* source, int64_t offset, int whence);
  static int CloseCallback(void* source);
  static long TellCallback(void* source);

  // vorbisfile fills a struct its caller supplies, so a non-null pointer alone does not mean an
  // open stream.
  OggVorbis_File* m_file;
  bool m_open = false;
};

class AudioDataSourceOggOpus : public AudioDataSource {
 public:
  ~AudioDataSourceOggOpus() override;
  bool Open(const uint8_t* bytes, int64_t size) override;
  int Seek(int ms) override;
  int GetPosition() override;
  int GetDuration() override;
  int Read(void* buffer, int bytes) override;
  std::string Describe() override;

 private:
  // opusfile allocates this handle itself on a successful open.
  OggOpusFile* m_file = nullptr;
};

}  // namespace soundengine
