// Little-endian element reads and writes for the binary project format: no
// padding, floats as their four IEEE bytes, strings as an int32 byte count
// followed by the bytes (the terminating zero counted; 0 for an empty text).
//
// The reader never reads past its range: a read that does not fit fails,
// leaves the cursor where it was and sets a sticky failure flag, so a caller
// may check once after a run of reads. Counts taken from the data are checked
// against what is left before anything is allocated for them.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/ByteOrder.h"
#include "files/TMemoryBuffer.h"
#include "files/TUtf8Buffer.h"

class TBinaryReader {
 public:
  TBinaryReader(const uint8_t* data, uint64_t size) : m_data(data), m_size(size) {}

  // The element reads are inline: a project load makes millions of them.
  bool ReadByte(uint8_t& value) { return Take(&value, 1); }
  bool ReadInt16(int16_t& value) {
    uint8_t b[2];
    if (!Take(b, 2)) return false;
    value = static_cast<int16_t>(LoadLE16(b));
    return true;
  }
  bool ReadUInt32(uint32_t& value) {
    uint8_t b[4];
    if (!Take(b, 4)) return false;
    value = LoadLE32(b);
    return true;
  }
  bool ReadInt32(int32_t& value) {
    uint32_t u = 0;
    if (!ReadUInt32(u)) return false;
    value = static_cast<int32_t>(u);
    return true;
  }
  bool ReadFloat(float& value) {
    uint32_t u = 0;
    if (!ReadUInt32(u)) return false;
    std::memcpy(&value, &u, 4);
    return true;
  }
  // A count of elements that each take at least minElementBytes: negative
  // counts and counts that cannot fit in the rest of the data fail.
  bool ReadCount(int32_t& count, uint64_t minElementBytes) {
    int32_t n = 0;
    const uint64_t start = m_position;
    if (!ReadInt32(n)) return false;
    if (n < 0 || (minElementBytes > 0 && static_cast<uint64_t>(n) > Remaining() / minElementBytes)) {
      m_position = start;
      m_failed = true;
      return false;
    }
    count = n;
    return true;
  }
  // The next count bytes, left where they are, when all of them are there;
  // else null (nothing marked).
  const uint8_t* PeekBytesIfAll(uint64_t count) const {
    return m_failed || count > m_size - m_position ? nullptr : m_data + m_position;
  }
  // The next count bytes, stepped over, when all of them are there; else
  // null with nothing read and no failure marked.
  const uint8_t* TakeBytesIfAll(uint64_t count) {
    if (m_failed || count > m_size - m_position) return nullptr;
    const uint8_t* bytes = m_data + m_position;
    m_position += count;
    return bytes;
  }
  // count raw bytes when all of them are there; else false with nothing
  // read and no failure marked (the caller then reads element by element).
  bool ReadBytesIfAll(void* out, uint64_t count) {
    if (m_failed || count > m_size - m_position) return false;
    std::memcpy(out, m_data + m_position, count);
    m_position += count;
    return true;
  }
  bool ReadString(TUtf8Buffer& value) {
    int32_t n = 0;
    if (!ReadCount(n, 1)) return false;
    if (n == 0) {
      value.Clear();
      return true;
    }
    const char* begin = reinterpret_cast<const char*>(m_data + m_position);
    value.AssignRange(begin, begin + n, m_arena);
    m_position += static_cast<uint64_t>(n);
    return true;
  }
  bool Skip(uint64_t count);
  // Where the strings read take their bytes (null: the heap).
  void SetArena(TUtf8Arena* arena) { m_arena = arena; }
  TUtf8Arena* Arena() const { return m_arena; }

  uint64_t GetPosition() const { return m_position; }
  uint64_t Remaining() const { return m_size - m_position; }
  bool Failed() const { return m_failed; }
  // Marks the read as failed from outside (an invalid value in the data).
  void Fail() { m_failed = true; }

 private:
  bool Take(void* out, uint64_t count) {
    if (m_failed || count > m_size - m_position) {
      m_failed = true;
      return false;
    }
    if (count > 0) std::memcpy(out, m_data + m_position, count);
    m_position += count;
    return true;
  }

  const uint8_t* m_data;
  uint64_t m_size;
  uint64_t m_position = 0;
  bool m_failed = false;
  TUtf8Arena* m_arena = nullptr;
};

// Appends at the end of a memory buffer; a failed append sets the sticky flag.
class TBinaryWriter {
 public:
  explicit TBinaryWriter(TMemoryBuffer& buffer) : m_buffer(buffer) {}

  void WriteByte(uint8_t value);
  void WriteInt16(int16_t value);
  void WriteInt32(int32_t value);
  void WriteUInt32(uint32_t value);
  void WriteFloat(float value);
  void WriteString(const TUtf8Buffer& value);
  void WriteBytes(const void* bytes, uint64_t count);

  bool Failed() const { return m_failed; }
  TMemoryBuffer& GetBuffer() { return m_buffer; }

 private:
  TMemoryBuffer& m_buffer;
  bool m_failed = false;
};
