// The millisecond tick count that fades and the idle effect slots of the
// sound code are measured with: SDL's ticks, or a clock a test installs.
#pragma once

#include <cstdint>

using TSoundClock = int64_t (*)();

int64_t SoundTicksMs();
// Installs a clock (null: SDL's ticks again); returns the previous one.
TSoundClock SetSoundClock(TSoundClock clock);

// Whole milliseconds since the last start on SoundTicksMs: the sound
// manager's frame clock, which a test drives through SetSoundClock.
class TSoundStopwatch {
 public:
  TSoundStopwatch() : m_start(SoundTicksMs()) {}
  int32_t ElapsedMs() const { return static_cast<int32_t>(SoundTicksMs() - m_start); }
  void Restart() { m_start = SoundTicksMs(); }

 private:
  int64_t m_start;
};
