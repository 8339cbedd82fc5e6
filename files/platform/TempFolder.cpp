#include "files/platform/TempFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "base/Paths.h"
#include "base/platform/NativePath.h"

std::string PrivateTempFolder() {
  static std::once_flag once;
  static std::string folder;
  std::call_once(once, [] {
    std::string base = ToNativePath(GetTempDir());
    if (base.empty()) base = "/tmp/";
    if (base.back() != '/') base += '/';
    std::string pattern = base + "corvantine-XXXXXX";
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back('\0');
    if (mkdtemp(text.data()) != nullptr) folder = std::string(text.data()) + "/";
  });
  return folder;
}

std::string CreateExclusiveTempFile(const std::string& fileName) {
  const std::string folder = PrivateTempFolder();
  if (folder.empty() || fileName.empty() || fileName.find('/') != std::string::npos) return std::string();
  const size_t dot = fileName.rfind('.');
  const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string path =
        folder + (attempt == 0 ? fileName : stem + "-" + std::to_string(attempt) + ext);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) return std::string();
  }
  return std::string();
}

void RemovePrivateTempFolder() {
  const std::string folder = PrivateTempFolder();
  if (!folder.empty()) ::rmdir(folder.c_str());
}
