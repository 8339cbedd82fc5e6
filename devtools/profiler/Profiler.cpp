// The profiler's sections while profiling is off: nothing is measured.
#include "devtools/profiler/Profiler.h"

void ProfilerBegin(int, const char*, int) {}
void ProfilerEnd(int, int) {}
