// The XML text of a project file or an XML savegame, from its two stored
// forms: a chain of separately compressed (and possibly scrambled) chunks,
// each an 8-byte big-endian head {uncompressed size, compressed size at most
// 2 MiB} and the zlib stream, ended by the end of the data or by a head whose
// first word is 0xFFEEFFEE; or one plain, possibly scrambled text.
#pragma once

#include <cstdint>

#include "base/WString.h"
#include "files/ByteSource.h"
#include "files/TMemoryBuffer.h"

constexpr uint32_t kMaxCompressedChunkSize = 0x200000;
constexpr uint32_t kChunkChainEnd = 0xFFEEFFEE;

// Replaces text by the joined chunks. False with the error line of the
// failure ("Invalid chunk, file is corrupt.", the two chunk-size texts, the
// unscramble and uncompress texts).
bool ReadChunkedText(const TByteReadFn& read, bool scrambled, const WString& password, TMemoryBuffer& text);
// Told of a plain text as it is read.
class TTextArrival {
 public:
  virtual ~TTextArrival() = default;
  // text[0, length) has arrived; it stays in place, unchanged, until Moving.
  virtual void Arrived(uint8_t* text, uint64_t length) = 0;
  // The text's memory is about to move or its bytes to change.
  virtual void Moving() = 0;
};
// Replaces text by everything read, unscrambled when asked. The buffer keeps a
// byte of room after the text (for a parser's terminating zero). When the text
// is expected to be about expectedSize bytes long (a file's length; 0 when not
// known), the buffer is reserved once for it instead of growing, and read in
// large pieces; any length still reads.
// arrival, when given, is told of each piece that arrives and before the
// text moves or changes (it grows past the expected length, it is
// unscrambled).
bool ReadPlainText(const TByteReadFn& read, bool scrambled, const WString& password, TMemoryBuffer& text,
                   uint64_t expectedSize = 0, TTextArrival* arrival = nullptr);
