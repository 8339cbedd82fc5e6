// Our "utf8" library: the interface and the results of luautf8 0.1.5 on
// libutf8proc. Lua 5.4's own functions (char, charpattern, codes,
// codepoint, len, offset, with lax) and the extras byte, sub, reverse,
// lower, upper, title, fold, escape, charpos, next, insert, remove, width,
// widthindex, ncasecmp, isvalid, clean and invalidoffset; find, match,
// gmatch and gsub work over code points with Unicode classes
// (LuaUtf8Patterns.cpp). Character positions of the extras count code
// points; those of Lua's own functions and of charpos and next count bytes.
//
// Case maps are UnicodeData's one-to-one mappings (libutf8proc's, but for
// ß), folds CaseFolding's C and S entries; widths and the properties that
// libutf8proc lacks come from the generated tables of Utf8PropertyTables.h.
#include <lua.hpp>
#include <utf8proc.h>

#include <cstddef>
#include <cstring>

#include "lua/host/LuaLibraries.h"
#include "lua/host/LuaUtf8Text.h"
#include "lua/host/Utf8PropertyTables.h"

// ---------------------------------------------------------------------------
// Decoding

size_t DecodeUtf8(const char* s, size_t length, size_t pos, int32_t& codePoint, bool strict) {
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  const unsigned c = u[pos];
  if (c < 0x80) {
    codePoint = static_cast<int32_t>(c);
    return 1;
  }
  int count = 0;
  uint32_t value = 0;
  static const uint32_t kLimits[] = {~0u, 0x80, 0x800, 0x10000u, 0x200000u, 0x4000000u};
  if (c >= 0xC0 && c < 0xE0) {
    count = 1;
    value = c & 0x1F;
  } else if (c >= 0xE0 && c < 0xF0) {
    count = 2;
    value = c & 0x0F;
  } else if (c >= 0xF0 && c < 0xF8) {
    count = 3;
    value = c & 0x07;
  } else if (c >= 0xF8 && c < 0xFC) {
    count = 4;
    value = c & 0x03;
  } else if (c >= 0xFC && c < 0xFE) {
    count = 5;
    value = c & 0x01;
  } else {
    return 0;
  }
  if (pos + static_cast<size_t>(count) >= length) return 0;
  for (int i = 1; i <= count; ++i) {
    const unsigned cc = u[pos + static_cast<size_t>(i)];
    if ((cc & 0xC0) != 0x80) return 0;
    value = (value << 6) | (cc & 0x3F);
  }
  if (value < kLimits[count] || value > static_cast<uint32_t>(kMaxUtf)) return 0;
  if (strict && (value > static_cast<uint32_t>(kMaxUnicode) || (value >= 0xD800 && value <= 0xDFFF))) return 0;
  codePoint = static_cast<int32_t>(value);
  return static_cast<size_t>(count) + 1;
}

size_t DecodeUtf8Lenient(const char* s, size_t length, size_t pos, int32_t& codePoint) {
  const size_t n = DecodeUtf8(s, length, pos, codePoint, false);
  if (n != 0) return n;
  codePoint = static_cast<unsigned char>(s[pos]);
  return 1;
}

size_t EncodeUtf8(int32_t codePoint, char out[8]) {
  uint32_t x = static_cast<uint32_t>(codePoint);
  if (x < 0x80) {
    out[0] = static_cast<char>(x);
    return 1;
  }
  // From the last byte back: each continuation byte takes 6 bits, and the
  // first byte's room shrinks by one bit per byte added.
  char buffer[8];
  int n = 1;
  uint32_t firstRoom = 0x3F;
  do {
    buffer[8 - n] = static_cast<char>(0x80 | (x & 0x3F));
    ++n;
    x >>= 6;
    firstRoom >>= 1;
  } while (x > firstRoom);
  buffer[8 - n] = static_cast<char>((~firstRoom << 1) | x);
  std::memcpy(out, buffer + 8 - n, static_cast<size_t>(n));
  return static_cast<size_t>(n);
}

TDecodedText PushDecodedText(lua_State* L, const char* s, size_t length) {
  // Code points and offsets in one block: at most one code point per byte.
  const size_t bytes = (length + 1) * (sizeof(int32_t) + sizeof(size_t));
  auto* block = static_cast<unsigned char*>(lua_newuserdatauv(L, bytes, 0));
  auto* offsets = reinterpret_cast<size_t*>(block);
  auto* codes = reinterpret_cast<int32_t*>(block + (length + 1) * sizeof(size_t));
  int count = 0;
  for (size_t pos = 0; pos < length;) {
    int32_t c = 0;
    const size_t n = DecodeUtf8Lenient(s, length, pos, c);
    offsets[count] = pos;
    codes[count] = c;
    ++count;
    pos += n;
  }
  offsets[count] = length;
  return TDecodedText{codes, offsets, count};
}

namespace {

// A position relative to the end when negative (Lua's rule for strings).
lua_Integer RelativePosition(lua_Integer pos, size_t length) {
  if (pos >= 0) return pos;
  if (0u - static_cast<size_t>(pos) > length) return 0;
  return static_cast<lua_Integer>(length) + pos + 1;
}

bool IsContinuation(const char* s, size_t pos) { return (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80; }

// Byte positions of charpos, next and insert (0-based; -1 is before the
// first byte). A character is a byte and the continuation bytes behind it.
using TBytePos = std::ptrdiff_t;

// The start of the character after the one at pos (or at most length).
TBytePos NextCharacterStart(const char* s, TBytePos length, TBytePos pos) {
  if (pos >= length) return length;
  TBytePos next = pos + 1;
  while (next < length && IsContinuation(s, static_cast<size_t>(next))) ++next;
  return next;
}

// The start of the character before pos, or of the one that holds pos when
// pos is a continuation byte (pos > 0).
TBytePos PreviousCharacterStart(const char* s, TBytePos pos) {
  while (pos > 0 && IsContinuation(s, static_cast<size_t>(pos - 1))) --pos;
  return pos > 0 ? pos - 1 : 0;
}

// The start of the character n characters away from start (n = 0: the
// start of the character that holds it), or -1 when the string ends, or
// begins, before. The end itself (length) is a result.
TBytePos StepCharacters(const char* s, TBytePos length, TBytePos start, lua_Integer n) {
  TBytePos pos = start > length ? length : start;
  if (n > 0) {
    while (n > 0 && pos < length) {
      pos = NextCharacterStart(s, length, pos);
      --n;
    }
  } else if (n < 0) {
    while (n < 0 && pos > 0) {
      pos = PreviousCharacterStart(s, pos);
      ++n;
    }
  } else if (pos > 0 && pos < length && IsContinuation(s, static_cast<size_t>(pos))) {
    pos = PreviousCharacterStart(s, pos);
  }
  return n == 0 && pos >= 0 ? pos : -1;
}

// The raise of luautf8's functions that take a string or a code point.
int NumberOrStringExpected(lua_State* L, int arg) {
  return luaL_error(L, "number/string expected, got %s", luaL_typename(L, arg));
}

void PushCodePoint(luaL_Buffer* b, int32_t c) {
  char bytes[8];
  luaL_addlstring(b, bytes, EncodeUtf8(c, bytes));
}

// The code points of s, lenient, counted.
int CountCodePoints(const char* s, size_t length) {
  int count = 0;
  for (size_t pos = 0; pos < length; ++count) {
    int32_t c;
    pos += DecodeUtf8Lenient(s, length, pos, c);
  }
  return count;
}

// The byte offset of code point index (0-based) or length past the end.
size_t ByteOfIndex(const char* s, size_t length, lua_Integer index) {
  size_t pos = 0;
  for (lua_Integer i = 0; i < index && pos < length; ++i) {
    int32_t c;
    pos += DecodeUtf8Lenient(s, length, pos, c);
  }
  return pos;
}

// The code-point range [i, j] (1-based, negative from the end) clamped to s.
bool CodePointRange(lua_State* L, const char* s, size_t length, int first, int second, lua_Integer defaultLast,
                    size_t& from, size_t& to) {
  const lua_Integer count = CountCodePoints(s, length);
  lua_Integer i = luaL_optinteger(L, first, 1);
  lua_Integer j = luaL_optinteger(L, second, defaultLast);
  if (i < 0) i = count + i + 1 < 1 ? 1 : count + i + 1;
  if (i == 0) i = 1;
  if (j < 0) j = count + j + 1;
  if (j > count) j = count;
  if (i > j) return false;
  from = ByteOfIndex(s, length, i - 1);
  to = ByteOfIndex(s, length, j);
  return true;
}

// ---------------------------------------------------------------------------
// Lua 5.4's functions

int Utf8Char(lua_State* L) {
  const int n = lua_gettop(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (int i = 1; i <= n; ++i) {
    const lua_Unsigned code = static_cast<lua_Unsigned>(luaL_checkinteger(L, i));
    luaL_argcheck(L, code <= static_cast<lua_Unsigned>(kMaxUtf), i, "value out of range");
    PushCodePoint(&b, static_cast<int32_t>(code));
  }
  luaL_pushresult(&b);
  return 1;
}

int Utf8Len(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  lua_Integer posi = RelativePosition(luaL_optinteger(L, 2, 1), length);
  lua_Integer posj = RelativePosition(luaL_optinteger(L, 3, -1), length);
  const bool lax = lua_toboolean(L, 4);
  luaL_argcheck(L, 1 <= posi && --posi <= static_cast<lua_Integer>(length), 2, "initial position out of bounds");
  luaL_argcheck(L, --posj < static_cast<lua_Integer>(length), 3, "final position out of bounds");
  lua_Integer n = 0;
  while (posi <= posj) {
    if (lax) {
      // A byte and the continuation bytes behind it are one character,
      // valid or not.
      posi = NextCharacterStart(s, posj + 1, posi);
      ++n;
      continue;
    }
    int32_t c;
    const size_t k = DecodeUtf8(s, length, static_cast<size_t>(posi), c, true);
    if (k == 0) {
      luaL_pushfail(L);
      lua_pushinteger(L, posi + 1);
      return 2;
    }
    posi += static_cast<lua_Integer>(k);
    ++n;
  }
  lua_pushinteger(L, n);
  return 1;
}

int Utf8Codepoint(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const lua_Integer posi = RelativePosition(luaL_optinteger(L, 2, 1), length);
  const lua_Integer pose = RelativePosition(luaL_optinteger(L, 3, posi), length);
  const bool lax = lua_toboolean(L, 4);
  luaL_argcheck(L, posi >= 1, 2, "out of bounds");
  luaL_argcheck(L, pose <= static_cast<lua_Integer>(length), 3, "out of bounds");
  if (posi > pose) return 0;
  luaL_checkstack(L, static_cast<int>(pose - posi) + 1, "string slice too long");
  int n = 0;
  for (size_t pos = static_cast<size_t>(posi - 1); pos < static_cast<size_t>(pose);) {
    int32_t c;
    const size_t k = DecodeUtf8(s, length, pos, c, !lax);
    if (k == 0) return luaL_error(L, "invalid UTF-8 code");
    lua_pushinteger(L, c);
    ++n;
    pos += k;
  }
  return n;
}

int Utf8Offset(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  lua_Integer n = luaL_checkinteger(L, 2);
  lua_Integer posi = n >= 0 ? 1 : static_cast<lua_Integer>(length) + 1;
  posi = RelativePosition(luaL_optinteger(L, 3, posi), length);
  luaL_argcheck(L, 1 <= posi && --posi <= static_cast<lua_Integer>(length), 3, "position out of bounds");
  if (n == 0) {
    while (posi > 0 && IsContinuation(s, static_cast<size_t>(posi))) --posi;
  } else {
    if (posi < static_cast<lua_Integer>(length) && IsContinuation(s, static_cast<size_t>(posi))) {
      return luaL_error(L, "initial position is a continuation byte");
    }
    if (n < 0) {
      while (n < 0 && posi > 0) {
        do {
          --posi;
        } while (posi > 0 && IsContinuation(s, static_cast<size_t>(posi)));
        ++n;
      }
    } else {
      --n;
      while (n > 0 && posi < static_cast<lua_Integer>(length)) {
        do {
          ++posi;
        } while (posi < static_cast<lua_Integer>(length) && IsContinuation(s, static_cast<size_t>(posi)));
        --n;
      }
    }
  }
  if (n == 0) {
    lua_pushinteger(L, posi + 1);
  } else {
    luaL_pushfail(L);
  }
  return 1;
}

int CodesIterate(lua_State* L, bool strict) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  lua_Unsigned n = static_cast<lua_Unsigned>(lua_tointeger(L, 2));
  if (n < length) {
    while (n < length && IsContinuation(s, n)) ++n;
  }
  if (n >= length) return 0;
  int32_t c;
  const size_t k = DecodeUtf8(s, length, n, c, strict);
  if (k == 0 || (n + k < length && IsContinuation(s, n + k))) return luaL_error(L, "invalid UTF-8 code");
  lua_pushinteger(L, static_cast<lua_Integer>(n) + 1);
  lua_pushinteger(L, c);
  return 2;
}

int CodesStrict(lua_State* L) { return CodesIterate(L, true); }
int CodesLax(lua_State* L) { return CodesIterate(L, false); }

int Utf8Codes(lua_State* L) {
  const bool lax = lua_toboolean(L, 2);
  luaL_checkstring(L, 1);
  luaL_argcheck(L, !IsContinuation(lua_tostring(L, 1), 0) || lua_rawlen(L, 1) == 0, 1, "invalid UTF-8 code");
  lua_pushcfunction(L, lax ? CodesLax : CodesStrict);
  lua_pushvalue(L, 1);
  lua_pushinteger(L, 0);
  return 3;
}

// ---------------------------------------------------------------------------
// The extras

int Utf8Byte(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const lua_Integer i = luaL_optinteger(L, 2, 1);
  lua_settop(L, 3);
  lua_pushinteger(L, i);
  lua_replace(L, 2);
  size_t from = 0, to = 0;
  if (!CodePointRange(L, s, length, 2, 3, i < 0 ? i : i, from, to)) return 0;
  int n = 0;
  for (size_t pos = from; pos < to; ++n) {
    int32_t c;
    pos += DecodeUtf8Lenient(s, length, pos, c);
    luaL_checkstack(L, 1, "string slice too long");
    lua_pushinteger(L, c);
  }
  return n;
}

int Utf8Sub(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  luaL_checkinteger(L, 2);
  size_t from = 0, to = 0;
  if (!CodePointRange(L, s, length, 2, 3, -1, from, to)) {
    lua_pushliteral(L, "");
  } else {
    lua_pushlstring(L, s + from, to - from);
  }
  return 1;
}

// reverse(s [, lax]): the characters in reverse order. Without lax the
// text must be valid UTF-8 and a combining mark (Grapheme_Extend) stays
// behind the character it follows; marks with none before them stay
// together at the end. With lax any byte and its continuation bytes move as
// one character.
int Utf8Reverse(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const bool lax = lua_toboolean(L, 2);
  const TBytePos end = static_cast<TBytePos>(length);
  if (!lax) {
    for (size_t pos = 0; pos < length;) {
      int32_t c;
      const size_t k = DecodeUtf8(s, length, pos, c, true);
      if (k == 0) return luaL_error(L, "invalid UTF-8 code");
      pos += k;
    }
  }
  luaL_Buffer b;
  char* out = luaL_buffinitsize(L, &b, length);
  size_t write = 0;
  // From the end: each piece runs from its first character to the end of
  // the marks behind it.
  TBytePos pieceEnd = end;
  for (TBytePos pos = end; pos > 0;) {
    pos = PreviousCharacterStart(s, pos);
    bool mark = false;
    if (!lax) {
      int32_t c;
      DecodeUtf8(s, length, static_cast<size_t>(pos), c, true);
      mark = HasUnicodeProperty(TUnicodeProperty::GraphemeExtend, c);
    }
    if (!mark || pos == 0) {
      std::memcpy(out + write, s + pos, static_cast<size_t>(pieceEnd - pos));
      write += static_cast<size_t>(pieceEnd - pos);
      pieceEnd = pos;
    }
  }
  luaL_pushresultsize(&b, length);
  return 1;
}

using TCaseMap = int32_t (*)(int32_t);

// UnicodeData's one-to-one mappings; libutf8proc adds ß → ẞ, which has none.
int32_t UpperCase(int32_t c) { return c == 0xDF ? c : utf8proc_toupper(c); }
int32_t TitleCase(int32_t c) { return c == 0xDF ? c : utf8proc_totitle(c); }
int32_t LowerCase(int32_t c) { return utf8proc_tolower(c); }

int MapCase(lua_State* L, TCaseMap map) {
  const int type = lua_type(L, 1);
  if (type == LUA_TNUMBER) {
    lua_pushinteger(L, map(static_cast<int32_t>(lua_tointeger(L, 1))));
    return 1;
  }
  if (type != LUA_TSTRING) return NumberOrStringExpected(L, 1);
  size_t length = 0;
  const char* s = lua_tolstring(L, 1, &length);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (size_t pos = 0; pos < length;) {
    int32_t c;
    const size_t k = DecodeUtf8(s, length, pos, c, false);
    if (k == 0) {
      luaL_addchar(&b, s[pos]);
      ++pos;
      continue;
    }
    PushCodePoint(&b, map(c));
    pos += k;
  }
  luaL_pushresult(&b);
  return 1;
}

int Utf8Lower(lua_State* L) { return MapCase(L, LowerCase); }
int Utf8Upper(lua_State* L) { return MapCase(L, UpperCase); }
int Utf8Title(lua_State* L) { return MapCase(L, TitleCase); }
int Utf8Fold(lua_State* L) { return MapCase(L, SimpleCaseFold); }

int Utf8Ncasecmp(lua_State* L) {
  size_t la = 0, lb = 0;
  const char* a = luaL_checklstring(L, 1, &la);
  const char* b = luaL_checklstring(L, 2, &lb);
  size_t pa = 0, pb = 0;
  while (pa < la && pb < lb) {
    int32_t ca, cb;
    pa += DecodeUtf8Lenient(a, la, pa, ca);
    pb += DecodeUtf8Lenient(b, lb, pb, cb);
    ca = SimpleCaseFold(ca);
    cb = SimpleCaseFold(cb);
    if (ca != cb) {
      lua_pushinteger(L, ca < cb ? -1 : 1);
      return 1;
    }
  }
  lua_pushinteger(L, pa < la ? 1 : pb < lb ? -1 : 0);
  return 1;
}

// %ddd, %{ddd}, %uddd, %u{ddd}, %xhhh, %x{hhh}, and %c for any other c.
// Without braces the digits end at the first other character (no digit at
// all gives code point 0); inside braces only digits may stand before '}'.
int Utf8Escape(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  size_t pos = 0;
  while (pos < length) {
    if (s[pos] != '%' || pos + 1 >= length) {
      luaL_addchar(&b, s[pos++]);
      continue;
    }
    ++pos;
    bool hex = false;
    const char c = s[pos];
    if ((c == 'u' || c == 'U' || c == 'x' || c == 'X') && pos + 1 < length) {
      hex = c == 'x' || c == 'X';
      ++pos;
    } else if (!(c >= '0' && c <= '9') && c != '{') {
      // %c: the character itself, whole when it is a multi-byte one.
      const size_t next = static_cast<size_t>(NextCharacterStart(s, static_cast<TBytePos>(length),
                                                                 static_cast<TBytePos>(pos)));
      luaL_addlstring(&b, s + pos, next - pos);
      pos = next;
      continue;
    }
    const bool braces = s[pos] == '{';
    if (braces) ++pos;
    uint32_t value = 0;
    for (; pos < length; ++pos) {
      const char d = s[pos];
      int digit = -1;
      if (d >= '0' && d <= '9') digit = d - '0';
      if (hex && d >= 'a' && d <= 'f') digit = d - 'a' + 10;
      if (hex && d >= 'A' && d <= 'F') digit = d - 'A' + 10;
      if (digit < 0) {
        if (!braces) break;
        if (d == '}') {
          ++pos;
          break;
        }
        return luaL_error(L, "invalid escape '%c'", d);
      }
      value = value * (hex ? 16u : 10u) + static_cast<uint32_t>(digit);
      if (value > static_cast<uint32_t>(kMaxUtf)) return luaL_error(L, "escape value too large");
    }
    PushCodePoint(&b, static_cast<int32_t>(value));
  }
  luaL_pushresult(&b);
  return 1;
}

// The byte position (1-based) and the code point of the character at pos,
// or nothing when pos is not a character (-1, the end).
int PushPositionAndCode(lua_State* L, const char* s, size_t length, TBytePos pos) {
  if (pos < 0 || static_cast<size_t>(pos) >= length) return 0;
  int32_t c;
  DecodeUtf8Lenient(s, length, static_cast<size_t>(pos), c);
  lua_pushinteger(L, static_cast<lua_Integer>(pos) + 1);
  lua_pushinteger(L, c);
  return 2;
}

// charpos(s [[, i], n]): the n-th character (negative: from the end), or
// the character n away from the one at byte i; nil before the first and
// past the last.
int Utf8Charpos(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const TBytePos end = static_cast<TBytePos>(length);
  if (lua_isnoneornil(L, 3)) {
    lua_Integer n = luaL_optinteger(L, 2, 0);
    TBytePos start = 0;
    if (n > 0) {
      --n;
    } else if (n < 0) {
      start = end;
    }
    return PushPositionAndCode(L, s, length, StepCharacters(s, end, start, n));
  }
  lua_Integer i = RelativePosition(luaL_optinteger(L, 2, 1), length);
  if (i < 1) i = 1;
  const lua_Integer n = luaL_checkinteger(L, 3);
  return PushPositionAndCode(L, s, length, StepCharacters(s, end, static_cast<TBytePos>(i - 1), n));
}

// next(s [, i [, n]]): the character after the one at byte i (n of them
// away with n), the first without i; usable as an iterator from the start.
int Utf8Next(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const lua_Integer i = RelativePosition(luaL_optinteger(L, 2, 1), length);
  const lua_Integer n = luaL_optinteger(L, 3, lua_isnoneornil(L, 2) ? 0 : 1);
  const TBytePos start = static_cast<TBytePos>(i - 1);
  return PushPositionAndCode(L, s, length, StepCharacters(s, static_cast<TBytePos>(length), start, n));
}

// insert(s [, n], substring): before the n-th character (negative: counted
// from the end, -1 the last); without n, or with 0, at the end.
int Utf8Insert(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const TBytePos end = static_cast<TBytePos>(length);
  TBytePos at = end;
  int sub = 2;
  if (lua_type(L, 2) == LUA_TNUMBER) {
    const lua_Integer index = lua_tointeger(L, 2);
    if (index > 0) at = StepCharacters(s, end, 0, index - 1);
    if (index < 0) at = StepCharacters(s, end, end, index);
    luaL_argcheck(L, at >= 0, 2, "invalid index");
    sub = 3;
  }
  size_t subLength = 0;
  const char* insert = luaL_checklstring(L, sub, &subLength);
  const size_t split = static_cast<size_t>(at);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  luaL_addlstring(&b, s, split);
  luaL_addlstring(&b, insert, subLength);
  luaL_addlstring(&b, s + split, length - split);
  luaL_pushresult(&b);
  return 1;
}

// remove(s [, start [, stop]]): the last code point without arguments.
int Utf8Remove(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  size_t from = 0, to = 0;
  lua_Integer first = luaL_optinteger(L, 2, -1);
  lua_settop(L, 3);
  lua_pushinteger(L, first);
  lua_replace(L, 2);
  if (!CodePointRange(L, s, length, 2, 3, -1, from, to)) {
    lua_pushvalue(L, 1);
    return 1;
  }
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  luaL_addlstring(&b, s, from);
  luaL_addlstring(&b, s + to, length - to);
  luaL_pushresult(&b);
  return 1;
}

// The columns of a character: 2 for East Asian wide and fullwidth ones, 2
// or 1 for ambiguous ones, defaultWidth for combining marks and default
// ignorable ones (zero-width space, bidi marks), 1 for all others, control
// characters included.
int CodeWidth(int32_t c, bool ambiguousIsDouble, int defaultWidth) {
  if (HasUnicodeProperty(TUnicodeProperty::EastAsianWide, c)) return 2;
  if (HasUnicodeProperty(TUnicodeProperty::EastAsianAmbiguous, c)) return ambiguousIsDouble ? 2 : 1;
  if (HasUnicodeProperty(TUnicodeProperty::GraphemeExtend, c) ||
      HasUnicodeProperty(TUnicodeProperty::DefaultIgnorable, c)) {
    return defaultWidth;
  }
  return 1;
}

// width(s [, ambi_is_double [, default_width]]), s a string or a code point
int Utf8Width(lua_State* L) {
  const int type = lua_type(L, 1);
  if (type != LUA_TNUMBER && type != LUA_TSTRING) return NumberOrStringExpected(L, 1);
  const bool ambiguousIsDouble = lua_toboolean(L, 2);
  const int defaultWidth = static_cast<int>(luaL_optinteger(L, 3, 0));
  if (type == LUA_TNUMBER) {
    lua_pushinteger(L, CodeWidth(static_cast<int32_t>(lua_tointeger(L, 1)), ambiguousIsDouble, defaultWidth));
    return 1;
  }
  size_t length = 0;
  const char* s = lua_tolstring(L, 1, &length);
  lua_Integer width = 0;
  for (size_t pos = 0; pos < length;) {
    int32_t c;
    pos += DecodeUtf8Lenient(s, length, pos, c);
    width += CodeWidth(c, ambiguousIsDouble, defaultWidth);
  }
  lua_pushinteger(L, width);
  return 1;
}

// widthindex(s, location [, ambi_is_double [, default_width]]) -> idx,
// offset, width; only the index past the end when location is beyond it.
int Utf8WidthIndex(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  lua_Integer location = luaL_checkinteger(L, 2);
  const bool ambiguousIsDouble = lua_toboolean(L, 3);
  const int defaultWidth = static_cast<int>(luaL_optinteger(L, 4, 0));
  lua_Integer index = 1;
  for (size_t pos = 0; pos < length; ++index) {
    int32_t c;
    pos += DecodeUtf8Lenient(s, length, pos, c);
    const int w = CodeWidth(c, ambiguousIsDouble, defaultWidth);
    if (location <= w) {
      lua_pushinteger(L, index);
      lua_pushinteger(L, location);
      lua_pushinteger(L, w);
      return 3;
    }
    location -= w;
  }
  lua_pushinteger(L, index);
  return 1;
}

// The byte offset (0-based) of the first invalid sequence from pos, or
// length when there is none.
size_t FirstInvalid(const char* s, size_t length, size_t pos) {
  while (pos < length) {
    int32_t c;
    const size_t k = DecodeUtf8(s, length, pos, c, true);
    if (k == 0) return pos;
    pos += k;
  }
  return length;
}

int Utf8IsValid(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  lua_pushboolean(L, FirstInvalid(s, length, 0) == length);
  return 1;
}

int Utf8InvalidOffset(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  lua_Integer init = RelativePosition(luaL_optinteger(L, 2, 1), length);
  if (init < 1) init = 1;
  if (init > static_cast<lua_Integer>(length)) {
    lua_pushnil(L);
    return 1;
  }
  const size_t bad = FirstInvalid(s, length, static_cast<size_t>(init - 1));
  if (bad == length) {
    lua_pushnil(L);
  } else {
    lua_pushinteger(L, static_cast<lua_Integer>(bad) + 1);
  }
  return 1;
}

// clean(s [, replacement]) -> cleaned, was_valid; a run of invalid bytes
// becomes one replacement.
int Utf8Clean(lua_State* L) {
  size_t length = 0, replacementLength = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const char* replacement = luaL_optlstring(L, 2, "\xEF\xBF\xBD", &replacementLength);
  if (FirstInvalid(replacement, replacementLength, 0) != replacementLength) {
    lua_pushliteral(L, "replacement string must be valid UTF-8");
    return lua_error(L);
  }
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  bool valid = true;
  size_t pos = 0;
  while (pos < length) {
    const size_t bad = FirstInvalid(s, length, pos);
    luaL_addlstring(&b, s + pos, bad - pos);
    if (bad == length) break;
    valid = false;
    luaL_addlstring(&b, replacement, replacementLength);
    pos = bad;
    int32_t c;
    while (pos < length && DecodeUtf8(s, length, pos, c, true) == 0) ++pos;
  }
  luaL_pushresult(&b);
  lua_pushboolean(L, valid);
  return 2;
}

const luaL_Reg kUtf8Functions[] = {
    {"offset", Utf8Offset},        {"codepoint", Utf8Codepoint}, {"char", Utf8Char},
    {"len", Utf8Len},              {"codes", Utf8Codes},         {"byte", Utf8Byte},
    {"sub", Utf8Sub},              {"reverse", Utf8Reverse},     {"lower", Utf8Lower},
    {"upper", Utf8Upper},          {"title", Utf8Title},         {"fold", Utf8Fold},
    {"escape", Utf8Escape},        {"charpos", Utf8Charpos},     {"next", Utf8Next},
    {"insert", Utf8Insert},        {"remove", Utf8Remove},       {"width", Utf8Width},
    {"widthindex", Utf8WidthIndex}, {"ncasecmp", Utf8Ncasecmp},  {"isvalid", Utf8IsValid},
    {"clean", Utf8Clean},          {"invalidoffset", Utf8InvalidOffset},
    {nullptr, nullptr}};

}  // namespace

int OpenLuaUtf8Library(lua_State* L) {
  luaL_newlib(L, kUtf8Functions);
  lua_pushlstring(L, "[\0-\x7F\xC2-\xFD][\x80-\xBF]*", 14);
  lua_setfield(L, -2, "charpattern");
  RegisterUtf8Patterns(L);
  return 1;
}
