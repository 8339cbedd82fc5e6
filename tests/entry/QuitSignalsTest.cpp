// The quit signals in a process of their own (forked, so that the handlers
// and the signal that ends it stay there): SIGINT and SIGTERM that come
// close together are one request, a later one a request of its own, and the
// third request in a row ends the process as the signal would.
#include "entry/platform/QuitSignals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// What the child saw, one letter a check, written to the pipe before the
// signal that may end it.
std::string RunChild(void (*body)(int out), int& status) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    body(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  std::string seen;
  char c = 0;
  while (read(fds[0], &c, 1) == 1) seen += c;
  close(fds[0]);
  waitpid(child, &status, 0);
  return seen;
}

void Report(int out, bool ok) {
  const char c = ok ? 'y' : 'n';
  if (write(out, &c, 1) != 1) _exit(3);
}

void SleepMs(int ms) { usleep(useconds_t(ms) * 1000); }

TEST(QuitSignals, SignalsCloseTogetherAreOneRequest) {
  int status = 0;
  const std::string seen = RunChild(
      [](int out) {
        InstallQuitSignalHandlers();
        Report(out, !IsQuitSignalPending());
        // Ctrl-C twice, then `timeout`'s TERM to the process and its group.
        raise(SIGINT);
        SleepMs(1);
        raise(SIGINT);
        raise(SIGTERM);
        SleepMs(1);
        raise(SIGTERM);
        Report(out, IsQuitSignalPending());
        Report(out, TakeQuitSignal());
        Report(out, !TakeQuitSignal());
        // Another repeat after the quit was taken (the shutdown runs) is
        // still that quit.
        SleepMs(100);
        raise(SIGTERM);
        Report(out, !IsQuitSignalPending());
      },
      status);
  EXPECT_EQ(seen, "yyyyy");
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(QuitSignals, TheThirdRequestInARowEndsTheProcessAsTheSignalWould) {
  int status = 0;
  const std::string seen = RunChild(
      [](int out) {
        InstallQuitSignalHandlers();
        raise(SIGTERM);
        Report(out, TakeQuitSignal());
        // A second request, a while later: the shutdown it asks for hangs.
        SleepMs(int(kQuitSignalRepeatMs) + 100);
        raise(SIGINT);
        Report(out, IsQuitSignalPending());
        SleepMs(int(kQuitSignalRepeatMs) + 100);
        raise(SIGTERM);
        // Not reached.
        Report(out, false);
      },
      status);
  EXPECT_EQ(seen, "yy");
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
