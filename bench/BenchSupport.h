// Shared helpers of the benchmarks: a private temporary folder and a scope
// that keeps the log quiet while error paths are measured.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/Log.h"
#include "base/WString.h"

namespace corv_bench {

// Warnings and errors only: the trace and info lines of loads and lookups,
// repeated by the thousand in a loop, would time the terminal instead.
inline const bool kLogLevelSet = (gLogLevel = LOG_WARNING, true);

class TTempFolder {
 public:
  TTempFolder() {
    char pattern[] = "/tmp/corv-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_path = made != nullptr ? made : "";
  }
  ~TTempFolder() {
    if (m_path.empty()) return;
    nftw(m_path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  bool Ok() const { return !m_path.empty(); }
  std::string Native(const std::string& name) const { return m_path + "/" + name; }
  WString Path(const std::string& name) const { return Utf8StdStringToWString(Native(name)); }

 private:
  std::string m_path;
};

// Below every level: nothing is formatted or written while it lives.
struct TQuietLog {
  TQuietLog() : saved(gLogLevel) { gLogLevel = -1; }
  ~TQuietLog() { gLogLevel = saved; }
  TQuietLog(const TQuietLog&) = delete;
  TQuietLog& operator=(const TQuietLog&) = delete;
  int saved;
};

inline int64_t FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace corv_bench
