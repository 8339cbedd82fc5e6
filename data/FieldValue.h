// Field value storage: initial, empty and destroyed values per kind, and the
// typed views through which everything else reads and writes a field.
//
// Storage is packed without padding (a table structure places its fields by
// FieldKindSize), so a value may start at any byte. Nothing here forms a
// reference into that storage: a view (TValueRef<T>) loads the value into a
// properly aligned local with memcpy (for the trivially copyable kinds) or by
// adopting the representation (UTF-8 buffers and sprites, whose stored form
// is a plain record), and stores it back when the view ends. Hence:
//  - keep a view no longer than the statement or block that needs it, and
//    never hold two views of one field at the same time (the later store
//    wins);
//  - a view of a null pointer logs "value for ... is NULL" at info level and
//    works on the kind's process-wide fallback value.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/Geometry.h"
#include "data/TFieldKind.h"
#include "data/TLink.h"
#include "data/TSprite.h"
#include "data/TTextEntry.h"
#include "data/TValueList.h"
#include "files/TUtf8Buffer.h"

class TCorvantineObject;

// The stored form of a sprite: the sprite's members without its vtable.
struct TSpriteRecord {
  uint64_t reserved = 0;
  TUtf8Raw name;
  int width = 0;
  int height = 0;
  TPoint position;
  TUtf8Raw path;
  uint8_t flags = 0;
  int16_t pause = -1;
};
static_assert(sizeof(TSpriteRecord) == 64);
static_assert(std::is_trivially_copyable_v<TSpriteRecord>);

// How a value type gets in and out of packed storage.
template <class T>
struct TValueStorage {
  static_assert(std::is_trivially_copyable_v<T>, "stored forms are trivially copyable");
  static void Load(T& value, const void* storage) { std::memcpy(static_cast<void*>(&value), storage, sizeof(T)); }
  static void Store(void* storage, T& value) { std::memcpy(storage, static_cast<const void*>(&value), sizeof(T)); }
};
// A stored bool is one byte; any non-zero byte reads as true, so a damaged
// byte never becomes an invalid bool.
template <>
struct TValueStorage<bool> {
  static void Load(bool& value, const void* storage) { value = *static_cast<const unsigned char*>(storage) != 0; }
  static void Store(void* storage, bool& value) { *static_cast<unsigned char*>(storage) = value ? 1 : 0; }
};
template <>
struct TValueStorage<TUtf8Buffer> {
  static void Load(TUtf8Buffer& value, const void* storage);
  static void Store(void* storage, TUtf8Buffer& value);  // value is left empty
};
template <>
struct TValueStorage<TSprite> {
  static void Load(TSprite& value, const void* storage);
  static void Store(void* storage, TSprite& value);  // buffers handed over, size kept
};

// A view of one stored value; see the header comment.
template <class T>
class TValueRef {
 public:
  explicit TValueRef(void* storage) : m_storage(storage) { TValueStorage<T>::Load(m_value, storage); }
  ~TValueRef() { TValueStorage<T>::Store(m_storage, m_value); }
  TValueRef(const TValueRef&) = delete;
  TValueRef& operator=(const TValueRef&) = delete;

  T& Get() { return m_value; }
  const T& Get() const { return m_value; }
  T& operator*() { return m_value; }
  T* operator->() { return &m_value; }
  operator const T&() const { return m_value; }
  TValueRef& operator=(const T& value) {
    m_value = value;
    return *this;
  }

 private:
  void* m_storage;
  T m_value{};
};

// Plain loads and stores for the trivially copyable kinds.
template <class T>
T LoadStored(const void* storage) {
  T value;
  TValueStorage<T>::Load(value, storage);
  return value;
}
template <class T>
void StoreStored(void* storage, T value) {
  TValueStorage<T>::Store(storage, value);
}

using TRectList = TValueList<TRect>;
using TSpriteList = TValueList<TSprite>;
using TPointList = TValueList<TPoint>;
using TStringList = TValueList<TUtf8Buffer>;
using TIntList = TValueList<int32_t>;
using TFloatList = TValueList<float>;
using TLinkList = TValueList<TLink>;
using TTextList = TValueList<TTextEntry>;

// Fresh storage gets the kind's initial value (bool false, int -1, float -1,
// point and rect 0, default sprite, empty link, empty lists). Null storage is
// tolerated for bool, int and float only (it lands in the fallback).
void FieldValueInit(int kind, void* storage);
// Initialised storage gets the kind's empty value (point and rect -1 in every
// component; lists emptied with their capacity kept).
void FieldValueReset(int kind, void* storage);
// Releases what the value owns. For links the holder's back-link entries are
// removed through the registry's handler (skipped when holder is null or no
// handler is installed).
void FieldValueDestroy(int kind, void* storage, TCorvantineObject* holder);

// Installed by the registry: removes the back-link entry (holder, target,
// fieldId) unless the registry is clearing all its tables.
using TBackLinkRemover = void (*)(TCorvantineObject* holder, const TObjectKey& target, int fieldId);
void SetBackLinkRemover(TBackLinkRemover remover);

// The typed views.
TValueRef<bool> ValueAsBool(void* storage);
TValueRef<int32_t> ValueAsInt(void* storage);
TValueRef<float> ValueAsFloat(void* storage);
TValueRef<TUtf8Buffer> ValueAsString(void* storage);
TValueRef<TUtf8Buffer> ValueAsPath(void* storage);
TValueRef<TPoint> ValueAsPoint(void* storage);
TValueRef<TRect> ValueAsRect(void* storage);
TValueRef<TSprite> ValueAsSprite(void* storage);
TValueRef<TLink> ValueAsLink(void* storage);
TValueRef<TRectList> ValueAsRectList(void* storage);
TValueRef<TSpriteList> ValueAsSpriteList(void* storage);
TValueRef<TPointList> ValueAsPointList(void* storage);
TValueRef<TStringList> ValueAsStringList(void* storage);
TValueRef<TIntList> ValueAsIntList(void* storage);
TValueRef<TStringList> ValueAsPathList(void* storage);
TValueRef<TFloatList> ValueAsFloatList(void* storage);
TValueRef<TLinkList> ValueAsLinkList(void* storage);
TValueRef<TTextList> ValueAsTextList(void* storage);
TValueRef<TBitList> ValueAsBoolList(void* storage);
