// The one engine-wide lock of the FFmpeg calls that are not thread-safe:
// stream information and the opening and closing of codecs, for the movie
// player and the FFmpeg audio source alike.
#pragma once

#include "base/Mutex.h"

TMutex& FFmpegMutex();
