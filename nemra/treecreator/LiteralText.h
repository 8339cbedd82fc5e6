// The conversions of literal texts that several visits of the tree creator
// share: integer, floating-point and regular-expression literals, the
// escape sequences of character and string literals, and the code of a
// character literal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The value of an integer literal ("12", "0x1F", "0X1f"; a trailing "l" or
// "L" is not a digit). No sign and no overflow check: the value wraps in
// its width.
int32_t IntLiteralValue(std::string_view text);
int64_t IntLiteralValue64(std::string_view text);

// A floating-point literal ("1.5", "2e3", "0x1.8p1", "1.5d"): a trailing
// "d" (lower case only) makes it a double and is cut off; the value is the
// longest prefix that strtod reads in the C locale, whatever locale the
// process has selected.
struct TFloatLiteral {
  double value = 0.0;
  bool isDouble = false;
};
TFloatLiteral FloatLiteralValue(std::string_view text);

// A regular-expression literal ("/a\\/b/g"): the pattern between the first
// character and the last slash, as written, and the flags after it.
struct TRegexLiteral {
  std::string pattern;
  std::string flags;
};
TRegexLiteral RegexLiteralParts(std::string_view text);

// Appends what one escape sequence (a backslash and what follows it, as
// the lexer gives it: "\n", "\x41", "\u{e9}", "\9") stands for as UTF-8.
void AppendEscape(std::string& out, std::string_view escape);
// Appends one double quote for the doubled quote of a verbatim string.
void AppendDoubledQuote(std::string& out, std::string_view text);

// The UTF-16 code of a quoted character literal ("'A'", "'\n'", "'é'"):
// its first unit, 0 for an empty one.
int32_t CharLiteralValue(std::string_view quoted);
