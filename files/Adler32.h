// The Adler-32 checksum of zlib streams, sixteen bytes at a time where the
// processor has SSE2; the inflation of whole zlib streams checks it here.
#pragma once

#include <cstddef>
#include <cstdint>

// adler: the checksum of the bytes before data (1 for none), as zlib's
// adler32() takes and returns it.
uint32_t UpdateAdler32(uint32_t adler, const uint8_t* data, size_t size);
