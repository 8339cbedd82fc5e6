// The framing of a "CBIN" binary project file: magic, object count, payload
// size, stored size (all uint32, little-endian), then the payload, zlib
// compressed unless the stored size equals the payload size.
#pragma once

#include <cstdint>

#include "files/ByteSource.h"
#include "files/TMemoryBuffer.h"

constexpr uint32_t kCbinSectionMarker = 0x06054AB6;
constexpr uint64_t kCbinHeaderSize = 16;

// Reads the framing and the stored bytes from read and leaves the payload,
// decompressed, in payload. The stored bytes are read as they arrive, so a
// stored size beyond the real data fails without reserving it; the payload
// size is capped by what the stored bytes can inflate to. False with an
// error line on short or damaged data.
bool ReadCbinPayload(const TByteReadFn& read, TMemoryBuffer& payload);

// Appends the whole file for payload to out (emptied first); payload is
// compressed in place, or kept as it is when compression fails.
bool AppendCbinFile(TMemoryBuffer& out, uint32_t objectCount, TMemoryBuffer& payload);
