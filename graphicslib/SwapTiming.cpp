// The swap probe and the display's refresh rate.
#include "graphicslib/SwapTiming.h"

#include <SDL.h>

#include <algorithm>

int DisplayRefreshHz(SDL_Window* window) {
  if (window == nullptr) return kUnknownRefreshHz;
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window, &mode) != 0 || mode.refresh_rate <= 0) {
    // SDL reports a rate of 0 when it is unspecified, so the display's current mode is tried
    // before falling back.
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
      return kUnknownRefreshHz;
    }
  }
  return mode.refresh_rate;
}

void TSwapWaitProbe::SwapReturned(uint64_t nowUs, int refreshHz) {
  if (!Measuring()) return;
  ++m_swaps;
  // The skipped swaps still set m_lastUs, so the first interval runs from the third return to the
  // fourth.
  const bool counted = m_swaps > kSkippedSwaps;
  if (counted && nowUs > m_lastUs) m_intervals.push_back(nowUs - m_lastUs);
  m_lastUs = nowUs;
  if (static_cast<int>(m_intervals.size()) < kWindowIntervals) return;
  std::sort(m_intervals.begin(), m_intervals.end());
  const double median = static_cast<double>(m_intervals[kWindowIntervals / 2]);
  const double middleHalf =
      static_cast<double>(m_intervals[kWindowIntervals * 3 / 4] - m_intervals[kWindowIntervals / 4]);
  m_intervals.clear();
  const double periodUs = 1e6 / std::max(refreshHz, 1);
  // At 60 Hz the period is about 16667 us: a median of 14000 is under the 15000 limit, and a
  // middle half spread over 2000 exceeds 1400, so the window counts as unlocked.
  const bool unlocked = median < kLockedShare * periodUs && middleHalf > kLockedSpread * median;
  m_unlockedWindows = unlocked ? m_unlockedWindows + 1 : 0;
  if (median < kEarlyShare * periodUs || m_unlockedWindows >= kUnlockedWindows) {
    // A median above kLateShare reaches neither branch and leaves the earlier answer standing.
    m_answer = TSwapWait::ReturnsEarly;
  } else if (median <= kLateShare * periodUs) {
    m_answer = TSwapWait::Waits;
  }
}
