// The single-instance lock on POSIX: a lock file in $XDG_RUNTIME_DIR (or
// /tmp) held with flock, and the name of that file.
#include "base/platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/Hash.h"

namespace platform {

namespace {

// Linux file names hold at most 255 bytes; leave room for the hash and suffix.
constexpr size_t kMaxNameBytes = 200;

std::string LockFolder() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  // The XDG rules ask to ignore a relative path.
  if (runtime != nullptr && runtime[0] == '/') {
    return runtime;
  }
  return "/tmp";
}

}  // namespace

std::string SingleInstanceLockPath(const std::string& utf8Name) {
  std::string file;
  file.reserve(utf8Name.size() + 24);
  for (char c : utf8Name) {
    file.push_back((c == '/' || (unsigned char)c < 0x20) ? '-' : c);
  }
  if (file.empty() || file == "." || file == "..") {
    file.insert(0, "instance");
  }
  if (file.size() > kMaxNameBytes) {
    char hash[24];
    snprintf(hash, sizeof(hash), "-%016llx", (unsigned long long)NameHash64(utf8Name));
    file.resize(kMaxNameBytes);
    file += hash;
  }
  std::string path = LockFolder();
  if (path.back() != '/') {
    path.push_back('/');
  }
  return path + file + ".lock";
}

TLockResult AcquireLockFile(const std::string& path, int& fd, int& error) {
  error = 0;
  fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    // A file that another user's run left behind may still be locked read-only.
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    error = errno;
    return TLockResult::Failed;
  }
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    return TLockResult::Acquired;
  }
  if (errno == EWOULDBLOCK) {
    return TLockResult::HeldElsewhere;
  }
  error = errno;
  close(fd);
  fd = -1;
  return TLockResult::Failed;
}

void ReleaseLockFile(int fd) {
  if (fd >= 0) {
    close(fd);
  }
}

}  // namespace platform
