// The memory checkpoints, frame timers and CPU load of the developer
// overlay. The renderer and the start-up code mark their steps with them:
// each checkpoint records how much the private bytes grew during its step
// (from 1 MiB on), and the frame timers fill a ring of per-frame records.
// Main thread only, except GetCpuLoad.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/WString.h"

// One entry of the memory statistics list: a byte count and its label.
struct TMemoryStat {
  int32_t bytes = 0;
  WString label;
};
// The list in the order added (the overlay draws it).
std::vector<TMemoryStat>& MemoryStats();

// Closes a pending checkpoint and opens one for the next step (label copied).
void BeginMemoryCheckpoint(const char* label);
// Records the growth of private bytes since the checkpoint under its label,
// then opens "After " + label.
void EndMemoryCheckpoint();
// Appends (bytes, label) to the memory statistics list.
void RecordMemoryAllocation(int bytes, const char* label);

// One frame's record: slot 3 the milliseconds from one frame begin of the
// renderer to the next; slots 0 to 2 timed by callers that name them.
struct TFrameTimeRecord {
  int32_t slots[4] = {0, 0, 0, 0};
};
constexpr int kFrameTimeRingSize = 1200;
constexpr int kFrameTimeRingKept = 300;
const TFrameTimeRecord* FrameTimeRing();
int FrameTimeRingIndex();

// Timing slot n of the current statistics frame (engine clock milliseconds):
// start, and stop (slot 3 also ends the frame; a full ring keeps its last
// 300 records).
void StartFrameTimer(int slot);
void StopFrameTimer(int slot);

// The process's CPU load in percent of all processors' time, -1.0 until two
// samples exist, sampled at most every 500 ms (engine clock). Safe on any
// thread: one caller samples, the others get the last load at once.
float GetCpuLoad();
// Reads /proc/stat or /proc/self/stat whole (tests replace it); null puts
// the files back.
using TCpuTextReader = bool (*)(const char* path, std::string& text);
void SetCpuTextReader(TCpuTextReader reader);

// Everything back to its start (tests).
void ResetDevStatistics();
