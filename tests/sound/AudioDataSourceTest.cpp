// The data sources: the factory's choice by content, the WAVE reader's
// conversions and checks, the decoders on files made by libavcodec, and
// files cut short.
#include "sound/sources/AudioDataSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "EncodedSound.h"
#include "sound/al/AL.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/SoundFileCache.h"
#include "sound/sources/AudioDataSourceFFMPEG.h"
#include "sound/sources/AudioDataSourceOgg.h"
#include "sound/sources/AudioDataSourceWave.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <fstream>

using namespace soundengine;

namespace {

// WAVE files are little-endian, so the low byte goes first. Negative samples keep their two's
// complement bits: -32767 is 0x8001 and becomes 01 80.
void Put16(std::vector<uint8_t>& v, int x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// Copies exactly four characters without a terminator, so id must have at least that many.
void PutId(std::vector<uint8_t>& v, const char* id) { v.insert(v.end(), id, id + 4); }

// The tests fill this by position, as {tag, channels, rate, bits, fmtSize}, so the order of the
// fields matters. The defaults describe 16-bit mono PCM.
struct TWaveSpec {
  int tag = 1;
  int channels = 1;
  int rate = 44100;
  int bits = 16;
  int fmtSize = 16;
};

// With a 16-byte fmt chunk and no junk chunk, the layout is fixed: "WAVE" at byte 8, the fmt size
// at 16, "data" at 36, its size at 40 and the samples from 44 on. Several tests patch those
// offsets, so a change to the layout has to be carried over to them.
std::vector<uint8_t> MakeWave(const TWaveSpec& s, const std::vector<uint8_t>& data, bool junkChunk = false) {
  std::vector<uint8_t> v;
  PutId(v, "RIFF");
  // The RIFF size stays 0. Files made here open all the same, so a reader must not rely on it.
  Put32(v, 0);
  PutId(v, "WAVE");
  // Puts 12 bytes before the fmt chunk, so a reader has to walk the chunks and cannot count on
  // fixed offsets.
  if (junkChunk) {
    PutId(v, "LIST");
    Put32(v, 4);
    PutId(v, "INFO");
  }
  PutId(v, "fmt ");
  Put32(v, static_cast<uint32_t>(s.fmtSize));
  Put16(v, s.tag);
  Put16(v, s.channels);
  Put32(v, static_cast<uint32_t>(s.rate));
  Put32(v, static_cast<uint32_t>(s.rate * s.channels * s.bits / 8));
  Put16(v, s.channels * s.bits / 8);
  Put16(v, s.bits);
  // Fills up a larger fmt chunk. A size below 16 adds nothing and removes nothing: the chunk then
  // only claims to be shorter than the 16 bytes written.
  for (int i = 16; i < s.fmtSize; ++i) v.push_back(0);
  PutId(v, "data");
  Put32(v, static_cast<uint32_t>(data.size()));
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

// Takes ownership of the pointer the factory returns. Null means that the content was refused.
std::unique_ptr<AudioDataSource> Open(const std::vector<uint8_t>& bytes) {
  return std::unique_ptr<AudioDataSource>(CreateAudioDataSource(bytes.data(), static_cast<int64_t>(bytes.size())));
}

// Reads from the current position to the end. chunk and the result of Read count bytes, while the
// buffers hold 16-bit samples, hence the halving. A result of 0 or less ends the loop.
std::vector<int16_t> ReadAll(AudioDataSource& source, int chunk = 4096) {
  std::vector<int16_t> all;
  std::vector<int16_t> buffer(static_cast<size_t>(chunk) / 2);
  for (int got; (got = source.Read(buffer.data(), chunk)) > 0;) all.insert(all.end(), buffer.begin(), buffer.begin() + got / 2);
  return all;
}

TEST(AudioDataSource, FactoryChoosesByContent) {
  std::vector<uint8_t> ogg(64, 0);
  std::memcpy(ogg.data(), "OggS", 4);
  {
    TLogCapture log;
    // An Ogg page header with one segment takes 28 bytes, so byte 28 is the first of the first
    // packet: 'O' begins "OpusHead", and 1 begins a Vorbis identification header. The rest is
    // zero, so both attempts fail, and the log tells which decoder was chosen.
    ogg[28] = 'O';
    EXPECT_EQ(Open(ogg), nullptr);
    EXPECT_TRUE(log.Contains("Ogg/Opus failed"));
  }
  {
    TLogCapture log;
    ogg[28] = 1;
    EXPECT_EQ(Open(ogg), nullptr);
    EXPECT_TRUE(log.Contains("Ogg/Vorbis failed"));
  }
  {
    TLogCapture log;
    std::vector<uint8_t> riff = MakeWave(TWaveSpec(), std::vector<uint8_t>(64, 0));
    std::memcpy(riff.data() + 8, "AVI ", 4);
    EXPECT_EQ(Open(riff), nullptr);
    EXPECT_TRUE(log.Contains("Error: RIFF file but not a wave file\n"));
    EXPECT_FALSE(log.Contains("avformat_open_input"));  // not handed to FFmpeg
  }
  {
    TLogCapture log;
    std::vector<uint8_t> riff = MakeWave(TWaveSpec(), {});
    // The header alone takes 44 bytes, so this cuts it inside the fmt chunk. The factory refuses
    // the file without a word; the sound bus is the one that names it, as the test of damaged
    // sounds shows.
    riff.resize(29);
    EXPECT_EQ(Open(riff), nullptr);
    EXPECT_EQ(log.Text(), "");
  }
  {
    TLogCapture log;
    // Neither "OggS" nor "RIFF" at the start, so the bytes go to FFmpeg as the last choice.
    EXPECT_EQ(Open(std::vector<uint8_t>(100, 7)), nullptr);
    EXPECT_TRUE(log.Contains("avformat_open_input failed"));
  }
}

TEST(AudioDataSource, WaveSampleConversions) {
  struct TCase {
    int bits;
    int tag;
    std::vector<uint8_t> data;
    std::vector<int16_t> expected;
  };
  // Gives the four bytes of a float as they lie in memory, which matches the file on a
  // little-endian machine.
  auto f32 = [](float f) {
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &f, 4);
    return b;
  };
  std::vector<uint8_t> floats;
  for (float f : {0.5f, -1.0f, 2.0f, -3.0f}) {
    auto b = f32(f);
    floats.insert(floats.end(), b.begin(), b.end());
  }
  // All formats come out as 16 bits. 8-bit samples are unsigned around 0x80: 0xFF gives 127 * 256
  // = 32512. 24 and 32 bits keep their upper two bytes. Floats are multiplied by 32767 and cut
  // towards zero, so 0.5 gives 16383 and -1.0 gives -32767; 2.0 and -3.0 are clamped to the ends
  // of the range.
  const TCase cases[] = {
      {8, 1, {0x80, 0xFF, 0x00}, {0, 32512, -32768}},
      {16, 1, {0x34, 0x12, 0xFF, 0xFF}, {0x1234, -1}},
      {24, 1, {0x11, 0x34, 0x12, 0x00, 0x00, 0x80}, {0x1234, -32768}},
      {32, 1, {0x11, 0x22, 0x34, 0x12}, {0x1234}},
      {32, 3, floats, {16383, -32767, 32767, -32768}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, tag " << c.tag);
    TWaveSpec spec;
    spec.bits = c.bits;
    spec.tag = c.tag;
    std::vector<uint8_t> file = MakeWave(spec, c.data, true);
    auto source = Open(file);
    ASSERT_NE(source, nullptr);
    // This is the sample size in the file, for example 3 for 24 bits, not the two bytes that Read
    // delivers.
    EXPECT_EQ(source->BytesPerSample(), c.bits / 8);
    EXPECT_EQ(ReadAll(*source), c.expected);
  }
}

TEST(AudioDataSource, WaveReadsSeeksAndDescribes) {
  TWaveSpec spec;
  spec.channels = 2;
  // Two channels of two bytes at 1000 Hz make 4000 bytes a second, or 32 kb/s, so four bytes last
  // one millisecond.
  spec.rate = 1000;
  std::vector<uint8_t> data(4000, 0);  // 1000 frames: 1 s
  std::vector<uint8_t> file = MakeWave(spec, data);
  auto source = Open(file);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->AlFormat(), AL_FORMAT_STEREO16);
  EXPECT_EQ(source->GetDuration(), 1000);
  EXPECT_EQ(source->Describe(), "WAV 16-Bit Signed 1000Hz Channels:2 1.00s 32kb/s");
  // Seek takes milliseconds: 850 ms is byte 3400 of 4000. The next Read returns the 600 bytes that
  // remain, the one after it 0. A negative position is clamped to the start.
  source->Seek(850);  // 600 bytes left
  EXPECT_EQ(source->GetPosition(), 850);
  std::vector<uint8_t> buffer(1000);
  EXPECT_EQ(source->Read(buffer.data(), 1000), 600);
  EXPECT_EQ(source->Read(buffer.data(), 1000), 0);
  source->Seek(-5);
  EXPECT_EQ(source->GetPosition(), 0);
  // A data chunk that claims more than the file holds is cut to the file.
  file.resize(file.size() - 1000);
  // 3000 of the 4000 bytes claimed are left, which makes 750 ms.
  auto cut = Open(file);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->GetDuration(), 750);
}

TEST(AudioDataSource, WaveFormatsThatCannotBeReadFailToOpen) {
  struct TCase {
    TWaveSpec spec;
    const char* why;
  };
  const TCase cases[] = {
      {{1, 0, 44100, 16, 16}, "no channels"},
      {{1, 9, 44100, 16, 16}, "nine channels"},
      {{1, 2, 0, 16, 16}, "rate 0"},
      {{1, 2, -5, 16, 16}, "negative rate"},
      {{1, 2, 44100, 12, 16}, "12 bits"},
      {{1, 2, 44100, 0, 16}, "0 bits"},
      {{1, 2, 44100, 16, 14}, "short fmt chunk"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.why);
    TLogCapture log;
    EXPECT_EQ(Open(MakeWave(c.spec, std::vector<uint8_t>(64, 0))), nullptr);
    // Either message will do, since the short fmt chunk is reported in other words than an
    // unsupported format.
    EXPECT_TRUE(log.Contains("Error: wave format chunk too short\n") || log.Contains("Error: unsupported wave format"));
  }
  // No data chunk, and a chunk size that points far beyond the file.
  std::vector<uint8_t> noData = MakeWave(TWaveSpec(), std::vector<uint8_t>(64, 0));
  // Byte 36 holds the id of the data chunk. Renamed, it is an unknown chunk to skip, and the file
  // ends without any samples.
  std::memcpy(noData.data() + 36, "junk", 4);
  EXPECT_EQ(Open(noData), nullptr);
  std::vector<uint8_t> huge = MakeWave(TWaveSpec(), std::vector<uint8_t>(64, 0));
  // The size of the fmt chunk becomes 0xFFFFFFFF. Added to an offset in 32 bits it would wrap
  // around, or count as -1 when signed, so the reader has to check it against the bytes that are
  // left.
  huge[16] = 0xFF, huge[17] = 0xFF, huge[18] = 0xFF, huge[19] = 0xFF;
  EXPECT_EQ(Open(huge), nullptr);
}

TEST(AudioDataSource, OggVorbisAndOpus) {
  TEncodeRequest vorbis{"ogg", "libvorbis", 44100, 2, 22016, {}};  // whole encoder frames
  std::vector<uint8_t> file = EncodeSound(vorbis);
  ASSERT_FALSE(file.empty());
  auto source = Open(file);
  ASSERT_NE(source, nullptr);
  EXPECT_NE(dynamic_cast<AudioDataSourceOggVorbis*>(source.get()), nullptr);
  EXPECT_EQ(source->Channels(), 2);
  EXPECT_EQ(source->SampleRate(), 44100);
  // 22016 samples at 44100 Hz last 499.2 ms.
  EXPECT_NEAR(source->GetDuration(), 499, 1);
  // ReadAll counts the samples of both channels, hence twice the number of frames.
  EXPECT_EQ(ReadAll(*source).size(), 2u * 22016);
  source->Seek(250);
  EXPECT_NEAR(source->GetPosition(), 250, 1);
  // rfind with position 0 asks whether the text begins with this; the bitrate after it depends on
  // the encoder.
  EXPECT_EQ(source->Describe().rfind("OGG Vorbis V0 44100Hz 2 Channels 0.50s Bitrate: ", 0), 0u);

  // Vorbis itself allows three channels. The file is sound but must be refused, since it is not
  // mixed down here.
  TEncodeRequest three{"ogg", "libvorbis", 44100, 3, 4410, {}};
  file = EncodeSound(three);
  ASSERT_FALSE(file.empty());
  {
    TLogCapture log;
    EXPECT_EQ(Open(file), nullptr);
    EXPECT_TRUE(log.Contains("File contained more channels than we support (3).\n"));
  }

  TEncodeRequest opus{"ogg", "libopus", 48000, 1, 48000, {}};
  file = EncodeSound(opus);
  ASSERT_FALSE(file.empty());
  source = Open(file);
  ASSERT_NE(source, nullptr);
  EXPECT_NE(dynamic_cast<AudioDataSourceOggOpus*>(source.get()), nullptr);
  EXPECT_EQ(source->Channels(), 1);
  EXPECT_EQ(source->AlFormat(), AL_FORMAT_MONO16);
  EXPECT_NEAR(source->GetDuration(), 1000, 1);
  EXPECT_EQ(ReadAll(*source, 1000).size(), 48000u);
  EXPECT_EQ(source->Describe().rfind("OGG Opus 48000Hz 1 Channels 1.00s Bitrate: ", 0), 0u);
}

TEST(AudioDataSource, FFmpegDecodesMonoMp3FlacAndSurroundAac) {
  TEncodeRequest mp3{"mp3", "libmp3lame", 44100, 1, 44100, {}};
  std::vector<uint8_t> file = EncodeSound(mp3);
  ASSERT_FALSE(file.empty());
  auto source = Open(file);
  ASSERT_NE(source, nullptr);
  EXPECT_NE(dynamic_cast<AudioDataSourceFFMPEG*>(source.get()), nullptr);
  // The file has 44100 Hz, but this source converts to 48000 Hz and reports the rate it delivers.
  EXPECT_EQ(source->SampleRate(), 48000);
  std::vector<int16_t> first(512);
  EXPECT_EQ(source->Read(first.data(), 1024), 1024);
  EXPECT_EQ(source->Channels(), 1);
  EXPECT_EQ(source->AlFormat(), AL_FORMAT_MONO16);
  EXPECT_NE(source->Describe().find("48000Hz 1 Channels"), std::string::npos);

  // 4608-sample frames at 44100 Hz come out as about 5016 samples each at
  // 48000 Hz: every one of them is delivered.
  const int frames = 4608 * 10;
  TEncodeRequest flac{"flac", "flac", 44100, 2, frames, {}};
  file = EncodeSound(flac);
  ASSERT_FALSE(file.empty());
  source = Open(file);
  ASSERT_NE(source, nullptr);
  // 1000 bytes are 250 stereo frames, far fewer than one converted FLAC frame holds. The source
  // has to keep the rest for the next Read, and any loss would show in the total of about 50155.
  const std::vector<int16_t> all = ReadAll(*source, 1000);
  EXPECT_NEAR(static_cast<double>(all.size()) / 2, frames * 48000.0 / 44100.0, 2.0);
  // The level of the 440 Hz sine survives the conversion.
  int peak = 0;
  // Steps by two to look at the left channel only, and leaves out 10000 values at both ends so
  // that the edges of the sound do not count. The expected peak is half of full scale.
  for (size_t i = 10000; i < all.size() - 10000; i += 2) peak = std::max(peak, std::abs(static_cast<int>(all[i])));
  EXPECT_NEAR(peak, 16383, 200);
  // After the jump back, the same number of samples must come again, so nothing left over from the
  // first pass may be added or dropped.
  source->Seek(0);
  EXPECT_EQ(ReadAll(*source, 1000).size(), all.size());

  TEncodeRequest surround{"adts", "aac", 48000, 6, 48000, {}};
  file = EncodeSound(surround);
  ASSERT_FALSE(file.empty());
  source = Open(file);
  ASSERT_NE(source, nullptr);
  // Six channels are mixed down to two.
  EXPECT_EQ(source->Channels(), 2);
  EXPECT_EQ(source->AlFormat(), AL_FORMAT_STEREO16);
  // The tolerance is two AAC frames of 1024 samples, since the encoder works in whole frames and
  // adds some of its own.
  EXPECT_NEAR(static_cast<double>(ReadAll(*source).size()) / 2, 48000, 2048);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when the next line reads it. An existing file is replaced.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

TEST(AudioDataSource, WaveformOverviewAndItsPeakFile) {
  TTempFolder folder("corv-waveform");
  TWaveSpec spec;
  std::vector<uint8_t> data;
  // Every group of 64 samples begins with one highest and one lowest value, so each full group has
  // the same known peaks.
  for (int i = 0; i < 8192; ++i) Put16(data, i % 64 == 0 ? 32767 : (i % 64 == 1 ? -32767 : 0));
  const std::vector<uint8_t> file = MakeWave(spec, data);
  WriteFile(folder.Native() + "/sound.wav", file);
  const WString path = Utf8StdStringToWString(folder.Native() + "/sound.wav");
  std::vector<int16_t> peaks, levels;
  int rate = 0, channels = 0, duration = 0;
  ASSERT_TRUE(ComputeWaveform(path, peaks, levels, rate, channels, duration));
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(channels, 1);
  // Blocks of 8196 bytes: 4098 samples (64 groups, 2 left over), then 4094 (63).
  ASSERT_EQ(levels.size(), 127u);
  // The peaks lie in pairs, the highest value of a group before its lowest.
  EXPECT_EQ(peaks[0], 32767);
  EXPECT_EQ(peaks[1], -32767);
  // One byte is no usable peak file. The call must then fail and leave peaks empty, although the
  // sound beside it is intact.
  WriteFile(folder.Native() + "/sound.wav.pk", {1});
  peaks.clear();
  EXPECT_FALSE(ComputeWaveform(path, peaks, levels, rate, channels, duration));
  EXPECT_TRUE(peaks.empty());
}


// Sound files cut in half play what they have and are named once in the
// log when their end comes (also over a loop); whole files are not.
TEST(AudioDataSource, SoundsCutShortAreNamedOnceWhenTheyEnd) {
  TTempFolder folder("corv-sound-cut");
  // The cache outlives a single test, so it is emptied before and after to keep sounds from
  // passing between tests.
  SoundFileCache::Clear();
  std::vector<uint8_t> samples(44100 * 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> wave = MakeWave(TWaveSpec(), samples);
  const struct {
    const char* name;
    std::vector<uint8_t> whole;
  } files[] = {
      {"a.wav", wave},
      {"b.mp3", EncodeSound({"mp3", "libmp3lame", 44100, 1, 44100, {}})},
      {"c.flac", EncodeSound({"flac", "flac", 44100, 2, 44100, {}})},
      {"d.ogg", EncodeSound({"ogg", "libvorbis", 44100, 2, 44100, {}})},
  };
  for (const auto& f : files) {
    // Each sound is written whole and cut under its own name, so what is remembered about one file
    // cannot hide a message about the other.
    for (bool cut : {false, true}) {
      const std::string name = std::string(cut ? "cut-" : "whole-") + f.name;
      SCOPED_TRACE(name);
      const std::string path = folder.Native() + "/" + name;
      const size_t size = cut ? f.whole.size() / 2 : f.whole.size();
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.whole.data()), std::streamsize(size));
      TLogCapture log;
      AudioSourceBus bus;
      bus.SetSource(path);
      // Only a cut file may fail to open, and the log must then name it. There is nothing to play
      // in that case.
      if (!bus.DataSource()) {
        // An Ogg file cut in half does not open: that is said already.
        EXPECT_TRUE(cut && log.Contains("Failed to decode '" + path + "'")) << log.Text();
        continue;
      }
      bus.m_looping = true;
      // A limited number of loops lets the reading below come to an end, yet passes the damaged
      // end of the file more than once. The remark must still appear just once.
      bus.m_loops = 3;
      std::vector<uint8_t> out(8192);
      int64_t total = 0;
      for (int got; (got = bus.ReadRaw(out.data(), int(out.size()))) > 0;) total += got;
      EXPECT_GT(total, 0);
      // Whole files must give no remark at all, which guards against false alarms at an ordinary
      // end or at a loop.
      EXPECT_EQ(log.Count("Sound file '" + path + "' is cut short or damaged; it plays what could be read"), cut ? 1 : 0)
          << log.Text();
    }
  }
  SoundFileCache::Clear();
}

// Damaged sound files as a game's sound bus opens them: each is named in
// one line with what was wrong, also when the bus is built again: refused
// at once, read with a remark, or, when its data ends before its header
// says, when it has played what there is.
TEST(AudioDataSource, DamagedSoundsAreNamedWithWhatIsWrong) {
  TTempFolder folder("corv-sound-damaged");
  SoundFileCache::Clear();
  const std::vector<uint8_t> vorbis = EncodeSound({"ogg", "libvorbis", 44100, 2, 44100, {}});
  const std::vector<uint8_t> opus = EncodeSound({"ogg", "libopus", 48000, 2, 48000, {}});
  ASSERT_FALSE(vorbis.empty());
  ASSERT_FALSE(opus.empty());
  const std::vector<uint8_t> samples(8000, 0x40);
  const std::vector<uint8_t> wave = MakeWave(TWaveSpec(), std::vector<uint8_t>(44100 * 2, 0x40));
  // Keeps the first half, rounded down. For the WAVE file that is 44122 bytes: the header
  // survives, and about half a second of samples follows it.
  const auto half = [](const std::vector<uint8_t>& bytes) {
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2);
  };
  std::vector<uint8_t> hugeData = MakeWave(TWaveSpec(), samples);
  hugeData[40] = hugeData[41] = hugeData[42] = 0xFF;  // the data chunk's size: 4 GB
  // Together the four bytes read as 0x7FFFFFFF, the largest signed 32-bit number, while only 8000
  // bytes of samples follow.
  hugeData[43] = 0x7F;
  std::vector<uint8_t> notWave = MakeWave(TWaveSpec(), samples);
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  std::vector<uint8_t> noData = MakeWave(TWaveSpec(), samples);
  std::memcpy(noData.data() + 36, "junk", 4);
  const std::string cutShort = "' is cut short or damaged; it plays what could be read";
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool opens;
    // Begins with the quote that closes the path, because it is joined to the path below. It only
    // has to occur in the line, so messages that end in a decoder's own error text stop at the
    // colon.
    std::string said;  // after the file's name
  } cases[] = {
      {"vorbis-half.ogg", half(vorbis), false, "': Ogg/Vorbis failed: "},
      {"opus-half.opus", half(opus), false, "': Ogg/Opus failed: "},
      {"wave-half.wav", half(wave), true, cutShort},
      {"wave-huge-data.wav", hugeData, true, cutShort},
      {"wave-float8.wav", MakeWave({3, 1, 44100, 8, 16}, samples), true,
       "': its 8-bit float samples are no float format; they are read as 8-bit PCM"},
      {"wave-tag85.wav", MakeWave({85, 1, 44100, 16, 16}, samples), true,
       "': its format tag 85 is neither PCM (1) nor float (3); its samples are read as PCM"},
      {"wave-rate1.wav", MakeWave({1, 1, 1, 16, 16}, samples), false,
       "': its sample rate of 1 Hz lies outside the 1000 to 768000 Hz that are played"},
      {"wave-4bits.wav", MakeWave({2, 1, 44100, 4, 16}, samples), false,
       "': Error: unsupported wave format (1 channels, 44100 Hz, 4 bits)"},
      {"wave-29-bytes.wav", std::vector<uint8_t>(wave.begin(), wave.begin() + 29), false,
       "': its 29 bytes are too few for a WAVE file"},
      {"wave-no-data.wav", noData, false, "': its chunks after \"fmt \" hold no \"data\" chunk"},
      {"not-wave.wav", notWave, false, "': Error: RIFF file but not a wave file"},
      {"noise.mp3", std::vector<uint8_t>(100, 7), false, "': avformat_open_input failed: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.Native() + "/" + c.name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    // Lies outside the loop, so that it collects the messages of both builds. Only from warnings
    // up, since the number of lines is checked.
    TLogCapture log(LOG_WARNING);
    // The second bus opens the same path again while the cache still knows it, and must add no
    // second line.
    for (int build = 0; build < 2; ++build) {
      AudioSourceBus bus;
      bus.SetSource(path);
      EXPECT_EQ(bus.DataSource() != nullptr, c.opens);
      if (!bus.DataSource()) continue;
      std::vector<uint8_t> out(8192);
      // Plays to the end, because data that stops early is reported only when the end is reached.
      while (bus.ReadRaw(out.data(), int(out.size())) > 0) {
      }
    }
    // The number of lines rules out further messages of any kind; the next check then ties the one
    // line to this file and its fault.
    EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
    // A file that opens gets a remark under one opening, a refused file an error under the other.
    const std::string prefix = c.opens ? "Sound file '" : "Failed to decode '";
    EXPECT_EQ(log.Count(prefix + path + c.said), 1) << log.Text();
  }
  SoundFileCache::Clear();
}

}  // namespace
