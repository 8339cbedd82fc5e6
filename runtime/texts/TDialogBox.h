// The dialog choice box: while a dialog runs, its choices (the dialog's
// parts) as lines of text in an area of the screen. The player highlights a
// choice with the mouse or a script, scrolls with the arrow pictures or the
// wheel, and chooses; choosing turns the choice into the one dialog action
// (GameDialogAction): the current character says the choice, the dialog's
// owner answers, the choice's own action parts run, and the next, same or
// upper dialog starts again from its last part.
//
// The game control owns the one box. A dialog is shown exactly while the box
// holds one (GameDialog names the same). Look and layout come from the
// current character when the box is built: its dialog area, four fonts, four
// arrow pictures, a background and a vertical space. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Clock.h"
#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/schema/SchemaValues.h"
#include "media/pictures/TPictureIO.h"

// DialogPartReturn.
inline constexpr int kDialogReturnToSame = 0;
inline constexpr int kDialogReturnToUpper = 1;
inline constexpr int kDialogReturnToEnd = 2;

class TDialogBox {
 public:
  // Closed: no dialog, no lines, no active choice.
  TDialogBox() = default;
  TDialogBox(const TDialogBox&) = delete;
  TDialogBox& operator=(const TDialogBox&) = delete;

  // Builds the box for the dialog with the current character's settings;
  // an empty reference leaves it closed.
  void Build(const TCorObjRef& dialog);
  void Close();
  bool IsShown() const { return !m_dialog.IsEmpty(); }

  // One frame: the background, the visible lines, the arrows.
  void Draw();
  // The cursor in game coordinates: arrow flags and the active choice.
  void UpdateHover(const TPoint& cursor);
  // One scroll step for a wheel kind, at most every 10 ms.
  void ScrollByWheel(TMouseKind mouseKind);
  // Scrolls by a line while an arrow flag is set, else runs the active
  // choice.
  void SelectPart();
  // A script's choice: made active and scrolled into view.
  void SetActiveOption(int32_t index);
  int32_t GetActiveOption() const { return m_activeOption; }
  bool HasActiveOption() const { return m_activeOption != -1; }
  // No bounds are applied.
  void SetScrollPosition(int32_t position);
  int32_t GetScrollPosition() const { return m_scrollPosition; }
  // The number of display lines (not of choices).
  int32_t GetLineCount() const { return static_cast<int32_t>(m_lines.size()); }
  void UpdateScrollFlags();

  // The part's condition and value test.
  bool IsPartActive(const TCorObjRef& part) const;
  // The object or its nearest ancestor that is a character; empty when none.
  static TCorObjRef FindOwningCharacter(const TCorObjRef& object);

  // ---- state (read by the game control, scripts and tests) ----------------
  const TCorObjRef& GetDialog() const { return m_dialog; }
  const std::vector<WString>& GetLines() const { return m_lines; }
  const std::vector<TRect>& GetLinePositions() const { return m_linePositions; }
  const std::vector<int32_t>& GetLineOptions() const { return m_lineOptions; }
  const std::vector<bool>& GetLineUsed() const { return m_lineUsed; }
  const std::vector<TCorObjRef>& GetOptions() const { return m_options; }
  const TRect& GetArea() const { return m_area; }
  bool CanScrollUp() const { return m_canScrollUp; }
  bool CanScrollDown() const { return m_canScrollDown; }
  bool IsOverScrollUp() const { return m_overScrollUp; }
  bool IsOverScrollDown() const { return m_overScrollDown; }
  bool IsActiveSetByScript() const { return m_activeSetByScript; }
  // A line lies inside the area from its top to its bottom; only such lines
  // are drawn and hovered.
  bool IsLineVisible(size_t line) const;
  // The font a line is drawn with.
  const TCorObjRef& LineFont(size_t line) const;

 private:
  // The choice is drawn as used: chosen, and every available, active choice
  // reachable below it through next dialogs chosen too.
  bool IsPartUsed(const TCorObjRef& part) const;
  void RunChoice();
  void MoveLines(int64_t dy);

  TCorObjRef m_dialog;
  std::vector<WString> m_lines;
  std::vector<TRect> m_linePositions;
  std::vector<int32_t> m_lineOptions;
  std::vector<bool> m_lineUsed;
  std::vector<TCorObjRef> m_options;
  int32_t m_activeOption = -1;
  bool m_canScrollUp = false;
  bool m_canScrollDown = false;
  bool m_overScrollUp = false;
  bool m_overScrollDown = false;
  bool m_activeSetByScript = false;
  TCorObjRef m_activeFont;
  TCorObjRef m_inactiveFont;
  TCorObjRef m_activeUsedFont;
  TCorObjRef m_inactiveUsedFont;
  TCorObjRef m_character;
  TMonotonicStopwatch m_wheelTimer;
  TRect m_area;
  TPictureIO m_scrollUpActive;
  TPictureIO m_scrollUpInactive;
  TPictureIO m_scrollDownActive;
  TPictureIO m_scrollDownInactive;
  TPictureIO m_background;
  int32_t m_scrollPosition = 0;
  int32_t m_verticalSpace = 0;
};
