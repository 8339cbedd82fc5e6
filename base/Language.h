// The fixed table of 234 languages: id, locale code, English name and the
// two parts of the Windows language identifier (0/0 where Windows has
// none). Every lookup takes the first matching row.
#pragma once

#include <string>
#include <vector>

#include "base/WString.h"

struct TLanguageEntry {
  int id;            // 2..233; 166 and 167 occur twice; 0 is "no language"
  const char* code;  // "de_CH", "sr_RS@latin"; empty for two rows
  const char* name;  // "German (Swiss)"
  int primary;       // low 10 bits of the Windows identifier
  int sublanguage;   // its upper 6 bits
};

// Appends the rows (only while the table is empty).
void LanguageTableBuild();
const std::vector<TLanguageEntry>& LanguageTable();

// The user's interface language: SDL's preferred locales, else LC_ALL,
// LC_MESSAGES, LANG; 0 when none of them is a language of the table.
int LanguageIdOfSystem();
// A POSIX or BCP 47 locale ("de_CH.UTF-8", "sr_RS@latin", "pt-BR", "fr").
// The first row with that code; a language alone or with a country the
// table does not list gives the first row of that language; else 0.
int LanguageIdOfLocale(const std::string& locale);
// The 16-bit Windows identifier (primary | sublanguage << 10); 0 when no row has it.
int LanguageIdOfWindowsCode(int identifier);
int LanguageIdOfCode(const WString& code);
int LanguageIdOfName(const WString& name);

// Empty for an id that no row has.
WString LanguageCodeOf(int id);
WString LanguageNameOf(int id);
