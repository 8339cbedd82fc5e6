// The conversions of literal texts: integer values that wrap in their width,
// floating-point values in the C locale, escape sequences to UTF-8, and
// character literals to their UTF-16 code.

#include "nemra/treecreator/LiteralText.h"

#include "base/WString.h"

namespace {

template <class Unsigned>
Unsigned ParseIntLiteral(std::string_view text) {
  if (!text.empty() && (text.back() == 'l' || text.back() == 'L')) text.remove_suffix(1);
  Unsigned value = 0;
  if (text.size() >= 2 && (text[1] == 'x' || text[1] == 'X')) {
    for (const unsigned char c : text.substr(2)) {
      const int digit = c > 96 ? c - 87 : c <= 64 ? c - 48 : c - 55;
      value = value * 16 + static_cast<Unsigned>(digit);
    }
  } else {
    for (const unsigned char c : text) value = value * 10 + static_cast<Unsigned>(c - '0');
  }
  return value;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The hexadecimal number at the start of the text (0 for none), wrapping.
uint32_t LeadingHex(std::string_view text) {
  uint32_t value = 0;
  for (const char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) break;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

// The decimal number (an optional "-", then digits) at the start of the text.
uint32_t LeadingDecimal(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return negative ? 0u - value : value;
}

// A character as UTF-8. A lone surrogate has no UTF-8 form and is left out;
// a value past the last character becomes U+FFFD.
void AppendCodePoint(std::string& out, uint32_t codePoint) {
  if (codePoint > 0x10FFFF) codePoint = 0xFFFD;
  char16_t units[2];
  size_t count = 1;
  if (codePoint >= 0x10000) {
    codePoint -= 0x10000;
    units[0] = static_cast<char16_t>(0xD800 + (codePoint >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    count = 2;
  } else {
    units[0] = static_cast<char16_t>(codePoint);
  }
  char bytes[8];
  const int written = Utf16ToUtf8Buffer(units, count, bytes, sizeof bytes);
  if (written > 0) out.append(bytes, static_cast<size_t>(written));
}

}  // namespace

int32_t IntLiteralValue(std::string_view text) { return static_cast<int32_t>(ParseIntLiteral<uint32_t>(text)); }

int64_t IntLiteralValue64(std::string_view text) { return static_cast<int64_t>(ParseIntLiteral<uint64_t>(text)); }

TFloatLiteral FloatLiteralValue(std::string_view text) {
  TFloatLiteral literal;
  literal.isDouble = !text.empty() && text.back() == 'd';
  if (literal.isDouble) text.remove_suffix(1);
  StringToDouble(std::string(text).c_str(), &literal.value);
  return literal;
}

TRegexLiteral RegexLiteralParts(std::string_view text) {
  TRegexLiteral literal;
  const size_t lastSlash = text.rfind('/');
  if (lastSlash == std::string_view::npos || lastSlash == 0) return literal;
  literal.pattern = text.substr(1, lastSlash - 1);
  literal.flags = text.substr(lastSlash + 1);
  return literal;
}

void AppendEscape(std::string& out, std::string_view escape) {
  if (escape.size() < 2) return;
  switch (escape[1]) {
    case 'n':
    case '\n':
    case '\r':  // a backslash before a line break written as CR LF
      out += '\n';
      return;
    case '"': out += '"'; return;
    case '\'': out += '\''; return;
    case '\\': out += '\\'; return;
    case 'a': out += '\a'; return;
    case 'b': out += '\b'; return;
    case 'f': out += '\f'; return;
    case 'r': out += '\r'; return;
    case 't': out += '\t'; return;
    case 'v': out += '\v'; return;
    case 'z': out += 'z'; return;
    case 'x': out += static_cast<char>(LeadingHex(escape.substr(2)) & 0xFF); return;
    case 'u':
      // "\u{" then the digits; a character beyond U+FFFF is kept whole.
      AppendCodePoint(out, escape.size() > 3 ? LeadingHex(escape.substr(3)) : 0);
      return;
    default: out += static_cast<char>(LeadingDecimal(escape.substr(1)) & 0xFF); return;
  }
}

void AppendDoubledQuote(std::string& out, std::string_view text) {
  if (text.size() >= 2 && text[1] == '"') out += '"';
}

int32_t CharLiteralValue(std::string_view quoted) {
  std::string_view inner = quoted.empty() ? quoted : quoted.substr(1);
  if (quoted.size() > 1) inner.remove_suffix(1);
  std::string utf8;
  if (!inner.empty() && inner[0] == '\\') {
    AppendEscape(utf8, inner);
  } else {
    utf8 = inner;
  }
  WString wide;
  Utf8ToWString(wide, utf8.c_str());
  return wide.empty() ? 0 : static_cast<int32_t>(wide[0]);
}
