// POSIX form of the named single-instance mutex: an exclusive flock on a
// lock file in $XDG_RUNTIME_DIR (or /tmp). The kernel drops the lock when
// the holder's descriptor closes, so a crashed or killed holder frees it.
// The file itself stays; removing it would let a second process lock a
// fresh file while the first still holds the old one.
#pragma once

#include <string>

namespace platform {

// The lock file for a UTF-8 name: the folder, then the name with "/" and
// control bytes replaced by "-", then ".lock". Names too long for a file
// name keep their start and add the name's hash.
std::string SingleInstanceLockPath(const std::string& utf8Name);

enum class TLockResult { Acquired, HeldElsewhere, Failed };

// Opens (creating when needed) and locks the file without waiting. The
// descriptor is returned in fd for Acquired and HeldElsewhere (then it holds
// no lock), else fd is -1; error is errno for Failed, else 0.
TLockResult AcquireLockFile(const std::string& path, int& fd, int& error);
// Closing the descriptor releases the lock; -1 is ignored.
void ReleaseLockFile(int fd);

}  // namespace platform
