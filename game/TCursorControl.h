// The cursor control as the action parts reach it. Cursors and their
// pictures come with the cursor control; until then switching does nothing.
#pragma once

#include "data/TCorObjRef.h"

class TCursorControl {
 public:
  // Makes a Cursors or Buttons row the current cursor, keeping its state.
  void SwitchCursor(const TCorObjRef& cursor);
};
