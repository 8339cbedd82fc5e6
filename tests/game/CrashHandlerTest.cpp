// The crash handler in forked children that crash on purpose: the dump and
// its log lines, and the start of the crash reporter (a stand-in program that
// records the signal mask it started with and its arguments).
#include "game/platform/CrashHandler.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/FileHelpers.h"
#include "support/TempFolder.h"

#ifndef REPORTER_STAND_IN_PATH
#error "REPORTER_STAND_IN_PATH must name the stand-in crash reporter"
#endif

namespace {

// Waits (bounded) for a file that another process writes whole.
bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    if (PathExists(path)) return true;
    usleep(10 * 1000);
  }
  return false;
}

// What the stand-in reporter wrote for dumpPath: its lines, the first being
// "SigBlk: <mask>".
std::vector<std::string> ReporterLines(const std::string& dumpPath) {
  std::vector<std::string> lines;
  const std::string text = ReadText(dumpPath + ".reported");
  for (size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  return lines;
}

// Forks a child that installs the handler, with its dumps in folder and the
// stand-in as the reporter of dumpPath, runs prepare and crashes with
// SIGBUS. The child's wait status, or -1 when it could not be waited for.
int CrashWithStandIn(const std::string& folder, const std::string& dumpPath, void (*prepare)(const std::string&)) {
  fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    InstallCrashHandler(u"crplayer");
    SetCrashDumpFolder(Utf8StdStringToWString(folder));
    SetCrashReporter(Utf8StdStringToWString(REPORTER_STAND_IN_PATH), Utf8StdStringToWString(dumpPath));
    prepare(folder);
    raise(SIGBUS);
    _exit(0);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child ? status : -1;
}

TEST(CrashHandler, DumpInFolderAndReporterGetsItsPath) {
  TTempFolder temp("corplayer-test");
  const std::string folder = temp.Native() + "/";
  const std::string dumpPath = folder + "crplayer.dmp";

  const int status = CrashWithStandIn(folder, dumpPath, [](const std::string& folder) {
    SetCrashLogStream(fopen((folder + "messages.log").c_str(), "w"));
  });
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGBUS);

  std::string dump = ReadText(dumpPath);
  EXPECT_NE(dump.find("Signal: 7 (SIGBUS)"), std::string::npos) << dump;
  std::string log = ReadText(folder + "messages.log");
  EXPECT_NE(log.find("Abnormal program termination. Saved dump file to '" + dumpPath + "'"), std::string::npos)
      << log;
  ASSERT_TRUE(WaitForFile(dumpPath + ".reported"));
  // One argument, the dump path with its blank-free folder, given as is.
  const std::vector<std::string> lines = ReporterLines(dumpPath);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], dumpPath);
}

// A crash inside the allocator leaves its locks taken; glibc's fork() would
// wait for them in its atfork handlers. The reporter must start without them,
// and without the crash signal blocked. The stand-in reads its own mask
// before it does anything else, so the measurement cannot race.
TEST(CrashHandler, ReporterStartsWithoutAtforkHandlersAndUnblocked) {
  TTempFolder temp("corplayer-test");
  const std::string folder = temp.Native() + "/";
  const std::string dumpPath = folder + "crplayer.dmp";

  const int status = CrashWithStandIn(folder, dumpPath, [](const std::string&) {
    pthread_atfork([] { _exit(77); }, nullptr, nullptr);
  });
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGBUS);
  ASSERT_TRUE(WaitForFile(dumpPath + ".reported"));
  const std::vector<std::string> lines = ReporterLines(dumpPath);
  ASSERT_FALSE(lines.empty());
  const std::string& mask = lines[0];
  ASSERT_EQ(mask.rfind("SigBlk: ", 0), 0u) << mask;
  const unsigned long long blocked = std::strtoull(mask.c_str() + 8, nullptr, 16);
  EXPECT_EQ(blocked & (1ull << (SIGBUS - 1)), 0u) << mask;
}

TEST(CrashHandler, UncreatableDumpIsReported) {
  TTempFolder temp("corplayer-test");
  const std::string folder = temp.Native() + "/";
  fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    InstallCrashHandler(nullptr);
    SetCrashDumpFolder(Utf8StdStringToWString(folder + "missing/"));
    FILE* log = fopen((folder + "messages.log").c_str(), "w");
    SetCrashLogStream(log);
    raise(SIGILL);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGILL);
  std::string log = ReadText(folder + "messages.log");
  EXPECT_NE(log.find("Abnormal program termination. Failed to create dump file '" + folder +
                     "missing/Application.dmp' (error 2)"),
            std::string::npos)
      << log;
}

}  // namespace
