// The one process-wide lock over the FFmpeg calls that are not thread-safe:
// stream information and the opening and closing of codecs. The sound
// sources and the movie player take it around those calls.
#pragma once

#include "base/Mutex.h"

TMutex& FFmpegMutex();
