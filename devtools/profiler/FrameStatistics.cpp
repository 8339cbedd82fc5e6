// Frame times, the video memory estimate and the private bytes.

#include "devtools/profiler/FrameStatistics.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Clock.h"
#include "base/Seams.h"

namespace {

// Computes frame times, a video memory estimate and the process's private bytes on request. Only
// the frame times carry state from call to call, in g_frameTimes, which the update writes and the
// getters read; the two memory figures are worked out afresh each time.
constexpr int64_t kVideoMemoryBase = 18294400;
constexpr int64_t kVideoMemoryPerEntry = 256;
constexpr int64_t kMeanWindowMs = 500;

struct TFrameTimes {
  bool started = false;
  uint64_t previous = 0;
  int64_t sum = 0;
  int frames = 0;
  int last = 0;
  float mean = 0;
};
TFrameTimes g_frameTimes;

TStatmReader g_statmReader = nullptr;
const bool g_statmSeam =
    RegisterSeam("SetStatmReader", [] { return PointerSeamState(reinterpret_cast<void*>(g_statmReader)); });

bool ReadStatm(std::string& text) {
  FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return false;
  char buffer[256];
  const size_t n = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  text.assign(buffer, n);
  return n > 0;
}

}  // namespace

void UpdateFrameTimeStatistics() { UpdateFrameTimeStatistics(MonotonicMs()); }

void UpdateFrameTimeStatistics(uint64_t nowMs) {
  TFrameTimes& t = g_frameTimes;
  // The first call and a clock that steps back count as 0 ms, which keeps the unsigned difference
  // from wrapping, yet both still add a frame to the mean.
  const int64_t elapsed = t.started && nowMs >= t.previous ? (int64_t)(nowMs - t.previous) : 0;
  t.started = true;
  t.previous = nowMs;
  t.last = (int)std::min<int64_t>(elapsed, INT32_MAX);
  t.sum += elapsed;
  ++t.frames;
  // Exactly 500 does not close the window: with 100 ms frames a fresh window closes at 600 after 6
  // frames, with a mean of 100.
  if (t.sum > kMeanWindowMs) {
    t.mean = (float)t.sum / (float)t.frames;
    t.sum = 0;
    t.frames = 0;
  }
}

int GetLastFrameTime() { return g_frameTimes.last; }
float GetMeanFrameTime() { return g_frameTimes.mean; }
void ResetFrameTimeStatistics() { g_frameTimes = TFrameTimes(); }

int64_t EstimateVideoMemoryUsed(const std::vector<TVideoMemoryEntry>& textures) {
  double total = (double)kVideoMemoryBase;
  for (const TVideoMemoryEntry& entry : textures) {
    // Only an exact 0 skips a page, so the unknown value -1 is still counted. A 1024 x 512 entry
    // at 4 bytes per texel adds 2097152 + 256 bytes.
    if (entry.width <= 0 || entry.height <= 0 || entry.usedTexels == 0) continue;
    total += (double)entry.width * (double)entry.height * (double)entry.bytesPerTexel + (double)kVideoMemoryPerEntry;
  }
  return (int64_t)total;
}

void SetStatmReader(TStatmReader reader) { g_statmReader = reader; }

int64_t GetProcessPrivateBytes() {
  std::string text;
  if (!(g_statmReader ? g_statmReader : ReadStatm)(text)) return 0;
  // size resident shared text lib data dirty, in pages.
  unsigned long long fields[6] = {};
  // All six numbers must parse, since the one needed is the last; a shorter text gives 0.
  if (std::sscanf(text.c_str(), "%llu %llu %llu %llu %llu %llu", &fields[0], &fields[1], &fields[2], &fields[3],
                  &fields[4], &fields[5]) != 6) {
    return 0;
  }
  const long page = sysconf(_SC_PAGESIZE);
  // Falls back to 4096 when the system names no page size; 1000 data pages then make 4096000
  // bytes.
  return (int64_t)fields[5] * (page > 0 ? page : 4096);
}
