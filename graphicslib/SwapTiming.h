// Whether showing a frame waits for the display's refresh: the answer a
// device gives the main loop's frame pacing (TGraphicsSubSystem::
// GetSwapWait), the probe that finds it from the times the first swaps
// return, and the refresh rate of a window's display.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

enum class TSwapWait {
  Unknown,          // not measured yet, or the frames come slower than the refresh
  Waits,            // the swap returns in step with the display's refresh
  IntervalRefused,  // swap interval 1 was refused: the swap does not wait
  ReturnsEarly,     // the swaps were measured to return much faster than the refresh
};

inline bool SwapDoesNotWait(TSwapWait wait) {
  return wait == TSwapWait::IntervalRefused || wait == TSwapWait::ReturnsEarly;
}

// The refresh rate of the display the window is on, from SDL's display
// mode; kUnknownRefreshHz when SDL does not know it (the offscreen driver)
// or there is no window.
inline constexpr int kUnknownRefreshHz = 60;
int DisplayRefreshHz(SDL_Window* window);

// Finds from the moments swaps return whether they wait for the refresh.
// The first few swaps are left out (a driver's queue of buffers lets them
// return at once even where later ones wait); then each window of
// kWindowIntervals intervals between returns decides by its median:
// - under kEarlyShare of the refresh period: the swap does not wait;
// - under kLockedShare, with the middle half of the intervals spread over
//   more than kLockedSpread of the median, in kUnlockedWindows windows in a
//   row: it does not wait either (frames a little quicker than the refresh
//   and in step with no display, as slow frames on a busy machine come; a
//   waiting swap woken late at random makes such a window now and then);
// - else up to kLateShare: it waits (in step with a display, perhaps one
//   whose rate SDL does not know or tells wrongly); a later window may
//   still find it early;
// - longer: nothing is known (the frames are slower than the display).
// "Does not wait" is final: paced frames look like waiting ones.
class TSwapWaitProbe {
 public:
  static constexpr int kSkippedSwaps = 3;
  static constexpr int kWindowIntervals = 30;
  static constexpr double kEarlyShare = 0.7;
  static constexpr double kLockedShare = 0.9;
  static constexpr double kLockedSpread = 0.1;
  static constexpr int kUnlockedWindows = 2;
  static constexpr double kLateShare = 1.5;

  // A swap returned at nowUs (monotonic) on a display of refreshHz.
  void SwapReturned(uint64_t nowUs, int refreshHz);
  TSwapWait Answer() const { return m_answer; }
  // Whether more swaps can still change the answer.
  bool Measuring() const { return m_answer != TSwapWait::ReturnsEarly; }

 private:
  TSwapWait m_answer = TSwapWait::Unknown;
  int m_swaps = 0;
  uint64_t m_lastUs = 0;
  // Windows in a row a little quicker than the refresh and in step with none.
  int m_unlockedWindows = 0;
  std::vector<uint64_t> m_intervals;
};
