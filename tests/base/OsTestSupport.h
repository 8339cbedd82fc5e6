// Helpers of the file, path and process tests: a temporary folder per test
// and small file writers that bypass the code under test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/WString.h"
#include "support/TempFolder.h"

// Gives a test a folder of its own and puts back the process-wide state that it changes. The
// folder class spells a path in two ways from one root: in POSIX form for direct access through
// the standard library, and with backslashes for engine calls. The two scope classes save the
// current folder or an environment variable when constructed and restore it when destroyed, so
// overlapping ones must end in reverse order, as locals do.
class TTempFolder : public TPrivateTempFolder {
 public:
  TTempFolder() : TPrivateTempFolder("corv-os") {}

  // POSIX form.
  const std::string& Native() const { return Root(); }
  std::string Native(const std::string& relative) const { return Root() + "/" + relative; }
  // Engine form ("\" separators).
  WString Engine(const std::string& relative = std::string()) const {
    std::string text = relative.empty() ? Root() : Root() + "/" + relative;
    for (char& c : text) {
      if (c == '/') c = '\\';
    }
    return Utf8StdStringToWString(text);
  }

  void WriteFile(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path p(Native(relative));
    // An output stream creates no folders, so the missing parents come first.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
  }
  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(Native(relative), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Native(relative)); }
};

// Runs the test body with the process's current folder set to folder.
class TCurrentFolder {
 public:
  explicit TCurrentFolder(const std::string& folder) : m_old(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~TCurrentFolder() {
    // The overload with an error code does not throw, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::current_path(m_old, ignored);
  }

 private:
  std::filesystem::path m_old;
};

class TScopedEnv {
 public:
  TScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = ::getenv(name);
    // Tells an unset variable from one set to empty text, which m_old alone cannot.
    m_had = old != nullptr;
    // Copied at once, because changing the environment can invalidate the pointer from getenv.
    if (old) m_old = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~TScopedEnv() {
    if (m_had) {
      ::setenv(m_name.c_str(), m_old.c_str(), 1);
    } else {
      ::unsetenv(m_name.c_str());
    }
  }

 private:
  std::string m_name, m_old;
  bool m_had = false;
};
