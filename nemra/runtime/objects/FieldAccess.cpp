// Engine-field accessors (see the header).

#include "nemra/runtime/objects/FieldAccess.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <vector>

#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TFieldKind.h"
#include "data/TSprite.h"
#include "data/TTextEntry.h"
#include "files/TUtf8Buffer.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "nemra/runtime/objects/ScriptArrays.h"

// Moves field values between data objects and compiled script code, with a getter and setter per
// kind of value; FieldAccessorsOf picks the pair for a field kind. Getters read through the
// wrapper's reference and give a default when it is empty; setters work on a copy of the reference
// and write nothing when it is empty. List values pass through a C++ vector on the way to or from
// a script array, while link lists travel as CorLinks. Text is UTF-8 in script strings and wide in
// single engine string fields.
static_assert(sizeof(TPoint) == 8 && sizeof(TRect) == 16);
// This size is also the stride of string[] elements below.
static_assert(kScriptStringSize == 32);
// Sprites and texts lie by value in their script arrays, so these sizes are the strides between
// elements.
static_assert(sizeof(TSprite) == 64 && sizeof(TTextEntry) == 40);

namespace {

inline constexpr int32_t kBoolElementSize = 4;  // as every bool[] of compiled code

// The receiver's reference, copied: a setter's notification may run script
// code that drops the wrapper's last reference.
TCorObjRef ReferenceOf(void* object) { return WrapperReference(object); }

// For values that can be stored as plain bytes. The class name must fit T, whose size becomes the
// stride: three points of 8 bytes go to offsets 0, 8 and 16.
template <class T>
void* ArrayOf(const char* className, const std::vector<T>& values) {
  void* array = NewScriptArray(className, sizeof(T), static_cast<int64_t>(values.size()), TArrayElements::Plain);
  if (!array) return nullptr;
  for (size_t i = 0; i < values.size(); ++i) StoreAt<T>(ScriptArrayElements(array), sizeof(T) * i, values[i]);
  return array;
}

// An array of engine values (TSprite, TTextEntry) copied in place.
template <class T>
void* ValueArrayOf(const char* className, TArrayElements elements, const T* values, size_t count) {
  void* array = NewScriptArray(className, sizeof(T), static_cast<int64_t>(count), elements);
  if (!array) return nullptr;
  // Each slot is raw memory until a copy is constructed in it. The array then has values of its
  // own and the source vector can go.
  for (size_t i = 0; i < count; ++i) new (ScriptArrayElements(array) + sizeof(T) * i) T(values[i]);
  return array;
}

// The elements of such an array as a list of copies.
template <class T>
std::vector<T> ValueCopiesOf(void* array) {
  std::vector<T> values;
  values.reserve(static_cast<size_t>(ScriptArrayLength(array)));
  for (int64_t i = 0; i < ScriptArrayLength(array); ++i) {
    // The elements were constructed in raw array bytes, so launder is needed to reach them as T.
    // They are copied, not moved, because the array still belongs to the script.
    values.push_back(*std::launder(reinterpret_cast<const T*>(ScriptArrayElements(array) + sizeof(T) * i)));
  }
  return values;
}

// Copies the elements out before the setter runs, so script code started by the notification
// cannot alter the list while it is being written.
template <class T>
std::vector<T> ValuesOf(void* array) {
  std::vector<T> values(static_cast<size_t>(ScriptArrayLength(array)));
  for (size_t i = 0; i < values.size(); ++i) values[i] = LoadAt<T>(ScriptArrayElements(array), sizeof(T) * i);
  return values;
}

}  // namespace

extern "C" {

// A null wrapper counts as an empty reference, and both read as 0.
uint8_t FieldGetBool(void* object, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  return !ref.IsEmpty() && ref.GetBool(field) ? 1 : 0;
}
void FieldSetBool(void* object, uint8_t value, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  // Just bit 0 of the value counts: 3 writes true, 2 writes false.
  if (!ref.IsEmpty()) ref.SetBool(field, (value & 1) != 0, kSetAlways);
}

// The -1 of an empty reference looks the same as a stored -1.
int32_t FieldGetInt(void* object, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  return ref.IsEmpty() ? -1 : ref.GetInt(field);
}
void FieldSetInt(void* object, int32_t value, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (!ref.IsEmpty()) ref.SetInt(field, value, kSetAlways);
}

float FieldGetFloat(void* object, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  return ref.IsEmpty() ? 0.0f : ref.GetFloat(field);
}
void FieldSetFloat(void* object, float value, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (!ref.IsEmpty()) ref.SetFloat(field, value, kSetAlways);
}

void* FieldGetString(void* object, void* result, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  // The result is raw storage from the caller, so it is made a valid string first and stays an
  // empty one when there is nothing to read.
  StringInit(result);
  if (!ref.IsEmpty()) ScriptStringSet(result, WStringToUtf8(ref.GetStringW(field)));
  return result;
}
void FieldSetString(void* object, const void* value, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  // A null string leaves the field as it is rather than clearing it.
  if (ref.IsEmpty() || !value) return;
  ref.SetString(field, Utf8StdStringToWString(std::string(ScriptStringView(value))), kSetAlways);
}

void* FieldGetPath(void* object, void* result, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  // The converted text is a temporary that lives until the end of this statement, so the
  // initialiser has to be called within the same expression.
  WStringInitChar(result, ref.IsEmpty() ? "" : WStringToUtf8(ref.GetPath(field)).c_str());
  return result;
}
void FieldSetPath(void* object, const void* value, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (ref.IsEmpty() || !value) return;
  const auto* wide = static_cast<const NrWString*>(value);
  // Short text lies inside the string object itself; above the inline capacity the same storage
  // holds a pointer to the heap. Reading the wrong member would take characters for an address.
  const char16_t* text = wide->capacity > kWStringInlineCapacity ? wide->text.heapText : wide->text.inlineText;
  // The length is passed along, so no terminator is needed. A negative one is raised to 0, as the
  // cast would turn it into a huge size.
  ref.SetPath(field, WString(text, static_cast<size_t>(std::max<int64_t>(wide->length, 0))), kSetAlways);
}

void* FieldGetPoint(void* object, void* result, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  // The result is written in either case, with a default point for an empty reference, so the
  // caller never reads uninitialised storage.
  StoreAt<TPoint>(result, 0, ref.IsEmpty() ? TPoint() : ref.GetPoint(field));
  return result;
}
void FieldSetPoint(void* object, const void* value, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (!ref.IsEmpty() && value) ref.SetPoint(field, LoadAt<TPoint>(value, 0), kSetAlways);
}

void* FieldGetRect(void* object, void* result, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  StoreAt<TRect>(result, 0, ref.IsEmpty() ? TRect() : ref.GetRect(field));
  return result;
}
void FieldSetRect(void* object, const void* value, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (!ref.IsEmpty() && value) ref.SetRect(field, LoadAt<TRect>(value, 0), kSetAlways);
}

void* FieldGetSprite(void* object, void* result, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  // Constructed in place because the caller's storage holds no sprite yet; assigning would work on
  // garbage. The caller then owns the sprite.
  new (result) TSprite(ref.IsEmpty() ? TSprite() : ref.GetSprite(field));
  return result;
}
void FieldSetSprite(void* object, const void* value, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (!ref.IsEmpty() && value) ref.SetSprite(field, *static_cast<const TSprite*>(value), kSetAlways);
}

// Does not use ArrayOf: vector<bool> packs its bits, while the script array wants a 4-byte slot
// for each, so bit 2 goes to offset 8.
void* FieldGetBools(void* object, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  std::vector<bool> bits;
  if (!ref.IsEmpty()) ref.GetBools(field, bits);
  void* array = NewScriptArray("bool[]", kBoolElementSize, static_cast<int64_t>(bits.size()), TArrayElements::Plain);
  if (!array) return nullptr;
  for (size_t i = 0; i < bits.size(); ++i) StoreAt<int32_t>(ScriptArrayElements(array), kBoolElementSize * i, bits[i] ? 1 : 0);
  return array;
}
void FieldSetBools(void* object, void* array, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (ref.IsEmpty()) return;
  std::vector<bool> bits(static_cast<size_t>(ScriptArrayLength(array)));
  // Reads the first byte of each 4-byte slot and of that just bit 0; the other three bytes do not
  // matter.
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = (LoadAt<uint8_t>(ScriptArrayElements(array), kBoolElementSize * i) & 1) != 0;
  ref.SetBools(field, bits, kSetAlways);
}

// For an empty reference the vector stays empty and the script gets an array of length 0, not
// null. The other array getters do the same.
void* FieldGetInts(void* object, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  std::vector<int> values;
  if (!ref.IsEmpty()) ref.GetInts(field, values);
  return ArrayOf("int[]", values);
}
void FieldSetInts(void* object, void* array, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (!ref.IsEmpty()) ref.SetInts(field, ValuesOf<int>(array), kSetAlways);
}

void* FieldGetFloats(void* object, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  std::vector<float> values;
  if (!ref.IsEmpty()) ref.GetFloats(field, values);
  return ArrayOf("float[]", values);
}
void FieldSetFloats(void* object, void* array, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (!ref.IsEmpty()) ref.SetFloats(field, ValuesOf<float>(array), kSetAlways);
}

void* FieldGetPoints(void* object, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  std::vector<TPoint> values;
  if (!ref.IsEmpty()) ref.GetPoints(field, values);
  return ArrayOf("point[]", values);
}
void FieldSetPoints(void* object, void* array, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (!ref.IsEmpty()) ref.SetPoints(field, ValuesOf<TPoint>(array), kSetAlways);
}

void* FieldGetRects(void* object, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  std::vector<TRect> values;
  if (!ref.IsEmpty()) ref.GetRects(field, values);
  return ArrayOf("rect[]", values);
}
void FieldSetRects(void* object, void* array, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (!ref.IsEmpty()) ref.SetRects(field, ValuesOf<TRect>(array), kSetAlways);
}

// String lists and path lists both reach scripts as string[], so the kind of the field decides
// which engine call fills the list.
void* FieldGetStrings(void* object, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  std::vector<TUtf8Buffer> values;
  if (!ref.IsEmpty()) {
    if (ref.GetFieldKind(field) == FK_PATHLIST) {
      ref.GetPaths(field, values);
    } else {
      ref.GetStrings(field, values);
    }
  }
  void* array = NewScriptArray("string[]", kScriptStringSize, static_cast<int64_t>(values.size()), TArrayElements::Strings);
  if (!array) return nullptr;
  for (size_t i = 0; i < values.size(); ++i) {
    // Copies the text, since the buffers are destroyed on return.
    StringInitChar(ScriptArrayElements(array) + kScriptStringSize * i, values[i].CStr());
  }
  return array;
}
void FieldSetStrings(void* object, void* array, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (ref.IsEmpty()) return;
  std::vector<TUtf8Buffer> values;
  values.reserve(static_cast<size_t>(ScriptArrayLength(array)));
  for (int64_t i = 0; i < ScriptArrayLength(array); ++i) {
    const std::string_view text = ScriptStringView(ScriptArrayElements(array) + kScriptStringSize * i);
    // Built from begin and end pointers, so the text is taken by its length and not by a
    // terminator.
    values.emplace_back(text.data(), text.data() + text.size());
  }
  // The same choice as in FieldGetStrings, so that a list is written back through the calls
  // matching its kind.
  if (ref.GetFieldKind(field) == FK_PATHLIST) {
    ref.SetPaths(field, values, kSetAlways);
  } else {
    ref.SetStrings(field, values, kSetAlways);
  }
}

void* FieldGetSprites(void* object, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  std::vector<TSprite> values;
  if (!ref.IsEmpty()) ref.GetSprites(field, values);
  // With no sprites the data pointer may be null, but it is not touched because the count is 0.
  return ValueArrayOf("sprite[]", TArrayElements::Sprites, values.data(), values.size());
}
void FieldSetSprites(void* object, void* array, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (!ref.IsEmpty()) ref.SetSprites(field, ValueCopiesOf<TSprite>(array), kSetAlways);
}

void* FieldGetTexts(void* object, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  std::vector<TTextEntry> values;
  // Fills a list of copies, so the array is built from entries that are independent of the field.
  if (!ref.IsEmpty()) ref.CopyTexts(field, values);
  return ValueArrayOf("text[]", TArrayElements::Texts, values.data(), values.size());
}
void FieldSetTexts(void* object, void* array, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (!ref.IsEmpty()) ref.SetTexts(field, ValueCopiesOf<TTextEntry>(array), kSetAlways);
}

// A link that is not set comes back as a wrapper around an empty reference, so scripts test the
// wrapper's content rather than expect null. The caller owns one reference.
void* FieldGetLink(void* object, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  return GetCorObjWrapper(ref.IsEmpty() ? TCorObjRef() : ref.GetLink(field));
}
void FieldSetLink(void* object, void* value, int32_t field) {
  TCorObjRef ref = ReferenceOf(object);
  if (ref.IsEmpty()) return;
  // Null clears the link. A wrapper whose reference is empty is not null and goes to SetLink. Both
  // calls pass true, unlike those in WriteLinks, which sends its notification itself.
  if (!value) {
    ref.ClearLink(field, true);
  } else {
    ref.SetLink(field, WrapperReference(value), true);
  }
}

void* FieldGetLinks(void* object, int32_t field) {
  const TCorObjRef& ref = WrapperReference(object);
  std::vector<TCorObjRef> links;
  if (!ref.IsEmpty()) ref.GetSortedLinks(field, links);
  // The list mirrors the field, so CorLinksAdd on it writes back; for an empty reference it
  // becomes a free list. Scripts see the sorted order, but writing back does not impose it on the
  // field, as WriteLinks just removes and appends.
  return NewCorLinks(std::move(links), ref, ref.IsEmpty() ? -1 : field);
}
void FieldSetLinks(void* object, void* value, int32_t field) {
  // Before any C++ object of this frame exists: the failure leaves by a jump.
  if (!value) ScriptFail("links is null");
  TCorObjRef ref = ReferenceOf(object);
  // The entries are taken over, but the assigned list does not become a mirror of this field:
  // later additions to it go to its own owner, if it has one.
  if (!ref.IsEmpty()) WriteLinks(ref, field, static_cast<TCorLinks*>(value)->links);
}

}  // extern "C"

// The function types are lost in the cast to void*, so the caller must use the signature belonging
// to the field kind: an int is passed by value, for instance, while a point goes through a
// pointer.
TFieldAccessors FieldAccessorsOf(int fieldKind) {
  auto pair = [](auto getter, auto setter) {
    return TFieldAccessors{reinterpret_cast<void*>(getter), reinterpret_cast<void*>(setter)};
  };
  switch (fieldKind) {
    case FK_BOOL:
      return pair(&FieldGetBool, &FieldSetBool);
    case FK_INT:
      return pair(&FieldGetInt, &FieldSetInt);
    case FK_STRING:
      return pair(&FieldGetString, &FieldSetString);
    case FK_PATH:
      return pair(&FieldGetPath, &FieldSetPath);
    case FK_FLOAT:
      return pair(&FieldGetFloat, &FieldSetFloat);
    case FK_RECTLIST:
      return pair(&FieldGetRects, &FieldSetRects);
    case FK_SPRITELIST:
      return pair(&FieldGetSprites, &FieldSetSprites);
    case FK_POINTLIST:
      return pair(&FieldGetPoints, &FieldSetPoints);
    // One pair serves both kinds, because the accessors ask the field for its kind on each call.
    case FK_STRINGLIST:
    case FK_PATHLIST:
      return pair(&FieldGetStrings, &FieldSetStrings);
    case FK_INTLIST:
      return pair(&FieldGetInts, &FieldSetInts);
    case FK_FLOATLIST:
      return pair(&FieldGetFloats, &FieldSetFloats);
    case FK_POINT:
      return pair(&FieldGetPoint, &FieldSetPoint);
    case FK_RECT:
      return pair(&FieldGetRect, &FieldSetRect);
    case FK_SPRITE:
      return pair(&FieldGetSprite, &FieldSetSprite);
    case FK_LINK:
      return pair(&FieldGetLink, &FieldSetLink);
    case FK_LINKLIST:
      return pair(&FieldGetLinks, &FieldSetLinks);
    case FK_TEXTLIST:
      return pair(&FieldGetTexts, &FieldSetTexts);
    case FK_BOOLLIST:
      return pair(&FieldGetBools, &FieldSetBools);
    default:
      // Kinds not listed above have no accessors and get an empty pair, which the caller has to
      // check for before calling.
      return {};
  }
}
