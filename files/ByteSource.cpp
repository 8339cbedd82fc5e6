// Byte sources over memory and the read that waits for a whole count.
#include "files/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <memory>

// Serves bytes that stay in the caller's memory, which must outlive the function returned, through
// a cursor shared by its copies, and gathers short reads into whole ones.
TByteReadFn MakeMemoryByteSource(const uint8_t* data, uint64_t size) {
  auto position = std::make_shared<uint64_t>(0);
  return [data, size, position](void* buffer, int64_t count) -> int64_t {
    if (count <= 0) return 0;
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(count), size - *position);
    if (n > 0) std::memcpy(buffer, data + *position, n);
    *position += n;
    return static_cast<int64_t>(n);
  };
}

int64_t ReadFully(const TByteReadFn& read, uint8_t* out, int64_t count) {
  int64_t have = 0;
  while (have < count) {
    const int64_t got = read(out + have, count - have);
    // An error after some bytes looks like an early end: the caller sees only the smaller count.
    if (got <= 0) break;
    have += got;
  }
  return have;
}
