// The owned, zero-terminated UTF-8 text in which game data keeps its strings,
// paths, object names and sprite texts: {data, size including the zero}.
// Empty is {null, 0}, never a one-byte buffer. Copies copy the bytes, moves
// hand the pointer over. The layout is exactly two words so that a field's
// packed storage can hold the representation (see TUtf8Raw) and a view can
// adopt it without copying the text.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/WString.h"

// The bare representation of a buffer as it sits in packed field storage.
struct TUtf8Raw {
  char* data = nullptr;
  int64_t size = 0;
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
  // The bytes of [begin, end); a zero is appended unless the range ends with one.
  void AssignRange(const char* begin, const char* end);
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
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
  }

  int64_t Size() const { return m_size; }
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

 private:
  char* m_data = nullptr;
  int64_t m_size = 0;
};

static_assert(sizeof(TUtf8Buffer) == 16, "a UTF-8 buffer is two words in field storage");
static_assert(sizeof(TUtf8Raw) == 16);
