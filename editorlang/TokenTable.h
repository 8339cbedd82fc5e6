// The token tables every language service keeps from its last analysis:
// the tokens, their byte positions in the editor's text and the spans the
// lookups search (two entries a token but EOF, its first and last
// position), with the lookups by position, the colour runs written from
// them and the caret tests of completion and signature tips. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editorlang/LangMarkers.h"
#include "nemra/ast/TTokenStream.h"
#include "nemra/ast/TokenRange.h"

class ScriptEditor;

class TTokenTable {
 public:
  // The token at a position; between two tokens the later one. -1 past the
  // last token.
  int32_t TokenIndexAt(int32_t position) const;
  // The same, but -1 between two tokens.
  int32_t TokenIndexAtStrict(int32_t position) const;
  // The tokens' texts first to last, joined; empty when first is -1.
  std::string TokenRangeText(int32_t first, int32_t last) const;

  const TTokenList& Tokens() const { return m_tokens; }
  const std::vector<int32_t>& TokenSpans() const { return m_tokenSpans; }
  const std::vector<TTokenPosition>& TokenPositions() const { return m_tokenPositions; }

 protected:
  // The spans anew and the editor's colour runs, one a token but EOF (a
  // token without a place at 0), each in the colour colourOf gives the
  // token's index.
  void WriteRuns(ScriptEditor& editor, const std::function<uint32_t(size_t)>& colourOf);
  // Whether the caret stands from the start of the range's first token to
  // one past the stop of its last; false when either has no span.
  bool CaretWithinTokens(int64_t caret, TokenRange range) const;
  // The text of a token's span (cut at the text's end); empty without one.
  std::string SpanText(const std::string& text, int64_t token) const;
  bool IsValidSpanIndex(int64_t index) const { return index >= 0 && index < int64_t(m_tokenSpans.size()); }
  void ClearTokens();

  TTokenList m_tokens;
  std::vector<int32_t> m_tokenSpans;
  std::vector<TTokenPosition> m_tokenPositions;
};
