// The natives of "string" and "wstring" that convert between texts and char
// arrays, trim white space (tab, line feed, vertical tab, form feed,
// carriage return and space), split and join. Strings arrive by the address
// of their value; results that are strings are constructed in the caller's
// result buffer, which comes first, before the text operated on (the order
// of every native of the two text types, Trimmed's included).
//
// Split keeps the rule scripts rely on: a piece ends where the separator
// starts and the next begins one unit later, so a longer separator's
// further units begin the next piece ("a, b" by ", " gives "a" and " b");
// a separator at the very end adds no empty piece.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/CompilerWarnings.h"
#include "nemra/runtime/bindings/ScriptTypes.h"

// The pieces of Split, as views into a.
std::vector<std::string_view> SplitPieces(std::string_view a, std::string_view b);
std::vector<std::u16string_view> SplitPieces(std::u16string_view a, std::u16string_view b);

CORV_IGNORE_C_LINKAGE_RETURN_BEGIN  // wrapper returns (base/CompilerWarnings.h)
extern "C" {
void* StringInitCharArray(ScriptResult<kTypeString> result, ScriptArg<kTypeCharArray> charArray);
void* StringInitPointer(ScriptResult<kTypeString> result, const char* text);
ScriptArg<kTypeCharArray> StringToCharArray(ScriptArg<kTypeString> string);
void StringTrim(ScriptArg<kTypeString> string);
ScriptArg<kTypeStringArray> StringSplit(ScriptArg<kTypeString> a, ScriptArg<kTypeString> b);
void* StringJoin(ScriptResult<kTypeString> result, ScriptArg<kTypeString> separator,
                 ScriptArg<kTypeStringArray> strings);
void* StringJoinChars(ScriptResult<kTypeString> result, ScriptArg<kTypeString> separator,
                      ScriptArg<kTypeCharArray> chars);
void* StringTrimmed(void* result, ScriptResult<kTypeString> string);

void* WStringInitCharArray(ScriptResult<kTypeWString> result, ScriptArg<kTypeCharArray> charArray);
ScriptArg<kTypeCharArray> WStringToCharArray(ScriptArg<kTypeWString> wide);
void WStringTrimInPlace(ScriptArg<kTypeWString> wide);
ScriptArg<kTypeWStringArray> WStringSplit(ScriptArg<kTypeWString> a, ScriptArg<kTypeWString> b);
void* WStringJoin(ScriptResult<kTypeWString> result, ScriptArg<kTypeWString> separator,
                  ScriptArg<kTypeWStringArray> strings);
void* WStringJoinChars(ScriptResult<kTypeWString> result, ScriptArg<kTypeWString> separator,
                       ScriptArg<kTypeCharArray> chars);
void* WStringTrimmed(void* result, ScriptResult<kTypeWString> wide);
}
CORV_IGNORE_C_LINKAGE_RETURN_END
