// The cursor control that the game control owns: one entry per Cursors row
// (its active and inactive animations and the buttons whose ButtonCursor
// names it), the current entry and whether it shows its active or inactive
// animation, the wait cursor, the item held on the cursor, the cursor's
// position, and the drawing of the cursor, the held item or the wait cursor.
//
// The pictures are running animations started under the control's own
// entity; an animation that goes away elsewhere is forgotten through the
// entity's animation-released event. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "data/TCorObjRef.h"
#include "entity/EComponent.h"

class TGAnimation;
class TItem;
struct AnimationReleasedEvent;

// SelectCursor's states.
inline constexpr int kCursorInactive = 0;
inline constexpr int kCursorActive = 1;

class TCursorControl : public EComponent {
 public:
  TCursorControl();
  ~TCursorControl() override;
  TCursorControl(const TCursorControl&) = delete;
  TCursorControl& operator=(const TCursorControl&) = delete;

  // A Cursors row becomes an entry (once per row): both animations loop
  // endlessly, are named after the cursor (" (active)", " (inactive)") and
  // are preloaded. Afterwards no cursor is current.
  void AddCursor(const TCorObjRef& cursor);
  // The button (a Buttons row) shows the cursor; nothing for a cursor
  // without an entry.
  void AddButtonCursor(const TCorObjRef& cursor, const TCorObjRef& button);
  // The Cursors row shown while the player may not interact; empty for none.
  void SetWaitCursor(const TCorObjRef& cursor);
  // The empty state of a new control (the game is replaced): entries, held
  // item, position, wait cursor and animations forgotten.
  void ClearCursors();
  // Makes a Cursors row current (no cursor is current when it has no
  // entry), or the next entry that lists a Buttons row (the current one is
  // passed over), showing the state's animation (kCursorActive or
  // kCursorInactive); any other row changes nothing.
  void SelectCursor(int state, const TCorObjRef& cursor);
  // SelectCursor keeping the current state.
  void SwitchCursor(const TCorObjRef& cursor);
  // The current Cursors row; empty for none.
  TCorObjRef GetCurrentCursorRef() const;
  int GetCursorCount() const { return int(m_entries.size()); }

  // On while no modal text is current and GameHideCursor is off, off while
  // a scene change runs; on at start. Off draws the wait cursor.
  bool IsInteractive() const { return m_interactive; }
  void SetInteractive(bool interactive) { m_interactive = interactive; }
  // The current entry shows its active (over something usable) or its
  // inactive animation; nothing when it shows it already.
  void SetActive();
  void SetInactive();
  // The current entry shows its active animation.
  bool IsActive() const;
  // The held item at the cursor, else the current entry's animation.
  void Draw();
  // The wait cursor's inactive animation.
  void DrawWaitCursor();
  // The cursor's position in game pixels (the last hover update's).
  void SetPosition(const TPoint& position) { m_position = position; }
  const TPoint& GetPosition() const { return m_position; }
  // Where the action text at the cursor starts: the right edge of the
  // cursor picture at the cursor's height, or the held item's centre.
  TPoint GetTextAnchor() const;

  // The item shown on the cursor instead of the cursor; an empty reference
  // removes it.
  void SetHeldItem(const TCorObjRef& item);
  // Removes a held item; the cursor then shows the active animation when
  // the object under the cursor is usable, else the inactive one.
  void ClearHeldItem();
  const TCorObjRef& GetHeldItem() const { return m_heldItem; }
  bool HasHeldItem() const { return !m_heldItem.IsEmpty(); }

  TGAnimation* GetRunningAnimation() const { return m_running; }

 private:
  struct TEntry {
    TCorObjRef cursor;
    TCorObjRef activeAnimation;
    TCorObjRef inactiveAnimation;
    bool active = false;
    std::vector<int> buttons;  // object ids
  };
  static void OnReleased(TCursorControl& control, const AnimationReleasedEvent& event);
  TEntry* Current() const { return m_current >= 0 ? m_entries[size_t(m_current)].get() : nullptr; }
  void Show(bool active);
  void StartEntryAnimation(const TEntry& entry);
  void HideRunning();
  void DrawAnimation(TGAnimation* animation);
  void DropHeldItem();

  std::vector<std::unique_ptr<TEntry>> m_entries;
  int m_current = -1;  // index into m_entries, -1 for none
  TGAnimation* m_running = nullptr;  // not owned
  TGAnimation* m_waitAnimation = nullptr;  // not owned
  TCorObjRef m_waitCursor;
  bool m_interactive = true;
  TPoint m_position;
  TCorObjRef m_heldItem;
  std::unique_ptr<TItem> m_heldItemShown;
};
