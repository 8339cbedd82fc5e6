// The object pool: blocks of 2 MiB, each counting the pieces still in use
// (and the pool itself while it fills the block); a piece carries its block's
// address in the sixteen bytes before it.
#include "data/ObjectPool.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {
// A block is one huge page where the system gives them on request: a fresh
// process's load then takes one page fault a block instead of 512.
constexpr size_t kBlockBytes = 2 * 1024 * 1024;
// Pieces larger than this take ordinary heap memory.
constexpr size_t kLargestPiece = (256 * 1024) / 16;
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
  if (need > kLargestPiece) return nullptr;
  if (!m_block || m_used + need > kBlockRoom) {
    LeaveBlock();
    void* memory = std::aligned_alloc(kBlockBytes, kBlockBytes);
    if (!memory) return nullptr;
    madvise(memory, kBlockBytes, MADV_HUGEPAGE);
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
