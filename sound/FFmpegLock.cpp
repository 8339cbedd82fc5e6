// The FFmpeg lock: created on first use and never destroyed, so a movie
// thread that ends during exit still finds it.
#include "sound/FFmpegLock.h"

TMutex& FFmpegMutex() {
  static TMutex* mutex = new TMutex();
  return *mutex;
}
