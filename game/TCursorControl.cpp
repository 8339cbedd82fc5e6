// The cursor control before cursors exist.

#include "game/TCursorControl.h"

void TCursorControl::SwitchCursor(const TCorObjRef&) {}
