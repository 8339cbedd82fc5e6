// The cursor control that the game control owns: the game's cursors, the
// buttons bound to cursors, the wait cursor and the cursor shown. Cursor
// pictures, switching and drawing come with the cursor control; until then
// it keeps nothing.
#pragma once

#include "data/TCorObjRef.h"

class TCursorControl {
 public:
  TCursorControl() = default;
  virtual ~TCursorControl() = default;
  TCursorControl(const TCursorControl&) = delete;
  TCursorControl& operator=(const TCursorControl&) = delete;

  // A Cursors row.
  void AddCursor(const TCorObjRef& cursor);
  // Binds a cursor row to a Buttons row that shows it.
  void AddButtonCursor(const TCorObjRef& cursor, const TCorObjRef& button);
  void SetWaitCursor(const TCorObjRef& cursor);
  // Forgets every cursor and button binding.
  void ClearCursors();
  // Makes a Cursors or Buttons row the current cursor, keeping its state.
  void SwitchCursor(const TCorObjRef& cursor);
};
