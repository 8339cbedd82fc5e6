// How the console reads a number from a word: as strtol does (leading
// blanks, a sign, for base 16 an optional "0x", digits; what follows is
// ignored), saturated to 32 bits. A number counts as read when a digit of
// the base stands where it begins, also when it had to be saturated.
#pragma once

#include "base/WString.h"

inline bool ReadConsoleNumber(const WString& text, int base, int& value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  auto isDigit = [base](char16_t c) {
    if (c >= u'0' && c <= u'9') return true;
    return base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
  };
  if (i >= text.size() || !isDigit(text[i])) return false;
  long parsed = 0;
  WStringToLong(text, &parsed, base);  // false for a saturated number, which still counts
  value = int(parsed);
  return true;
}
