// A source's ring of converted audio: the queueing writer adds whole
// conversions, the mixer drains one block at a time. Both sides hold the AL
// mutex as well; the ring's own mutex is taken inside it, never around it.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Mutex.h"

class SampleRing {
 public:
  SampleRing() = default;
  ~SampleRing();
  SampleRing(const SampleRing&) = delete;
  SampleRing& operator=(const SampleRing&) = delete;

  // Sets up the memory and the mutex once; false when there is no memory.
  bool Allocate(uint32_t capacity);

  // Adds the block whole, or drops it whole when it does not fit (logged):
  // 0, or -2 for a dropped block.
  int Write(const void* data, uint32_t length);
  // Moves up to `length` bytes out; the bytes moved.
  uint32_t Read(void* out, uint32_t length);

  // The zero-copy forms of the two: the free bytes that follow the write
  // position without a wrap (a writer fills them, then commits what it
  // wrote), and the `length` bytes at the read position when they do not
  // wrap (null otherwise), consumed by Skip.
  uint8_t* ContiguousFree(uint32_t* length);
  void CommitWrite(uint32_t length);
  const uint8_t* ContiguousData(uint32_t length) const;
  void Skip(uint32_t length);
  // Asks the cache for the next `length` bytes to be read (up to the wrap).
  void Prefetch(uint32_t length) const;

  uint32_t Fill() const { return m_fill; }
  uint32_t Capacity() const { return m_capacity; }
  uint32_t Free() const { return m_capacity - m_fill; }

 private:
  std::unique_ptr<TMutex> m_mutex;
  uint8_t* m_data = nullptr;
  uint32_t m_writePosition = 0;
  uint32_t m_readPosition = 0;
  uint32_t m_fill = 0;
  uint32_t m_capacity = 0;
};
