// Lookups in the generated Unicode tables of our "utf8" library
// (Utf8PropertyTables.h): a binary search over sorted runs.
#include <algorithm>

#include "lua/host/Utf8PropertyTables.h"

namespace {

// The run whose range holds c, or null.
template <class TRun>
const TRun* FindRun(const TRun* runs, size_t count, int32_t c) {
  // The runs are sorted and do not overlap, so the first run whose last is not below c is the only
  // one that can hold it. Its first still has to be tested, since c may fall in the gap before it.
  const TRun* end = runs + count;
  const TRun* run = std::lower_bound(runs, end, c, [](const TRun& r, int32_t value) { return r.last < value; });
  return run != end && run->first <= c ? run : nullptr;
}

template <class TRun>
bool InRun(const TRun* run, int32_t c) {
  // A run with first 256 and step 2 holds 258 (2 % 2 is 0) but not 257 (1 % 2 is 1). The null test
  // comes first because FindRun gives null for a miss.
  return run != nullptr && (c - run->first) % run->step == 0;
}

}  // namespace

bool HasUnicodeProperty(TUnicodeProperty property, int32_t c) {
  const TUnicodeRun* runs = nullptr;
  size_t count = 0;
  switch (property) {
    case TUnicodeProperty::EastAsianWide: runs = kEastAsianWideRuns, count = kEastAsianWideRunsCount; break;
    case TUnicodeProperty::EastAsianAmbiguous:
      runs = kEastAsianAmbiguousRuns, count = kEastAsianAmbiguousRunsCount;
      break;
    case TUnicodeProperty::Alphabetic: runs = kAlphabeticRuns, count = kAlphabeticRunsCount; break;
    case TUnicodeProperty::Lowercase: runs = kLowercaseRuns, count = kLowercaseRunsCount; break;
    case TUnicodeProperty::Uppercase: runs = kUppercaseRuns, count = kUppercaseRunsCount; break;
    case TUnicodeProperty::DefaultIgnorable: runs = kDefaultIgnorableRuns, count = kDefaultIgnorableRunsCount; break;
    case TUnicodeProperty::GraphemeExtend: runs = kGraphemeExtendRuns, count = kGraphemeExtendRunsCount; break;
    case TUnicodeProperty::WhiteSpace: runs = kWhiteSpaceRuns, count = kWhiteSpaceRunsCount; break;
    case TUnicodeProperty::HexDigit: runs = kHexDigitRuns, count = kHexDigitRunsCount; break;
  }
  // A property without a case leaves a null table of count 0, for which FindRun finds nothing and
  // the answer is false.
  return InRun(FindRun(runs, count, c), c);
}

int32_t SimpleCaseFold(int32_t c) {
  const TCaseFoldRun* run = FindRun(kCaseFoldRuns, kCaseFoldRunsCount, c);
  // With a delta of 32, 65 (A) folds to 97 (a).
  return InRun(run, c) ? c + run->delta : c;
}
