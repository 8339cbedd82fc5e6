// The frame and memory figures that the developer overlay and the system
// table show: the last and the mean frame time, an estimate of the video
// memory in use and the process's private bytes. The main loop calls
// UpdateFrameTimeStatistics once per frame. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

// Once per frame: the milliseconds since the previous call become the last
// frame time; they are summed, and once the sum exceeds 500 ms the mean
// (sum / frames) is stored and the window starts again. nowMs: a
// millisecond clock (the engine clock's monotonic time when not given).
void UpdateFrameTimeStatistics();
void UpdateFrameTimeStatistics(uint64_t nowMs);
int GetLastFrameTime();
float GetMeanFrameTime();
// Forgets the previous call and both figures (tests).
void ResetFrameTimeStatistics();

// One texture of the renderer's list: its size and bytes per texel.
struct TVideoMemoryEntry {
  float width = 0;
  float height = 0;
  float bytesPerTexel = 0;
};
// 18294400 bytes (the frame buffers and the device's own) plus, for each
// entry, width x height x bytes per texel + 256 (entries without size add
// nothing), truncated to an integer.
int64_t EstimateVideoMemoryUsed(const std::vector<TVideoMemoryEntry>& textures);

// The private bytes of the process: Private_Clean + Private_Dirty of
// /proc/self/smaps_rollup; 0 when it cannot be read.
int64_t GetProcessPrivateBytes();
