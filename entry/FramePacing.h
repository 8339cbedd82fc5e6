// How the main loop paces its frames, chosen each pass and told in one
// info line whenever the choice changes:
//
//   the game's "GameLimitFramerate" > 0   -> that many frames a second
//   the swap waits for the refresh        -> none of our own (the swap paces)
//   the swap does not wait (swap interval -> the refresh rate of the window's
//   1 refused, or measured to return early)  display (60 Hz when unknown)
//   a fixed frame time (the test mode)    -> none: nothing ever sleeps
//
// The wait sleeps on the frame clock (base/Clock.h) for what is left of the
// frame's interval, measured from frame to frame: a frame that took longer
// is followed by a shorter wait or none, and a frame a whole interval late
// starts the count afresh instead of being caught up.
#pragma once

#include <cstdint>

#include "graphicslib/SwapTiming.h"

enum class TPacingKind { NotChosen, GameLimit, SwapWaits, DisplayRefresh, FixedFrameTime };

class TFramePacer {
 public:
  // The pacing for the game's frame-rate limit (0 for none) and what the
  // device knows of its swap.
  static TPacingKind Choose(int limit, TSwapWait swap);
  // Paces the pass that ends now by the kind Choose gave (its info line
  // when the choice changed): to refreshHz for DisplayRefresh; the game's
  // limit is PaceFrame's (entry/MainLoop.h).
  void Pace(TPacingKind kind, int refreshHz, int limit, TSwapWait swap);

  // The pacing last told in the log.
  TPacingKind Told() const { return m_kind; }
  // The next pass starts afresh (the loop starts again).
  void Reset() { *this = TFramePacer(); }

 private:
  void Tell(TPacingKind kind, int rate, TSwapWait swap);
  void SleepToRefresh(int refreshHz);

  TPacingKind m_kind = TPacingKind::NotChosen;
  int m_rate = 0;
  // Frame time, in microseconds, at which the current frame's interval ends;
  // 0 before the first paced frame.
  uint64_t m_deadlineUs = 0;
};
