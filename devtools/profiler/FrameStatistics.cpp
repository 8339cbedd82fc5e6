// Frame times, the video memory estimate and the private bytes.

#include "devtools/profiler/FrameStatistics.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/Clock.h"
#include "base/File.h"

namespace {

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

// The kB value of a "Key:   123 kB" line.
int64_t KibOf(const std::string& text, const char* key) {
  const std::string needle = std::string(key) + ":";
  size_t at = 0;
  while ((at = text.find(needle, at)) != std::string::npos) {
    if (at == 0 || text[at - 1] == '\n') return std::strtoll(text.c_str() + at + needle.size(), nullptr, 10);
    at += needle.size();
  }
  return 0;
}

}  // namespace

void UpdateFrameTimeStatistics() { UpdateFrameTimeStatistics(MonotonicMs()); }

void UpdateFrameTimeStatistics(uint64_t nowMs) {
  TFrameTimes& t = g_frameTimes;
  const int64_t elapsed = t.started && nowMs >= t.previous ? (int64_t)(nowMs - t.previous) : 0;
  t.started = true;
  t.previous = nowMs;
  t.last = (int)std::min<int64_t>(elapsed, INT32_MAX);
  t.sum += elapsed;
  ++t.frames;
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
    if (entry.width <= 0 || entry.height <= 0) continue;
    total += (double)entry.width * (double)entry.height * (double)entry.bytesPerTexel + (double)kVideoMemoryPerEntry;
  }
  return (int64_t)total;
}

int64_t GetProcessPrivateBytes() {
  wxFile file;
  if (!file.OpenWithMode(u"\\proc\\self\\smaps_rollup", u"r")) return 0;
  std::string text;
  char buffer[4096];
  for (int i = 0; i < 64; ++i) {
    const int32_t n = file.Read(buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, (size_t)n);
  }
  return (KibOf(text, "Private_Clean") + KibOf(text, "Private_Dirty")) * 1024;
}
