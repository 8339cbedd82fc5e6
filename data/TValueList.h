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

  size_t Size() const { return static_cast<size_t>(mEnd - mBegin); }
  bool Empty() const { return mBegin == mEnd; }
  size_t Capacity() const { return static_cast<size_t>(mCap - mBegin); }

  T& operator[](size_t i) {
    assert(i < Size());
    return mBegin[i];
  }
  const T& operator[](size_t i) const {
    assert(i < Size());
    return mBegin[i];
  }
  T* begin() { return mBegin; }
  T* end() { return mEnd; }
  const T* begin() const { return mBegin; }
  const T* end() const { return mEnd; }
  T* Data() { return mBegin; }
  const T* Data() const { return mBegin; }

  void Reserve(size_t n) {
    if (n <= Capacity()) return;
    T* block = static_cast<T*>(::operator new(n * sizeof(T)));
    size_t count = Size();
    for (size_t i = 0; i < count; ++i) {
      new (block + i) T(std::move(mBegin[i]));
      mBegin[i].~T();
    }
    ::operator delete(mBegin);
    mBegin = block;
    mEnd = block + count;
    mCap = block + n;
  }

  void PushBack(const T& value) {
    if (mEnd == mCap) {
      T copy(value);  // value may live in this list
      Grow();
      new (mEnd) T(std::move(copy));
    } else {
      new (mEnd) T(value);
    }
    ++mEnd;
  }
  void PushBack(T&& value) {
    if (mEnd == mCap) {
      T moved(std::move(value));
      Grow();
      new (mEnd) T(std::move(moved));
    } else {
      new (mEnd) T(std::move(value));
    }
    ++mEnd;
  }
  // Inserts at index (clamped to the end).
  void InsertAt(size_t index, const T& value) {
    if (index >= Size()) {
      PushBack(value);
      return;
    }
    T copy(value);
    PushBack(std::move(mEnd[-1]));
    for (size_t i = Size() - 2; i > index; --i) mBegin[i] = std::move(mBegin[i - 1]);
    mBegin[index] = std::move(copy);
  }
  void EraseAt(size_t index) {
    if (index >= Size()) return;
    for (size_t i = index + 1; i < Size(); ++i) mBegin[i - 1] = std::move(mBegin[i]);
    PopBack();
  }
  void PopBack() {
    if (mEnd == mBegin) return;
    --mEnd;
    mEnd->~T();
  }
  // Grows with default-constructed elements or shrinks from the end.
  void Resize(size_t n) {
    while (Size() > n) PopBack();
    Reserve(n);
    while (Size() < n) {
      new (mEnd) T();
      ++mEnd;
    }
  }

  // Destroys every element; the capacity is kept.
  void Clear() {
    while (mEnd != mBegin) {
      --mEnd;
      mEnd->~T();
    }
  }
  // Destroys every element and frees the block; the list is null again.
  void Destroy() {
    Clear();
    ::operator delete(mBegin);
    mBegin = mEnd = mCap = nullptr;
  }

  // The contents become a copy of other's elements (self-assignment does nothing).
  void Assign(const TValueList& other) {
    if (this == &other || mBegin == other.mBegin) return;
    Clear();
    Reserve(other.Size());
    for (const T& v : other) {
      new (mEnd) T(v);
      ++mEnd;
    }
  }

  // Moves other's block here (freeing this list's) and leaves other null.
  void TakeFrom(TValueList& other) {
    if (this == &other) return;
    Destroy();
    mBegin = other.mBegin;
    mEnd = other.mEnd;
    mCap = other.mCap;
    other.mBegin = other.mEnd = other.mCap = nullptr;
  }

  bool operator==(const TValueList& other) const {
    if (Size() != other.Size()) return false;
    for (size_t i = 0; i < Size(); ++i) {
      if (!(mBegin[i] == other.mBegin[i])) return false;
    }
    return true;
  }

 private:
  void Grow() { Reserve(Capacity() == 0 ? 4 : Capacity() * 2); }

  T* mBegin = nullptr;
  T* mEnd = nullptr;
  T* mCap = nullptr;
};

// A packed bit vector: bit i is bit (i mod 32) of word i / 32, lowest first.
class TBitList {
 public:
  size_t Size() const { return static_cast<size_t>(mBitCount); }
  bool Empty() const { return mBitCount == 0; }
  bool Get(size_t i) const {
    assert(i < Size());
    return (mWords[i / 32] >> (i % 32)) & 1u;
  }
  void Set(size_t i, bool value) {
    assert(i < Size());
    uint32_t mask = 1u << (i % 32);
    if (value) {
      mWords[i / 32] |= mask;
    } else {
      mWords[i / 32] &= ~mask;
    }
  }
  void PushBack(bool value) {
    if (mBitCount % 32 == 0) mWords.PushBack(0u);
    ++mBitCount;
    Set(mBitCount - 1, value);
  }
  void Resize(size_t n) {
    mWords.Resize((n + 31) / 32);
    // Bits beyond the old count read as 0.
    for (size_t i = mBitCount; i < n && i < mWords.Size() * 32; ++i) {
      mWords[i / 32] &= ~(1u << (i % 32));
    }
    mBitCount = n;
  }
  // Bit count 0 and no words; the word capacity is kept.
  void Clear() {
    mWords.Clear();
    mBitCount = 0;
  }
  void Destroy() {
    mWords.Destroy();
    mBitCount = 0;
  }
  void Assign(const TBitList& other) {
    if (this == &other) return;
    mWords.Assign(other.mWords);
    mBitCount = other.mBitCount;
  }
  const TValueList<uint32_t>& Words() const { return mWords; }

  bool operator==(const TBitList& other) const {
    if (mBitCount != other.mBitCount) return false;
    for (size_t i = 0; i < Size(); ++i) {
      if (Get(i) != other.Get(i)) return false;
    }
    return true;
  }

 private:
  TValueList<uint32_t> mWords;
  uint64_t mBitCount = 0;
};

static_assert(sizeof(TValueList<int>) == 24, "a list is three pointers in field storage");
static_assert(sizeof(TBitList) == 32);
