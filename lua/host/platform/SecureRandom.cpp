// Random bytes through getrandom(2).
#include "lua/host/platform/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>

// getrandom may give fewer bytes than asked, so the loop goes on from done; a call interrupted by
// a signal is repeated.
bool FillSecureRandom(uint8_t* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t got = getrandom(out + done, count - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}
