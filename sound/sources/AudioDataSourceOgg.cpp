// Ogg Vorbis through vorbisfile's callback interface over the bytes in
// memory, and Ogg Opus through opusfile's memory reader. Both deliver 16-bit
// samples; channel counts the player cannot lay out are refused.
#include "sound/sources/AudioDataSourceOgg.h"

#include <opusfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "sound/al/AL.h"

namespace soundengine {
namespace {

// 1 and 2 channels, and the named layouts 4, 6, 7 and 8 unless the OpenAL
// layer refuses them; -1 for every other count.
int OggAlFormat(int channels) {
  if (channels == 1) return AL_FORMAT_MONO16;
  if (channels == 2) return AL_FORMAT_STEREO16;
  // Counts such as 3 and 5 come back as -1, on which both Open methods refuse the file.
  return GetAlFormat(channels, 2);
}

// What vorbisfile's and opusfile's open errors (the same numbers) say.
const char16_t* OggErrorText(int error) {
  switch (error) {
    case OP_EREAD: return u"its data could not be read";
    case OP_EFAULT: return u"the decoder failed inside";
    case OP_EIMPL: return u"it uses a feature the decoder does not have";
    case OP_EINVAL: return u"its stream cannot be opened";
    case OP_ENOTFORMAT: return u"it holds no stream of this kind";
    case OP_EBADHEADER: return u"its headers are damaged";
    case OP_EVERSION: return u"its stream version is unknown";
    case OP_EBADLINK: return u"its links are damaged";
    case OP_EBADTIMESTAMP: return u"its time stamps are damaged";
    default: return u"its stream cannot be decoded";
  }
}

// Rates the audio layer refuses when the samples reach it; refused at the
// open, the file is named.
bool PlayableRate(int rate) { return rate >= kAlMinFrequency && rate <= kAlMaxFrequency; }

}  // namespace

// [SECTION] Ogg Vorbis

AudioDataSourceOggVorbis::AudioDataSourceOggVorbis() : m_file(new OggVorbis_File()) {
  std::memset(m_file, 0, sizeof *m_file);
}

AudioDataSourceOggVorbis::~AudioDataSourceOggVorbis() {
  // m_open tells whether vorbisfile holds anything to clear. It is also true when Open refused the
  // channel count or rate after a successful ov_open_callbacks, so those files are cleared here
  // too.
  if (m_open) ov_clear(m_file);
  delete m_file;
}

// Works like fread on the caller's data; 0 means the end. It returns a byte count, which equals
// fread's item count because vorbisfile asks with an item size of 1.
size_t AudioDataSourceOggVorbis::ReadCallback(void* dst, size_t size, size_t count, void* source) {
  auto* self = static_cast<AudioDataSourceOggVorbis*>(source);
  const int64_t left = self->m_dataSize - self->m_readPosition;
  if (left <= 0 || size == 0) return 0;
  // The request is limited to what is left: with 100 bytes remaining, a request for 8500 copies
  // 100.
  const size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(std::min(size * count, size_t{1} << 30))));
  std::memcpy(dst, self->m_dataBytes + self->m_readPosition, n);
  self->m_readPosition += static_cast<int64_t>(n);
  return n;
}

// vorbisfile learns the length by seeking to the end and then asking TellCallback, so both must
// work on the same m_readPosition.
int AudioDataSourceOggVorbis::SeekCallback(void* source, int64_t offset, int whence) {
  auto* self = static_cast<AudioDataSourceOggVorbis*>(source);
  int64_t position = self->m_readPosition;
  if (whence == SEEK_SET) position = offset;
  else if (whence == SEEK_CUR) position += offset;
  else position = self->m_dataSize;
  self->m_readPosition = std::clamp<int64_t>(position, 0, self->m_dataSize);
  // 0 reports success. A result of -1 would mark the stream as not seekable, and Seek and
  // GetDuration depend on seeking.
  return 0;
}

// Nothing to close: the bytes belong to the caller.
int AudioDataSourceOggVorbis::CloseCallback(void*) { return 0; }

long AudioDataSourceOggVorbis::TellCallback(void* source) {
  return static_cast<long>(static_cast<AudioDataSourceOggVorbis*>(source)->m_readPosition);
}

bool AudioDataSourceOggVorbis::Open(const uint8_t* bytes, int64_t size) {
  m_dataBytes = bytes;
  m_dataSize = size;
  m_readPosition = 0;
  m_bytesPerSample = 2;
  // The order is fixed by ov_callbacks: read, seek, close, tell.
  const ov_callbacks callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
  // vorbisfile reads the whole stream through the callbacks from position 0.
  if (const int error = ov_open_callbacks(this, m_file, nullptr, 0, callbacks); error != 0) {
    return Refuse(LOG_ERROR, FormatWString(u"Ogg/Vorbis failed: %s", OggErrorText(error)));
  }
  // Set before the checks below, because from here on the destructor has to call ov_clear even if
  // the file is refused.
  m_open = true;
  // The link number -1 asks for the current link of the stream.
  const vorbis_info* info = ov_info(m_file, -1);
  m_channels = info->channels;
  m_sampleRate = static_cast<int>(info->rate);
  m_alFormat = OggAlFormat(m_channels);
  if (m_alFormat == -1) {
    return Refuse(LOG_ERROR, FormatWString(u"File contained more channels than we support (%d).\n", m_channels));
  }
  if (!PlayableRate(m_sampleRate)) {
    return Refuse(LOG_ERROR, FormatWString(u"its sample rate of %d Hz lies outside the %d to %d Hz that are played",
                                           m_sampleRate, static_cast<int>(kAlMinFrequency),
                                           static_cast<int>(kAlMaxFrequency)));
  }
  return true;
}

// ov_read hands out at most about one decoded packet per call, however large the space, so the
// loop repeats until the buffer is full or the stream ends.
int AudioDataSourceOggVorbis::Read(void* buffer, int bytes) {
  if (!m_open) return 0;
  char* out = static_cast<char*>(buffer);
  int done = 0;
  while (done < bytes) {
    int section = 0;
    // The arguments after the length ask for little-endian, 2-byte, signed samples, the form that
    // m_bytesPerSample and the 16-bit formats promise.
    const long got = ov_read(m_file, out + done, bytes - done, 0, 2, 1, &section);
    if (got < 0) return static_cast<int>(got);
    if (got == 0) break;
    done += static_cast<int>(got);
  }
  return done;
}

int AudioDataSourceOggVorbis::Seek(int ms) {
  // Widened before multiplying: 60000 ms at 44100 Hz makes 2646000000, too large for an int. A
  // seek to 1500 ms goes to sample 66150.
  if (m_open) ov_pcm_seek(m_file, static_cast<int64_t>(m_sampleRate) * ms / 1000);
  return 0;
}

int AudioDataSourceOggVorbis::GetPosition() {
  // The reverse of the calculation in Seek: sample 66150 at 44100 Hz is 1500 ms. Multiplying
  // before dividing keeps the milliseconds.
  return m_open ? static_cast<int>(ov_pcm_tell(m_file) * 1000 / m_sampleRate) : 0;
}

int AudioDataSourceOggVorbis::GetDuration() {
  return m_open ? static_cast<int>(ov_pcm_total(m_file, 0) * 1000 / m_sampleRate) : 1;
}

std::string AudioDataSourceOggVorbis::Describe() {
  if (!m_open) return std::string();
  const vorbis_info* info = ov_info(m_file, 0);
  char text[200];
  int n = std::snprintf(text, sizeof text, "OGG Vorbis V%d %dHz %d Channels %.2fs Bitrate: ", info->version,
                        m_sampleRate, m_channels, GetDuration() / 1000.0);
  // The nominal bitrate is a hint that a file may omit; then the upper and lower limits are shown
  // instead. The text goes in at n, right after the first part, and 128000 appears as 125kb/s.
  if (info->bitrate_nominal > 0) {
    std::snprintf(text + n, sizeof text - n, "%ldkb/s", info->bitrate_nominal / 1024);
  } else {
    std::snprintf(text + n, sizeof text - n, "VBR: %ldkb/s-%ldkb/s", info->bitrate_upper / 1024,
                  info->bitrate_lower / 1024);
  }
  return text;
}

// [SECTION] Ogg Opus

AudioDataSourceOggOpus::~AudioDataSourceOggOpus() {
  // m_file is null when op_open_memory failed, and set when only the channel count was refused.
  // op_free releases the decoder, not the caller's bytes.
  if (m_file) op_free(m_file);
}

bool AudioDataSourceOggOpus::Open(const uint8_t* bytes, int64_t size) {
  m_dataBytes = bytes;
  m_dataSize = size;
  int error = 0;
  // opusfile reads the memory by itself, so no callbacks are needed and m_readPosition plays no
  // part. It does not copy the data, which therefore has to outlive m_file.
  m_file = op_open_memory(bytes, static_cast<size_t>(size), &error);
  if (!m_file) return Refuse(LOG_ERROR, FormatWString(u"Ogg/Opus failed: %s", OggErrorText(error)));
  m_channels = op_channel_count(m_file, -1);
  // Opus decodes at 48000 Hz whatever the rate of the original recording, so no check of the rate
  // is needed and the methods below count 48 samples per millisecond.
  m_sampleRate = 48000;
  m_bytesPerSample = 2;
  m_alFormat = OggAlFormat(m_channels);
  if (m_alFormat == -1) {
    return Refuse(LOG_ERROR, FormatWString(u"File contained more channels than we support (%d).\n", m_channels));
  }
  return true;
}

// Three units meet here: the caller counts bytes, capacity and done count 16-bit values over all
// channels, and op_read returns samples per channel. In stereo, a result of 960 adds 1920 to done,
// which is 3840 bytes.
int AudioDataSourceOggOpus::Read(void* buffer, int bytes) {
  if (!m_file) return 0;
  opus_int16* out = static_cast<opus_int16*>(buffer);
  const int capacity = bytes / 2;
  int done = 0;  // samples
  // Stops when less than one sample for each channel would fit: 8196 bytes are 4098 values, which
  // in 8 channels leaves 2 unused.
  while (capacity - done >= m_channels) {
    const int got = op_read(m_file, out + done, capacity - done, nullptr);
    if (got < 0) {
      LOG_ERR(u"Ogg/Opus decode error: Error %d ()\n", got);
      return got;
    }
    if (got == 0) break;
    done += got * m_channels;
  }
  return done * 2;
}

int AudioDataSourceOggOpus::Seek(int ms) {
  // A negative time goes to the start. 1500 ms is sample 72000.
  if (m_file) op_pcm_seek(m_file, static_cast<int64_t>(std::max(ms, 0)) * 48);
  return 0;
}

int AudioDataSourceOggOpus::GetPosition() { return m_file ? static_cast<int>(op_pcm_tell(m_file) / 48) : 0; }

// Like the Vorbis source, gives 1 and not 0 when nothing is open.
int AudioDataSourceOggOpus::GetDuration() { return m_file ? static_cast<int>(op_pcm_total(m_file, 0) / 48) : 1; }

std::string AudioDataSourceOggOpus::Describe() {
  if (!m_file) return std::string();
  char text[160];
  // The bitrate is divided by 1000 here, so 128000 bits per second appears as 128kb/s.
  std::snprintf(text, sizeof text, "OGG Opus %dHz %d Channels %.2fs Bitrate: %dkb/s", m_sampleRate, m_channels,
                GetDuration() / 1000.0, static_cast<int>(op_bitrate(m_file, 0) / 1000));
  return text;
}

}  // namespace soundengine
