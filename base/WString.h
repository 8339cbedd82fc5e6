// Wide text inside the engine is UTF-16 (std::u16string, literals u"..."):
// hashes, lengths and file formats count UTF-16 units. Files, the log file,
// the debug link and Lua use UTF-8 in 8-bit strings. None of these functions
// throws on bad text: invalid input is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using WString = std::u16string;
using WChar = char16_t;

// ---------------------------------------------------------------------------
// UTF-8 <-> UTF-16
// ---------------------------------------------------------------------------
// Returns the code point or -1; cursor points behind the lead byte and is
// moved over the continuation bytes accepted.
int Utf8DecodeCodePoint(unsigned char lead, const unsigned char*& cursor, const unsigned char* end);
int Utf8SequenceLength(unsigned char lead);
// Units written, units needed when capacity is 0, -1 when the output is too small.
int Utf8ToUtf16Buffer(const char* utf8, size_t byteCount, char16_t* out, size_t capacity);
int Utf16ToUtf8Buffer(const char16_t* units, size_t unitCount, char* out, size_t capacity);

// An empty or wholly invalid text leaves the target as it was (callers rely
// on it to keep a default); the Make/Utf8StdString forms return fresh strings.
void Utf8ToWString(WString& target, const char* utf8);
void AppendUtf8ToWString(WString& target, const char* utf8);
WString MakeWideString(const char* utf8);
WString Utf8StdStringToWString(const std::string& utf8);
void AssignUtf8FromWide(std::string& target, const char16_t* wide);  // same rule as Utf8ToWString
std::string WStringToUtf8(const WString& wide);
std::string WStringToUtf8(std::u16string_view wide);
void WStringToUtf8StdString(const WString& wide, std::string& result);

// ---------------------------------------------------------------------------
// The wide formatter. printf-style conversions with the engine's own rules;
// arguments are typed, so a wrong argument is a compile error or a defined
// result, never undefined behaviour.
//   %[#+-0][width][.precision][h|l|ll|I64]conversion
//   d i      signed decimal; u o x X p  unsigned, always zero-padded to the width
//   c        the low 8 bits, sign-extended, as one character (no width)
//   f g      fixed point, truncated (never rounded); the integer part wraps
//            modulo 2^32; "+" and "#" act only here; exactly 0 prints "0"
//   s        a wide string, null as "NULL" (a number argument prints as the number)
//   %%       a "%"; any other conversion vanishes and takes no argument
// Integers are 32 bits ("%ld" too; a 64-bit argument keeps its low 32 bits)
// unless "ll" or "I64" ask for 64. The width pads in front (sign included,
// so %05d of -42 is "00-42"); "-" is accepted and ignored; the precision only
// affects floating point. A missing argument prints nothing.
// Without a precision the buffer form prints 6 fraction digits of the binary
// value; the string form prints the fewest (1 to 6) that keep the non-zero
// digits of the number's shortest decimal text (3.0 -> "3.0", 2.3 -> "2.3").
// "P" (upper-case "p") is a conversion of the buffer form only.
// ---------------------------------------------------------------------------
struct TFormatArg {
  enum class Kind : uint8_t { Int, UInt, Double, WStr, Ptr };
  Kind kind;
  union {
    int64_t i;
    uint64_t u;
    double d;
    const char16_t* s;
    const void* p;
  };
  TFormatArg(bool v) : kind(Kind::Int), i(v ? 1 : 0) {}
  TFormatArg(char v) : kind(Kind::Int), i(v) {}
  TFormatArg(signed char v) : kind(Kind::Int), i(v) {}
  TFormatArg(unsigned char v) : kind(Kind::UInt), u(v) {}
  TFormatArg(char16_t v) : kind(Kind::UInt), u(v) {}
  TFormatArg(short v) : kind(Kind::Int), i(v) {}
  TFormatArg(unsigned short v) : kind(Kind::UInt), u(v) {}
  TFormatArg(int v) : kind(Kind::Int), i(v) {}
  TFormatArg(unsigned v) : kind(Kind::UInt), u(v) {}
  TFormatArg(long v) : kind(Kind::Int), i(v) {}
  TFormatArg(unsigned long v) : kind(Kind::UInt), u(v) {}
  TFormatArg(long long v) : kind(Kind::Int), i(v) {}
  TFormatArg(unsigned long long v) : kind(Kind::UInt), u(v) {}
  TFormatArg(float v) : kind(Kind::Double), d(v) {}
  TFormatArg(double v) : kind(Kind::Double), d(v) {}
  TFormatArg(const char16_t* v) : kind(Kind::WStr), s(v) {}
  TFormatArg(char16_t* v) : kind(Kind::WStr), s(v) {}
  TFormatArg(const WString& v) : kind(Kind::WStr), s(v.c_str()) {}
  TFormatArg(std::nullptr_t) : kind(Kind::WStr), s(nullptr) {}
  TFormatArg(const void* v) : kind(Kind::Ptr), p(v) {}
  // 8-bit text must be widened first (Utf8ToWString / LogUtf8Message).
  TFormatArg(const char*) = delete;
  TFormatArg(const std::string&) = delete;
};

// Appends to result; returns its new length.
size_t FormatWStringV(WString& result, const char16_t* format, const TFormatArg* args, size_t argCount);
// Buffer form: capacity includes the terminator; returns characters written.
int FormatWBufferV(char16_t* buffer, size_t capacity, const char16_t* format, const TFormatArg* args,
                   size_t argCount);

template <class... A>
WString FormatWString(const char16_t* format, const A&... args) {
  WString result;
  if constexpr (sizeof...(A) == 0) {
    FormatWStringV(result, format, nullptr, 0);
  } else {
    const TFormatArg list[] = {TFormatArg(args)...};
    FormatWStringV(result, format, list, sizeof...(A));
  }
  return result;
}

template <class... A>
int FormatWBuffer(char16_t* buffer, size_t capacity, const char16_t* format, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return FormatWBufferV(buffer, capacity, format, nullptr, 0);
  } else {
    const TFormatArg list[] = {TFormatArg(args)...};
    return FormatWBufferV(buffer, capacity, format, list, sizeof...(A));
  }
}

// ---------------------------------------------------------------------------
// String helpers
// ---------------------------------------------------------------------------
int WStringCompare(const WString& a, const WString& b);
int WStringCompareNoCase(const WString& a, const WString& b);
int WStringFind(const WString& s, const WString& what);
bool WStringContains(const WString& s, const WString& what);
bool WStringStartsWith(const WString& s, const WString& what);
bool WStringEndsWith(const WString& s, const WString& what);
char16_t WStringGetChar(const WString& s, size_t index);
bool StdWStringEmpty(const WString& s);
bool StdWStringNotEmpty(const WString& s);
size_t WStringLength(const WString& s);
// Case of Latin, Greek and Cyrillic letters, the same in every process locale.
char16_t WCharToLower(char16_t c);
char16_t WCharToUpper(char16_t c);
void WStringMakeLower(WString& s);
// A start past the end gives an empty string.
WString WStringMid(const WString& s, size_t start, int count = -1);
void WStringPrepend(WString& s, const WString& text);
WString WStringAfterFirst(const WString& s, char16_t c);
WString WStringBeforeFirst(const WString& s, char16_t c);
void WStringTrim(WString& s);
int WStringReplace(WString& s, const WString& from, const WString& to, bool all = true);
int WStringReplaceFrom(WString& s, const WString& from, const WString& to, size_t start);
WString WStringReplaced(const WString& s, const WString& from, const WString& to, size_t start = 0);
// The value is always stored; false when no digits were read or (longs) the
// number lies outside 32 bits, where it is clamped. Both ignore the locale.
bool WStringToLong(const WString& s, long* value, int base = 10);
bool WStringToDouble(const WString& s, double* value);
// The same for an 8-bit text (UTF-8 or ASCII): strtod in the C locale, the
// longest prefix that is a number (hexadecimal too); false for none.
bool StringToDouble(const char* s, double* value);
// Reads a leading optional "-", digits, and "." with digits (no exponent);
// 0 when the text does not start that way.
double ParseWFloat(const char16_t* s);
// All splits keep empty pieces before a leading or between two separators
// and give none after a trailing one ("a;;b;" -> a, "", b); "" gives none.
std::vector<WString> SplitWString(const WString& s, char16_t sep);
void SplitWCString(const char16_t* s, char16_t sep, std::vector<WString>& out);
void SplitString(const char* s, char sep, std::vector<std::string>& out);
void SplitUtf8String(const char* s, char sep, std::vector<WString>& out);
