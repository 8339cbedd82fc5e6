// The cursor control that the game control owns: the game's cursors, the
// buttons bound to cursors, the wait cursor, the cursor shown and whether
// the player may interact (the interactive flag). Cursor pictures,
// switching, the active and inactive animations and drawing come with the
// cursor control; until then it keeps only the interactive flag.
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
  // Where the action text at the cursor starts, in game pixels.
  TPoint GetTextAnchor() const;

 private:
  bool m_interactive = true;
};
