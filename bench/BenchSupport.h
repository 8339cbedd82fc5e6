// Shared helpers of the benchmarks: the tests' private temporary folder and
// file helpers, and a scope that keeps the log quiet while error paths are
// measured.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/WString.h"
#include "support/FileHelpers.h"
#include "support/TempFolder.h"

namespace corv_bench {

// Warnings and errors only: the trace and info lines of loads and lookups,
// repeated by the thousand in a loop, would time the terminal instead.
inline const bool kLogLevelSet = (gLogLevel = LOG_WARNING, true);

// Below every level: nothing is formatted or written while it lives.
class TQuietLog {
 public:
  TQuietLog() : m_saved(gLogLevel) { gLogLevel = -1; }
  ~TQuietLog() { gLogLevel = m_saved; }
  TQuietLog(const TQuietLog&) = delete;
  TQuietLog& operator=(const TQuietLog&) = delete;

 private:
  int m_saved;
};

// Rounds of a benchmark that times its runs by hand: the number in the
// environment variable `name` when it is positive, else `fallback`.
inline int RoundsFromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : fallback;
}

// The median of the times of the rounds (0 for none).
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Runs the program that `args` names (looked up on the PATH) with its output
// discarded and waits for it: the seconds from its start to its end, or -1
// when it could not start or did not end with status 0.
inline double TimeProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The wall-clock seconds one run of the callable takes.
template <class Run>
double Seconds(Run run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline int64_t FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace corv_bench
