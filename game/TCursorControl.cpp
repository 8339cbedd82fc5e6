// The cursor control before cursors exist: only the held item is kept.

#include "game/TCursorControl.h"

void TCursorControl::AddCursor(const TCorObjRef&) {}
void TCursorControl::AddButtonCursor(const TCorObjRef&, const TCorObjRef&) {}
void TCursorControl::SetWaitCursor(const TCorObjRef&) {}
void TCursorControl::ClearCursors() {}
void TCursorControl::SwitchCursor(const TCorObjRef&) {}
void TCursorControl::SelectCursor(int, const TCorObjRef&) {}
void TCursorControl::SetHeldItem(const TCorObjRef& item) { m_heldItem = item; }
void TCursorControl::ClearHeldItem() { m_heldItem.Reset(); }
TCorObjRef TCursorControl::GetCurrentCursorRef() const { return TCorObjRef(); }
