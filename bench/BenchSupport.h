// Shared helpers of the benchmarks: the tests' private temporary folder and
// file helpers, and a scope that keeps the log quiet while error paths are
// measured.
#pragma once

#include <sys/stat.h>

#include <string>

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

inline int64_t FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace corv_bench
