// The cursor control that the game control owns: the game's cursors, the
// buttons bound to cursors, the wait cursor, the cursor shown and the item
// held on it. Cursor pictures, switching and drawing come with the cursor
// control; until then it keeps only the held item.
#pragma once

#include "base/Geometry.h"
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

  // On while no modal text is current and GameHideCursor is off, off while
  // a scene change runs; on at start.
  bool IsInteractive() const { return m_interactive; }
  void SetInteractive(bool interactive) { m_interactive = interactive; }
  // The cursor shows its active animation (over something usable) or its
  // inactive one.
  void SetActive();
  void SetInactive();
  void Draw();
  void DrawWaitCursor();
  // The cursor's position in game pixels (the last hover update's).
  void SetPosition(const TPoint& position) { m_position = position; }
  const TPoint& GetPosition() const { return m_position; }
  // Where the action text at the cursor starts, in game pixels.
  TPoint GetTextAnchor() const;
  // Makes the cursor (a Cursors or Buttons row) current; kind 0 is the
  // plain cursor.
  void SelectCursor(int kind, const TCorObjRef& cursor);
  // The item shown on the cursor; an empty reference removes it.
  void SetHeldItem(const TCorObjRef& item);
  // Removes the item from the cursor and shows the command state's cursor.
  void ClearHeldItem();
  const TCorObjRef& GetHeldItem() const { return m_heldItem; }

 private:
  bool m_interactive = true;
  TPoint m_position;
  TCorObjRef m_heldItem;
};
