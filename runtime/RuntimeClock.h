// The millisecond clock that dialog scrolling and interface fades measure
// with: SDL's tick count, or a clock a test installs.
#pragma once

#include <cstdint>

using TClockSource = int64_t (*)();

// Null puts back SDL's tick count. Returns the source installed before (null
// for SDL's).
TClockSource SetRuntimeClock(TClockSource source);
int64_t RuntimeClockMs();

// Milliseconds since the last start, on the runtime clock.
class TRuntimeStopwatch {
 public:
  TRuntimeStopwatch() : m_start(RuntimeClockMs()) {}
  void Restart() { m_start = RuntimeClockMs(); }
  // Saturates at the int range.
  int32_t ElapsedMs() const;

 private:
  int64_t m_start;
};
