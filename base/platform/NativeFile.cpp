// POSIX descriptor calls for the file layer, each retried on EINTR and
// looped over short transfers.
#include "base/platform/NativeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

int NativeOpen(const std::string& path, int flags, int mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int64_t NativeRead(int fd, void* buffer, int64_t count, bool* failed) {
  if (failed) *failed = false;
  if (count <= 0) return 0;
  if (fd < 0) return -1;
  char* out = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    size_t chunk = (size_t)std::min<int64_t>(count - done, (int64_t)1 << 30);
    ssize_t n = ::read(fd, out + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done == 0) return -1;
      if (failed) *failed = true;
      break;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

bool NativeWrite(int fd, const void* buffer, size_t count, size_t* written) {
  const char* in = static_cast<const char*>(buffer);
  size_t done = 0;
  bool ok = fd >= 0;
  while (ok && done < count) {
    ssize_t n = ::write(fd, in + done, std::min<size_t>(count - done, (size_t)1 << 30));
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else if (n == 0) {
      errno = ENOSPC;
      ok = false;
    } else {
      done += (size_t)n;
    }
  }
  if (written) *written = done;
  return ok;
}

bool NativeClose(int fd) {
  if (fd < 0) return false;
  if (::close(fd) == 0) return true;
  return errno == EINTR;
}

std::string NativeErrorText(int error) {
  char buffer[256];
  // GNU strerror_r returns the text, which may not be in the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text ? std::string(text) : std::string("error ") + std::to_string(error);
}
