// What every language service writes into its script editor, in one form:
// colours named by class through the skin, token lookups by editor
// position in the spans of the last analysis, the underlined diagnostic
// markers and the filled "scope" highlights of a hover. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nemra/ast/TokenRange.h"

class ScriptEditor;

// The skin's colour of a class ("keyword", "string", "comment", "field",
// "knownglobal", "foreground", "upvalue", "unknown", "error", "warning",
// "scope"); 0 when the skin defines none or there is no skin.
uint32_t LangColor(const char* colourClass);

// How a position between two tokens is read.
enum class TTokenLookup {
  // It is the next token's (completion).
  Lenient,
  // It is no token's (hover).
  Strict,
};

// The token at an editor position in spans (two entries a token, its first
// and last position, ascending); -1 when there is none.
int32_t TokenAtPosition(const std::vector<int32_t>& spans, int32_t position, TTokenLookup lookup);

// Inserts a diagnostic marker (underlined) before the first marker that
// does not start before it, dropping it when that one has the same start
// and end.
void InsertDiagnosticMarker(ScriptEditor& editor, int64_t start, int64_t end, uint32_t colour,
                            const std::string& message);
// Removes every filled marker in the "scope" colour, keeping the others'
// order.
void RemoveScopeMarkers(ScriptEditor& editor);
// A filled "scope" marker over the tokens of the range, after every marker
// that does not start after it; nothing when the range's tokens have no
// spans.
void AddScopeMarker(ScriptEditor& editor, const std::vector<int32_t>& spans, TokenRange range);
