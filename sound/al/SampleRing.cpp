// The byte ring of a source: copies in one or two pieces at the wrap.
#include "sound/al/SampleRing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"

// Keeps a source's bytes in a ring with a read position, a write position and a fill count, which
// tells full from empty when the positions meet. Data goes in by Write, or in place through
// ContiguousFree and then CommitWrite; it comes out by Read, or through ContiguousData and then
// Skip. Allocate has to succeed first.
SampleRing::~SampleRing() { std::free(m_data); }

bool SampleRing::Allocate(uint32_t capacity) {
  // A second call keeps the existing buffer and its capacity.
  if (m_data != nullptr) return true;
  m_data = static_cast<uint8_t*>(std::malloc(capacity));
  if (m_data == nullptr) return false;
  m_mutex = std::make_unique<TMutex>();
  m_capacity = capacity;
  return true;
}

int SampleRing::Write(const void* data, uint32_t length) {
  if (length == 0) return 0;
  if (m_data == nullptr) {
    LOG_ERR(u"EEROR");
    return -2;
  }
  TMutexLocker lock(*m_mutex);
  // All or nothing: a block that does not fit is refused whole.
  if (length > m_capacity - m_fill) {
    LOG_ERR(u"EEROR");
    return -2;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // With capacity 8 and position 6, 5 bytes go 2 to the end and 3 to the start, leaving position
  // 3.
  const uint32_t first = std::min(length, m_capacity - m_writePosition);
  std::memcpy(m_data + m_writePosition, bytes, first);
  std::memcpy(m_data, bytes + first, length - first);
  m_writePosition = (m_writePosition + length) % m_capacity;
  m_fill += length;
  return 0;
}

uint32_t SampleRing::Read(void* out, uint32_t length) {
  if (m_data == nullptr) return 0;
  TMutexLocker lock(*m_mutex);
  // Hands out what there is, so the result may be shorter than asked.
  length = std::min(length, m_fill);
  uint8_t* bytes = static_cast<uint8_t*>(out);
  const uint32_t first = std::min(length, m_capacity - m_readPosition);
  std::memcpy(bytes, m_data + m_readPosition, first);
  std::memcpy(bytes + first, m_data, length - first);
  m_readPosition = (m_readPosition + length) % m_capacity;
  m_fill -= length;
  return length;
}

uint8_t* SampleRing::ContiguousFree(uint32_t* length) {
  if (m_data == nullptr) {
    *length = 0;
    return nullptr;
  }
  TMutexLocker lock(*m_mutex);
  *length = std::min(m_capacity - m_fill, m_capacity - m_writePosition);
  return m_data + m_writePosition;
}

void SampleRing::CommitWrite(uint32_t length) {
  TMutexLocker lock(*m_mutex);
  // The length must not exceed what ContiguousFree reported.
  m_writePosition = (m_writePosition + length) % m_capacity;
  m_fill += length;
}

const uint8_t* SampleRing::ContiguousData(uint32_t length) const {
  // Null tells the caller to copy with Read instead.
  if (m_data == nullptr || length > m_fill || length > m_capacity - m_readPosition) return nullptr;
  return m_data + m_readPosition;
}

void SampleRing::Skip(uint32_t length) {
  TMutexLocker lock(*m_mutex);
  length = std::min(length, m_fill);
  m_readPosition = (m_readPosition + length) % m_capacity;
  m_fill -= length;
}

void SampleRing::Prefetch(uint32_t length) const {
  if (m_data == nullptr) return;
  const uint8_t* at = m_data + m_readPosition;
  const uint32_t n = std::min({length, m_fill, m_capacity - m_readPosition});
  for (uint32_t i = 0; i < n; i += 64) __builtin_prefetch(at + i);
}
