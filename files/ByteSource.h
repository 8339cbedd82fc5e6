// The one read operation that the project readers need from a file object:
// up to count bytes into buffer, returning how many arrived (0 at the end,
// negative on a read error). Keeps the format code independent of where the
// bytes come from (a container entry, a disk file, memory in tests).
#pragma once

#include <cstdint>
#include <functional>

using TByteReadFn = std::function<int64_t(void* buffer, int64_t count)>;

// A source over bytes in memory; the returned function reads them in order.
TByteReadFn MakeMemoryByteSource(const uint8_t* data, uint64_t size);

// Reads until count bytes arrived or the source ends (or fails), and returns
// how many arrived: a file served by the editor may answer a read with fewer
// bytes than asked before its end.
int64_t ReadFully(const TByteReadFn& read, uint8_t* out, int64_t count);
