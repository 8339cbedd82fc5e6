// Elapsed whole milliseconds on the high-resolution performance counter.
// Both readings drop their fraction of a millisecond before they are
// subtracted.
#pragma once

#include <cstdint>

class TStopwatch {
 public:
  TStopwatch();
  ~TStopwatch() = default;

  int32_t ElapsedMs() const;
  int64_t Restart();                    // returns the new start
  void MoveStart(int64_t milliseconds);  // a positive value shortens the elapsed time
  static void Sleep(int milliseconds);

 private:
  int64_t NowMs() const;

  int64_t m_start = 0;
  int64_t m_ticksPerMs = 1;
};
