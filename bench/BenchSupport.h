// Shared helpers of the benchmarks: the tests' private temporary folder and
// file helpers, and a scope that keeps the log quiet while error paths are
// measured.
#pragma once

#include <sys/stat.h>

#include <algorithm>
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

inline int64_t FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace corv_bench
