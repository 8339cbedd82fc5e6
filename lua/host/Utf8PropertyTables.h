// Unicode data of our "utf8" library that libutf8proc does not carry: East
// Asian widths, the binary properties that its pattern classes and widths
// test, and simple case folding (CaseFolding.txt's C and S mappings). The
// tables are generated from Debian's unicode-data into
// Utf8PropertyTables.cpp (tools/gen_unicode_tables.py).
#pragma once

#include <cstddef>
#include <cstdint>

enum class TUnicodeProperty {
  EastAsianWide,       // East_Asian_Width W or F
  EastAsianAmbiguous,  // East_Asian_Width A
  Alphabetic,
  Lowercase,
  Uppercase,
  DefaultIgnorable,    // Default_Ignorable_Code_Point
  GraphemeExtend,
  WhiteSpace,
  HexDigit,            // 0-9 A-F a-f and their fullwidth forms
};

bool HasUnicodeProperty(TUnicodeProperty property, int32_t c);
// The simple case fold of c, or c where it has none.
int32_t SimpleCaseFold(int32_t c);

// The generated tables, sorted by first and not overlapping. A run holds
// first, first + step, ... up to last.
struct TUnicodeRun {
  int32_t first;
  int32_t last;
  int32_t step;
};
// Every member c of a run folds to c + delta.
struct TCaseFoldRun {
  int32_t first;
  int32_t last;
  int32_t step;
  int32_t delta;
};

extern const TUnicodeRun kEastAsianWideRuns[];
extern const size_t kEastAsianWideRunsCount;
extern const TUnicodeRun kEastAsianAmbiguousRuns[];
extern const size_t kEastAsianAmbiguousRunsCount;
extern const TUnicodeRun kAlphabeticRuns[];
extern const size_t kAlphabeticRunsCount;
extern const TUnicodeRun kLowercaseRuns[];
extern const size_t kLowercaseRunsCount;
extern const TUnicodeRun kUppercaseRuns[];
extern const size_t kUppercaseRunsCount;
extern const TUnicodeRun kDefaultIgnorableRuns[];
extern const size_t kDefaultIgnorableRunsCount;
extern const TUnicodeRun kGraphemeExtendRuns[];
extern const size_t kGraphemeExtendRunsCount;
extern const TUnicodeRun kWhiteSpaceRuns[];
extern const size_t kWhiteSpaceRunsCount;
extern const TUnicodeRun kHexDigitRuns[];
extern const size_t kHexDigitRunsCount;
extern const TCaseFoldRun kCaseFoldRuns[];
extern const size_t kCaseFoldRunsCount;
