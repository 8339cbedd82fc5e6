// Memory for the objects that a load makes: taken in order from large blocks
// of the registry's pool instead of one heap allocation each, so that a
// table's objects lie side by side in the order of their ids. An object
// gives its piece back when it is destroyed, on any thread; a block is freed
// once the pool has moved on from it and its last object is gone, so objects
// may outlive the registry and its pool.
#pragma once

#include <cstddef>

struct TObjectPoolBlock;

class TObjectPool {
 public:
  TObjectPool() = default;
  ~TObjectPool();
  TObjectPool(const TObjectPool&) = delete;
  TObjectPool& operator=(const TObjectPool&) = delete;

  // size bytes, aligned for any object; null when the piece is too large for
  // a block (the caller then takes ordinary heap memory).
  void* Allocate(size_t size);
  // Gives back a piece that Allocate returned.
  static void Free(void* piece);

 private:
  void LeaveBlock();

  TObjectPoolBlock* m_block = nullptr;
  size_t m_used = 0;
};
