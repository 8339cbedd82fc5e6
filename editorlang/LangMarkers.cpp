// Colour classes, token lookups and markers of the language services.
#include "editorlang/LangMarkers.h"

#include <algorithm>
#include <string_view>

#include "base/Utf8Words.h"

#include "ui/skin/Skin.h"
#include "ui/text/ScriptEditor.h"

// Without a skin every class gives 0.
uint32_t LangColor(const char* colourClass) {
  return g_skin != nullptr ? uint32_t(g_skin->GetNamedColor(colourClass)) : 0;
}

// The spans are flat pairs of first and last position, ascending, so token n has entries 2n and 2n
// + 1. With {0, 2, 4, 7}, position 2 finds index 1, token 0. Position 3 lies in a gap: -1 when
// strict, otherwise the next token, 1. Position 9 is past the end and gives -1.
int32_t TokenAtPosition(const std::vector<int32_t>& spans, int32_t position, TTokenLookup lookup) {
  auto at = std::lower_bound(spans.begin(), spans.end(), position);
  if (at == spans.end()) return -1;
  size_t index = size_t(at - spans.begin());
  // A position on a token's first entry is inside it: 4 finds index 2, which moves to 3 so that
  // the strict test lets it through.
  if (index % 2 == 0 && *at == position) ++index;
  if (index % 2 == 0 && lookup == TTokenLookup::Strict) return -1;
  return int32_t(index / 2);
}

// Keeps the markers ordered by start. Only the first marker with the same start is compared; if
// its end matches too, the new one is dropped, even with another message. Otherwise the new marker
// goes before those with that start.
void InsertDiagnosticMarker(ScriptEditor& editor, int64_t start, int64_t end, uint32_t colour,
                            const std::string& message) {
  std::vector<ScriptDiagnostic>& markers = editor.Diagnostics();
  auto at = std::find_if(markers.begin(), markers.end(), [start](const ScriptDiagnostic& m) { return m.start >= start; });
  if (at != markers.end() && at->start == start && at->end == end) return;
  markers.insert(at, ScriptDiagnostic{start, end, colour, 1, message});
}

// Scope markers are known by their colour alone, so another marker of the same colour goes too.
// FilledOnly spares the underlined ones.
void RemoveScopeMarkers(ScriptEditor& editor, TScopeMarkerRemoval removal) {
  const uint32_t scope = LangColor("scope");
  const bool filledOnly = removal == TScopeMarkerRemoval::FilledOnly;
  std::erase_if(editor.Diagnostics(), [scope, filledOnly](const ScriptDiagnostic& m) {
    return m.color == scope && (!filledOnly || m.underline == 0);
  });
}

void AddScopeMarker(ScriptEditor& editor, const std::vector<int32_t>& spans, TokenRange range) {
  const int64_t first = 2 * int64_t(range.first);
  const int64_t last = 2 * int64_t(range.last) + 1;
  // A range that does not fit the spans adds nothing.
  if (first < 0 || last < 0 || first >= int64_t(spans.size()) || last >= int64_t(spans.size())) return;
  const int64_t start = spans[size_t(first)];
  std::vector<ScriptDiagnostic>& markers = editor.Diagnostics();
  // Goes after markers with the same start, which keeps the order by start.
  auto at = std::find_if(markers.begin(), markers.end(), [start](const ScriptDiagnostic& m) { return m.start > start; });
  // The end is exclusive: a last token that ends at 9 gives 10.
  markers.insert(at, ScriptDiagnostic{start, int64_t(spans[size_t(last)]) + 1, LangColor("scope"), 0, std::string()});
}

// Walks characters and bytes side by side to turn the tokens' character indexes into byte offsets,
// so the tokens must be in text order and must not overlap. In "é=1" the '=' is character 1 but
// byte 2. A token's end is the first byte of its last character. Tokens not reached keep the
// default position.
void PlaceTokens(const std::string& text, const TTokenList& tokens, std::vector<TTokenPosition>& positions) {
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  positions.assign(tokens.size(), TTokenPosition{});
  // A byte order mark is stepped over without counting as a character.
  size_t byte = text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
  size_t next = 0;
  int32_t start = -1;
  for (size_t c = 0; byte < text.size() && next < tokens.size(); ++c) {
    const antlr4::Token& token = *tokens[next];
    if (token.getType() == antlr4::Token::EOF) break;
    if (token.getStartIndex() == c) start = int32_t(byte);
    if (token.getStopIndex() == c) {
      positions[next] = TTokenPosition{start, int32_t(byte)};
      ++next;
    }
    // At least one byte, or a length of 0 would keep the loop in place.
    byte += size_t(std::max<int64_t>(Utf8CharLength(text.c_str() + byte), 1));
  }
}

// Searches from the back, first for a placed token on the default channel, then for one on
// whatever channel. With nothing placed it gives -1.
int32_t LastPlacedToken(const TTokenList& tokens, const std::vector<TTokenPosition>& positions) {
  const size_t n = std::min(tokens.size(), positions.size());
  for (size_t i = n; i-- > 0;) {
    if (positions[i].start >= 0 && tokens[i]->getChannel() == antlr4::Token::DEFAULT_CHANNEL) return int32_t(i);
  }
  for (size_t i = n; i-- > 0;) {
    if (positions[i].start >= 0) return int32_t(i);
  }
  return -1;
}
