#include "base/TStringTokenizer.h"

#include <climits>

TStringTokenizer::TStringTokenizer(WString text, char16_t delimiter) { SplitWCString(text.c_str(), delimiter, tokens_); }

int TStringTokenizer::CountTokens() const { return (int)tokens_.size(); }

bool TStringTokenizer::HasMoreTokens() const { return (int64_t)index_ < (int64_t)tokens_.size() - 1; }

const WString& TStringTokenizer::GetNextToken() {
  static const WString kEmpty;
  if (index_ < INT32_MAX) ++index_;  // stops short of overflowing after 2^31 calls past the end
  return (size_t)index_ < tokens_.size() ? tokens_[(size_t)index_] : kEmpty;
}
