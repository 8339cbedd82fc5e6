// Test helper: a private folder made under the system's temporary folder
// (mkdtemp, its path resolved) and removed with everything in it when the
// helper ends, so also when a failed assertion ends the test early.
#pragma once

#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/WString.h"
#include "support/FileHelpers.h"

class TTempFolder {
 public:
  // prefix: the start of the folder's name ("-XXXXXX" is added). A folder
  // that cannot be made ends the test program: a test must never write to
  // paths outside its own folder.
  explicit TTempFolder(const char* prefix = "corv-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr) {
      std::perror("TTempFolder: mkdtemp");
      std::abort();
    }
    char resolved[PATH_MAX];
    m_root = realpath(made, resolved) ? resolved : made;
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  bool Valid() const { return !m_root.empty(); }
  // The folder, or a path below it, in POSIX form.
  const std::string& Native() const { return m_root; }
  std::string Native(const std::string& relative) const { return m_root + "/" + relative; }
  // The same as engine text: Path keeps the "/" separators, Engine turns
  // them into "\".
  WString Path(const std::string& relative) const { return Utf8StdStringToWString(Native(relative)); }
  WString Engine(const std::string& relative = std::string()) const {
    return Utf8StdStringToWString(EngineForm(relative.empty() ? m_root : Native(relative)));
  }

  // Files below the folder; WriteFile makes the folders on the way.
  bool WriteFile(const std::string& relative, const std::string& bytes) const {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(Native(relative)).parent_path(), ignored);
    return WriteText(Native(relative), bytes);
  }
  std::string ReadFile(const std::string& relative) const { return ReadText(Native(relative)); }
  bool Exists(const std::string& relative) const { return PathExists(Native(relative)); }

 private:
  std::string m_root;
};
