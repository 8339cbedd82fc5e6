// The records and natives of string (UTF-8 bytes) and wstring (UTF-16
// units). Both families share one set of algorithms over the unit type;
// the natives take the result storage first.

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <string>

#include "base/WString.h"
#include "files/Digest.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/bindings/BindingSupport.h"
#include "nemra/runtime/bindings/NativeRecords.h"
#include "nemra/runtime/bindings/TextAlgorithms.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/library/StringNatives.h"

namespace {

// [SECTION] The two text kinds
struct TBytes {
  using Unit = char;
  static std::string_view View(const void* s) { return TextOf(s); }
  static void Result(void* result, std::string_view text) { SetStringResult(result, text); }
  static void Replace(void* s, std::string_view text) { ScriptStringSet(s, std::string(text)); }
  static int32_t Read(Unit unit) { return static_cast<int32_t>(static_cast<signed char>(unit)); }
  static Unit Write(int32_t c) { return static_cast<Unit>(static_cast<uint8_t>(c)); }
};
struct TUnits {
  using Unit = char16_t;
  static std::u16string_view View(const void* s) { return WideOf(s); }
  static void Result(void* result, std::u16string_view text) { SetWideResult(result, text); }
  static void Replace(void* s, std::u16string_view text) { SetWideText(s, text); }
  static int32_t Read(Unit unit) { return static_cast<int32_t>(static_cast<uint16_t>(unit)); }
  static Unit Write(int32_t c) { return static_cast<Unit>(static_cast<uint16_t>(c)); }
};

template <class K>
using Text = std::basic_string<typename K::Unit>;

int32_t Length(size_t size) { return static_cast<int32_t>(std::min<size_t>(size, INT32_MAX)); }

template <class K>
int32_t TextLen(const void* s) {
  return Length(K::View(s).size());
}
template <class K>
void TextRange(void* result, const void* s) {
  StoreValue(result, NrRange{0, TextLen<K>(s) - 1, 1, 0});
}
template <class K>
void TextClone(void* result, const void* a) {
  K::Result(result, K::View(a));
}
template <class K>
void TextAdd(void* result, const void* a, const void* b) {
  Text<K> joined(K::View(a));
  joined += K::View(b);
  K::Result(result, joined);
}
template <class K, int Op>
uint8_t TextCompare(const void* a, const void* b) {
  const auto x = K::View(a), y = K::View(b);
  // Units as unsigned numbers; on a common prefix the shorter is smaller.
  const int order = CompareUnits(x, y);
  switch (Op) {
    case 0:
      return order == 0;
    case 1:
      return order != 0;
    case 2:
      return order < 0;
    case 3:
      return order <= 0;
    case 4:
      return order > 0;
    default:
      return order >= 0;
  }
}
template <class K>
int32_t TextIndex(const void* a, int32_t i) {
  const auto text = K::View(a);
  if (i < 0 || static_cast<size_t>(i) >= text.size()) rangecheck_fail();
  return K::Read(text[static_cast<size_t>(i)]);
}
template <class K>
void TextNewindex(void* a, int32_t i, int32_t b) {
  Text<K> text(K::View(a));
  if (i < 0 || static_cast<size_t>(i) >= text.size()) rangecheck_fail();
  text[static_cast<size_t>(i)] = K::Write(b);
  K::Replace(a, text);
}
template <class K>
void TextSlice(void* result, const void* a, const void* r) {
  const auto text = K::View(a);
  TSlice slice;
  if (!ReadSlice(LoadValue<NrRange>(r), text.size(), slice)) rangecheck_fail();
  K::Result(result, text.substr(slice.start, slice.count));
}
template <class K>
void TextSliceWrite(void* a, const void* r, const void* repl) {
  Text<K> text(K::View(a));
  TSlice slice;
  if (!WriteSlice(LoadValue<NrRange>(r), text.size(), slice)) rangecheck_fail();
  text.replace(slice.start, slice.count, K::View(repl));
  K::Replace(a, text);
}
template <class K>
void TextReverse(void* result, const void* s) {
  Text<K> text(K::View(s));
  std::reverse(text.begin(), text.end());
  K::Result(result, text);
}
template <class K>
void TextSubstring(void* result, const void* a, int32_t from, int32_t length) {
  const auto text = K::View(a);
  if (from < 0 || static_cast<size_t>(from) > text.size()) rangecheck_fail();
  K::Result(result, length < 0 ? text.substr(static_cast<size_t>(from))
                               : text.substr(static_cast<size_t>(from), static_cast<size_t>(length)));
}
template <class K>
uint8_t TextContains(const void* a, const void* b) {
  return K::View(a).find(K::View(b)) != std::basic_string_view<typename K::Unit>::npos ? 1 : 0;
}
template <class K>
int32_t TextIndexOfFrom(const void* a, const void* b, int32_t offset) {
  const auto text = K::View(a);
  if (offset < 0 || static_cast<size_t>(offset) > text.size()) return -1;
  const size_t at = text.find(K::View(b), static_cast<size_t>(offset));
  return at == decltype(text)::npos ? -1 : Length(at);
}
template <class K>
int32_t TextIndexOf(const void* a, const void* b) {
  return TextIndexOfFrom<K>(a, b, 0);
}
template <class K>
int32_t TextLastIndexOfFrom(const void* a, const void* b, int32_t offset) {
  const auto text = K::View(a);
  const size_t from = offset < 0 ? decltype(text)::npos : static_cast<size_t>(offset);
  const size_t at = text.rfind(K::View(b), from);
  return at == decltype(text)::npos ? -1 : Length(at);
}
template <class K>
int32_t TextLastIndexOf(const void* a, const void* b) {
  return TextLastIndexOfFrom<K>(a, b, -1);
}
template <class K>
uint8_t TextStartsWith(const void* a, const void* b) {
  return K::View(a).starts_with(K::View(b)) ? 1 : 0;
}
template <class K>
uint8_t TextEndsWith(const void* a, const void* b) {
  return K::View(a).ends_with(K::View(b)) ? 1 : 0;
}
template <class K>
void TextInsert(void* a, int32_t pos, const void* b) {
  Text<K> text(K::View(a));
  if (pos < 0 || static_cast<size_t>(pos) > text.size()) rangecheck_fail();
  text.insert(static_cast<size_t>(pos), K::View(b));
  K::Replace(a, text);
}
template <class K>
void TextRemove(void* a, int32_t pos, int32_t count) {
  Text<K> text(K::View(a));
  if (pos < 0 || static_cast<size_t>(pos) > text.size()) rangecheck_fail();
  if (count > 0) text.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
  K::Replace(a, text);
}
template <class K>
void TextReplace(void* result, const void* a, const void* search, const void* repl) {
  K::Result(result, ReplaceAll(K::View(a), K::View(search), K::View(repl)));
}

// [SECTION] string only
void StringInitEmpty(void* result) { StringInit(result); }
void StringCloneValue(void* result, const void* a) { StringClone(result, a); }
void StringAssignValue(void* a, const void* b) {
  if (a != b) StringAssign(a, b);
}
void StringAppendChar(void* s, int32_t c) {
  char bytes[3];
  const size_t length = EncodeCodeUnit(static_cast<uint16_t>(c), bytes);
  std::string text(TextOf(s));
  text.append(bytes, length);
  ScriptStringSet(s, text);
}
void StringAddChar(void* result, const void* a, int32_t c) {
  // Through UTF-16, as the engine always did: invalid UTF-8 may change.
  WString wide = Utf8StdStringToWString(std::string(TextOf(a)));
  wide.push_back(static_cast<char16_t>(static_cast<uint16_t>(c)));
  SetStringResult(result, WStringToUtf8(wide));
}
void StringResize(void* s, int32_t size) {
  if (size < 0) rangecheck_fail();
  std::string text(TextOf(s));
  text.resize(static_cast<size_t>(size), '\0');
  ScriptStringSet(s, text);
}
void StringFromHexString(void* result, const void* input) { SetStringResult(result, FromHexString(TextOf(input))); }
void StringFromBase64(void* result, const void* a) {
  SetStringResult(result, Base64Decode(std::string(TextOf(a))));
}
void StringSha1(void* result, const void* s) {
  const std::string_view text = TextOf(s);
  uint8_t digest[20];
  Sha1Calc(text.data(), Length(text.size()), digest);
  char hex[41];
  Sha1ToHexString(digest, hex);
  SetStringResult(result, std::string_view(hex, 40));
}
void StringMD5(void* result, const void* s) {
  const std::string_view text = TextOf(s);
  SetStringResult(result, Md5HexOfBuffer(text.data(), Length(text.size())));
}
void StringBase64(void* result, const void* s) {
  const std::string_view text = TextOf(s);
  SetStringResult(result, Base64Encode(text.data(), Length(text.size())));
}
void StringHexString(void* result, const void* s) { SetStringResult(result, HexString(TextOf(s))); }
template <int (*Convert)(int)>
void StringCased(void* result, const void* s) {
  std::string text(TextOf(s));
  for (char& byte : text) byte = static_cast<char>(Convert(static_cast<unsigned char>(byte)));
  SetStringResult(result, text);
}
void* StringIntPtr(const void* s) { return const_cast<char*>(TextOf(s).data()); }

// [SECTION] wstring only
void WStringInitValue(void* result) { WStringInitEmpty(result); }
void WStringFromString(void* result, const void* s2) {
  SetWideResult(result, Utf8StdStringToWString(std::string(TextOf(s2))));
}
void WStringAppendWide(void* a, const void* b) {
  WString text(WideOf(a));
  text += WideOf(b);
  SetWideText(a, text);
}
void WStringAppendString(void* a, const void* s) {
  WString text(WideOf(a));
  text += Utf8StdStringToWString(std::string(TextOf(s)));
  SetWideText(a, text);
}
void WStringAppendUnit(void* a, int32_t c) {
  WString text(WideOf(a));
  text.push_back(static_cast<char16_t>(static_cast<uint16_t>(c)));
  SetWideText(a, text);
}
void WStringAddUnit(void* result, const void* a, int32_t c) {
  WString text(WideOf(a));
  text.push_back(static_cast<char16_t>(static_cast<uint16_t>(c)));
  SetWideResult(result, text);
}
void WStringToString(void* result, const void* a) { SetStringResult(result, WStringToUtf8(WideOf(a))); }
template <wint_t (*Convert)(wint_t)>
void WStringCased(void* result, const void* s) {
  WString text(WideOf(s));
  for (char16_t& unit : text) {
    // Unit by unit; a result beyond one unit keeps the unit.
    const wint_t converted = Convert(static_cast<wint_t>(unit));
    if (converted <= 0xFFFF) unit = static_cast<char16_t>(converted);
  }
  SetWideResult(result, text);
}

}  // namespace

// The value helpers of the class table.
extern "C" {
void WStringDestroy(void* value) { WStringCleanUpValue(value); }
void WStringCloneInto(void* storage, const void* source) { WStringCloneValue(storage, source); }
void WStringAssignValue(void* target, const void* source) {
  if (target != source) SetWideText(target, WideOf(source));
}
}

namespace {
NR_PARAMS(kStrS, {"s", kTypeString});
NR_PARAMS(kStrA, {"a", kTypeString});
NR_PARAMS(kStrAssign, {"a", kTypeRefString}, {"b", kTypeString});
NR_PARAMS(kStrRefStr, {"a", kTypeRefString}, {"b", kTypeString});
NR_PARAMS(kStrChar, {"a", kTypeString}, {"b", kTypeChar});
NR_PARAMS(kStrStr, {"a", kTypeString}, {"b", kTypeString});
NR_PARAMS(kStrIndex, {"a", kTypeString}, {"i", kTypeInt});
NR_PARAMS(kStrNewindex, {"a", kTypeRefString}, {"i", kTypeInt}, {"b", kTypeChar});
NR_PARAMS(kStrSlice, {"a", kTypeString}, {"_r", kTypeRange});
NR_PARAMS(kStrSliceWrite, {"a", kTypeRefString}, {"_r", kTypeRange}, {"repl", kTypeString});
NR_PARAMS(kStrSubstring, {"a", kTypeString}, {"from", kTypeInt}, {"to", kTypeInt});
NR_PARAMS(kStrSearch, {"a", kTypeString}, {"b", kTypeString});
NR_PARAMS(kStrSearchFrom, {"a", kTypeString}, {"b", kTypeString}, {"offset", kTypeInt});
NR_PARAMS(kStrInsert, {"a", kTypeString}, {"pos", kTypeInt}, {"b", kTypeString});
NR_PARAMS(kStrRemove, {"a", kTypeString}, {"pos", kTypeInt}, {"count", kTypeInt});
NR_PARAMS(kStrReplace, {"a", kTypeString}, {"search", kTypeString}, {"repl", kTypeString});
NR_PARAMS(kStrResize, {"s", kTypeString}, {"size", kTypeInt});
NR_PARAMS(kStrInput, {"input", kTypeString});
NR_PARAMS(kStrChars, {"charArray", kTypeCharArray});
NR_PARAMS(kStrPtr, {"ptr", kTypeIntPtr});
NR_PARAMS(kStrJoin, {"sep", kTypeString}, {"strings", kTypeStringArray});
NR_PARAMS(kStrJoinChars, {"sep", kTypeString}, {"strings", kTypeCharArray});
}  // namespace

constexpr NativeBinding kStringMethods[] = {
    NR_STATIC0_AS("Init", &StringInitEmpty, kTypeString),
    NR_STATIC_AS("CleanUp", &StringCleanUp, kTypeVoid, kStrS),
    NR_STATIC_AS("Clone", &StringCloneValue, kTypeString, kStrA),
    NR_STATIC_AS("Assign", &StringAssignValue, kTypeVoid, kStrAssign),
    NR_OPERATOR_AS("AddAssign", &StringAddAssign, kTypeVoid, kStrRefStr),
    NR_OPERATOR_AS("AddAssign", &StringAppendChar, kTypeVoid, kStrChar),
    NR_OPERATOR_AS("Add", &TextAdd<TBytes>, kTypeString, kStrStr),
    NR_OPERATOR_AS("Add", &StringAddChar, kTypeString, kStrChar),
    NR_OPERATOR_AS("Eq", (&TextCompare<TBytes, 0>), kTypeBool, kStrStr),
    NR_OPERATOR_AS("Neq", (&TextCompare<TBytes, 1>), kTypeBool, kStrStr),
    NR_OPERATOR_AS("Le", (&TextCompare<TBytes, 2>), kTypeBool, kStrStr),
    NR_OPERATOR_AS("Leq", (&TextCompare<TBytes, 3>), kTypeBool, kStrStr),
    NR_OPERATOR_AS("Ge", (&TextCompare<TBytes, 4>), kTypeBool, kStrStr),
    NR_OPERATOR_AS("Geq", (&TextCompare<TBytes, 5>), kTypeBool, kStrStr),
    NR_STATIC_AS("Index", &TextIndex<TBytes>, kTypeChar, kStrIndex),
    NR_STATIC_AS("Newindex", &TextNewindex<TBytes>, kTypeVoid, kStrNewindex),
    NR_STATIC_AS("Index", &TextSlice<TBytes>, kTypeString, kStrSlice),
    NR_STATIC_AS("Newindex", &TextSliceWrite<TBytes>, kTypeVoid, kStrSliceWrite),
    NR_STATIC_AS("Reverse", &TextReverse<TBytes>, kTypeString, kStrS),
    NR_STATIC_AS("Substring", &TextSubstring<TBytes>, kTypeString, kStrSubstring),
    NR_STATIC_AS("Contains", &TextContains<TBytes>, kTypeBool, kStrSearch),
    NR_STATIC_AS("IndexOf", &TextIndexOf<TBytes>, kTypeInt, kStrSearch),
    NR_STATIC_AS("IndexOf", &TextIndexOfFrom<TBytes>, kTypeInt, kStrSearchFrom),
    NR_STATIC_AS("LastIndexOf", &TextLastIndexOf<TBytes>, kTypeInt, kStrSearch),
    NR_STATIC_AS("LastIndexOf", &TextLastIndexOfFrom<TBytes>, kTypeInt, kStrSearchFrom),
    NR_STATIC_AS("StartsWith", &TextStartsWith<TBytes>, kTypeBool, kStrSearch),
    NR_STATIC_AS("EndsWith", &TextEndsWith<TBytes>, kTypeBool, kStrSearch),
    NR_STATIC_AS("Insert", &TextInsert<TBytes>, kTypeVoid, kStrInsert),
    NR_STATIC_AS("Remove", &TextRemove<TBytes>, kTypeVoid, kStrRemove),
    NR_STATIC_AS("Replace", &TextReplace<TBytes>, kTypeString, kStrReplace),
    NR_STATIC_AS("Resize", &StringResize, kTypeVoid, kStrResize),
    NR_STATIC_AS("FromHexString", &StringFromHexString, kTypeString, kStrInput),
    NR_STATIC_AS("FromBase64", &StringFromBase64, kTypeString, kStrA),
    NR_STATIC_AS("Init", &StringInitCharArray, kTypeString, kStrChars),
    NR_STATIC_AS("Init", &StringInitPointer, kTypeString, kStrPtr),
    NR_STATIC_AS("ToCharArray", &StringToCharArray, kTypeCharArray, kStrS),
    NR_STATIC_AS("Trim", &StringTrim, kTypeVoid, kStrA),
    NR_STATIC_AS("Split", &StringSplit, kTypeStringArray, kStrStr),
    NR_STATIC_AS("Join", &StringJoin, kTypeString, kStrJoin),
    NR_STATIC_AS("Join", &StringJoinChars, kTypeString, kStrJoinChars),
    NR_END,
};
constexpr NativeProperty kStringProperties[] = {
    NR_VALUE_PROPERTY_AS("Len", &TextLen<TBytes>, NR_NONE, kTypeInt),
    NR_VALUE_PROPERTY_AS("Range", &TextRange<TBytes>, NR_NONE, kTypeRange),
    NR_VALUE_PROPERTY_AS("Sha1", &StringSha1, NR_NONE, kTypeString),
    NR_VALUE_PROPERTY_AS("MD5", &StringMD5, NR_NONE, kTypeString),
    NR_VALUE_PROPERTY_AS("Base64", &StringBase64, NR_NONE, kTypeString),
    NR_VALUE_PROPERTY_AS("HexString", &StringHexString, NR_NONE, kTypeString),
    NR_VALUE_PROPERTY_AS("Uppercased", &StringCased<&toupper>, NR_NONE, kTypeString),
    NR_VALUE_PROPERTY_AS("Lowercased", &StringCased<&tolower>, NR_NONE, kTypeString),
    NR_VALUE_PROPERTY_AS("IntPtr", &StringIntPtr, NR_NONE, kTypeIntPtr),
    NR_VALUE_PROPERTY_AS("Trimmed", &StringTrimmed, NR_NONE, kTypeString),
    NR_END,
};

namespace {
NR_PARAMS(kWideS2, {"s2", kTypeString});
NR_PARAMS(kWideS, {"s", kTypeWString});
NR_PARAMS(kWideA, {"a", kTypeWString});
NR_PARAMS(kWideAssign, {"a", kTypeRefWString}, {"b", kTypeWString});
NR_PARAMS(kWideRefWide, {"a", kTypeRefWString}, {"b", kTypeWString});
NR_PARAMS(kWideStr, {"a", kTypeWString}, {"b", kTypeString});
NR_PARAMS(kWideChar, {"a", kTypeWString}, {"b", kTypeChar});
NR_PARAMS(kWideWide, {"a", kTypeWString}, {"b", kTypeWString});
NR_PARAMS(kWideIndex, {"a", kTypeWString}, {"i", kTypeInt});
NR_PARAMS(kWideNewindex, {"a", kTypeRefWString}, {"i", kTypeInt}, {"b", kTypeChar});
NR_PARAMS(kWideSlice, {"a", kTypeWString}, {"_r", kTypeRange});
NR_PARAMS(kWideSliceWrite, {"a", kTypeRefWString}, {"_r", kTypeRange}, {"repl", kTypeWString});
NR_PARAMS(kWideSubstring, {"a", kTypeWString}, {"from", kTypeInt}, {"to", kTypeInt});
NR_PARAMS(kWideSearchFrom, {"a", kTypeWString}, {"b", kTypeWString}, {"offset", kTypeInt});
NR_PARAMS(kWideInsert, {"a", kTypeWString}, {"pos", kTypeInt}, {"b", kTypeWString});
NR_PARAMS(kWideRemove, {"a", kTypeWString}, {"pos", kTypeInt}, {"count", kTypeInt});
NR_PARAMS(kWideReplace, {"a", kTypeWString}, {"search", kTypeWString}, {"repl", kTypeWString});
NR_PARAMS(kWideChars, {"charArray", kTypeCharArray});
NR_PARAMS(kWideW, {"w", kTypeWString});
NR_PARAMS(kWideJoin, {"sep", kTypeWString}, {"strings", kTypeWStringArray});
NR_PARAMS(kWideJoinChars, {"sep", kTypeWString}, {"strings", kTypeCharArray});
}  // namespace

constexpr NativeBinding kWStringMethods[] = {
    NR_STATIC0_AS("Init", &WStringInitValue, kTypeWString),
    NR_STATIC_AS("Init", &WStringFromString, kTypeWString, kWideS2),
    NR_STATIC_AS("CleanUp", &WStringDestroy, kTypeVoid, kWideS),
    NR_STATIC_AS("Clone", &TextClone<TUnits>, kTypeWString, kWideA),
    NR_STATIC_AS("Assign", &WStringAssignValue, kTypeVoid, kWideAssign),
    NR_OPERATOR_AS("AddAssign", &WStringAppendWide, kTypeVoid, kWideRefWide),
    NR_OPERATOR_AS("AddAssign", &WStringAppendString, kTypeVoid, kWideStr),
    NR_OPERATOR_AS("AddAssign", &WStringAppendUnit, kTypeVoid, kWideChar),
    NR_OPERATOR_AS("Add", &TextAdd<TUnits>, kTypeWString, kWideWide),
    NR_OPERATOR_AS("Add", &WStringAddUnit, kTypeWString, kWideChar),
    NR_OPERATOR_AS("Eq", (&TextCompare<TUnits, 0>), kTypeBool, kWideWide),
    NR_OPERATOR_AS("Neq", (&TextCompare<TUnits, 1>), kTypeBool, kWideWide),
    NR_OPERATOR_AS("Le", (&TextCompare<TUnits, 2>), kTypeBool, kWideWide),
    NR_OPERATOR_AS("Leq", (&TextCompare<TUnits, 3>), kTypeBool, kWideWide),
    NR_OPERATOR_AS("Ge", (&TextCompare<TUnits, 4>), kTypeBool, kWideWide),
    NR_OPERATOR_AS("Geq", (&TextCompare<TUnits, 5>), kTypeBool, kWideWide),
    NR_STATIC_AS("Index", &TextIndex<TUnits>, kTypeChar, kWideIndex),
    NR_STATIC_AS("Newindex", &TextNewindex<TUnits>, kTypeVoid, kWideNewindex),
    NR_STATIC_AS("Index", &TextSlice<TUnits>, kTypeWString, kWideSlice),
    NR_STATIC_AS("Newindex", &TextSliceWrite<TUnits>, kTypeVoid, kWideSliceWrite),
    NR_STATIC_AS("Reverse", &TextReverse<TUnits>, kTypeWString, kWideS),
    NR_STATIC_AS("Substring", &TextSubstring<TUnits>, kTypeWString, kWideSubstring),
    NR_STATIC_AS("Contains", &TextContains<TUnits>, kTypeBool, kWideWide),
    NR_STATIC_AS("IndexOf", &TextIndexOf<TUnits>, kTypeInt, kWideWide),
    NR_STATIC_AS("IndexOf", &TextIndexOfFrom<TUnits>, kTypeInt, kWideSearchFrom),
    NR_STATIC_AS("LastIndexOf", &TextLastIndexOf<TUnits>, kTypeInt, kWideWide),
    NR_STATIC_AS("LastIndexOf", &TextLastIndexOfFrom<TUnits>, kTypeInt, kWideSearchFrom),
    NR_STATIC_AS("StartsWith", &TextStartsWith<TUnits>, kTypeBool, kWideWide),
    NR_STATIC_AS("EndsWith", &TextEndsWith<TUnits>, kTypeBool, kWideWide),
    NR_STATIC_AS("Insert", &TextInsert<TUnits>, kTypeVoid, kWideInsert),
    NR_STATIC_AS("Remove", &TextRemove<TUnits>, kTypeVoid, kWideRemove),
    NR_STATIC_AS("Replace", &TextReplace<TUnits>, kTypeWString, kWideReplace),
    NR_STATIC_AS("ToString", &WStringToString, kTypeString, kWideA),
    NR_STATIC_AS("Init", &WStringInitCharArray, kTypeWString, kWideChars),
    NR_STATIC_AS("ToCharArray", &WStringToCharArray, kTypeCharArray, kWideW),
    NR_STATIC_AS("Trim", &WStringTrimInPlace, kTypeVoid, kWideA),
    NR_STATIC_AS("Split", &WStringSplit, kTypeWStringArray, kWideWide),
    NR_STATIC_AS("Join", &WStringJoin, kTypeWString, kWideJoin),
    NR_STATIC_AS("Join", &WStringJoinChars, kTypeWString, kWideJoinChars),
    NR_END,
};
constexpr NativeProperty kWStringProperties[] = {
    NR_VALUE_PROPERTY_AS("Len", &TextLen<TUnits>, NR_NONE, kTypeInt),
    NR_VALUE_PROPERTY_AS("Range", &TextRange<TUnits>, NR_NONE, kTypeRange),
    NR_VALUE_PROPERTY_AS("Uppercased", &WStringCased<&towupper>, NR_NONE, kTypeWString),
    NR_VALUE_PROPERTY_AS("Lowercased", &WStringCased<&towlower>, NR_NONE, kTypeWString),
    NR_VALUE_PROPERTY_AS("Trimmed", &WStringTrimmed, NR_NONE, kTypeWString),
    NR_END,
};
