// The growable byte buffer under every binary format: container tables,
// compressed chunks, project and savegame writers. Appends grow the storage
// linearly in 4 MiB steps; multi-byte integers are written big-endian.
// Storage always comes from the C allocator (malloc/realloc/free), so buffers
// may take over each other's storage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/WString.h"

class TMemoryBuffer {
 public:
  static constexpr uint64_t kGrowStep = 0x400000;  // 4 MiB

  TMemoryBuffer() = default;
  ~TMemoryBuffer();
  TMemoryBuffer(const TMemoryBuffer&) = delete;
  TMemoryBuffer& operator=(const TMemoryBuffer&) = delete;
  TMemoryBuffer(TMemoryBuffer&& other) noexcept;
  TMemoryBuffer& operator=(TMemoryBuffer&& other) noexcept;

  // Appends report false only when the storage could not grow; the content
  // is then unchanged.
  bool AppendByte(uint8_t value);
  TMemoryBuffer& AppendByteChained(uint8_t value);
  bool AppendUInt16BE(uint16_t value);
  bool AppendUInt32BE(uint32_t value);
  bool AppendInt32BE(int32_t value) { return AppendUInt32BE(static_cast<uint32_t>(value)); }
  bool Append(const void* bytes, uint64_t count);
  bool AppendCString(const char* text);
  // UTF-8 form preceded by its byte count as a 16-bit big-endian word. Text
  // longer than 65535 bytes is cut (with an error line) so count and bytes agree.
  bool AppendString(const WString& text);

  void Clear() { m_length = 0; }
  // Prepares for filling n bytes: length 0, storage of at least n bytes.
  bool Allocate(uint64_t n);
  // Like Allocate, but a storage that is already large enough keeps its content.
  bool EnsureCapacity(uint64_t n);
  // Capacity at least n, content kept.
  bool Reserve(uint64_t n);
  void Free();
  // Sets the length after the storage was filled directly (n <= capacity).
  void SetLength(uint64_t n);

  uint8_t* GetData() { return m_data; }
  const uint8_t* GetData() const { return m_data; }
  uint64_t GetLength() const { return m_length; }
  uint64_t GetCapacity() const { return m_capacity; }

  // Replaces the content by its zlib stream.
  bool Compress();
  // Inflates the content into target, which receives at most size bytes.
  bool Decompress(TMemoryBuffer& target, uint64_t size) const;
  // Replaces the content by its inflated form (at most size bytes).
  bool DecompressInPlace(uint64_t size);
  // XORs the content with the key of the password; applying it twice restores
  // the content. An empty password changes nothing. Always true.
  bool ApplyPasswordScramble(const WString& password);

 private:
  bool GrowTo(uint64_t newCapacity);

  uint8_t* m_data = nullptr;
  uint64_t m_length = 0;
  uint64_t m_capacity = 0;
};

// The 16-byte scrambling key of a password: the first 16 characters of the
// lower-case hex MD5 of its UTF-8 form. False for an empty password (no key).
bool DeriveScrambleKey(const WString& password, uint8_t key[16]);
// XORs bytes with the key; keyOffset is the position of bytes[0] in the
// scrambled run, so a run can be undone piecewise.
void ApplyScrambleKey(uint8_t* bytes, uint64_t count, const uint8_t key[16], uint64_t keyOffset = 0);

// The largest size that count bytes of zlib stream can inflate to (deflate
// cannot pack more than 1032:1). Sizes read from files are capped by it.
uint64_t MaxInflatedSize(uint64_t compressedCount);
// Inflates a whole zlib stream into dest (destCapacity bytes): zlib's
// uncompress2, with the same codes and inflated size (destLen) in every case,
// whose check value is computed sixteen bytes at a time over each step of
// output (at least 1 byte) while it is in the cache.
inline constexpr uint32_t kInflateStep = 256 * 1024;
int InflateZlibStream(const uint8_t* src, uint64_t srcLen, uint8_t* dest, uint64_t destCapacity, uint64_t& destLen,
                      uint32_t step = kInflateStep);
