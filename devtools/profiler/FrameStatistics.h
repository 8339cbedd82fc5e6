// The frame and memory figures that the developer overlay and the system
// table show: the last and the mean frame time, an estimate of the video
// memory in use and the process's private bytes. The main loop calls
// UpdateFrameTimeStatistics once per frame. Main thread only.
#pragma once

#include <cstdint>
#include <string>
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
  int usedTexels = -1;  // texels in use; a page with none is not counted (-1: not known)
};
// 18294400 bytes (the frame buffers and the device's own) plus, for each
// entry, width x height x bytes per texel + 256 (entries without size add
// nothing, and so do pages with no texel in use), truncated to an integer.
int64_t EstimateVideoMemoryUsed(const std::vector<TVideoMemoryEntry>& textures);

// The private bytes of the process: the data pages of /proc/self/statm
// (heap, stacks and private mappings, touched or not) times the page size;
// 0 when it cannot be read. The reader of the statm text can be replaced
// (tests); null puts the file back.
int64_t GetProcessPrivateBytes();
using TStatmReader = bool (*)(std::string& text);
void SetStatmReader(TStatmReader reader);
