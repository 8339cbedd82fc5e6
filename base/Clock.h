// The engine's one clock. Monotonic time is what really passes: the dialog
// wheel, interface fades, sound fades and idle effect slots, the movie
// clocks and the profilers read it. Frame time is what the game advances by:
// the frame update, the pacing with its sleep, click and hold timers,
// particles, light-map fades and the shaders' "time" read it. One clock is
// installed for the process: SDL's by default, corplayer's fixed frame time
// in its test mode (TFixedFrameClock), a hand-moved one in tests
// (tests/support/ScopedClock.h). Any thread may read it.
#pragma once

#include <atomic>
#include <cstdint>

class TClock {
 public:
  virtual ~TClock() = default;
  // Monotonic time, in microseconds (the movie clocks, the profilers) and
  // in milliseconds; differences are what count, not the origin.
  virtual uint64_t MonotonicUs() = 0;
  virtual uint64_t MonotonicMs() = 0;
  virtual uint64_t FrameMs() = 0;
  // The pacing's sleep, in milliseconds of frame time.
  virtual void Sleep(int milliseconds) = 0;
  // A wait of milliseconds of monotonic time, made by loops that poll until
  // something is due (a movie's next picture).
  virtual void Wait(int milliseconds) = 0;
  // The main loop begins a pass.
  virtual void AdvanceFrame() {}
  // Whether the pacing's sleep takes frame time (not so for a fixed frame
  // time, whose passes never wait).
  virtual bool SleepTakesTime() const { return true; }
};

// SDL's: both times are SDL's ticks (microseconds from its performance
// counter, started where the millisecond ticks are); sleeps and waits are
// SDL_Delay.
class TSdlClock : public TClock {
 public:
  uint64_t MonotonicUs() override;
  uint64_t MonotonicMs() override;
  uint64_t FrameMs() override { return MonotonicMs(); }
  void Sleep(int milliseconds) override;
  void Wait(int milliseconds) override { Sleep(milliseconds); }
};

// A fixed frame time: frame time starts at SDL's ticks when the clock is
// made and moves on by the step as each pass begins, so a run does the same
// on a fast and on a loaded machine; the pacing's sleep takes no time.
// Monotonic time and waits stay SDL's.
class TFixedFrameClock final : public TSdlClock {
 public:
  explicit TFixedFrameClock(int stepMs);
  uint64_t FrameMs() override { return m_frameMs.load(std::memory_order_relaxed); }
  void Sleep(int) override {}
  void AdvanceFrame() override { m_frameMs.fetch_add(m_stepMs, std::memory_order_relaxed); }
  bool SleepTakesTime() const override { return false; }

 private:
  const uint64_t m_stepMs;
  std::atomic<uint64_t> m_frameMs;
};

// Installs the clock (not owned, outliving its installation; null puts
// SDL's back) and returns the one installed before (null for SDL's).
TClock* InstallClock(TClock* clock);

// Readings and waits of the installed clock.
uint64_t MonotonicUs();
uint64_t MonotonicMs();
uint64_t FrameMs();
void FrameSleep(int milliseconds);
bool FrameSleepTakesTime();
void MonotonicWait(int milliseconds);
// Called by the main loop as each pass begins.
void AdvanceFrameClock();

// Milliseconds of monotonic time since the start or the last Restart,
// saturated at the int range.
class TMonotonicStopwatch {
 public:
  TMonotonicStopwatch() : m_start(MonotonicMs()) {}
  void Restart() { m_start = MonotonicMs(); }
  int32_t ElapsedMs() const;

 private:
  uint64_t m_start;
};
