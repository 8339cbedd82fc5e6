// The object pool: blocks of 256 KiB, each counting the pieces still in use
// (and the pool itself while it fills the block); a piece carries its block's
// address in the sixteen bytes before it.
#include "data/ObjectPool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {
constexpr size_t kBlockBytes = 256 * 1024;
constexpr size_t kAlign = 16;
constexpr size_t kPieceHeader = 16;  // the block's address, then the alignment kept
}  // namespace

struct TObjectPoolBlock {
  std::atomic<int64_t> uses{1};  // the pool's own while it fills the block
};

namespace {
constexpr size_t kBlockHeader = (sizeof(TObjectPoolBlock) + kAlign - 1) & ~(kAlign - 1);
constexpr size_t kBlockRoom = kBlockBytes - kBlockHeader;

void Unuse(TObjectPoolBlock* block) {
  if (block->uses.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block->~TObjectPoolBlock();
    std::free(block);
  }
}
}  // namespace

TObjectPool::~TObjectPool() { LeaveBlock(); }

void TObjectPool::LeaveBlock() {
  if (!m_block) return;
  TObjectPoolBlock* block = m_block;
  m_block = nullptr;
  Unuse(block);
}

void* TObjectPool::Allocate(size_t size) {
  const size_t need = kPieceHeader + ((size + kAlign - 1) & ~(kAlign - 1));
  // Large objects (a few per game) take their own memory.
  if (need > kBlockRoom / 16) return nullptr;
  if (!m_block || m_used + need > kBlockRoom) {
    LeaveBlock();
    void* memory = std::malloc(kBlockBytes);
    if (!memory) return nullptr;
    m_block = new (memory) TObjectPoolBlock();
    m_used = 0;
  }
  unsigned char* piece = reinterpret_cast<unsigned char*>(m_block) + kBlockHeader + m_used;
  m_used += need;
  m_block->uses.fetch_add(1, std::memory_order_relaxed);
  *reinterpret_cast<TObjectPoolBlock**>(piece) = m_block;
  return piece + kPieceHeader;
}

void TObjectPool::Free(void* piece) {
  Unuse(*reinterpret_cast<TObjectPoolBlock**>(static_cast<unsigned char*>(piece) - kPieceHeader));
}
