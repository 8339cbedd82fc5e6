// The owned, zero-terminated UTF-8 text in which game data keeps its strings,
// paths, object names and sprite texts: {data, size including the zero}.
// Empty is {null, 0}, never a one-byte buffer. The layout is exactly two
// words so that a field's packed storage can hold the representation (see
// TUtf8Raw) and a view can adopt it without copying the text.
//
// Who owns the bytes. A set buffer owns its bytes alone, wherever they lie:
// in a block of the C heap, or in a piece that a load carved from its string
// arena (TUtf8Arena below), so that a load makes no allocation per string.
// A flag bit of the stored size tells the two apart; Size() never shows it,
// and the text reads, compares and writes the same either way.
//  - Copying (copy construction and assignment, Assign) copies the bytes
//    into a heap block: two buffers never share bytes.
//  - Moving (move construction and assignment, TakeFrom) hands the bytes
//    over, arena piece or heap block, and leaves the source empty.
//  - Handing over the stored form (ReleaseRaw, AdoptRaw) hands ownership
//    over with the flag; whoever holds a TUtf8Raw gives it back to a buffer
//    to end it (FreeRaw) and reads its size only through RawSize.
//  - Setting the text again (any Assign, Allocate, Clear, the end of the
//    buffer) gives the old bytes up: a heap block is freed, an arena piece
//    goes back to its block. The new bytes come from the heap, or from an
//    arena only where a caller passes one (AssignRange).
//  - An arena piece lives exactly as long as its buffer: an arena's block is
//    freed once the arena has moved on from it and its last piece is given
//    up. So the load, its arena, the object and the registry may all end
//    before the string: an object that leaves the data model gives up its
//    field values (their pieces go back at once), and a registry deleted
//    while a handle or a moved-out string still holds text leaves that
//    text's block alive until the text goes.
//  - Any thread may give up a buffer (a block counts its pieces
//    atomically); an arena carves on the one thread that owns it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/WString.h"

// The bare representation of a buffer as it sits in packed field storage:
// size carries the arena flag (TUtf8Buffer::RawSize reads it without).
struct TUtf8Raw {
  char* data = nullptr;
  int64_t size = 0;
};

// The string arena of one load: pieces carved one after another from blocks
// of 64 KiB, each block counting the pieces still in use. A text too long
// for a piece, or one asked for when no block can be had, takes the heap.
class TUtf8Arena {
 public:
  TUtf8Arena() = default;
  // Leaves the block it fills; the blocks live on while pieces of them do.
  ~TUtf8Arena() { LeaveBlock(); }
  TUtf8Arena(const TUtf8Arena&) = delete;
  TUtf8Arena& operator=(const TUtf8Arena&) = delete;

  static constexpr size_t kBlockBytes = size_t{1} << 16;
  static constexpr size_t kMaxPiece = 1024;

  // n bytes for one buffer's text, or null (the caller takes the heap).
  char* Carve(size_t n) {
    if (n <= kMaxPiece && n <= static_cast<size_t>(m_end - m_next)) {
      char* piece = m_next;
      m_next += n;
      ++m_carved;
      return piece;
    }
    return CarveInNewBlock(n);
  }
  // Gives a piece back to its block, on any thread.
  static void GiveBack(char* piece);
  // Blocks that exist now, in the whole process (for tests).
  static int64_t LiveBlockCount();

 private:
  char* CarveInNewBlock(size_t n);
  void LeaveBlock();

  char* m_block = nullptr;
  char* m_next = nullptr;
  char* m_end = nullptr;
  int64_t m_carved = 0;  // pieces of the block not yet counted in it
};

class TUtf8Buffer {
 public:
  TUtf8Buffer() = default;
  TUtf8Buffer(const TUtf8Buffer& other) { Assign(other); }
  TUtf8Buffer(TUtf8Buffer&& other) noexcept { TakeFrom(other); }
  explicit TUtf8Buffer(const char* text) { AssignCStr(text); }
  explicit TUtf8Buffer(const WString& text) { AssignWString(text); }
  explicit TUtf8Buffer(const char16_t* text) { AssignWString(text); }
  TUtf8Buffer(const char* begin, const char* end) { AssignRange(begin, end); }
  ~TUtf8Buffer() { Clear(); }

  TUtf8Buffer& operator=(const TUtf8Buffer& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  TUtf8Buffer& operator=(TUtf8Buffer&& other) noexcept {
    if (this != &other) TakeFrom(other);
    return *this;
  }

  // A source whose data is null, whose first byte is zero or whose size is 0
  // gives the empty buffer.
  void Assign(const TUtf8Buffer& other);
  void AssignCStr(const char* text);
  void AssignWString(const WString& text);
  void AssignWString(const char16_t* text);
  // The bytes of [begin, end); a zero is appended unless the range ends with
  // one. With an arena the bytes are carved from it where they fit.
  void AssignRange(const char* begin, const char* end, TUtf8Arena* arena = nullptr);
  // Becomes what Assign(other) gives, with other's bytes taken over instead
  // of copied; other is left empty.
  void AssignTaking(TUtf8Buffer& other) {
    if (this == &other) return;
    if (other.m_size != 0 && other.m_data[0] == 0) other.Clear();
    TakeFrom(other);
  }
  void TakeFrom(TUtf8Buffer& other) {
    if (this == &other) return;
    Clear();
    m_data = other.m_data;
    m_size = other.m_size;
    other.m_data = nullptr;
    other.m_size = 0;
  }
  // n uninitialised bytes (nothing happens for n == 0 on an empty buffer).
  void Allocate(int64_t n);
  void Clear() {
    FreeRaw(TUtf8Raw{m_data, m_size});
    m_data = nullptr;
    m_size = 0;
  }

  int64_t Size() const { return m_size & ~kArenaFlag; }
  // Whether the bytes are a piece of an arena (for tests).
  bool IsArenaPiece() const { return (m_size & kArenaFlag) != 0; }
  bool IsSet() const { return m_size != 0; }
  const char* CStr() const { return m_data ? m_data : ""; }
  char* Data() { return m_data; }
  const char* Data() const { return m_data; }

  WString ToWString() const;
  // The text with every '\' turned into '/'.
  WString ToWStringWithSlashes() const;
  WString ToCanonicalPath() const;
  // All size bytes, the terminating zero included as the last character.
  std::string ToStdString() const;
  long ToLong() const;

  bool Equals(const TUtf8Buffer& other) const;
  bool NotEquals(const TUtf8Buffer& other) const { return !Equals(other); }
  // An empty buffer equals no wide text, not even an empty one.
  bool EqualsWString(const WString& text) const;
  // Byte-wise up to the zero; a null side equals only a null side.
  bool EqualsCStr(const char* text) const;
  // Byte-wise against the UTF-8 form of text, up to the zero; sizes not compared.
  bool EqualsText(const WString& text) const;
  // Three-way (-1, 0, 1), bytes as signed chars; empty sorts first.
  int Compare(const TUtf8Buffer& other) const;
  int CompareNoCase(const TUtf8Buffer& other) const;

  friend bool operator==(const TUtf8Buffer& a, const TUtf8Buffer& b) { return a.Equals(b); }

  // Packed-storage hand-over: AdoptRaw takes ownership of a representation
  // (freeing what the buffer held), ReleaseRaw gives it up and leaves the
  // buffer empty without freeing.
  void AdoptRaw(const TUtf8Raw& raw) {
    if (raw.data == m_data) {
      m_size = raw.size;
      return;
    }
    Clear();
    m_data = raw.data;
    m_size = raw.size;
  }
  TUtf8Raw ReleaseRaw() {
    TUtf8Raw raw{m_data, m_size};
    m_data = nullptr;
    m_size = 0;
    return raw;
  }
  static int64_t RawSize(const TUtf8Raw& raw) { return raw.size & ~kArenaFlag; }
  // Ends a representation that no buffer holds.
  static void FreeRaw(const TUtf8Raw& raw) {
    if (raw.size & kArenaFlag) {
      TUtf8Arena::GiveBack(raw.data);
    } else {
      std::free(raw.data);
    }
  }

 private:
  // Set in the size of bytes carved from an arena.
  static constexpr int64_t kArenaFlag = int64_t{1} << 62;

  char* m_data = nullptr;
  int64_t m_size = 0;
};

static_assert(sizeof(TUtf8Buffer) == 16, "a UTF-8 buffer is two words in field storage");
static_assert(sizeof(TUtf8Raw) == 16);
