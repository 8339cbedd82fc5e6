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
  using Arg = ScriptArg<kTypeString>;
  using RefArg = ScriptArg<kTypeRefString>;
  using ArrayArg = ScriptArg<kTypeStringArray>;
  using Storage = ScriptResult<kTypeString>;
  // A view borrows the string's memory. Natives that edit a string therefore copy the view into a
  // Text first and write the copy back at the end.
  static std::string_view View(const void* s) { return TextOf(s); }
  static void Result(void* result, std::string_view text) { SetStringResult(result, text); }
  static void Replace(void* s, std::string_view text) { ScriptStringSet(s, std::string(text)); }
  // Sign-extends, so a byte above 0x7F reaches the script as a negative char: 0xE9 reads as -23.
  // Comparison does not use this path and orders bytes as unsigned.
  static int32_t Read(Unit unit) { return static_cast<int32_t>(static_cast<signed char>(unit)); }
  // Keeps the low eight bits, which makes it the inverse of Read: -23 becomes 0xE9 again, while
  // 0x141 is cut to 0x41.
  static Unit Write(int32_t c) { return static_cast<Unit>(static_cast<uint8_t>(c)); }
};
struct TUnits {
  using Unit = char16_t;
  using Arg = ScriptArg<kTypeWString>;
  using RefArg = ScriptArg<kTypeRefWString>;
  using ArrayArg = ScriptArg<kTypeWStringArray>;
  using Storage = ScriptResult<kTypeWString>;
  static std::u16string_view View(const void* s) { return WideOf(s); }
  static void Result(void* result, std::u16string_view text) { SetWideResult(result, text); }
  static void Replace(void* s, std::u16string_view text) { SetWideText(s, text); }
  // Zero-extends, unlike the byte version: 0xFFFF reads as 65535, never as a negative number.
  static int32_t Read(Unit unit) { return static_cast<int32_t>(static_cast<uint16_t>(unit)); }
  static Unit Write(int32_t c) { return static_cast<Unit>(static_cast<uint16_t>(c)); }
};

// An owned, editable copy of the text in the unit type of K.
template <class K>
using Text = std::basic_string<typename K::Unit>;

// Sizes and positions go to scripts as 32-bit integers. A size above INT32_MAX is held at
// 2147483647 instead of wrapping to a negative number; the digest and Base64 natives pass their
// lengths through here too.
int32_t Length(size_t size) { return static_cast<int32_t>(std::min<size_t>(size, INT32_MAX)); }

// Counts units, not characters: "é" has length 2 as a string and 1 as a wstring.
template <class K>
int32_t TextLen(const void* s) {
  return Length(K::View(s).size());
}
template <class K>
void TextRange(void* result, ScriptResult<kTypeRange> s) {
  // The last index is inclusive: "abc" gives 0 to 2, and an empty text gives 0 to -1, an end below
  // its start.
  StoreValue(result, NrRange{0, TextLen<K>(s) - 1, 1, 0});
}
// The parameters are fixed to wstring, so this fits TUnits only; string clones through
// StringCloneValue.
template <class K>
void TextClone(ScriptResult<kTypeWString> result, ScriptArg<kTypeWString> a) {
  K::Result(result, K::View(a));
}
// Joins in a local buffer, so both operands are read in full before the result storage is written.
template <class K>
void TextAdd(typename K::Storage result, typename K::Arg a, typename K::Arg b) {
  Text<K> joined(K::View(a));
  joined += K::View(b);
  K::Result(result, joined);
}
// Op is the position of the operator in the tables below: Eq, Neq, Le, Leq, Ge, Geq. Le and Ge are
// the strict forms, < and >. For "ab" and "abc" the order is negative, so Neq, Le and Leq are
// true. With UTF-16 units this is not code point order: a surrogate pair starts at 0xD800 or above
// and sorts before U+FF01.
template <class K, int Op>
bool TextCompare(typename K::Arg a, typename K::Arg b) {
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
NrChar TextIndex(typename K::Arg a, int32_t i) {
  const auto text = K::View(a);
  // The sign is tested before the cast, since -1 as size_t would be a huge number. Valid indexes
  // run from 0 to size - 1, so an empty text has none. The access that follows relies on
  // rangecheck_fail() not returning.
  if (i < 0 || static_cast<size_t>(i) >= text.size()) rangecheck_fail();
  return K::Read(text[static_cast<size_t>(i)]);
}
// Copies the whole text to change one unit, so a loop of such writes costs the length each time.
// The length stays the same, but a byte written into the middle of a multi-byte character leaves
// invalid UTF-8.
template <class K>
void TextNewindex(typename K::RefArg a, int32_t i, NrChar b) {
  Text<K> text(K::View(a));
  if (i < 0 || static_cast<size_t>(i) >= text.size()) rangecheck_fail();
  text[static_cast<size_t>(i)] = K::Write(b);
  K::Replace(a, text);
}
template <class K>
void TextSlice(typename K::Storage result, typename K::Arg a, ScriptArg<kTypeRange> r) {
  const auto text = K::View(a);
  TSlice slice;
  // ReadSlice turns the script range into a start and a count within this size; its false result
  // is the out-of-range case.
  if (!ReadSlice(LoadValue<NrRange>(r), text.size(), slice)) rangecheck_fail();
  K::Result(result, text.substr(slice.start, slice.count));
}
template <class K>
void TextSliceWrite(typename K::RefArg a, ScriptArg<kTypeRange> r, typename K::Arg repl) {
  Text<K> text(K::View(a));
  TSlice slice;
  if (!WriteSlice(LoadValue<NrRange>(r), text.size(), slice)) rangecheck_fail();
  // The replacement may be longer or shorter than the slice: "XYZ" over start 1, count 2 of "abcd"
  // gives "aXYZd". If repl is the same string as a, its view still holds, because a is not touched
  // until Replace.
  text.replace(slice.start, slice.count, K::View(repl));
  K::Replace(a, text);
}
// Reverses units, so characters of several units come apart: the bytes C3 A9 of "é" become A9 C3,
// and a surrogate pair is swapped likewise.
template <class K>
void TextReverse(typename K::Storage result, typename K::Arg s) {
  Text<K> text(K::View(s));
  std::reverse(text.begin(), text.end());
  K::Result(result, text);
}
// The last argument, recorded as "to", is a count of units and not an end position. For "hello",
// (1, 3) gives "ell" and (1, -1) gives "ello", as a negative count means the rest. A start equal
// to the size gives an empty text, and a count past the end is cut by substr.
template <class K>
void TextSubstring(typename K::Storage result, typename K::Arg a, int32_t from, int32_t length) {
  const auto text = K::View(a);
  if (from < 0 || static_cast<size_t>(from) > text.size()) rangecheck_fail();
  K::Result(result, length < 0 ? text.substr(static_cast<size_t>(from))
                               : text.substr(static_cast<size_t>(from), static_cast<size_t>(length)));
}
// An empty b is found in every text, an empty one included.
template <class K>
bool TextContains(typename K::Arg a, typename K::Arg b) {
  return K::View(a).find(K::View(b)) != std::basic_string_view<typename K::Unit>::npos ? 1 : 0;
}
template <class K>
int32_t TextIndexOfFrom(typename K::Arg a, typename K::Arg b, int32_t offset) {
  const auto text = K::View(a);
  // An offset outside the text means "not found" here, not a range failure. An offset equal to the
  // size is let through, where only an empty b can match.
  if (offset < 0 || static_cast<size_t>(offset) > text.size()) return -1;
  // The result counts from the start of the text, not from the offset: "a" in "abcabc" from offset
  // 1 is at 3.
  const size_t at = text.find(K::View(b), static_cast<size_t>(offset));
  return at == decltype(text)::npos ? -1 : Length(at);
}
template <class K>
int32_t TextIndexOf(typename K::Arg a, typename K::Arg b) {
  return TextIndexOfFrom<K>(a, b, 0);
}
template <class K>
int32_t TextLastIndexOfFrom(typename K::Arg a, typename K::Arg b, int32_t offset) {
  const auto text = K::View(a);
  // The offset is the highest position at which a match may start; a negative one searches the
  // whole text. For "abc" in "abcabc", offset 2 gives 0 and -1 gives 3. An offset past the end
  // needs no check, as rfind limits it.
  const size_t from = offset < 0 ? decltype(text)::npos : static_cast<size_t>(offset);
  const size_t at = text.rfind(K::View(b), from);
  return at == decltype(text)::npos ? -1 : Length(at);
}
template <class K>
int32_t TextLastIndexOf(typename K::Arg a, typename K::Arg b) {
  return TextLastIndexOfFrom<K>(a, b, -1);
}
template <class K>
bool TextStartsWith(typename K::Arg a, typename K::Arg b) {
  return K::View(a).starts_with(K::View(b)) ? 1 : 0;
}
template <class K>
bool TextEndsWith(typename K::Arg a, typename K::Arg b) {
  return K::View(a).ends_with(K::View(b)) ? 1 : 0;
}
// Changes a itself and returns nothing. A position equal to the size appends; inserting a string
// into itself works because the edit is made on a copy.
template <class K>
void TextInsert(typename K::Arg a, int32_t pos, typename K::Arg b) {
  Text<K> text(K::View(a));
  if (pos < 0 || static_cast<size_t>(pos) > text.size()) rangecheck_fail();
  text.insert(static_cast<size_t>(pos), K::View(b));
  K::Replace(a, text);
}
template <class K>
void TextRemove(typename K::Arg a, int32_t pos, int32_t count) {
  Text<K> text(K::View(a));
  if (pos < 0 || static_cast<size_t>(pos) > text.size()) rangecheck_fail();
  // A count of zero or less removes nothing, and one past the end is cut by erase: "hello" with
  // position 3 and count 10 becomes "hel". The position is checked in either case.
  if (count > 0) text.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
  K::Replace(a, text);
}
// Returns a new text and leaves a as it was, unlike Insert and Remove.
template <class K>
void TextReplace(typename K::Storage result, typename K::Arg a, typename K::Arg search, typename K::Arg repl) {
  K::Result(result, ReplaceAll(K::View(a), K::View(search), K::View(repl)));
}

// [SECTION] string only
void StringInitEmpty(ScriptResult<kTypeString> result) { StringInit(result); }
void StringCloneValue(ScriptResult<kTypeString> result, ScriptArg<kTypeString> a) { StringClone(result, a); }
void StringAssignValue(ScriptArg<kTypeRefString> a, ScriptArg<kTypeString> b) {
  // Compares addresses, not contents, so that StringAssign is not given one string as both target
  // and source.
  if (a != b) StringAssign(a, b);
}
void StringAppendChar(ScriptArg<kTypeString> s, NrChar c) {
  // Three bytes are the most that UTF-8 needs for one 16-bit value: 0x20AC becomes E2 82 AC.
  // Higher bits of c are dropped by the cast.
  char bytes[3];
  const size_t length = EncodeCodeUnit(static_cast<uint16_t>(c), bytes);
  std::string text(TextOf(s));
  text.append(bytes, length);
  ScriptStringSet(s, text);
}
// The "+" with a char makes a new string and re-encodes all of a, whereas "+=" above leaves the
// existing bytes alone. On invalid UTF-8 the two can thus give different bytes.
void StringAddChar(ScriptResult<kTypeString> result, ScriptArg<kTypeString> a, NrChar c) {
  // Through UTF-16, as the engine always did: invalid UTF-8 may change.
  WString wide = Utf8StdStringToWString(std::string(TextOf(a)));
  wide.push_back(static_cast<char16_t>(static_cast<uint16_t>(c)));
  SetStringResult(result, WStringToUtf8(wide));
}
// The size is in bytes. Growing adds zero bytes that count towards the length, so "abc" resized to
// 5 ends in two of them; shrinking can cut a multi-byte character in half.
void StringResize(ScriptArg<kTypeString> s, int32_t size) {
  if (size < 0) rangecheck_fail();
  std::string text(TextOf(s));
  text.resize(static_cast<size_t>(size), '\0');
  ScriptStringSet(s, text);
}
void StringFromHexString(ScriptResult<kTypeString> result, ScriptArg<kTypeString> input) {
  SetStringResult(result, FromHexString(TextOf(input)));
}
// The decoded bytes are stored as they are, so the result need not be valid UTF-8.
void StringFromBase64(ScriptResult<kTypeString> result, ScriptArg<kTypeString> a) {
  SetStringResult(result, Base64Decode(std::string(TextOf(a))));
}
void StringSha1(void* result, ScriptResult<kTypeString> s) {
  const std::string_view text = TextOf(s);
  uint8_t digest[20];
  Sha1Calc(text.data(), Length(text.size()), digest);
  // Twenty digest bytes make 40 hex digits, with one more place for the terminator; the view below
  // takes just the 40 digits.
  char hex[41];
  Sha1ToHexString(digest, hex);
  SetStringResult(result, std::string_view(hex, 40));
}
void StringMD5(void* result, ScriptResult<kTypeString> s) {
  const std::string_view text = TextOf(s);
  SetStringResult(result, Md5HexOfBuffer(text.data(), Length(text.size())));
}
void StringBase64(void* result, ScriptResult<kTypeString> s) {
  const std::string_view text = TextOf(s);
  SetStringResult(result, Base64Encode(text.data(), Length(text.size())));
}
void StringHexString(void* result, ScriptResult<kTypeString> s) { SetStringResult(result, HexString(TextOf(s))); }
template <int (*Convert)(int)>
void StringCased(void* result, ScriptResult<kTypeString> s) {
  std::string text(TextOf(s));
  // The cast to unsigned char is required: toupper and tolower are undefined for negative values
  // other than EOF, and char may be signed. Converting byte by byte means that multi-byte
  // characters are not cased as characters.
  for (char& byte : text) byte = static_cast<char>(Convert(static_cast<unsigned char>(byte)));
  SetStringResult(result, text);
}
// Gives the address of the string's own bytes without a copy, so the pointer is good only while
// the string lives and is not changed.
void* StringIntPtr(const void* s) { return const_cast<char*>(TextOf(s).data()); }

// [SECTION] wstring only
void WStringInitValue(ScriptResult<kTypeWString> result) { WStringInitEmpty(result); }
void WStringFromString(ScriptResult<kTypeWString> result, ScriptArg<kTypeString> s2) {
  SetWideResult(result, Utf8StdStringToWString(std::string(TextOf(s2))));
}
// Appending a wstring to itself works, since the text grows in a separate copy and a is replaced
// last.
void WStringAppendWide(ScriptArg<kTypeRefWString> a, ScriptArg<kTypeWString> b) {
  WString text(WideOf(a));
  text += WideOf(b);
  SetWideText(a, text);
}
void WStringAppendString(ScriptArg<kTypeWString> a, ScriptArg<kTypeString> s) {
  WString text(WideOf(a));
  text += Utf8StdStringToWString(std::string(TextOf(s)));
  SetWideText(a, text);
}
// Adds one UTF-16 unit with no encoding step, so a character beyond U+FFFF takes two appends, one
// for each surrogate.
void WStringAppendUnit(ScriptArg<kTypeWString> a, NrChar c) {
  WString text(WideOf(a));
  text.push_back(static_cast<char16_t>(static_cast<uint16_t>(c)));
  SetWideText(a, text);
}
void WStringAddUnit(ScriptResult<kTypeWString> result, ScriptArg<kTypeWString> a, NrChar c) {
  WString text(WideOf(a));
  text.push_back(static_cast<char16_t>(static_cast<uint16_t>(c)));
  SetWideResult(result, text);
}
void WStringToString(ScriptResult<kTypeString> result, ScriptArg<kTypeWString> a) {
  SetStringResult(result, WStringToUtf8(WideOf(a)));
}
// Cases each unit alone and never changes the length, so "ß" cannot become "SS". The halves of a
// surrogate pair are converted separately, and what counts as a letter depends on the C locale.
template <wint_t (*Convert)(wint_t)>
void WStringCased(void* result, ScriptResult<kTypeWString> s) {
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
void WStringDestroy(ScriptArg<kTypeWString> value) { WStringCleanUpValue(value); }
void WStringCloneInto(void* storage, const void* source) { WStringCloneValue(storage, source); }
void WStringAssignValue(ScriptArg<kTypeRefWString> target, ScriptArg<kTypeWString> source) {
  // Without this test the source view would point into the very string that is being rewritten.
  if (target != source) SetWideText(target, WideOf(source));
}
}

namespace {
NR_PARAMS(kStrS, {"s", kTypeString});
// The first parameter is a ref because AddAssign changes its left operand; the second is only
// read.
NR_PARAMS(kStrRefStr, {"a", kTypeRefString}, {"b", kTypeString});
}  // namespace

// A name may occur several times, and the parameter types tell the overloads apart: Index takes an
// integer for one char or a range for a slice. New records go above NR_END, which closes the list.
constexpr NativeBinding kStringMethods[] = {
    NR_STATIC("Init", &StringInitEmpty),
    // The string layout's own helpers (nemra/ast) know no script types.
    NR_STATIC_AS("CleanUp", &StringCleanUp, kTypeVoid, kStrS),
    NR_STATIC("Clone", &StringCloneValue, "a"),
    NR_STATIC("Assign", &StringAssignValue, "a", "b"),
    NR_OPERATOR_AS("AddAssign", &StringAddAssign, kTypeVoid, kStrRefStr),
    NR_OPERATOR("AddAssign", &StringAppendChar),
    NR_OPERATOR("Add", &TextAdd<TBytes>),
    NR_OPERATOR("Add", &StringAddChar),
    NR_OPERATOR("Eq", (&TextCompare<TBytes, 0>)),
    NR_OPERATOR("Neq", (&TextCompare<TBytes, 1>)),
    NR_OPERATOR("Le", (&TextCompare<TBytes, 2>)),
    NR_OPERATOR("Leq", (&TextCompare<TBytes, 3>)),
    NR_OPERATOR("Ge", (&TextCompare<TBytes, 4>)),
    NR_OPERATOR("Geq", (&TextCompare<TBytes, 5>)),
    NR_STATIC("Index", &TextIndex<TBytes>, "a", "i"),
    NR_STATIC("Newindex", &TextNewindex<TBytes>, "a", "i", "b"),
    NR_STATIC("Index", &TextSlice<TBytes>, "a", "_r"),
    NR_STATIC("Newindex", &TextSliceWrite<TBytes>, "a", "_r", "repl"),
    NR_STATIC("Reverse", &TextReverse<TBytes>, "s"),
    NR_STATIC("Substring", &TextSubstring<TBytes>, "a", "from", "to"),
    NR_STATIC("Contains", &TextContains<TBytes>, "a", "b"),
    NR_STATIC("IndexOf", &TextIndexOf<TBytes>, "a", "b"),
    NR_STATIC("IndexOf", &TextIndexOfFrom<TBytes>, "a", "b", "offset"),
    NR_STATIC("LastIndexOf", &TextLastIndexOf<TBytes>, "a", "b"),
    NR_STATIC("LastIndexOf", &TextLastIndexOfFrom<TBytes>, "a", "b", "offset"),
    NR_STATIC("StartsWith", &TextStartsWith<TBytes>, "a", "b"),
    NR_STATIC("EndsWith", &TextEndsWith<TBytes>, "a", "b"),
    NR_STATIC("Insert", &TextInsert<TBytes>, "a", "pos", "b"),
    NR_STATIC("Remove", &TextRemove<TBytes>, "a", "pos", "count"),
    NR_STATIC("Replace", &TextReplace<TBytes>, "a", "search", "repl"),
    NR_STATIC("Resize", &StringResize, "s", "size"),
    NR_STATIC("FromHexString", &StringFromHexString, "input"),
    NR_STATIC("FromBase64", &StringFromBase64, "a"),
    NR_STATIC("Init", &StringInitCharArray, "charArray"),
    NR_STATIC("Init", &StringInitPointer, NR_AS("ptr", kTypeIntPtr)),
    NR_STATIC("ToCharArray", &StringToCharArray, "s"),
    NR_STATIC("Trim", &StringTrim, "a"),
    NR_STATIC("Split", &StringSplit, "a", "b"),
    NR_STATIC("Join", &StringJoin, "sep", "strings"),
    NR_STATIC("Join", &StringJoinChars, "sep", "strings"),
    NR_END,
};
// The natives shown keep no cached result: each call of Sha1, MD5 or Uppercased works through the
// whole text again. Len returns its value directly, while text and range results are written into
// the storage passed first.
constexpr NativeProperty kStringProperties[] = {
    NR_VALUE_PROPERTY("Len", &TextLen<TBytes>, NR_NONE),
    NR_VALUE_PROPERTY("Range", &TextRange<TBytes>, NR_NONE),
    NR_VALUE_PROPERTY("Sha1", &StringSha1, NR_NONE),
    NR_VALUE_PROPERTY("MD5", &StringMD5, NR_NONE),
    NR_VALUE_PROPERTY("Base64", &StringBase64, NR_NONE),
    NR_VALUE_PROPERTY("HexString", &StringHexString, NR_NONE),
    NR_VALUE_PROPERTY("Uppercased", &StringCased<&toupper>, NR_NONE),
    NR_VALUE_PROPERTY("Lowercased", &StringCased<&tolower>, NR_NONE),
    NR_VALUE_PROPERTY_AS("IntPtr", &StringIntPtr, NR_NONE, kTypeIntPtr),
    NR_VALUE_PROPERTY("Trimmed", &StringTrimmed, NR_NONE),
    NR_END,
};

namespace {
}  // namespace

// Uses the same templates as string with TUnits in place of TBytes, so a change to one of them
// alters both classes. Positions are not interchangeable between the two: "a" in "éa" is at 2 in
// the string and at 1 in the wstring. AddAssign has a record each for a wstring, a string and a
// char.
constexpr NativeBinding kWStringMethods[] = {
    NR_STATIC("Init", &WStringInitValue),
    NR_STATIC("Init", &WStringFromString, "s2"),
    NR_STATIC("CleanUp", &WStringDestroy, "s"),
    NR_STATIC("Clone", &TextClone<TUnits>, "a"),
    NR_STATIC("Assign", &WStringAssignValue, "a", "b"),
    NR_OPERATOR("AddAssign", &WStringAppendWide),
    NR_OPERATOR("AddAssign", &WStringAppendString),
    NR_OPERATOR("AddAssign", &WStringAppendUnit),
    NR_OPERATOR("Add", &TextAdd<TUnits>),
    NR_OPERATOR("Add", &WStringAddUnit),
    NR_OPERATOR("Eq", (&TextCompare<TUnits, 0>)),
    NR_OPERATOR("Neq", (&TextCompare<TUnits, 1>)),
    NR_OPERATOR("Le", (&TextCompare<TUnits, 2>)),
    NR_OPERATOR("Leq", (&TextCompare<TUnits, 3>)),
    NR_OPERATOR("Ge", (&TextCompare<TUnits, 4>)),
    NR_OPERATOR("Geq", (&TextCompare<TUnits, 5>)),
    NR_STATIC("Index", &TextIndex<TUnits>, "a", "i"),
    NR_STATIC("Newindex", &TextNewindex<TUnits>, "a", "i", "b"),
    NR_STATIC("Index", &TextSlice<TUnits>, "a", "_r"),
    NR_STATIC("Newindex", &TextSliceWrite<TUnits>, "a", "_r", "repl"),
    NR_STATIC("Reverse", &TextReverse<TUnits>, "s"),
    NR_STATIC("Substring", &TextSubstring<TUnits>, "a", "from", "to"),
    NR_STATIC("Contains", &TextContains<TUnits>, "a", "b"),
    NR_STATIC("IndexOf", &TextIndexOf<TUnits>, "a", "b"),
    NR_STATIC("IndexOf", &TextIndexOfFrom<TUnits>, "a", "b", "offset"),
    NR_STATIC("LastIndexOf", &TextLastIndexOf<TUnits>, "a", "b"),
    NR_STATIC("LastIndexOf", &TextLastIndexOfFrom<TUnits>, "a", "b", "offset"),
    NR_STATIC("StartsWith", &TextStartsWith<TUnits>, "a", "b"),
    NR_STATIC("EndsWith", &TextEndsWith<TUnits>, "a", "b"),
    NR_STATIC("Insert", &TextInsert<TUnits>, "a", "pos", "b"),
    NR_STATIC("Remove", &TextRemove<TUnits>, "a", "pos", "count"),
    NR_STATIC("Replace", &TextReplace<TUnits>, "a", "search", "repl"),
    NR_STATIC("ToString", &WStringToString, "a"),
    NR_STATIC("Init", &WStringInitCharArray, "charArray"),
    NR_STATIC("ToCharArray", &WStringToCharArray, "w"),
    NR_STATIC("Trim", &WStringTrimInPlace, "a"),
    NR_STATIC("Split", &WStringSplit, "a", "b"),
    NR_STATIC("Join", &WStringJoin, "sep", "strings"),
    NR_STATIC("Join", &WStringJoinChars, "sep", "strings"),
    NR_END,
};
// The digest, Base64 and hex properties exist for string only, as they work on bytes; a wstring
// gets them by way of ToString.
constexpr NativeProperty kWStringProperties[] = {
    NR_VALUE_PROPERTY("Len", &TextLen<TUnits>, NR_NONE),
    NR_VALUE_PROPERTY("Range", &TextRange<TUnits>, NR_NONE),
    NR_VALUE_PROPERTY("Uppercased", &WStringCased<&towupper>, NR_NONE),
    NR_VALUE_PROPERTY("Lowercased", &WStringCased<&towlower>, NR_NONE),
    NR_VALUE_PROPERTY("Trimmed", &WStringTrimmed, NR_NONE),
    NR_END,
};
