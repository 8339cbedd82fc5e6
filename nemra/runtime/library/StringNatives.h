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

// The pieces of Split, as views into a.
std::vector<std::string_view> SplitPieces(std::string_view a, std::string_view b);
std::vector<std::u16string_view> SplitPieces(std::u16string_view a, std::u16string_view b);

extern "C" {
void* StringInitCharArray(void* result, void* charArray);
void* StringInitPointer(void* result, const char* text);
void* StringToCharArray(const void* string);
void StringTrim(void* string);
void* StringSplit(const void* a, const void* b);
void* StringJoin(void* result, const void* separator, void* strings);
void* StringJoinChars(void* result, const void* separator, void* chars);
void* StringTrimmed(void* result, const void* string);

void* WStringInitCharArray(void* result, void* charArray);
void* WStringToCharArray(const void* wide);
void WStringTrimInPlace(void* wide);
void* WStringSplit(const void* a, const void* b);
void* WStringJoin(void* result, const void* separator, void* strings);
void* WStringJoinChars(void* result, const void* separator, void* chars);
void* WStringTrimmed(void* result, const void* wide);
}
