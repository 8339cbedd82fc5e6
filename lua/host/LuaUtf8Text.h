// UTF-8 decoding and encoding for our "utf8" library (LuaUtf8.cpp and
// LuaUtf8Patterns.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;

inline constexpr int32_t kMaxUnicode = 0x10FFFF;
inline constexpr int32_t kMaxUtf = 0x7FFFFFFF;

// The sequence at s[pos] (pos < length): its code point and byte count, or
// 0 when it is invalid. strict: at most U+10FFFF and no surrogates; lax
// takes the old 5- and 6-byte forms up to 0x7FFFFFFF. Overlong forms are
// always invalid.
size_t DecodeUtf8(const char* s, size_t length, size_t pos, int32_t& codePoint, bool strict);
// As DecodeUtf8, but an invalid byte decodes as itself (one byte).
size_t DecodeUtf8Lenient(const char* s, size_t length, size_t pos, int32_t& codePoint);
// Writes the sequence of a code point up to 0x7FFFFFFF; returns its bytes (1 to 6).
size_t EncodeUtf8(int32_t codePoint, char out[8]);

// The code points of s, lenient, in Lua-owned memory left on the stack (a
// userdata; no C++ destructor is involved when Lua raises): codes[0..n-1]
// and the byte offset of each, offsets[n] == length.
struct TDecodedText {
  const int32_t* codes;
  const size_t* offsets;
  int count;
};
TDecodedText PushDecodedText(lua_State* L, const char* s, size_t length);

// Opens find, match, gmatch and gsub into the table on the top of the stack.
void RegisterUtf8Patterns(lua_State* L);
