// The one way tests move time: a hand-moved clock (base/Clock.h) installed
// for the guard's scope, the clock it found put back at its end. Monotonic
// and frame time are one value, which Set and Advance move; the pacing's
// sleep moves it by its length and is recorded; a monotonic wait moves it
// by its length, or does the test's own waiting (SetWait), which moves it.
// Readable from any thread; moved, waited on and slept on by the test's.
//
//   TScopedClock clock;   // at 1,000,000 ms
//   clock.Advance(16);
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "base/Clock.h"

class TScopedClock {
 public:
  static constexpr uint64_t kStartMs = 1000000;

  explicit TScopedClock(uint64_t startMs = kStartMs) : m_previous(nullptr) {
    m_clock.Set(startMs * 1000);
    m_previous = InstallClock(&m_clock);
  }
  ~TScopedClock() { InstallClock(m_previous); }
  TScopedClock(const TScopedClock&) = delete;
  TScopedClock& operator=(const TScopedClock&) = delete;

  void Set(uint64_t ms) { m_clock.Set(ms * 1000); }
  void Advance(uint64_t ms) { m_clock.AdvanceUs(ms * 1000); }
  void AdvanceUs(uint64_t us) { m_clock.AdvanceUs(us); }
  uint64_t NowMs() const { return m_clock.NowUs() / 1000; }
  uint64_t NowUs() const { return m_clock.NowUs(); }
  // The pacing's sleeps since the start or the last ClearSleeps.
  const std::vector<int>& Sleeps() const { return m_clock.sleeps; }
  void ClearSleeps() { m_clock.sleeps.clear(); }
  // What a monotonic wait does instead of moving the clock by its length
  // (empty: moving it).
  void SetWait(std::function<void(int)> wait) { m_clock.wait = std::move(wait); }

 private:
  class TManualClock final : public TClock {
   public:
    uint64_t MonotonicUs() override { return NowUs(); }
    uint64_t MonotonicMs() override { return NowUs() / 1000; }
    uint64_t FrameMs() override { return NowUs() / 1000; }
    void Sleep(int milliseconds) override {
      sleeps.push_back(milliseconds);
      if (milliseconds > 0) AdvanceUs(static_cast<uint64_t>(milliseconds) * 1000);
    }
    void Wait(int milliseconds) override {
      if (wait) {
        wait(milliseconds);
      } else if (milliseconds > 0) {
        AdvanceUs(static_cast<uint64_t>(milliseconds) * 1000);
      }
    }

    uint64_t NowUs() const { return m_nowUs.load(std::memory_order_acquire); }
    void Set(uint64_t us) { m_nowUs.store(us, std::memory_order_release); }
    void AdvanceUs(uint64_t us) { m_nowUs.fetch_add(us, std::memory_order_acq_rel); }

    std::vector<int> sleeps;
    std::function<void(int)> wait;

   private:
    std::atomic<uint64_t> m_nowUs{0};
  };

  TManualClock m_clock;
  TClock* m_previous;
};
