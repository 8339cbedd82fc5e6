// Reads project text from its two stored forms: the chain of compressed
// (and possibly scrambled) chunks, and plain text.
#include "files/ChunkedText.h"

#include <algorithm>

#include "base/ByteOrder.h"
#include "base/Log.h"

namespace {

constexpr int64_t kPlainPiece = 0x10000;  // 64 KiB reads; the buffer doubles as it fills

}  // namespace

bool ReadChunkedText(const TByteReadFn& read, bool scrambled, const WString& password, TMemoryBuffer& text) {
  text.Clear();
  TMemoryBuffer chunk;
  for (;;) {
    uint8_t head[8];
    const int64_t got = ReadFully(read, head, 8);
    if (got == 0) return true;
    if (got < 8) {
      LOG_ERR(u"Invalid chunk, file is corrupt.");
      return false;
    }
    const uint32_t uncompressedSize = LoadBE32(head);
    if (uncompressedSize == kChunkChainEnd) return true;
    const uint32_t compressedSize = LoadBE32(head + 4);
    if (compressedSize > kMaxCompressedChunkSize) {
      LOG_ERR(u"Invalid chunk size, compressed chunk size is %d, maximum chunk size is %d. File is corrupt.",
              static_cast<int>(compressedSize), static_cast<int>(kMaxCompressedChunkSize));
      return false;
    }
    if (!chunk.Allocate(compressedSize)) {
      LOG_ERR(u"Failed to read buffer of project file. File is corrupt.");
      return false;
    }
    const int64_t arrived = ReadFully(read, chunk.GetData(), compressedSize);
    if (arrived != static_cast<int64_t>(compressedSize)) {
      LOG_ERR(u"Invalid chunk size, expected chunk size is %d, read chunk size is %d. File is corrupt.",
              static_cast<int>(compressedSize), static_cast<int>(arrived));
      return false;
    }
    chunk.SetLength(compressedSize);
    if (scrambled && !chunk.ApplyPasswordScramble(password)) {
      LOG_ERR(u"Failed to read buffer of project file. File is corrupt.");
      return false;
    }
    // A chunk may inflate to less than its head says, never to more.
    if (!chunk.DecompressInPlace(uncompressedSize)) {
      LOG_ERR(u"Failed to uncompress buffer of project file. File is corrupt.");
      return false;
    }
    if (chunk.GetLength() > 0 && !text.Append(chunk.GetData(), chunk.GetLength())) {
      LOG_ERR(u"Failed to read buffer of project file. File is corrupt.");
      return false;
    }
  }
}

bool ReadPlainText(const TByteReadFn& read, bool scrambled, const WString& password, TMemoryBuffer& text) {
  text.Clear();
  for (;;) {
    const uint64_t have = text.GetLength();
    const uint64_t want = have + kPlainPiece;
    if (want > text.GetCapacity() && !text.Reserve(std::max<uint64_t>(want, 2 * text.GetCapacity()))) {
      LOG_ERR(u"Failed to read buffer of project file. File is corrupt.");
      return false;
    }
    const int64_t got = read(text.GetData() + have, kPlainPiece);
    if (got < 0) {
      LOG_ERR(u"Failed to read buffer of project file. File is corrupt.");
      return false;
    }
    if (got == 0) break;
    text.SetLength(have + static_cast<uint64_t>(got));
  }
  if (scrambled && !text.ApplyPasswordScramble(password)) {
    LOG_ERR(u"Failed to read buffer of project file. File is corrupt.");
    return false;
  }
  return true;
}
