#include "game/platform/CrashHandler.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "PlayerProcess.h"

namespace {

// Waits (bounded) for a file that another process writes.
bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    if (PathExists(path) && !ReadWholeFile(path).empty()) return true;
    usleep(10 * 1000);
  }
  return false;
}

TEST(CrashHandler, DumpInFolderAndReporterGetsItsPath) {
  std::string folder = MakeTempFolder() + "/";
  std::string reporter = folder + "updater";
  std::string report = folder + "reported.txt";
  // The reporter records its arguments, one a line.
  WriteWholeFile(reporter, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + report + ".part'\nmv '" + report +
                               ".part' '" + report + "'\n");
  chmod(reporter.c_str(), 0755);
  std::string dumpPath = folder + "crplayer.dmp";

  fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    InstallCrashHandler(u"crplayer");
    SetCrashDumpFolder(Utf8StdStringToWString(folder));
    SetCrashReporter(Utf8StdStringToWString(reporter), Utf8StdStringToWString(dumpPath));
    FILE* log = fopen((folder + "messages.log").c_str(), "w");
    SetCrashLogStream(log);
    raise(SIGBUS);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGBUS);

  std::string dump = ReadWholeFile(dumpPath);
  EXPECT_NE(dump.find("Signal: 7 (SIGBUS)"), std::string::npos) << dump;
  std::string log = ReadWholeFile(folder + "messages.log");
  EXPECT_NE(log.find("Abnormal program termination. Saved dump file to '" + dumpPath + "'"), std::string::npos)
      << log;
  ASSERT_TRUE(WaitForFile(report));
  // One argument, the dump path with its blank-free folder, given as is.
  EXPECT_EQ(ReadWholeFile(report), dumpPath + "\n");
  RemoveTree(folder);
}

// A crash inside the allocator leaves its locks taken; glibc's fork() would
// wait for them in its atfork handlers. The reporter must start without them,
// and without the crash signal blocked.
TEST(CrashHandler, ReporterStartsWithoutAtforkHandlersAndUnblocked) {
  std::string folder = MakeTempFolder() + "/";
  std::string reporter = folder + "updater";
  std::string report = folder + "reported.txt";
  WriteWholeFile(reporter, "#!/bin/sh\ngrep '^SigBlk:' /proc/$$/status > '" + report + ".part'\nmv '" + report +
                               ".part' '" + report + "'\n");
  chmod(reporter.c_str(), 0755);

  fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    InstallCrashHandler(u"crplayer");
    SetCrashDumpFolder(Utf8StdStringToWString(folder));
    SetCrashReporter(Utf8StdStringToWString(reporter), Utf8StdStringToWString(folder + "crplayer.dmp"));
    pthread_atfork([] { _exit(77); }, nullptr, nullptr);
    raise(SIGBUS);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGBUS);
  ASSERT_TRUE(WaitForFile(report));
  std::string mask = ReadWholeFile(report);
  unsigned long long blocked = strtoull(mask.c_str() + mask.find(':') + 1, nullptr, 16);
  EXPECT_EQ(blocked & (1ull << (SIGBUS - 1)), 0u) << mask;
  RemoveTree(folder);
}

TEST(CrashHandler, UncreatableDumpIsReported) {
  std::string folder = MakeTempFolder() + "/";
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
  std::string log = ReadWholeFile(folder + "messages.log");
  EXPECT_NE(log.find("Abnormal program termination. Failed to create dump file '" + folder +
                     "missing/Application.dmp' (error 2)"),
            std::string::npos)
      << log;
  RemoveTree(folder);
}

}  // namespace
