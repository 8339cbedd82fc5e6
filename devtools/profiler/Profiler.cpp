// The profiler's sections and memory checkpoints while profiling is off:
// nothing is measured.
#include "devtools/profiler/Profiler.h"

void ProfilerBegin(int, const char*, int) {}
void ProfilerEnd(int, int) {}
void BeginMemoryCheckpoint(const char*) {}
void EndMemoryCheckpoint() {}
