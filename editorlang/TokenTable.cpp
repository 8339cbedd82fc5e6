// The token tables of the language services.
#include "editorlang/TokenTable.h"

#include <algorithm>

#include "ui/text/ScriptEditor.h"

int32_t TTokenTable::TokenIndexAt(int32_t position) const {
  return TokenAtPosition(m_tokenSpans, position, TTokenLookup::Lenient);
}

int32_t TTokenTable::TokenIndexAtStrict(int32_t position) const {
  return TokenAtPosition(m_tokenSpans, position, TTokenLookup::Strict);
}

std::string TTokenTable::TokenRangeText(int32_t first, int32_t last) const {
  std::string text;
  if (first < 0) return text;
  for (int64_t i = first; i <= last && i < int64_t(m_tokens.size()); ++i) text += m_tokens[size_t(i)]->getText();
  return text;
}

void TTokenTable::WriteRuns(ScriptEditor& editor, const std::function<uint32_t(size_t)>& colourOf) {
  std::vector<TextSpan>& spans = editor.ColorSpans();
  spans.clear();
  m_tokenSpans.clear();
  m_tokenSpans.reserve(2 * m_tokens.size());
  spans.reserve(m_tokens.size());
  for (size_t i = 0; i < m_tokens.size() && i < m_tokenPositions.size(); ++i) {
    if (m_tokens[i]->getType() == antlr4::Token::EOF) continue;
    TTokenPosition position = m_tokenPositions[i];
    if (position.start < 0) position = TTokenPosition{0, 0};
    m_tokenSpans.push_back(position.start);
    m_tokenSpans.push_back(position.stop);
    spans.push_back(TextSpan{position.start, int64_t(position.stop) + 1, colourOf(i), false});
  }
}

bool TTokenTable::CaretWithinTokens(int64_t caret, TokenRange range) const {
  const int64_t first = 2 * int64_t(range.first);
  const int64_t last = 2 * int64_t(range.last) + 1;
  if (range.first < 0 || !IsValidSpanIndex(first) || !IsValidSpanIndex(last)) return false;
  return caret >= m_tokenSpans[size_t(first)] && caret <= int64_t(m_tokenSpans[size_t(last)]) + 1;
}

std::string TTokenTable::SpanText(const std::string& text, int64_t token) const {
  if (!IsValidSpanIndex(2 * token + 1)) return std::string();
  const size_t start = size_t(std::max(m_tokenSpans[size_t(2 * token)], 0));
  const size_t end = size_t(std::max(m_tokenSpans[size_t(2 * token + 1)], 0)) + 1;
  if (start >= text.size()) return std::string();
  return text.substr(start, std::min(end, text.size()) - start);
}

void TTokenTable::ClearTokens() {
  m_tokens.clear();
  m_tokenSpans.clear();
  m_tokenPositions.clear();
}
