// ListBox: the one list widget of the developer overlay (the developer
// window's lists, the script editor's function list, the completion
// pop-ups), a skinned container over a DataProvider that it owns. It draws
// one row per shown item with the "listboxitem" style, keeps a strictly
// ascending multiple selection driven by the mouse (Ctrl and Shift clicks)
// and the keys (arrows, type-ahead), reorders the selected items by
// dragging, edits an item's text in place in a single-line text box, and
// scrolls by itself inside a scroll pane: the pane adds no scroll offsets
// of its own for list-box content, and events reach the list in its
// visible (unscrolled) coordinates.
//
// Row geometry (L the item font's line height, ipt/ipb/ipl the item
// paddings, pt/pl the list's, sy the scroll offset, n the shown items
// before an index):
//   row step      L + ipt + ipb (R: the step truncated)
//   item top      (L + ipt + ipb) * n + sy + ipt + pt
//   minimum       (L + ipt + ipb) * count + ipt + ipb high
// A selection never outlives its items: indexes not below the count are
// dropped whenever the provider shrinks and before events, drawing and
// editing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CallbackList.h"
#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/skin/TextCacheSlot.h"
#include "ui/text/TextBox.h"
#include "ui/widgets/DataProvider.h"
#include "ui/widgets/StaticWidgets.h"

class ListBox : public CssSkinnedObject, public Container {
 public:
  // Rows draw at most this many bytes of their text (whole characters).
  static constexpr size_t kMaxDrawnItemBytes = 200;
  // A scroll pane around the list scrolls this many rows a wheel step.
  static constexpr int32_t kWheelRows = 3;

  // Shows the provider (owned from now on; its owner becomes this list);
  // the edit box is single-line.
  explicit ListBox(DataProvider* provider = nullptr);
  // The row caches, then the provider.
  ~ListBox() override;

  // --- Component ---
  // Every kind is taken once there is a provider, except the wheel, which
  // the scroll pane around the list scrolls by.
  bool HandleEvent(Event* event) override;
  void Draw() override;
  // The container's layout, then the item style; a scroll pane around the
  // list scrolls kWheelRows rows a wheel step.
  void Layout() override;
  // The rows' height; unset without a provider. The width is not touched.
  void CalculateMinSize() override;
  // The list answers for every point: the edit box is reached through it.
  Component* ComponentAt(float x, float y) override;

  // --- provider ---
  // Replaces the pointer (the old provider is neither deleted nor told);
  // null shows nothing.
  void SetDataProvider(DataProvider* provider);
  DataProvider* GetDataProvider() const { return m_provider; }
  // Keyboard moves select silently; Enter selects again with notification.
  void SetConfirmWithEnter() { m_confirmWithEnter = true; }

  // --- selection ---
  // The first selected index, -1 when none.
  int32_t GetSelection() const;
  int64_t GetFirstSelected() const;
  // A copy: the selection may change while the caller walks it.
  std::vector<uint64_t> GetSelectedIndexes() const { return m_selection; }
  // Empties the selection; no notification.
  void ClearSelection() { m_selection.clear(); }
  // Only the index, silently (and scrolled into view); nothing for an
  // index that is negative or not below the count.
  void SelectOnly(int64_t index);
  // Takes the index out of the selection or puts it in; with notify the
  // provider and the kind-30 handlers are told. Appending scrolls the row
  // into view. Nothing for an index that is negative or not below the count.
  void ToggleSelection(int64_t index, bool notify);
  // Drops the selected indexes that are not below the provider's count.
  void TrimSelection();
  // Scrolls the enclosing scroll pane so that the row is in view.
  void EnsureVisible(int64_t index);

  // --- row caches ---
  // -1 makes every row's text cache invalid; another index below the
  // cache count that one.
  void InvalidateItem(int64_t index);
  size_t GetRowCacheCount() const { return m_rowCaches.size(); }

  // --- editing ---
  // Opens the edit box over the first selected row: only for an editable
  // provider, a selection and while not editing.
  void BeginEdit();
  bool IsEditing() const { return m_editing; }
  // Closes the edit box without committing or calling callbacks.
  void CancelEditFlag();
  TextBox& GetEditBox() { return m_editBox; }
  // Filled directly by the owner of the list.
  TCallbackList& EditCancelledCallbacks() { return m_editCancelledCallbacks; }
  TCallbackList& EditCommittedCallbacks() { return m_editCommittedCallbacks; }

  // --- geometry ---
  int GetItemTop(int64_t index);
  // The row at a list-local y; -1 below the last row.
  int ItemAt(int y);
  int GetRowHeight() const;

  ItemStyle& GetItemStyle() { return m_itemStyle; }
  int32_t GetHoverItem() const { return m_hoverItem; }
  bool IsDragging() const { return m_dragging; }

 protected:
  // The item font's line height plus the item paddings, never below 1.
  float RowStep() const;
  // The row's text cache, made when missing.
  TextCacheSlot* RowCache(size_t index);

 private:
  // One row of the walk in Draw at y.
  void DrawRow(uint64_t index, int y, TListRowState state, bool customDraw);
  // Writes the edit box's text to the first selected item (when it is
  // valid), closes the box and calls the committed callbacks.
  void CommitEdit(bool takeFocus);
  // The edit box leaves: no longer the focused child.
  void EndEdit();
  bool HandleWhileEditing(Event* event);
  void HandleKey(Event* event);
  void HandleCharacter(const Event& event);
  void HandleLeftDown(Event* event);
  void HandleLeftUp(Event* event);
  // Moves the dragged rows before the row under the pointer (after the
  // last row when none) and selects them where they went.
  void DropDraggedRows();
  // The event's `extra` becomes the row under the pointer, then the
  // provider may take the event.
  bool OfferToProvider(Event* event);
  // Empties the selection and toggles the index in.
  void SelectAlone(int64_t index, bool notify);
  bool IsSelected(int64_t index) const;
  uint64_t Count() const;

  TCallbackList m_editCancelledCallbacks;
  TCallbackList m_editCommittedCallbacks;
  TextBox m_editBox;
  ItemStyle m_itemStyle{"listboxitem"};
  DataProvider* m_provider = nullptr;  // owned
  std::vector<uint64_t> m_selection;   // strictly ascending
  int32_t m_pressAnchor = -1;
  int32_t m_hoverItem = -1;
  int32_t m_dragStartItem = -1;
  bool m_dragging = false;
  std::vector<std::unique_ptr<TextCacheSlot>> m_rowCaches;
  bool m_editing = false;
  bool m_confirmWithEnter = false;
};
