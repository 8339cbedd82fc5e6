// Tests of the single-instance mutex: the lock file's name, second holders
// in this and other processes, killed holders, unusable folders.
#include "base/SingleInstanceMutex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/platform/SingleInstance.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

// Points XDG_RUNTIME_DIR at a fresh folder for the test and restores it.
class SingleInstanceTest : public ::testing::Test {
 protected:

  // In a forked child: 1 when the name is taken, 0 when it was free.
  static int ProbeInChild(const WString& name) {
    // The child inherits the environment, so it looks in the same XDG_RUNTIME_DIR folder as the
    // parent and meets the parent's locks.
    pid_t pid = fork();
    if (pid == 0) {
      TSingleInstanceMutex probe(name);
      // The exit status carries the answer. _exit runs no destructors or exit handlers, so the
      // child does not tear down the copied fixture or flush the test output it inherited a second
      // time.
      _exit(probe.AlreadyExists() ? 1 : 0);
    }
    int status = 0;
    // Reaping the child first means that a name it took for itself is released before the caller
    // goes on.
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which matches neither expected answer, so a crash cannot
    // pass as "free".
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The order of these three members matters: the folder path is read from m_temp and the variable
  // is set from the path. Destruction runs the other way, so the variable is restored while the
  // folder object still exists.
  TTempFolder m_temp{"corv-lock"};
  const std::string m_folder = m_temp.Native();
  TScopedEnv m_runtimeDir{"XDG_RUNTIME_DIR", m_folder};
};

const WString kName = u"Corvantine Player-anna-C--Games-P-player.exe";

TEST_F(SingleInstanceTest, LockFileIsNamedFromTheText) {
  EXPECT_EQ(platform::SingleInstanceLockPath("Corvantine Player-anna-C--Games-P-player.exe"),
            m_folder + "/Corvantine Player-anna-C--Games-P-player.exe.lock");
  // The slash and the newline both turn into "-". A slash left in place would make "a" a folder of
  // the path.
  EXPECT_EQ(platform::SingleInstanceLockPath("a/b\nc"), m_folder + "/a-b-c.lock");

  // 400 characters are more than the 255 bytes Linux allows for a file name. The two long names
  // differ in the last character alone, so simply cutting the name would give both the same lock.
  const std::string longName(400, 'x');
  const std::string longPath = platform::SingleInstanceLockPath(longName);
  const std::string file = longPath.substr(m_folder.size() + 1);
  EXPECT_LE(file.size(), 255u);
  EXPECT_NE(longPath, platform::SingleInstanceLockPath(std::string(399, 'x') + "y"));

  // A relative or unset runtime folder falls back to /tmp, so the lock does not depend on the
  // current folder.
  m_runtimeDir.Set("relative/dir");
  EXPECT_EQ(platform::SingleInstanceLockPath("n"), "/tmp/n.lock");
  m_runtimeDir.Set(nullptr);
  EXPECT_EQ(platform::SingleInstanceLockPath("n"), "/tmp/n.lock");
}

TEST_F(SingleInstanceTest, SecondHolderInTheSameProcessSeesItTaken) {
  TSingleInstanceMutex first(kName);
  EXPECT_FALSE(first.AlreadyExists());
  EXPECT_TRUE(first.IsOpen());
  {
    // The lock must conflict inside one process too. POSIX record locks belong to the process and
    // would let this second holder in.
    TSingleInstanceMutex second(kName);
    EXPECT_TRUE(second.AlreadyExists());
    EXPECT_EQ(second.GetLastError(), TSingleInstanceMutex::kErrorAlreadyExists);
    TSingleInstanceMutex other(u"Corvantine Player-bob-C--Games-P-player.exe");
    EXPECT_FALSE(other.AlreadyExists());
  }
  // Closing twice must be harmless, and after it the name is free again although the object still
  // lives.
  first.Close();
  first.Close();
  EXPECT_FALSE(first.IsOpen());
  TSingleInstanceMutex third(kName);
  EXPECT_FALSE(third.AlreadyExists());
}

TEST_F(SingleInstanceTest, SecondProcessSeesItTakenUntilClosed) {
  EXPECT_EQ(ProbeInChild(kName), 0);
  TSingleInstanceMutex holder(kName);
  ASSERT_FALSE(holder.AlreadyExists());
  EXPECT_EQ(ProbeInChild(kName), 1);
  holder.Close();
  EXPECT_EQ(ProbeInChild(kName), 0);
}

TEST_F(SingleInstanceTest, KilledHolderFreesIt) {
  // The pipe tells the parent when the child has tried the lock, so no sleep is needed before the
  // checks below.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    TSingleInstanceMutex holder(kName);
    const char state = holder.AlreadyExists() ? 'n' : 'y';
    (void)!write(ready[1], &state, 1);
    // pause returns after a handled signal, hence the loop. The child must not fall through into
    // the parent's half of the test.
    for (;;) {
      pause();
    }
  }
  // With the parent's write end closed, read returns 0 if the child dies early instead of blocking
  // for good.
  close(ready[1]);
  char state = 0;
  ASSERT_EQ(read(ready[0], &state, 1), 1);
  close(ready[0]);
  EXPECT_EQ(state, 'y');
  {
    TSingleInstanceMutex second(kName);
    EXPECT_TRUE(second.AlreadyExists());
  }
  // SIGKILL cannot be caught, so neither Close nor a destructor runs in the child, and the release
  // has to come from the kernel.
  kill(pid, SIGKILL);
  int status = 0;
  // kill may return before the process is gone. Waiting here makes sure its descriptors are closed
  // before the name is tried again.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  TSingleInstanceMutex after(kName);
  EXPECT_FALSE(after.AlreadyExists());
}

TEST_F(SingleInstanceTest, UnusableFolderDoesNotCountAsTaken) {
  // The lock file cannot be created in a folder that does not exist. That must read as an error
  // and not as another running instance, or the program would refuse to start.
  m_runtimeDir.Set((m_folder + "/missing").c_str());
  TSingleInstanceMutex m(kName);
  EXPECT_FALSE(m.AlreadyExists());
  EXPECT_FALSE(m.IsOpen());
  EXPECT_NE(m.GetLastError(), 0u);
}

}  // namespace
