// TSigpipeGuard: SIGPIPE blocked for the calling thread while it lives; a
// SIGPIPE its writes raised is taken back before the old mask returns.
#include "base/platform/SigpipeGuard.h"

#include <pthread.h>
#include <time.h>

#include <cerrno>

namespace {

sigset_t PipeSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

bool SigpipePending() {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

TSigpipeGuard::TSigpipeGuard() {
  const int savedErrno = errno;
  m_wasPending = SigpipePending();
  const sigset_t pipe = PipeSignal();
  m_blocked = pthread_sigmask(SIG_BLOCK, &pipe, &m_oldMask) == 0;
  errno = savedErrno;
}

TSigpipeGuard::~TSigpipeGuard() {
  if (!m_blocked) return;
  const int savedErrno = errno;
  if (!m_wasPending && SigpipePending()) {
    // A broken pipe's SIGPIPE is sent to the writing thread: take it back
    // before the old mask would deliver it.
    const sigset_t pipe = PipeSignal();
    const struct timespec zero = {0, 0};
    while (sigtimedwait(&pipe, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
  errno = savedErrno;
}
