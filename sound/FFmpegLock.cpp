// The engine-wide FFmpeg lock, made on first use.

#include "sound/FFmpegLock.h"

TMutex& FFmpegMutex() {
  static TMutex mutex;
  return mutex;
}
