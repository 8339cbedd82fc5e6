// Writing to a pipe whose reader has gone raises SIGPIPE, which ends the
// process unless the signal is handled. Where a failed write is to be
// ignored (the log's standard output and log file), the writer holds a
// TSigpipeGuard: SIGPIPE is blocked for the calling thread while it lives,
// and one raised meanwhile is taken back, so the write just fails (EPIPE).
#pragma once

#include <signal.h>

class TSigpipeGuard {
 public:
  TSigpipeGuard();
  ~TSigpipeGuard();
  TSigpipeGuard(const TSigpipeGuard&) = delete;
  TSigpipeGuard& operator=(const TSigpipeGuard&) = delete;

 private:
  sigset_t m_oldMask;
  bool m_blocked = false;
  bool m_wasPending = false;  // one pending before the guard is not ours to take
};
