// Bus rendering: one second of a mix bus of 16 sound buses (48000 Hz stereo
// sources resampled to 44100 Hz, low-pass and equalizer on) against the
// baseline of a plain libswresample convert-and-sum of the same sources.
// "x_realtime" is how many seconds of sound one second of work renders; the
// bus graph is meant to stay above 20 and within a small factor of the
// baseline.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "sound/buses/AudioBus.h"
#include "sound/sources/AudioDataSource.h"

using namespace soundengine;

namespace {

constexpr int kSources = 16;
constexpr int kSourceRate = 48000;
// That is 72000 frames, 24000 more than a second needs. The baseline steps through the bytes with
// no end check and takes up to one frame extra per block, so it relies on this margin.
constexpr int kSourceFrames = kSourceRate * 3 / 2;  // longer than the rendered second

// 16-bit stereo WAVE files of sines, one per source.
const std::vector<std::vector<uint8_t>>& Files() {
  // Built once on the first call and kept until the program ends, so pointers into the bytes stay
  // valid for both benchmarks.
  static std::vector<std::vector<uint8_t>> files = [] {
    std::vector<std::vector<uint8_t>> all;
    for (int s = 0; s < kSources; ++s) {
      std::vector<uint8_t> v;
      auto put32 = [&v](uint32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
      };
      v.insert(v.end(), {'R', 'I', 'F', 'F'});
      put32(0);
      v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
      put32(16);
      // PCM, two channels. With the fields around it the header comes to exactly 44 bytes, the
      // offset the baseline skips.
      v.insert(v.end(), {1, 0, 2, 0});
      put32(kSourceRate);
      put32(kSourceRate * 4);
      v.insert(v.end(), {4, 0, 16, 0, 'd', 'a', 't', 'a'});
      put32(kSourceFrames * 4);
      for (int n = 0; n < kSourceFrames; ++n) {
        // Pitches run from 110 to 1760 Hz. At amplitude 2000 the plain sum of 16 sources peaks at
        // 32000 at most, within the 16-bit range.
        const auto x = static_cast<int16_t>(2000 * std::sin(2 * M_PI * (110.0 * (s + 1)) * n / kSourceRate));
        for (int c = 0; c < 2; ++c) {
          v.push_back(static_cast<uint8_t>(x));
          v.push_back(static_cast<uint8_t>(x >> 8));
        }
      }
      all.push_back(std::move(v));
    }
    return all;
  }();
  return files;
}

void BM_BusMix(benchmark::State& state) {
  std::vector<float> out(kBusBlockFloats);
  for (auto _ : state) {
    // A new bus graph per iteration starts every source from its beginning; building it is part of
    // the measured time.
    MixBus mix;
    for (const auto& file : Files()) {
      auto bus = std::make_unique<AudioSourceBus>();
      bus->Adopt("bench", nullptr, CreateAudioDataSource(file.data(), static_cast<int64_t>(file.size())));
      bus->m_lowPass = 30.0f;
      bus->m_parent = &mix;
      // The move leaves bus null, so its fields are set before this.
      mix.m_children.push_back(std::move(bus));
    }
    mix.m_equalizer.lowGain = 1.5f;
    mix.m_equalizer.mid1Gain = 0.7f;
    mix.m_equalizer.mid1Width = 0.5f;
    for (int frames = 0; frames < kBusSampleRate; frames += kBusBlockFloats / 2) {
      std::fill(out.begin(), out.end(), 0.0f);
      mix.Render(out.data(), kBusBlockFloats);
      benchmark::DoNotOptimize(out.data());
    }
  }
  // Each iteration renders one second and kIsRate divides by the measured time: 50 iterations in 2
  // seconds give 25.
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusMix)->Unit(benchmark::kMillisecond);

void BM_SwrConvertAndSumBaseline(benchmark::State& state) {
  std::vector<float> out(kBusBlockFloats), converted(kBusBlockFloats * 2);
  for (auto _ : state) {
    // Null tells swr_alloc_set_opts2 to allocate a context rather than reuse one.
    std::vector<SwrContext*> converters(kSources, nullptr);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    for (SwrContext*& swr : converters) {
      swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, kBusSampleRate, &stereo, AV_SAMPLE_FMT_S16, kSourceRate,
                          0, nullptr);
      swr_init(swr);
    }
    std::vector<int> positions(kSources, 0);
    // The division rounds down, so one frame is added to keep the input from falling short: a
    // block of 441 frames would take 480 + 1 = 481.
    const int inFrames = kBusBlockFloats / 2 * kSourceRate / kBusSampleRate + 1;
    for (int frames = 0; frames < kBusSampleRate; frames += kBusBlockFloats / 2) {
      std::fill(out.begin(), out.end(), 0.0f);
      for (int s = 0; s < kSources; ++s) {
        const uint8_t* in = Files()[static_cast<size_t>(s)].data() + 44 + static_cast<size_t>(positions[static_cast<size_t>(s)]) * 4;
        uint8_t* dst = reinterpret_cast<uint8_t*>(converted.data());
        const int got = swr_convert(converters[static_cast<size_t>(s)], &dst, kBusBlockFloats, &in, inFrames);
        // The whole input counts as used, since swr_convert keeps what it has not yet converted
        // inside the context.
        positions[static_cast<size_t>(s)] += inFrames;
        // The converter may return up to twice a block's frames, so the bound keeps the sum inside
        // out; a negative error result adds nothing.
        for (int i = 0; i < std::min(2 * got, kBusBlockFloats); ++i) out[static_cast<size_t>(i)] += converted[static_cast<size_t>(i)];
      }
      benchmark::DoNotOptimize(out.data());
    }
    for (SwrContext*& swr : converters) swr_free(&swr);
  }
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SwrConvertAndSumBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
