// The user's own folder on POSIX: mkdir with mode 0700, or an existing folder
// checked through a descriptor opened without following links.
#include "platforms/platform/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// The folder exists, is a folder of this user's (not a link) and private.
bool TakeOwnFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool own = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
  // Also after a fresh mkdir: the umask may have taken the owner's bits.
  if (own && (info.st_mode & 0777) != 0700) own = fchmod(fd, 0700) == 0;
  close(fd);
  return own;
}

}  // namespace

std::string MakeUserPrivateFolder(const std::string& parent, const std::string& name) {
  std::string folder = parent;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string path = folder + "/" + name + "-" + std::to_string(geteuid());
  if (TakeOwnFolder(path)) return path;
  std::string fresh = path + "-XXXXXX";
  if (mkdtemp(fresh.data()) != nullptr) return fresh;
  return std::string();
}

}  // namespace platform
