// TStringTokenizer: splits the text once at construction and hands the
// pieces out in order.
#include "base/TStringTokenizer.h"

#include <climits>

TStringTokenizer::TStringTokenizer(WString text, char16_t delimiter) {
  SplitWCString(text.c_str(), delimiter, m_tokens);
}

int TStringTokenizer::CountTokens() const { return (int)m_tokens.size(); }

bool TStringTokenizer::HasMoreTokens() const { return (int64_t)m_index < (int64_t)m_tokens.size() - 1; }

const WString& TStringTokenizer::GetNextToken() {
  static const WString kEmpty;
  if (m_index < INT32_MAX) ++m_index;  // stops short of overflowing after 2^31 calls past the end
  return (size_t)m_index < m_tokens.size() ? m_tokens[(size_t)m_index] : kEmpty;
}
