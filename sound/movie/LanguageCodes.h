// Language tags of movie streams: the ISO 639-2 table (LanguageCodes.cpp,
// generated from iso-codes) and the one comparison of a tag with a setting.
#pragma once

#include <cstddef>
#include <string>

struct TLanguageCodeRow {
  const char* name;           // English, UTF-8
  const char* bibliographic;  // "ger"
  const char* alpha2;         // ISO 639-1 "de", empty when there is none
  const char* terminologic;   // "deu"
};

extern const TLanguageCodeRow kLanguageCodeRows[];
extern const size_t kLanguageCodeRowCount;

// The English name of the first row where any of the three codes equals the
// code exactly; any other code (the empty one too) comes back unchanged. So
// "de", "ger" and "deu" all give "German".
std::string NormalizeLanguageCode(const std::string& code);
