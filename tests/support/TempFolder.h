// Test helper: a private folder made under the system's temporary folder
// (mkdtemp) and removed with everything in it when the helper ends. When the
// folder cannot be made, Root() is empty and nothing is removed.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class TPrivateTempFolder {
 public:
  // prefix: the start of the folder's name ("XXXXXX" is added).
  explicit TPrivateTempFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (const char* made = mkdtemp(pattern.data())) m_root = made;
  }
  ~TPrivateTempFolder() {
    std::error_code ignored;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
  }
  TPrivateTempFolder(const TPrivateTempFolder&) = delete;
  TPrivateTempFolder& operator=(const TPrivateTempFolder&) = delete;

  bool Valid() const { return !m_root.empty(); }
  // The folder itself, in POSIX form.
  const std::string& Root() const { return m_root; }

 private:
  std::string m_root;
};
