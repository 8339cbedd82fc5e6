// The profiler's section calls. Nothing records sections until the
// developer tools' profiling link exists: both calls are empty.
#include "devtools/profiler/Profiler.h"

void ProfilerBegin(int /*kind*/, const char* /*name*/, int /*lane*/) {}

void ProfilerEnd(int /*kind*/, int /*lane*/) {}
