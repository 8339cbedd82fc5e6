// Test helpers that change process-wide state for one scope and put it back
// when the scope ends, also when a failed assertion ends the test early: an
// environment variable and the current folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class TScopedEnv {
 public:
  // value null unsets the variable for the scope.
  TScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = ::getenv(name);
    m_had = old != nullptr;
    if (old) m_old = old;
    Set(value);
  }
  TScopedEnv(const char* name, const std::string& value) : TScopedEnv(name, value.c_str()) {}
  ~TScopedEnv() { Set(m_had ? m_old.c_str() : nullptr); }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

  // A new value within the same scope; the old one still comes back at its end.
  void Set(const char* value) const {
    if (value) {
      ::setenv(m_name.c_str(), value, 1);
    } else {
      ::unsetenv(m_name.c_str());
    }
  }

 private:
  std::string m_name, m_old;
  bool m_had = false;
};

// The process's current folder is folder while it lives.
class TCurrentFolder {
 public:
  explicit TCurrentFolder(const std::string& folder) : m_old(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~TCurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(m_old, ignored);
  }
  TCurrentFolder(const TCurrentFolder&) = delete;
  TCurrentFolder& operator=(const TCurrentFolder&) = delete;

 private:
  std::filesystem::path m_old;
};
