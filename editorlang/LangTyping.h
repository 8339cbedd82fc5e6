// What typing does in every language service's editor beyond completion:
// the indentation a new line gets from the line above and the step back a
// closing brace takes. Main thread only.
#pragma once

#include <cstdint>

class ScriptEditor;

inline bool IsAsciiLetter(int32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Letters and digits; "_" is no word character here.
inline bool IsAsciiWord(int32_t c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

// After Enter: blanks at the caret as deep as the line above begins (a blank
// counts 1, a tab 2), 2 more when its first other byte is "{"; the caret
// after them, then Relayout, the changed callbacks and the caret in view.
// Nothing on the first line.
void IndentNewLine(ScriptEditor& editor);
// After a typed "}" that two blanks stand before (not on the first line):
// the two blanks go, the caret with them; otherwise nothing.
void UnindentClosingBrace(ScriptEditor& editor);
