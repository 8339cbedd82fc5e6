// What every language service writes into its script editor, in one form:
// colours named by class through the skin, token lookups by editor
// position in the spans of the last analysis, the underlined diagnostic
// markers and the filled "scope" highlights of a hover. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nemra/ast/TTokenStream.h"
#include "nemra/ast/TokenRange.h"

class ScriptEditor;

// The editor positions of a token's first character and of the first byte
// of its last character (both inclusive); {-1, -1} for a token not placed.
struct TTokenPosition {
  int32_t start = -1;
  int32_t stop = -1;
};

// The byte positions of the tokens (whose start and stop count code points
// from after a leading byte-order mark, as the lexers' input streams do);
// EOF and whatever the text does not reach stay unplaced.
void PlaceTokens(const std::string& text, const TTokenList& tokens, std::vector<TTokenPosition>& positions);
// Where a diagnostic at the end of the input goes (EOF, no token, a token
// with no place): the last placed token on the default channel, else the
// last placed one; -1 when none is placed.
int32_t LastPlacedToken(const TTokenList& tokens, const std::vector<TTokenPosition>& positions);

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
// Which markers a hover's clean-up takes.
enum class TScopeMarkerRemoval {
  // The filled ones in the "scope" colour (a skin without these colours
  // gives warnings the same colour, and those stay).
  FilledOnly,
  // Every one in the "scope" colour, underlined or not.
  EveryColourMatch,
};
// Removes the markers in the "scope" colour, keeping the others' order.
void RemoveScopeMarkers(ScriptEditor& editor, TScopeMarkerRemoval removal = TScopeMarkerRemoval::FilledOnly);
// A filled "scope" marker over the tokens of the range, after every marker
// that does not start after it; nothing when the range's tokens have no
// spans.
void AddScopeMarker(ScriptEditor& editor, const std::vector<int32_t>& spans, TokenRange range);
