// Reads and writes the framing of "CBIN" files: the 16-byte header and the
// payload, compressed unless compression fails or keeps the payload's length.
#include "files/CbinFile.h"

#include <algorithm>

#include "base/ByteOrder.h"
#include "base/Log.h"

namespace {

bool AppendLE32(TMemoryBuffer& out, uint32_t v) {
  uint8_t b[4];
  StoreLE32(b, v);
  return out.Append(b, 4);
}

constexpr uint64_t kReadPiece = 0x800000;  // 8 MiB

}  // namespace

bool ReadCbinPayload(const TByteReadFn& read, TMemoryBuffer& payload) {
  payload.Clear();
  uint8_t head[kCbinHeaderSize];
  if (ReadFully(read, head, kCbinHeaderSize) != static_cast<int64_t>(kCbinHeaderSize)) {
    LOG_ERR(u"binary project file is too short for its header");
    return false;
  }
  // head[0..3] is the magic, which the caller has recognised; head[4..7] the
  // object count, which nothing needs.
  const uint32_t payloadSize = LoadLE32(head + 8);
  const uint32_t storedSize = LoadLE32(head + 12);
  uint64_t have = 0;
  while (have < storedSize) {
    const uint64_t want = std::min<uint64_t>(kReadPiece, storedSize - have);
    if (!payload.Reserve(have + want)) {
      LOG_ERR(u"binary project file: no memory for %d bytes", static_cast<int>(have + want));
      return false;
    }
    const int64_t got = ReadFully(read, payload.GetData() + have, static_cast<int64_t>(want));
    if (got > 0) {
      have += static_cast<uint64_t>(got);
      payload.SetLength(have);
    }
    if (got != static_cast<int64_t>(want)) {
      LOG_ERR(u"binary project file is truncated: %d of %d stored bytes", static_cast<int>(have),
              static_cast<int>(storedSize));
      return false;
    }
  }
  if (payloadSize != storedSize && !payload.DecompressInPlace(payloadSize)) {
    LOG_ERR(u"binary project file: the payload does not decompress");
    return false;
  }
  return true;
}

bool AppendCbinFile(TMemoryBuffer& out, uint32_t objectCount, TMemoryBuffer& payload) {
  out.Clear();
  const uint64_t payloadSize = payload.GetLength();
  if (payloadSize > 0xFFFFFFFFu) {
    LOG_ERR(u"binary project data of %d MiB is too large", static_cast<int>(payloadSize >> 20));
    return false;
  }
  bool ok = out.Append("CBIN", 4) && AppendLE32(out, objectCount) && AppendLE32(out, static_cast<uint32_t>(payloadSize));
  // A failed compression keeps the payload as it is (Compress logs why); the
  // reader tells the two apart by the sizes. A compressed stream as long as
  // the payload would be taken for a stored one, so then store it plainly.
  TMemoryBuffer packed;
  if (payloadSize > 0 && packed.Append(payload.GetData(), payloadSize) && packed.Compress() &&
      packed.GetLength() != payloadSize) {
    payload = std::move(packed);
  }
  ok = ok && AppendLE32(out, static_cast<uint32_t>(payload.GetLength())) &&
       (payload.GetLength() == 0 || out.Append(payload.GetData(), payload.GetLength()));
  return ok;
}
