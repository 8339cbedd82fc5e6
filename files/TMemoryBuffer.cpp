// TMemoryBuffer: growth in fixed steps, appends, zlib compression and
// decompression, and the password scramble.
#include "files/TMemoryBuffer.h"

#include <sys/mman.h>

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "base/ByteOrder.h"
#include "base/Log.h"
#include "files/Adler32.h"
#include "files/Digest.h"

TMemoryBuffer::~TMemoryBuffer() { std::free(m_data); }

TMemoryBuffer::TMemoryBuffer(TMemoryBuffer&& other) noexcept
    : m_data(other.m_data), m_length(other.m_length), m_capacity(other.m_capacity) {
  other.m_data = nullptr;
  other.m_length = other.m_capacity = 0;
}

TMemoryBuffer& TMemoryBuffer::operator=(TMemoryBuffer&& other) noexcept {
  if (this != &other) {
    std::free(m_data);
    m_data = other.m_data;
    m_length = other.m_length;
    m_capacity = other.m_capacity;
    other.m_data = nullptr;
    other.m_length = other.m_capacity = 0;
  }
  return *this;
}

bool TMemoryBuffer::GrowTo(uint64_t newCapacity) {
  if (newCapacity > std::numeric_limits<size_t>::max()) return false;
  auto* grown = static_cast<uint8_t*>(std::realloc(m_data, static_cast<size_t>(newCapacity)));
  if (grown == nullptr) {
    LOG_ERR(u"TMemoryBuffer: could not grow to %lld bytes", static_cast<long long>(newCapacity));
    return false;
  }
  m_data = grown;
  m_capacity = newCapacity;
  return true;
}

bool TMemoryBuffer::AppendByte(uint8_t value) {
  if ((m_data == nullptr || m_length == m_capacity) && !GrowTo(m_length + kGrowStep)) return false;
  m_data[m_length++] = value;
  return true;
}

TMemoryBuffer& TMemoryBuffer::AppendByteChained(uint8_t value) {
  AppendByte(value);
  return *this;
}

bool TMemoryBuffer::AppendUInt16BE(uint16_t value) {
  if ((m_data == nullptr || m_length + 2 >= m_capacity) && !GrowTo(m_length + kGrowStep)) return false;
  StoreBE16(m_data + m_length, value);
  m_length += 2;
  return true;
}

bool TMemoryBuffer::AppendUInt32BE(uint32_t value) {
  if ((m_data == nullptr || m_length + 4 >= m_capacity) && !GrowTo(m_length + kGrowStep)) return false;
  StoreBE32(m_data + m_length, value);
  m_length += 4;
  return true;
}

bool TMemoryBuffer::Append(const void* bytes, uint64_t count) {
  if (count == 0) return true;
  if (m_data == nullptr || m_length + count > m_capacity) {
    if (!GrowTo(m_length + count + kGrowStep)) return false;
  }
  std::memcpy(m_data + m_length, bytes, static_cast<size_t>(count));
  m_length += count;
  return true;
}

bool TMemoryBuffer::AppendCString(const char* text) {
  if (text == nullptr) return true;
  return Append(text, std::strlen(text));
}

bool TMemoryBuffer::AppendString(const WString& text) {
  std::string utf8 = WStringToUtf8(text);
  if (utf8.size() > 0xFFFF) {
    LOG_ERR(u"TMemoryBuffer: string of %d bytes cut to 65535", static_cast<int>(utf8.size()));
    utf8.resize(0xFFFF);
  }
  return AppendUInt16BE(static_cast<uint16_t>(utf8.size())) && Append(utf8.data(), utf8.size());
}

bool TMemoryBuffer::Allocate(uint64_t n) {
  if (m_data == nullptr || m_capacity < n) {
    Free();
    if (n > std::numeric_limits<size_t>::max()) return false;
    m_data = static_cast<uint8_t*>(std::malloc(n == 0 ? 1 : static_cast<size_t>(n)));
    if (m_data == nullptr) {
      LOG_ERR(u"TMemoryBuffer: could not allocate %lld bytes", static_cast<long long>(n));
      return false;
    }
    m_capacity = n;
  }
  m_length = 0;
  return true;
}

bool TMemoryBuffer::EnsureCapacity(uint64_t n) {
  if (m_data != nullptr && m_capacity >= n) return true;
  return Allocate(n);
}

bool TMemoryBuffer::Reserve(uint64_t n) {
  if (m_data != nullptr && m_capacity >= n) return true;
  return GrowTo(n == 0 ? 1 : n);
}

void TMemoryBuffer::Free() {
  std::free(m_data);
  m_data = nullptr;
  m_length = m_capacity = 0;
}

void TMemoryBuffer::SetLength(uint64_t n) {
  assert(n <= m_capacity);
  m_length = n <= m_capacity ? n : m_capacity;
}

bool TMemoryBuffer::Compress() {
  if (m_length > 0x7FFFFFFF) {
    LOG_ERR(u"TMemoryBuffer::Compress failed (srclen: %d, destlen: %d)", static_cast<int>(m_length), 0);
    return false;
  }
  const uint32_t srcLen = static_cast<uint32_t>(m_length);
  const uint64_t destCapacity = 12 + static_cast<uint64_t>(static_cast<double>(srcLen) * 1.001);
  // zlib's own bound is the one that guarantees success; the engine's formula
  // is slightly smaller for tiny inputs.
  const uint64_t capacity = std::max<uint64_t>(destCapacity, compressBound(srcLen));
  auto* dest = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacity)));
  if (dest == nullptr) {
    LOG_ERR(u"TMemoryBuffer::Compress failed (srclen: %d, destlen: %d)", srcLen, 0);
    return false;
  }
  uLongf destLen = static_cast<uLongf>(capacity);
  static const Bytef kEmpty = 0;
  const int rc = compress(dest, &destLen, m_data != nullptr ? m_data : &kEmpty, srcLen);
  if (rc != Z_OK) {
    LOG_ERR(u"TMemoryBuffer::Compress failed (srclen: %d, destlen: %d)", srcLen, static_cast<int>(destLen));
    std::free(dest);
    return false;
  }
  std::free(m_data);
  m_data = dest;
  m_length = destLen;
  m_capacity = capacity;
  return true;
}

uint64_t MaxInflatedSize(uint64_t compressedCount) { return compressedCount * 1032 + 64; }

namespace {

int InflateInto(const uint8_t* src, uint64_t srcLen, uint8_t* dest, uint64_t destCapacity, uLongf& destLen) {
  uint64_t inflated = 0;
  const int rc = InflateZlibStream(src, srcLen, dest, destCapacity, inflated, kInflateStep);
  destLen = static_cast<uLongf>(inflated);
  return rc;
}

}  // namespace

int InflateZlibStream(const uint8_t* src, uint64_t srcLen, uint8_t* dest, uint64_t destCapacity, uint64_t& destLen,
                      uint32_t step) {
  // zlib's uncompress2, step for step, except that inflate leaves the check
  // value to us: zlib's byte-wise Adler-32 takes a good part of the time of
  // inflating game data. It still reads the stored check, which then is the
  // stream's last four bytes (big-endian). The output space is handed over
  // a quarter mebibyte at a time, so that the sum reads what inflate just
  // wrote from the cache; inflate writes the same bytes and stops at the
  // same faults however its output space comes.
  static const Bytef kEmpty = 0;
  const uInt kMax = static_cast<uInt>(-1);
  const uInt outStep = step > 0 ? static_cast<uInt>(step) : 1;
  uLong len = static_cast<uLong>(srcLen);
  uLong left;
  Byte buf[1];
  Bytef* out = dest;
  if (destCapacity) {
    left = static_cast<uLong>(destCapacity);
  } else {
    left = 1;
    out = buf;
  }
  z_stream stream;
  stream.next_in = const_cast<Bytef*>(src != nullptr ? src : &kEmpty);
  stream.avail_in = 0;
  stream.zalloc = nullptr;
  stream.zfree = nullptr;
  stream.opaque = nullptr;
  destLen = 0;
  int err = inflateInit(&stream);
  if (err != Z_OK) return err;
  inflateValidate(&stream, 0);
  stream.next_out = out;
  stream.avail_out = 0;
  uint32_t check = 1;
  uLong checked = 0;
  do {
    if (stream.avail_out == 0) {
      stream.avail_out = left > outStep ? outStep : static_cast<uInt>(left);
      left -= stream.avail_out;
    }
    if (stream.avail_in == 0) {
      stream.avail_in = len > kMax ? kMax : static_cast<uInt>(len);
      len -= stream.avail_in;
    }
    err = inflate(&stream, Z_NO_FLUSH);
    check = UpdateAdler32(check, out + checked, static_cast<size_t>(stream.total_out - checked));
    checked = stream.total_out;
  } while (err == Z_OK);
  if (err == Z_STREAM_END && check != LoadBE32(stream.next_in - 4)) err = Z_DATA_ERROR;
  if (out != buf) {
    destLen = stream.total_out;
  } else if (stream.total_out && err == Z_BUF_ERROR) {
    left = 1;
  }
  const uInt availOut = stream.avail_out;
  inflateEnd(&stream);
  return err == Z_STREAM_END                                 ? Z_OK
         : err == Z_NEED_DICT                                ? Z_DATA_ERROR
         : err == Z_BUF_ERROR && (left + availOut) != 0      ? Z_DATA_ERROR
                                                             : err;
}

bool TMemoryBuffer::Decompress(TMemoryBuffer& target, uint64_t size) const {
  // A size from a file is only a claim: never reserve more than the stream
  // can possibly yield.
  const uint64_t bounded = std::min(size, MaxInflatedSize(m_length));
  if (m_length > 0xFFFFFFFF || !target.EnsureCapacity(bounded)) {
    LOG_ERR(u"TMemoryBuffer::Decompress failed (srclen: %d, destlen: %d)", static_cast<int>(m_length),
            static_cast<int>(size));
    return false;
  }
  uLongf destLen = 0;
  const int rc = InflateInto(m_data, m_length, target.m_data, bounded, destLen);
  if (rc != Z_OK) {
    LOG_ERR(u"TMemoryBuffer::Decompress failed (srclen: %d, destlen: %d)", static_cast<int>(m_length),
            static_cast<int>(destLen));
    return false;
  }
  target.m_length = destLen;
  return true;
}

namespace {

// The whole 2 MiB stretches of a large fresh block asked for as huge pages
// (where the system gives them on request): its first writes then take one
// page fault a stretch instead of 512.
void AdviseHugePages(void* memory, size_t size) {
  constexpr uintptr_t kHuge = 2 * 1024 * 1024;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(memory) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + size) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

bool TMemoryBuffer::DecompressInPlace(uint64_t size) {
  const uint64_t bounded = std::min(size, MaxInflatedSize(m_length));
  auto* dest = static_cast<uint8_t*>(std::malloc(bounded == 0 ? 1 : static_cast<size_t>(bounded)));
  if (dest != nullptr) AdviseHugePages(dest, static_cast<size_t>(bounded));
  if (dest == nullptr || m_length > 0xFFFFFFFF) {
    std::free(dest);
    LOG_ERR(u"TMemoryBuffer::Deompress failed (srclen: %d, destlen: %d)", static_cast<int>(m_length),
            static_cast<int>(size));
    return false;
  }
  uLongf destLen = 0;
  const int rc = InflateInto(m_data, m_length, dest, bounded, destLen);
  if (rc != Z_OK) {
    LOG_ERR(u"TMemoryBuffer::Deompress failed (srclen: %d, destlen: %d)", static_cast<int>(m_length),
            static_cast<int>(destLen));
    std::free(dest);
    return false;
  }
  std::free(m_data);
  m_data = dest;
  m_length = destLen;
  m_capacity = bounded == 0 ? 1 : bounded;
  return true;
}

bool DeriveScrambleKey(const WString& password, uint8_t key[16]) {
  if (password.empty()) return false;
  const std::string utf8 = WStringToUtf8(password);
  const std::string hex = Md5HexOfBuffer(utf8.data(), static_cast<int32_t>(utf8.size()));
  std::memcpy(key, hex.data(), 16);
  return true;
}

void ApplyScrambleKey(uint8_t* bytes, uint64_t count, const uint8_t key[16], uint64_t keyOffset) {
  for (uint64_t i = 0; i < count; ++i) bytes[i] ^= key[(keyOffset + i) & 15];
}

bool TMemoryBuffer::ApplyPasswordScramble(const WString& password) {
  uint8_t key[16];
  if (!DeriveScrambleKey(password, key) || m_data == nullptr) return true;
  ApplyScrambleKey(m_data, m_length, key);
  return true;
}
