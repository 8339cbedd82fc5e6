// The cursor control that the game control owns: the game's cursors, the
// buttons bound to cursors, the wait cursor, the cursor shown and the item
// held on it. Cursor pictures, switching and drawing come with the cursor
// control; until then it keeps only the held item.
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
  // Makes the cursor (a Cursors or Buttons row) current; kind 0 is the
  // plain cursor.
  void SelectCursor(int kind, const TCorObjRef& cursor);
  // The item shown on the cursor; an empty reference removes it.
  void SetHeldItem(const TCorObjRef& item);
  // Removes the item from the cursor and shows the command state's cursor.
  void ClearHeldItem();
  const TCorObjRef& GetHeldItem() const { return m_heldItem; }
  // The data object of the current cursor entry; empty without one.
  TCorObjRef GetCurrentCursorRef() const;

 private:
  TCorObjRef m_heldItem;
};
