// Reads project text from its two stored forms: the chain of compressed
// (and possibly scrambled) chunks, and plain text.
#include "files/ChunkedText.h"

#include <algorithm>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/Log.h"

namespace {

constexpr int64_t kPlainPiece = 0x4000;  // 16 KiB: a read past the room the buffer has
constexpr uint64_t kLargePiece = 0x800000;  // 8 MiB: the largest read into the buffer
// A file length above this is not reserved at once (the buffer grows as the
// text arrives).
constexpr uint64_t kMaxExpectedText = 0x40000000;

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

bool ReadPlainText(const TByteReadFn& read, bool scrambled, const WString& password, TMemoryBuffer& text,
                   uint64_t expectedSize, TTextArrival* arrival) {
  text.Clear();
  // One byte of room is kept for the zero that the parser needs after the
  // text; a text of the expected length then fills the buffer without growing
  // it, and its end is found by a read into a small piece of its own.
  if (expectedSize > 0 && expectedSize < kMaxExpectedText) text.Reserve(expectedSize + 1);
  for (;;) {
    const uint64_t have = text.GetLength();
    if (text.GetCapacity() > have + 1) {
      const int64_t want = static_cast<int64_t>(std::min<uint64_t>(text.GetCapacity() - have - 1, kLargePiece));
      const int64_t got = read(text.GetData() + have, want);
      if (got < 0) {
        LOG_ERR(u"Failed to read buffer of project file. File is corrupt.");
        return false;
      }
      if (got == 0) break;
      text.SetLength(have + static_cast<uint64_t>(got));
      if (arrival) arrival->Arrived(text.GetData(), text.GetLength());
      continue;
    }
    uint8_t piece[kPlainPiece];
    const int64_t got = read(piece, kPlainPiece);
    if (got < 0) {
      LOG_ERR(u"Failed to read buffer of project file. File is corrupt.");
      return false;
    }
    if (got == 0) break;
    if (arrival) arrival->Moving();
    const uint64_t want = have + static_cast<uint64_t>(got) + 1;
    if (!text.Reserve(std::max<uint64_t>(want, 2 * text.GetCapacity()))) {
      LOG_ERR(u"Failed to read buffer of project file. File is corrupt.");
      return false;
    }
    std::memcpy(text.GetData() + have, piece, static_cast<size_t>(got));
    text.SetLength(have + static_cast<uint64_t>(got));
  }
  if (scrambled && arrival) arrival->Moving();
  if (scrambled && !text.ApplyPasswordScramble(password)) {
    LOG_ERR(u"Failed to read buffer of project file. File is corrupt.");
    return false;
  }
  return true;
}
