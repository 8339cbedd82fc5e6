// The cursor control before cursors exist: nothing is kept or drawn.

#include "game/TCursorControl.h"

void TCursorControl::AddCursor(const TCorObjRef&) {}
void TCursorControl::AddButtonCursor(const TCorObjRef&, const TCorObjRef&) {}
void TCursorControl::SetWaitCursor(const TCorObjRef&) {}
void TCursorControl::ClearCursors() {}
void TCursorControl::SwitchCursor(const TCorObjRef&) {}
void TCursorControl::SetActive() {}
void TCursorControl::SetInactive() {}
void TCursorControl::Draw() {}
void TCursorControl::DrawWaitCursor() {}
TPoint TCursorControl::GetTextAnchor() const { return TPoint(); }
