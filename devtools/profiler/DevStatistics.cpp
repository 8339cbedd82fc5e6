// Memory checkpoints, frame timers and the CPU load.
#include "devtools/profiler/DevStatistics.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>

#include "base/Clock.h"
#include "base/Seams.h"
#include "devtools/profiler/FrameStatistics.h"

namespace {

// Keeps three independent sets of figures: memory growth between checkpoints, a ring of frame
// timers and the process's share of processor time. Checkpoints chain, since ending one opens the
// next, and a new begin first closes the one pending. Timer calls write into the current ring
// record, and stopping slot 3 moves on to the next, so it has to come last in a frame. The
// processor load is the difference between two readings of the proc files, taken by one thread
// while others read the stored value.
constexpr int64_t kMiB = 1048576;
constexpr uint64_t kCpuSampleMs = 500;

struct TCheckpoints {
  std::vector<TMemoryStat> stats;
  WString pending;
  uint64_t privateBytes = 0;
};
// Built on first use and never destroyed, so code running during static initialisation or at exit
// can still reach it.
TCheckpoints& Checkpoints() {
  static TCheckpoints* checkpoints = new TCheckpoints();
  return *checkpoints;
}

struct TFrameRing {
  TFrameTimeRecord records[kFrameTimeRingSize];
  int current = 0;
};
TFrameRing g_ring;

// The load is atomic because GetCpuLoad reads it without the mutex; the plain fields are touched
// only under the lock.
struct TCpuState {
  std::mutex mutex;  // the sample's fields; held only by the one sampler
  std::atomic<int> busy{0};
  std::atomic<float> load{-1.0f};
  uint64_t systemTicks = 0;
  uint64_t processTicks = 0;
  uint64_t sampledMs = 0;
  bool sampled = false;
};
TCpuState g_cpu;
std::atomic<TCpuTextReader> g_cpuReader{nullptr};
const bool g_cpuReaderSeam =
    RegisterSeam("SetCpuTextReader", [] { return PointerSeamState(reinterpret_cast<void*>(g_cpuReader.load())); });

bool ReadWhole(const char* path, std::string& text) {
  FILE* file = std::fopen(path, "r");
  if (!file) return false;
  text.clear();
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return !text.empty();
}

// The sum of the "cpu " line's times (user to steal; guest time is in user).
bool SystemTicks(const std::string& text, uint64_t& ticks) {
  // The blank after the name matters: it picks the total line and rejects a single processor's,
  // such as "cpu0".
  if (text.compare(0, 4, "cpu ") != 0) return false;
  std::istringstream fields(text.substr(4, text.find('\n')));
  ticks = 0;
  uint64_t value = 0;
  int count = 0;
  while (count < 8 && fields >> value) {
    ticks += value;
    ++count;
  }
  return count >= 4;
}

// utime + stime, the 14th and 15th fields (counted after the command in
// parentheses, which may hold spaces).
bool ProcessTicks(const std::string& text, uint64_t& ticks) {
  // Searches from the end because the command may itself hold a parenthesis: in "7 (a) b) S 1" the
  // fields go on at "S".
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  uint64_t user = 0;
  uint64_t system = 0;
  // Counting starts at 3 because the first field after the command is the third of the line.
  for (int i = 3; i <= 15; ++i) {
    if (!(fields >> field)) return false;
    if (i == 14) user = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) system = std::strtoull(field.c_str(), nullptr, 10);
  }
  ticks = user + system;
  return true;
}

void Sample() {
  std::lock_guard<std::mutex> lock(g_cpu.mutex);
  const uint64_t now = MonotonicMs();
  if (g_cpu.sampled && now - g_cpu.sampledMs <= kCpuSampleMs) return;
  TCpuTextReader reader = g_cpuReader.load();
  if (!reader) reader = ReadWhole;
  std::string stat;
  std::string self;
  uint64_t system = 0;
  uint64_t process = 0;
  if (!reader("/proc/stat", stat) || !reader("/proc/self/stat", self) || !SystemTicks(stat, system) ||
      !ProcessTicks(self, process)) {
    return;
  }
  // The first sample only sets the base, and unchanged system ticks would divide by zero. If the
  // process goes from 200 to 250 ticks while the system goes from 10000 to 10400, the load is 50 *
  // 100 / 400 = 12.5.
  if (g_cpu.sampled && system > g_cpu.systemTicks) {
    g_cpu.load = (float)((double)(process - g_cpu.processTicks) * 100.0 / (double)(system - g_cpu.systemTicks));
  }
  g_cpu.systemTicks = system;
  g_cpu.processTicks = process;
  g_cpu.sampledMs = now;
  g_cpu.sampled = true;
}

}  // namespace

std::vector<TMemoryStat>& MemoryStats() { return Checkpoints().stats; }

void BeginMemoryCheckpoint(const char* label) {
  TCheckpoints& c = Checkpoints();
  if (!c.pending.empty()) EndMemoryCheckpoint();
  c.privateBytes = (uint64_t)GetProcessPrivateBytes();
  c.pending = Utf8StdStringToWString(label ? label : "");
}

void EndMemoryCheckpoint() {
  TCheckpoints& c = Checkpoints();
  const uint64_t now = (uint64_t)GetProcessPrivateBytes();
  const int32_t growth = (int32_t)((uint32_t)now - (uint32_t)c.privateBytes);
  // Integer division drops changes below 1 MiB either way: 1048575 gives 0 and is not listed,
  // while -2097152 gives -2 and is, so entries can be negative.
  if (growth / kMiB != 0) c.stats.push_back({growth, c.pending});
  // Read again after the entry is added, so memory taken by the list itself is not charged to the
  // next step.
  c.privateBytes = (uint64_t)GetProcessPrivateBytes();
  c.pending = u"After " + c.pending;
}

void RecordMemoryAllocation(int bytes, const char* label) {
  Checkpoints().stats.push_back({bytes, Utf8StdStringToWString(label ? label : "")});
}

const TFrameTimeRecord* FrameTimeRing() { return g_ring.records; }
int FrameTimeRingIndex() { return g_ring.current; }

void StartFrameTimer(int slot) {
  if (slot < 0 || slot > 3) return;
  // The slot holds the start stamp until the stop replaces it with the elapsed time, so a running
  // slot reads as a clock value.
  g_ring.records[g_ring.current].slots[slot] = (int32_t)(uint32_t)MonotonicMs();
}

void StopFrameTimer(int slot) {
  if (slot < 0 || slot > 3) return;
  int32_t& value = g_ring.records[g_ring.current].slots[slot];
  // Unsigned subtraction stays right when the 32-bit clock wraps: a start at 4294967290 and a stop
  // at 10 give 16 ms.
  value = (int32_t)((uint32_t)MonotonicMs() - (uint32_t)value);
  if (slot != 3) return;
  if (++g_ring.current == kFrameTimeRingSize) {
    const int from = kFrameTimeRingSize - kFrameTimeRingKept;
    // Records 900 to 1199 move to 0 to 299, the rest are cleared and writing goes on at 300.
    std::memmove(g_ring.records, g_ring.records + from, sizeof(TFrameTimeRecord) * kFrameTimeRingKept);
    for (int i = kFrameTimeRingKept; i < kFrameTimeRingSize; ++i) g_ring.records[i] = TFrameTimeRecord();
    g_ring.current = kFrameTimeRingKept;
  }
  g_ring.records[g_ring.current].slots[2] = 0;
}

float GetCpuLoad() {
  // Only the caller that finds the counter at 0 samples; the others skip the file reads and never
  // wait on the mutex.
  if (g_cpu.busy.fetch_add(1) == 0) Sample();
  const float load = g_cpu.load.load();
  g_cpu.busy.fetch_sub(1);
  return load;
}

void SetCpuTextReader(TCpuTextReader reader) { g_cpuReader.store(reader); }

void ResetDevStatistics() {
  TCheckpoints& c = Checkpoints();
  c.stats.clear();
  c.pending.clear();
  c.privateBytes = 0;
  g_ring = TFrameRing();
  std::lock_guard<std::mutex> lock(g_cpu.mutex);
  g_cpu.load = -1.0f;
  g_cpu.sampled = false;
  g_cpu.systemTicks = 0;
  g_cpu.processTicks = 0;
  g_cpu.sampledMs = 0;
}
