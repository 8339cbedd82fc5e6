// The process's private temporary folder on POSIX: made once with
// mkdtemp, files created in it exclusively, removed at exit.
#include "files/platform/TempFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "base/Paths.h"
#include "base/platform/NativePath.h"

namespace {

struct TTempFolderState {
  std::mutex mutex;
  std::string folder;  // ends in '/'; empty while none is made
};

TTempFolderState& State() {
  static TTempFolderState state;
  return state;
}

bool IsOurFolder(const std::string& folder) {
  struct stat info;
  return !folder.empty() && ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// At exit the folder goes away when it is empty (the temporary files are
// removed before, see MemoryFile.cpp). Registered after the state exists, so
// it runs before the state is destroyed.
void RemoveFolderAtExit() { RemovePrivateTempFolder(); }

}  // namespace

std::string PrivateTempFolder() {
  TTempFolderState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A folder removed since (it was empty, or someone cleaned /tmp) is made anew.
  if (IsOurFolder(s.folder)) return s.folder;
  s.folder.clear();
  std::string base = ToNativePath(GetTempDir());
  if (base.empty()) base = "/tmp/";
  if (base.back() != '/') base += '/';
  std::string pattern = base + "corvantine-XXXXXX";
  std::vector<char> text(pattern.begin(), pattern.end());
  text.push_back('\0');
  if (mkdtemp(text.data()) == nullptr) return std::string();
  s.folder = std::string(text.data()) + "/";
  static std::once_flag atExit;
  std::call_once(atExit, [] { std::atexit(RemoveFolderAtExit); });
  return s.folder;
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
  TTempFolderState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.folder.empty()) return;
  // rmdir refuses a folder that still holds files: those stay with it.
  if (::rmdir(s.folder.c_str()) == 0 || !IsOurFolder(s.folder)) s.folder.clear();
}
