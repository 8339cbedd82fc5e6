// Char arrays, trimming, Split and Join of string and wstring (see the header).

#include "nemra/runtime/library/StringNatives.h"

#include <string>

#include "base/WString.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/bindings/ScriptTypes.h"
#include "nemra/runtime/library/NativeObjects.h"
#include "nemra/runtime/library/ScriptArrays.h"

namespace {

template <class C>
bool IsTrimSpace(C c) {
  return c == 32 || (c >= 9 && c <= 13);
}

template <class C>
std::basic_string_view<C> TrimmedView(std::basic_string_view<C> text) {
  size_t begin = 0;
  while (begin < text.size() && IsTrimSpace(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && IsTrimSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

template <class C>
std::vector<std::basic_string_view<C>> Pieces(std::basic_string_view<C> a, std::basic_string_view<C> b) {
  std::vector<std::basic_string_view<C>> pieces;
  size_t at = 0;
  while (at < a.size()) {
    const size_t found = a.find(b, at);
    if (found == std::basic_string_view<C>::npos) {
      pieces.push_back(a.substr(at));
      break;
    }
    pieces.push_back(a.substr(at, found - at));
    at = found + 1;
  }
  return pieces;
}

// The chars of an array (zero-extended units in the low 16 bits).
std::u16string CharsOf(const void* array) {
  std::u16string units;
  const int64_t length = ArrayLength(array);
  units.reserve(static_cast<size_t>(length));
  for (int64_t i = 0; i < length; ++i) {
    units.push_back(static_cast<char16_t>(LoadAt<int32_t>(ArrayElements(array), i * 4) & 0xFFFF));
  }
  return units;
}

void* CharArrayOf(std::u16string_view units) {
  void* array = NewCommonArray(TCommonArray::Char, static_cast<int64_t>(units.size()));
  for (size_t i = 0; i < units.size(); ++i) {
    StoreAt<int32_t>(ArrayElements(array), static_cast<ptrdiff_t>(i * 4), static_cast<int32_t>(units[i]));
  }
  return array;
}

}  // namespace

std::vector<std::string_view> SplitPieces(std::string_view a, std::string_view b) { return Pieces(a, b); }
std::vector<std::u16string_view> SplitPieces(std::u16string_view a, std::u16string_view b) { return Pieces(a, b); }

extern "C" {

// [SECTION] string
void* StringInitCharArray(ScriptResult<kTypeString> result, ScriptArg<kTypeCharArray> charArray) {
  return ConstructString(result, WStringToUtf8(CharsOf(charArray)));
}

void* StringInitPointer(ScriptResult<kTypeString> result, const char* text) {
  return ConstructString(result, text ? text : "");
}

ScriptArg<kTypeCharArray> StringToCharArray(ScriptArg<kTypeString> string) {
  WString units;
  const std::string text(StringText(string));
  Utf8ToWString(units, text.c_str());
  return CharArrayOf(units);
}

void StringTrim(ScriptArg<kTypeString> string) {
  const std::string trimmed(TrimmedView(StringText(string)));
  ScriptStringSet(string, trimmed);
}

ScriptArg<kTypeStringArray> StringSplit(ScriptArg<kTypeString> a, ScriptArg<kTypeString> b) {
  return NewStringArray(Pieces(StringText(a), StringText(b)));
}

void* StringJoin(ScriptResult<kTypeString> result, ScriptArg<kTypeString> separator,
                 ScriptArg<kTypeStringArray> strings) {
  std::string joined;
  const std::string_view sep = StringText(separator);
  for (int64_t i = 0; i < ArrayLength(strings); ++i) {
    if (i > 0) joined += sep;
    joined += StringText(ArrayElements(strings) + i * kScriptStringSize);
  }
  return ConstructString(result, joined);
}

void* StringJoinChars(ScriptResult<kTypeString> result, ScriptArg<kTypeString> separator,
                      ScriptArg<kTypeCharArray> chars) {
  std::string joined;
  const std::string_view sep = StringText(separator);
  const std::u16string units = CharsOf(chars);
  for (size_t i = 0; i < units.size(); ++i) {
    if (i > 0) joined += sep;
    joined += WStringToUtf8(std::u16string_view(&units[i], 1));
  }
  return ConstructString(result, joined);
}

void* StringTrimmed(void* result, ScriptResult<kTypeString> string) {
  return ConstructString(result, TrimmedView(StringText(string)));
}

// [SECTION] wstring
void* WStringInitCharArray(ScriptResult<kTypeWString> result, ScriptArg<kTypeCharArray> charArray) {
  return ConstructWide(result, CharsOf(charArray));
}

ScriptArg<kTypeCharArray> WStringToCharArray(ScriptArg<kTypeWString> wide) { return CharArrayOf(WideText(wide)); }

void WStringTrimInPlace(ScriptArg<kTypeWString> wide) {
  const WString text = WideText(wide);
  SetWideStringValue(wide, TrimmedView(std::u16string_view(text)));
}

ScriptArg<kTypeWStringArray> WStringSplit(ScriptArg<kTypeWString> a, ScriptArg<kTypeWString> b) {
  const WString whole = WideText(a);
  const WString separator = WideText(b);
  std::vector<WString> pieces;
  for (const std::u16string_view piece : Pieces(std::u16string_view(whole), std::u16string_view(separator))) {
    pieces.emplace_back(piece);
  }
  return NewWStringArray(pieces);
}

void* WStringJoin(ScriptResult<kTypeWString> result, ScriptArg<kTypeWString> separator,
                  ScriptArg<kTypeWStringArray> strings) {
  WString joined;
  const WString sep = WideText(separator);
  for (int64_t i = 0; i < ArrayLength(strings); ++i) {
    if (i > 0) joined += sep;
    joined += WideText(ArrayElements(strings) + i * kStringSize);
  }
  return ConstructWide(result, joined);
}

void* WStringJoinChars(ScriptResult<kTypeWString> result, ScriptArg<kTypeWString> separator,
                       ScriptArg<kTypeCharArray> chars) {
  WString joined;
  const WString sep = WideText(separator);
  const std::u16string units = CharsOf(chars);
  for (size_t i = 0; i < units.size(); ++i) {
    if (i > 0) joined += sep;
    joined += units[i];
  }
  return ConstructWide(result, joined);
}

void* WStringTrimmed(void* result, ScriptResult<kTypeWString> wide) {
  const WString text = WideText(wide);
  return ConstructWide(result, TrimmedView(std::u16string_view(text)));
}

}  // extern "C"
