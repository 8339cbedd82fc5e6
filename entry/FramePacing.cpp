// The frame pacing's choice, its info line and the sleep to the display's
// refresh rate.
#include "entry/FramePacing.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/Log.h"

TPacingKind TFramePacer::Choose(int limit, TSwapWait swap) {
  if (!FrameSleepTakesTime()) return TPacingKind::FixedFrameTime;
  if (limit > 0) return TPacingKind::GameLimit;
  return SwapDoesNotWait(swap) ? TPacingKind::DisplayRefresh : TPacingKind::SwapWaits;
}

void TFramePacer::Tell(TPacingKind kind, int rate, TSwapWait swap) {
  // Until the device knows its swap, the pass runs as where it waits; the
  // line waits for the answer.
  if (kind == TPacingKind::SwapWaits && swap == TSwapWait::Unknown) return;
  if (kind == m_kind && rate == m_rate) return;
  m_kind = kind;
  m_rate = rate;
  switch (kind) {
    case TPacingKind::GameLimit:
      LOG_INF(u"Frame pacing: the game's limit of %d frames a second", rate);
      break;
    case TPacingKind::SwapWaits:
      LOG_INF(u"Frame pacing: by the buffer swap, which waits for the display's refresh");
      break;
    case TPacingKind::DisplayRefresh:
      LOG_INF(u"Frame pacing: to %d Hz, the display's refresh, as the buffer swap does not wait (%s)", rate,
              swap == TSwapWait::IntervalRefused ? u"swap interval 1 refused" : u"measured");
      break;
    case TPacingKind::FixedFrameTime:
      LOG_INF(u"Frame pacing: none, the frame time is fixed");
      break;
    case TPacingKind::NotChosen:
      break;
  }
}

void TFramePacer::Pace(TPacingKind kind, int refreshHz, int limit, TSwapWait swap) {
  Tell(kind, kind == TPacingKind::GameLimit ? limit : refreshHz, swap);
  if (kind != TPacingKind::DisplayRefresh) {
    m_deadlineUs = 0;
    return;
  }
  SleepToRefresh(refreshHz);
}

void TFramePacer::SleepToRefresh(int refreshHz) {
  const uint64_t intervalUs = 1000000u / static_cast<uint64_t>(std::max(refreshHz, 1));
  const uint64_t nowUs = FrameMs() * 1000u;
  if (m_deadlineUs == 0 || nowUs > m_deadlineUs + intervalUs) m_deadlineUs = nowUs;
  if (m_deadlineUs > nowUs) {
    // To the nearest millisecond: the clock reads whole ones, and the
    // deadlines keep the rate whichever way a sleep rounds.
    const uint64_t waitMs = (m_deadlineUs - nowUs + 500u) / 1000u;
    if (waitMs > 0) FrameSleep(static_cast<int>(waitMs));
  }
  m_deadlineUs += intervalUs;
}
