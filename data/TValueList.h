// The stored form of the list kinds: three pointers {begin, end, end of
// capacity} and, for bool lists, a word list plus a bit count. The records
// are trivially copyable so that they can sit unaligned inside an object's
// packed field storage and be moved in and out with memcpy; they therefore
// own their elements by convention, not by a destructor: whoever holds a
// list ends it with Destroy() (FieldValueDestroy does so for fields).
// Elements live in their own heap block, properly aligned, and are built and
// destroyed in place, so element types may be non-trivial (buffers, sprites).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

template <class T>
class TValueList {
 public:
  using value_type = T;

  size_t Size() const { return static_cast<size_t>(m_end - m_begin); }
  bool Empty() const { return m_begin == m_end; }
  size_t Capacity() const { return static_cast<size_t>(m_cap - m_begin); }

  T& operator[](size_t i) {
    assert(i < Size());
    return m_begin[i];
  }
  const T& operator[](size_t i) const {
    assert(i < Size());
    return m_begin[i];
  }
  T* begin() { return m_begin; }
  T* end() { return m_end; }
  const T* begin() const { return m_begin; }
  const T* end() const { return m_end; }
  T* Data() { return m_begin; }
  const T* Data() const { return m_begin; }

  void Reserve(size_t n) {
    if (n <= Capacity()) return;
    T* block = static_cast<T*>(::operator new(n * sizeof(T)));
    size_t count = Size();
    for (size_t i = 0; i < count; ++i) {
      new (block + i) T(std::move(m_begin[i]));
      m_begin[i].~T();
    }
    ::operator delete(m_begin);
    m_begin = block;
    m_end = block + count;
    m_cap = block + n;
  }

  void PushBack(const T& value) {
    if (m_end == m_cap) {
      T copy(value);  // value may live in this list
      Grow();
      new (m_end) T(std::move(copy));
    } else {
      new (m_end) T(value);
    }
    ++m_end;
  }
  void PushBack(T&& value) {
    if (m_end == m_cap) {
      T moved(std::move(value));
      Grow();
      new (m_end) T(std::move(moved));
    } else {
      new (m_end) T(std::move(value));
    }
    ++m_end;
  }
  // Inserts at index (clamped to the end).
  void InsertAt(size_t index, const T& value) {
    if (index >= Size()) {
      PushBack(value);
      return;
    }
    T copy(value);
    PushBack(std::move(m_end[-1]));
    for (size_t i = Size() - 2; i > index; --i) m_begin[i] = std::move(m_begin[i - 1]);
    m_begin[index] = std::move(copy);
  }
  void EraseAt(size_t index) {
    if (index >= Size()) return;
    for (size_t i = index + 1; i < Size(); ++i) m_begin[i - 1] = std::move(m_begin[i]);
    PopBack();
  }
  void PopBack() {
    if (m_end == m_begin) return;
    --m_end;
    m_end->~T();
  }
  // Grows with default-constructed elements or shrinks from the end.
  void Resize(size_t n) {
    while (Size() > n) PopBack();
    Reserve(n);
    while (Size() < n) {
      new (m_end) T();
      ++m_end;
    }
  }

  // Destroys every element; the capacity is kept.
  void Clear() {
    while (m_end != m_begin) {
      --m_end;
      m_end->~T();
    }
  }
  // Destroys every element and frees the block; the list is null again.
  void Destroy() {
    Clear();
    ::operator delete(m_begin);
    m_begin = m_end = m_cap = nullptr;
  }

  // The contents become a copy of other's elements (self-assignment does nothing).
  void Assign(const TValueList& other) {
    if (this == &other || m_begin == other.m_begin) return;
    Clear();
    Reserve(other.Size());
    for (const T& v : other) {
      new (m_end) T(v);
      ++m_end;
    }
  }

  // Moves other's block here (freeing this list's) and leaves other null.
  void TakeFrom(TValueList& other) {
    if (this == &other) return;
    Destroy();
    m_begin = other.m_begin;
    m_end = other.m_end;
    m_cap = other.m_cap;
    other.m_begin = other.m_end = other.m_cap = nullptr;
  }

  bool operator==(const TValueList& other) const {
    if (Size() != other.Size()) return false;
    for (size_t i = 0; i < Size(); ++i) {
      if (!(m_begin[i] == other.m_begin[i])) return false;
    }
    return true;
  }

 private:
  void Grow() { Reserve(Capacity() == 0 ? 4 : Capacity() * 2); }

  T* m_begin = nullptr;
  T* m_end = nullptr;
  T* m_cap = nullptr;
};

// A packed bit vector: bit i is bit (i mod 32) of word i / 32, lowest first.
class TBitList {
 public:
  size_t Size() const { return static_cast<size_t>(m_bitCount); }
  bool Empty() const { return m_bitCount == 0; }
  bool Get(size_t i) const {
    assert(i < Size());
    return (m_words[i / 32] >> (i % 32)) & 1u;
  }
  void Set(size_t i, bool value) {
    assert(i < Size());
    uint32_t mask = 1u << (i % 32);
    if (value) {
      m_words[i / 32] |= mask;
    } else {
      m_words[i / 32] &= ~mask;
    }
  }
  void PushBack(bool value) {
    if (m_bitCount % 32 == 0) m_words.PushBack(0u);
    ++m_bitCount;
    Set(m_bitCount - 1, value);
  }
  void Resize(size_t n) {
    m_words.Resize((n + 31) / 32);
    // Bits beyond the old count read as 0.
    for (size_t i = m_bitCount; i < n && i < m_words.Size() * 32; ++i) {
      m_words[i / 32] &= ~(1u << (i % 32));
    }
    m_bitCount = n;
  }
  // Bit count 0 and no words; the word capacity is kept.
  void Clear() {
    m_words.Clear();
    m_bitCount = 0;
  }
  void Destroy() {
    m_words.Destroy();
    m_bitCount = 0;
  }
  void Assign(const TBitList& other) {
    if (this == &other) return;
    m_words.Assign(other.m_words);
    m_bitCount = other.m_bitCount;
  }
  const TValueList<uint32_t>& Words() const { return m_words; }

  bool operator==(const TBitList& other) const {
    if (m_bitCount != other.m_bitCount) return false;
    for (size_t i = 0; i < Size(); ++i) {
      if (Get(i) != other.Get(i)) return false;
    }
    return true;
  }

 private:
  TValueList<uint32_t> m_words;
  uint64_t m_bitCount = 0;
};

static_assert(sizeof(TValueList<int>) == 24, "a list is three pointers in field storage");
static_assert(sizeof(TBitList) == 32);
