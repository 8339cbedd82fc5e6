// The player's one clock for frames: the per-frame update's frame time, the
// main loop's pacing and its click and hold timers read it, and the pacing
// sleeps through it. It is SDL's millisecond clock unless another is put in
// its place: a fixed frame time (the test mode of an end-to-end run, where
// every pass advances the clock by the same step and nothing sleeps) or a
// test's own clock.
#pragma once

#include <cstdint>

class TFrameClock {
 public:
  virtual ~TFrameClock() = default;
  virtual uint64_t Now() = 0;
  virtual void Sleep(int milliseconds) = 0;
};

// Milliseconds of the clock in place.
uint64_t FrameTicks();
// Sleeps on the clock in place (SDL_Delay on SDL's clock).
void FrameSleep(int milliseconds);
// Puts a clock in place (not owned); null puts SDL's clock back.
void SetFrameClock(TFrameClock* clock);

// From now on every main-loop pass advances the clock by milliseconds and
// sleeping takes no time; 0 goes back to SDL's clock.
void SetFixedFrameTime(int milliseconds);
bool IsFrameTimeFixed();
// One step of the fixed frame time; nothing on any other clock. Called by
// the main loop at the start of each pass.
void AdvanceFixedFrameTime();

// From now on the engine's clocks that count game time below the player
// (particle systems, the light map's cross-fade) read the frame clock in
// place, so a fixed frame time steps them as it steps the frame update.
// corplayer calls it once at start.
void PutEngineClocksOnFrameClock();

// Milliseconds since Restart on the frame clock.
class TFrameStopwatch {
 public:
  TFrameStopwatch() : m_start(FrameTicks()) {}
  void Restart() { m_start = FrameTicks(); }
  int64_t ElapsedMs() const { return static_cast<int64_t>(FrameTicks() - m_start); }

 private:
  uint64_t m_start;
};
