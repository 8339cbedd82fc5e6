// The cursor control as the action parts and the command state reach it:
// the item held on the cursor. Cursors and their pictures come with the
// cursor control; until then selecting and switching show nothing.
#pragma once

#include "data/TCorObjRef.h"

class TCursorControl {
 public:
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

 private:
  TCorObjRef m_heldItem;
};
