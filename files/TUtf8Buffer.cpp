// TUtf8Buffer: owned UTF-8 text, its conversions to wide text and
// numbers, and its comparisons; the string arena of a load.
#include "files/TUtf8Buffer.h"

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/Paths.h"

// ---------------------------------------------------------------------------
// The arena
// ---------------------------------------------------------------------------

namespace {

// A block starts with its count: the pieces still in use, plus kHold while
// its arena fills it. The arena counts the pieces it carves only when it
// leaves the block, so carving touches no shared memory; kHold keeps the
// count above zero whatever is given back before then.
struct alignas(64) TArenaBlock {
  std::atomic<int64_t> uses;
};
constexpr int64_t kHold = int64_t{1} << 40;
static_assert(static_cast<int64_t>(TUtf8Arena::kBlockBytes) < kHold, "a block holds fewer pieces than the hold counts");
static_assert(sizeof(TArenaBlock) + TUtf8Arena::kMaxPiece <= TUtf8Arena::kBlockBytes);

std::atomic<int64_t> g_liveArenaBlocks{0};

void FreeBlock(TArenaBlock* block) {
  block->~TArenaBlock();
  std::free(block);
  g_liveArenaBlocks.fetch_sub(1, std::memory_order_relaxed);
}

TArenaBlock* BlockOf(const char* piece) {
  // Blocks are aligned to their size, and no piece starts at a block's start.
  return reinterpret_cast<TArenaBlock*>(reinterpret_cast<uintptr_t>(piece) & ~(uintptr_t{TUtf8Arena::kBlockBytes} - 1));
}

}  // namespace

char* TUtf8Arena::CarveInNewBlock(size_t n) {
  if (n == 0 || n > kMaxPiece) return nullptr;
  LeaveBlock();
  void* memory = std::aligned_alloc(kBlockBytes, kBlockBytes);
  if (!memory) return nullptr;
  new (memory) TArenaBlock{kHold};
  g_liveArenaBlocks.fetch_add(1, std::memory_order_relaxed);
  m_block = static_cast<char*>(memory);
  m_next = m_block + sizeof(TArenaBlock);
  m_end = m_block + kBlockBytes;
  m_carved = 0;
  return Carve(n);
}

void TUtf8Arena::LeaveBlock() {
  if (!m_block) return;
  auto* block = reinterpret_cast<TArenaBlock*>(m_block);
  const int64_t change = m_carved - kHold;
  m_block = m_next = m_end = nullptr;
  m_carved = 0;
  if (block->uses.fetch_add(change, std::memory_order_acq_rel) + change == 0) FreeBlock(block);
}

void TUtf8Arena::GiveBack(char* piece) {
  TArenaBlock* block = BlockOf(piece);
  if (block->uses.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeBlock(block);
}

int64_t TUtf8Arena::LiveBlockCount() { return g_liveArenaBlocks.load(std::memory_order_relaxed); }

// ---------------------------------------------------------------------------
// The buffer
// ---------------------------------------------------------------------------


void TUtf8Buffer::Assign(const TUtf8Buffer& other) {
  if (this == &other) return;
  const int64_t size = other.Size();
  if (other.m_data == nullptr || size <= 0 || other.m_data[0] == 0) {
    Clear();
    return;
  }
  char* data = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  if (data == nullptr) {
    Clear();
    return;
  }
  std::memcpy(data, other.m_data, static_cast<size_t>(size));
  Clear();
  m_data = data;
  m_size = size;
}

void TUtf8Buffer::AssignCStr(const char* text) {
  if (text == nullptr || text[0] == 0) {
    Clear();
    return;
  }
  AssignRange(text, text + std::strlen(text));
}

void TUtf8Buffer::AssignWString(const WString& text) {
  if (text.empty()) {
    Clear();
    return;
  }
  // ASCII (most names and paths) is copied unit by unit into one block;
  // anything else, and a text that ends in a zero, is measured and encoded.
  const size_t units = text.size();
  char* data = text.back() != 0 ? static_cast<char*>(std::malloc(units + 1)) : nullptr;
  size_t i = 0;
  if (data) {
    for (; i < units && text[i] < 0x80; ++i) data[i] = static_cast<char>(text[i]);
  }
  if (data && i == units) {
    data[units] = 0;
    Clear();
    m_data = data;
    m_size = static_cast<int64_t>(units) + 1;
    return;
  }
  std::free(data);
  std::string utf8 = WStringToUtf8(text);
  if (utf8.empty()) {
    Clear();
    return;
  }
  AssignRange(utf8.data(), utf8.data() + utf8.size());
}

void TUtf8Buffer::AssignWString(const char16_t* text) {
  if (text == nullptr || text[0] == 0) {
    Clear();
    return;
  }
  AssignWString(WString(text));
}

void TUtf8Buffer::AssignRange(const char* begin, const char* end, TUtf8Arena* arena) {
  if (begin == nullptr || end <= begin) {
    Clear();
    return;
  }
  size_t length = static_cast<size_t>(end - begin);
  bool terminated = end[-1] == 0;
  if (terminated && length == 1) {
    // Only the terminator: the empty text, never a one-byte buffer.
    Clear();
    return;
  }
  size_t size = terminated ? length : length + 1;
  char* data = arena ? arena->Carve(size) : nullptr;
  const int64_t flag = data ? kArenaFlag : 0;
  if (data == nullptr) data = static_cast<char*>(std::malloc(size));
  if (data == nullptr) {
    Clear();
    return;
  }
  std::memcpy(data, begin, length);
  data[size - 1] = 0;
  Clear();
  m_data = data;
  m_size = static_cast<int64_t>(size) | flag;
}

void TUtf8Buffer::Allocate(int64_t n) {
  if (n <= 0) {
    if (n == 0 && m_size == 0) return;
    Clear();
    return;
  }
  Clear();
  m_data = static_cast<char*>(std::malloc(static_cast<size_t>(n)));
  m_size = m_data ? n : 0;
}

WString TUtf8Buffer::ToWString() const {
  if (!m_data || m_size == 0) return WString();
  return MakeWideString(m_data);
}

WString TUtf8Buffer::ToWStringWithSlashes() const {
  WString text = ToWString();
  for (char16_t& c : text) {
    if (c == u'\\') c = u'/';
  }
  return text;
}

WString TUtf8Buffer::ToCanonicalPath() const { return CanonicalizePath(ToWString()); }

std::string TUtf8Buffer::ToStdString() const {
  if (!m_data || m_size == 0) return std::string();
  return std::string(m_data, static_cast<size_t>(Size()));
}

long TUtf8Buffer::ToLong() const {
  long value = 0;
  WStringToLong(ToWString(), &value);
  return value;
}

bool TUtf8Buffer::Equals(const TUtf8Buffer& other) const {
  const int64_t size = Size();
  if (size == 0 || other.Size() == 0) return size == other.Size();
  return size == other.Size() && std::memcmp(m_data, other.m_data, static_cast<size_t>(size)) == 0;
}

bool TUtf8Buffer::EqualsWString(const WString& text) const {
  if (m_size == 0) return false;
  std::string utf8 = WStringToUtf8(text);
  return static_cast<int64_t>(utf8.size()) == Size() - 1 &&
         std::memcmp(m_data, utf8.data(), utf8.size()) == 0;
}

bool TUtf8Buffer::EqualsCStr(const char* text) const {
  if (m_data == nullptr || text == nullptr) return m_data == nullptr && text == nullptr;
  return std::strcmp(m_data, text) == 0;
}

bool TUtf8Buffer::EqualsText(const WString& text) const {
  std::string utf8 = WStringToUtf8(text);
  return std::strcmp(CStr(), utf8.c_str()) == 0;
}

namespace {

int CompareBytes(const TUtf8Buffer& a, const TUtf8Buffer& b, bool noCase) {
  if (!a.IsSet() || !b.IsSet()) {
    if (a.IsSet() == b.IsSet()) return 0;
    return a.IsSet() ? 1 : -1;
  }
  const char* p = a.CStr();
  const char* q = b.CStr();
  for (;; ++p, ++q) {
    int x = static_cast<signed char>(*p);
    int y = static_cast<signed char>(*q);
    if (noCase) {
      x = static_cast<signed char>(std::tolower(static_cast<unsigned char>(*p)));
      y = static_cast<signed char>(std::tolower(static_cast<unsigned char>(*q)));
    }
    if (x != y) return x < y ? -1 : 1;
    if (*p == 0) return 0;
  }
}

}  // namespace

int TUtf8Buffer::Compare(const TUtf8Buffer& other) const { return CompareBytes(*this, other, false); }

int TUtf8Buffer::CompareNoCase(const TUtf8Buffer& other) const { return CompareBytes(*this, other, true); }


