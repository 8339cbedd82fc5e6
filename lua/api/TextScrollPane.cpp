// Text scroll panes before the scripts' panes exist: nothing is drawn or taken.

#include "lua/api/TextScrollPane.h"

void TextScrollPane::Draw() {}
bool TextScrollPane::HandleMouseEvent(int, const TPoint&) { return false; }
