// The memory checkpoints and frame timers of the developer overlay. The
// renderer and the start-up code mark their steps with them; until the
// developer tools keep the statistics, every call does nothing.
#pragma once

// Closes a pending checkpoint and opens one for the next step (label not copied).
void BeginMemoryCheckpoint(const char* label);
// Records the growth of private bytes since the checkpoint under its label.
void EndMemoryCheckpoint();
// Appends (bytes, label) to the memory statistics list.
void RecordMemoryAllocation(int bytes, const char* label);
// Timing slot n of the current statistics frame: start, and stop (slot 3
// also ends the frame).
void StartFrameTimer(int slot);
void StopFrameTimer(int slot);

// The process's CPU load in percent of all processors' time, -1.0 until two
// samples exist. Safe on any thread.
float GetCpuLoad();
