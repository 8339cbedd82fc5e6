// Rendering of source buses: steps for rate and pitch, input passes and
// carried frames, the shelving filters, loops, mono output, and the sound
// file cache.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "BusTestSupport.h"
#include "sound/buses/SoundFileCache.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using namespace soundengine;
using namespace bus_test;

namespace {

// The output of a ramp source resampled at `step` (12-bit fraction): frame k
// is the input at k x step / 4096, exact for linear interpolation of a ramp.
void ExpectRamp(const std::vector<float>& out, int frames, double step, int stride) {
  for (int k = 0; k < frames; ++k) {
    const double expected = (1.0 + k * step / 4096.0) * kSampleScale;
    ASSERT_NEAR(out[static_cast<size_t>(k) * stride], expected, 2e-6) << "frame " << k;
  }
}

TEST(BusRendering, StepsFollowRateAndPitch) {
  struct TCase {
    int rate;
    float pitch;
    double step;
  };
  const TCase cases[] = {{44100, 0, 4096}, {22050, 0, 2048}, {48000, 0, 4458}, {44100, -200, 41}, {11025, 12, 2048}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, pitch " << c.pitch);
    auto bus = RampBus(2, c.rate, 100000);
    bus->m_pitch = c.pitch;
    std::vector<float> out(4096);
    for (int block = 0; block < 2; ++block) ASSERT_EQ(bus->Render(out.data() + 2048 * block, 2048), 2048);
    // Both blocks continue one line through the carried frames.
    ExpectRamp(out, 2048, c.step, 2);
  }
  auto low = RampBus(2, 44100, 1000);
  low->m_pitch = -200;
  std::vector<float> out(2048);
  low->Render(out.data(), 2048);
  EXPECT_EQ(low->m_pitchRatio, 0.01f);
}

TEST(BusRendering, InputPassesCarryOneFrame) {
  TRampSource* source = nullptr;
  auto bus = RampBus(2, 44100, 100000, &source);
  std::vector<float> out(2048);
  bus->Render(out.data(), 2048);
  bus->Render(out.data(), 2048);
  bus->Render(out.data(), 2048);
  EXPECT_EQ(source->framesRead, 1025 + 1024 + 1024);
  // A very fast pass (d above 255) takes 16 output frames from 1024 input
  // frames and steps over the input it does not need.
  TRampSource* fast = nullptr;
  auto high = RampBus(2, 44100, 10000000, &fast);
  high->m_pitch = 100;
  EXPECT_EQ(high->Render(out.data(), 64), 64);
  EXPECT_NEAR(out[2] / kSampleScale, 1 + 255, 1e-2);
  EXPECT_NEAR(out[62] / kSampleScale, 1 + 31 * 255, 0.5);
}

TEST(BusRendering, ShelvesFilterOnlyWhenAsked) {
  auto render = [](float lowPass, double frequency) {
    auto bus = std::make_unique<AudioSourceBus>();
    bus->m_lowPass = lowPass;
    std::vector<int16_t> pcm(44100 * 2);
    for (int n = 0; n < 44100; ++n) {
      const auto v = static_cast<int16_t>(16000 * std::sin(2 * M_PI * frequency * n / 44100));
      pcm[2 * n] = pcm[2 * n + 1] = v;
    }
    // A WAVE in memory through the ordinary data source.
    std::vector<uint8_t> file;
    auto put32 = [&file](uint32_t x) {
      for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(x >> (8 * i)));
    };
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    put32(0);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    file.insert(file.end(), {1, 0, 2, 0});
    put32(44100);
    put32(44100 * 4);
    file.insert(file.end(), {4, 0, 16, 0, 'd', 'a', 't', 'a'});
    put32(static_cast<uint32_t>(pcm.size() * 2));
    const auto* bytes = reinterpret_cast<const uint8_t*>(pcm.data());
    file.insert(file.end(), bytes, bytes + pcm.size() * 2);
    static std::vector<std::vector<uint8_t>> keep;
    keep.push_back(file);
    bus->Adopt("sine", nullptr, CreateAudioDataSource(keep.back().data(), static_cast<int64_t>(keep.back().size())));
    std::vector<float> out(2048);
    double peak = 0;
    for (int block = 0; block < 20; ++block) {
      bus->Render(out.data(), 2048);
      if (block < 4) continue;
      for (float s : out) peak = std::max(peak, std::abs(static_cast<double>(s)));
    }
    return peak / (16000 * kSampleScale);
  };
  EXPECT_NEAR(render(0, 10000), 1.0, 1e-3);  // off: unchanged
  // Low-pass 100: a high shelf of gain 1 - sqrt(100/101) = 0.00496 at
  // 500 Hz, reaching its square far above it.
  const double low = render(100, 50);
  const double high = render(100, 15000);
  EXPECT_GT(low, 0.05);
  EXPECT_LT(high, 0.0005);
  EXPECT_GT(high, 0.00001);
  EXPECT_GT(low / high, 300);
  EXPECT_NEAR(render(50, 15000), std::pow(1 - std::sqrt(50 / 101.0), 2), 0.01);
}

TEST(BusRendering, LoopsRewindAndEnd) {
  TRampSource* source = nullptr;
  auto bus = RampBus(2, 44100, 100, &source);
  bus->m_looping = true;
  bus->m_loops = 2;
  std::vector<float> out(2048);
  const int got = bus->Render(out.data(), 2048);
  EXPECT_EQ(source->seeks, 2);
  EXPECT_EQ(source->framesRead, 300);
  EXPECT_LT(got, 2048);
  EXPECT_NEAR(got, 600, 2);
  EXPECT_NEAR(out[2 * 100] / kSampleScale, 1, 1e-3);  // the second time round starts at the first frame
  EXPECT_EQ(bus->Render(out.data(), 2048), 0);

  TRampSource* endless = nullptr;
  auto forever = RampBus(1, 44100, 50, &endless);
  forever->m_looping = true;
  for (int i = 0; i < 20; ++i) ASSERT_EQ(forever->Render(out.data(), 2048), 2048);
  EXPECT_GT(endless->seeks, 400);
}

TEST(BusRendering, MonoSourcesInItemsAndInBuses) {
  std::vector<float> out(2048, -1.0f);
  auto item = RampBus(1, 44100, 100000);
  item->m_monoOutput = true;
  EXPECT_EQ(item->Render(out.data(), 2048), 1024);
  ExpectRamp(out, 1024, 4096, 1);
  auto bus = RampBus(1, 44100, 100000);
  EXPECT_EQ(bus->Render(out.data(), 2048), 2048);
  ExpectRamp(out, 1024, 4096, 2);
  for (int k = 0; k < 1024; ++k) ASSERT_EQ(out[2 * k], out[2 * k + 1]);
  // One float asked: one 0.
  EXPECT_EQ(bus->Render(out.data(), 1), 1);
  EXPECT_EQ(out[0], 0.0f);
}

std::string WriteFile(const TTempFolder& folder, const std::string& name, size_t bytes, char fill = 1) {
  const std::string path = folder.Native() + "/" + name;
  std::ofstream(path, std::ios::binary) << std::string(bytes, fill);
  return path;
}

TEST(SoundFileCache, SharedFilesAndThePurge) {
  TTempFolder folder("corv-sound-cache");
  SoundFileCache::Clear();
  const std::string a = WriteFile(folder, "a.raw", 1 << 20);
  const std::string big = WriteFile(folder, "big.raw", 12 << 20);
  TMemoryFile* first = SoundFileCache::Acquire(a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SoundFileCache::Acquire(a), first);
  EXPECT_EQ(SoundFileCache::UseCount(a), 2);
  SoundFileCache::Release(first);
  SoundFileCache::Release(first);
  EXPECT_EQ(SoundFileCache::UseCount(a), 0);  // kept while the unused files stay below 5 MiB
  TMemoryFile* large = SoundFileCache::Acquire(big);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(SoundFileCache::FileCount(), 2);
  // 13 MiB unused: the oldest goes first, then the big one, until at most
  // 10 MiB are left.
  SoundFileCache::Release(large);
  EXPECT_EQ(SoundFileCache::FileCount(), 0);

  const std::string empty = WriteFile(folder, "empty.raw", 0);
  TLogCapture log;
  EXPECT_EQ(SoundFileCache::Acquire(empty), nullptr);
  EXPECT_EQ(SoundFileCache::Acquire(folder.Native() + "/missing.ogg"), nullptr);
  EXPECT_EQ(SoundFileCache::FileCount(), 0);

  // Files of 2 MiB: the third released one reaches 6 MiB unused, and the
  // oldest is dropped.
  std::vector<TMemoryFile*> files;
  std::vector<std::string> paths;
  for (const char* name : {"1", "2", "3"}) {
    paths.push_back(WriteFile(folder, name, 2 << 20));
    files.push_back(SoundFileCache::Acquire(paths.back()));
  }
  for (TMemoryFile* f : files) SoundFileCache::Release(f);
  EXPECT_EQ(SoundFileCache::UseCount(paths[0]), -1);
  EXPECT_EQ(SoundFileCache::UseCount(paths[1]), 0);
  EXPECT_EQ(SoundFileCache::UseCount(paths[2]), 0);
  SoundFileCache::Clear();
}

TEST(BusRendering, ClonesShareTheCachedFileAndReportMissingOnes) {
  TTempFolder folder("corv-sound-clone");
  SoundFileCache::Clear();
  // 44 bytes of WAVE header and 400 frames of stereo silence.
  std::string wave = std::string("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xAC\0\0\x10\xB1\x02\0\x04\0\x10\0data", 40);
  wave += std::string("\x40\x06\0\0", 4) + std::string(1600, '\0');
  const std::string path = folder.Native() + "/s.wav";
  std::ofstream(path, std::ios::binary) << wave;
  AudioSourceBus bus;
  bus.SetSource(path);
  ASSERT_NE(bus.DataSource(), nullptr);
  EXPECT_EQ(bus.m_sampleRate, 44100);
  bus.m_volume = -3;
  std::unique_ptr<AudioBus> clone(bus.Clone());
  EXPECT_EQ(SoundFileCache::UseCount(path), 2);
  EXPECT_EQ(clone->m_volume, -3.0f);
  EXPECT_EQ(clone->GetSourceInfo(), "WAV 16-Bit Signed 44100Hz Channels:2 0.01s 1411kb/s");
  clone.reset();
  EXPECT_EQ(SoundFileCache::UseCount(path), 1);

  AudioSourceBus missing;
  missing.SetSource(folder.Native() + "/nothing.wav");
  TLogCapture log;
  clone.reset(missing.Clone());
  EXPECT_TRUE(log.Contains("File not loaded '"));
  EXPECT_FALSE(log.Contains("Failed to decode '")) << "one line for one refusal";
  std::vector<float> out(64);
  EXPECT_EQ(clone->Render(out.data(), 64), 0);
}

}  // namespace
