// Colour classes, token lookups and markers of the language services.
#include "editorlang/LangMarkers.h"

#include <algorithm>

#include "ui/skin/Skin.h"
#include "ui/text/ScriptEditor.h"

uint32_t LangColor(const char* colourClass) {
  return g_skin != nullptr ? uint32_t(g_skin->GetNamedColor(colourClass)) : 0;
}

int32_t TokenAtPosition(const std::vector<int32_t>& spans, int32_t position, TTokenLookup lookup) {
  auto at = std::lower_bound(spans.begin(), spans.end(), position);
  if (at == spans.end()) return -1;
  size_t index = size_t(at - spans.begin());
  if (index % 2 == 0 && *at == position) ++index;
  if (index % 2 == 0 && lookup == TTokenLookup::Strict) return -1;
  return int32_t(index / 2);
}

void InsertDiagnosticMarker(ScriptEditor& editor, int64_t start, int64_t end, uint32_t colour,
                            const std::string& message) {
  std::vector<ScriptDiagnostic>& markers = editor.Diagnostics();
  auto at = std::find_if(markers.begin(), markers.end(), [start](const ScriptDiagnostic& m) { return m.start >= start; });
  if (at != markers.end() && at->start == start && at->end == end) return;
  markers.insert(at, ScriptDiagnostic{start, end, colour, 1, message});
}

void RemoveScopeMarkers(ScriptEditor& editor) {
  const uint32_t scope = LangColor("scope");
  // Filled ones only: a skin without these colours gives warnings the same
  // colour, and those stay.
  std::erase_if(editor.Diagnostics(), [scope](const ScriptDiagnostic& m) { return m.color == scope && m.underline == 0; });
}

void AddScopeMarker(ScriptEditor& editor, const std::vector<int32_t>& spans, TokenRange range) {
  const int64_t first = 2 * int64_t(range.first);
  const int64_t last = 2 * int64_t(range.last) + 1;
  if (first < 0 || last < 0 || first >= int64_t(spans.size()) || last >= int64_t(spans.size())) return;
  const int64_t start = spans[size_t(first)];
  std::vector<ScriptDiagnostic>& markers = editor.Diagnostics();
  auto at = std::find_if(markers.begin(), markers.end(), [start](const ScriptDiagnostic& m) { return m.start > start; });
  markers.insert(at, ScriptDiagnostic{start, int64_t(spans[size_t(last)]) + 1, LangColor("scope"), 0, std::string()});
}
