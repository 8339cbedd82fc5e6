// The 8-bit string value of script memory (32 bytes, any alignment):
//
//   bytes 0-15   the text inline (up to 15 bytes and a terminating zero),
//                or, once the capacity is 16 or more, a pointer to it
//   bytes 16-23  int64 length in bytes
//   bytes 24-31  int64 capacity (15 for an inline string)
//
// Generated code and the natives build, copy and release strings only
// through these routines; the text always ends with a zero byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr size_t kScriptStringSize = 32;
inline constexpr int64_t kScriptStringInlineCapacity = 15;

extern "C" {
// An empty string in the storage ("string::Init"); returns the storage.
void* StringInit(void* storage);
// A string of the zero-terminated text (null: empty) ("string::InitChar").
void* StringInitChar(void* storage, const char* text);
// Frees the text buffer; the value is an empty string afterwards ("string::CleanUp").
void StringCleanUp(void* string);
// Copies source over target (string assignment).
void StringAssign(void* target, const void* source);
// A copy of source constructed in the storage; returns the storage.
void* StringClone(void* storage, const void* source);
// Appends source's bytes ("string::AddAssign").
void StringAddAssign(void* string, const void* source);
// Appends a zero-terminated text ("string::AddAssignChar").
void StringAddAssignChar(void* string, const char* text);
// 1 when the string's bytes are exactly the text's, else 0.
uint8_t StringEqualsText(const void* string, const char* text);
}

// The text of a string value (valid until the value changes).
std::string_view ScriptStringView(const void* string);
// Replaces the text of a constructed string value.
void ScriptStringSet(void* string, std::string_view text);
