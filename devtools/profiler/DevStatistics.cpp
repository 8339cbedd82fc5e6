// Memory checkpoints and frame timers: do nothing until the developer tools
// keep their statistics.
#include "devtools/profiler/DevStatistics.h"

void BeginMemoryCheckpoint(const char*) {}
void EndMemoryCheckpoint() {}
void RecordMemoryAllocation(int, const char*) {}
void StartFrameTimer(int) {}
void StopFrameTimer(int) {}

float GetCpuLoad() { return -1.0f; }
