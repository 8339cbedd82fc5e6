// TBinaryReader and TBinaryWriter: little-endian elements, floats and
// strings, with every read checked against the data.
#include "files/BinaryStream.h"

#include <cstring>

#include "base/ByteOrder.h"

bool TBinaryReader::Skip(uint64_t count) {
  if (m_failed || count > m_size - m_position) {
    m_failed = true;
    return false;
  }
  m_position += count;
  return true;
}

void TBinaryWriter::WriteBytes(const void* bytes, uint64_t count) {
  if (count > 0 && !m_buffer.Append(bytes, count)) m_failed = true;
}

void TBinaryWriter::WriteByte(uint8_t value) { WriteBytes(&value, 1); }

void TBinaryWriter::WriteInt16(int16_t value) {
  uint8_t b[2];
  StoreLE16(b, static_cast<uint16_t>(value));
  WriteBytes(b, 2);
}

void TBinaryWriter::WriteUInt32(uint32_t value) {
  uint8_t b[4];
  StoreLE32(b, value);
  WriteBytes(b, 4);
}

void TBinaryWriter::WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }

void TBinaryWriter::WriteFloat(float value) {
  uint32_t u = 0;
  std::memcpy(&u, &value, 4);
  WriteUInt32(u);
}

void TBinaryWriter::WriteString(const TUtf8Buffer& value) {
  // The stored size counts the terminating zero; an empty buffer is 0.
  const int64_t n = value.Size();
  WriteInt32(static_cast<int32_t>(n));
  if (n > 0) WriteBytes(value.Data(), static_cast<uint64_t>(n));
}
