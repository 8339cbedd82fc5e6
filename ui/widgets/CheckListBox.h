// CheckListBox: a list box that is its own data provider and draws a check
// box in front of every item (the "checkbox" style, through an embedded
// check box that is never shown itself). A left release in the first 35
// pixels of a row (not scaled) flips the row's mark and tells the check
// callbacks the row. Its items are neither edited in place nor reordered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/CallbackList.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/DataProvider.h"
#include "ui/widgets/ListBox.h"

class CheckListBox : public ListBox, public DataProvider {
 public:
  // A release left of this x (list-local, unscaled) toggles the row's mark.
  static constexpr int32_t kCheckZoneWidth = 35;

  // Empty; its own provider, not editable.
  CheckListBox();
  // Detaches itself as the list box's provider first (it is no heap
  // provider of its own list).
  ~CheckListBox() override;

  // --- ListBox ---
  bool HandleEvent(Event* event) override;
  // The list box's layout, then the check box style.
  void Layout() override;

  // --- DataProvider ---
  uint64_t GetCount() override { return m_items.size(); }
  const char* GetItemText(uint64_t index) override;
  void MoveItem(uint64_t, uint64_t) override {}
  void SetItemText(uint64_t, const std::string&) override {}
  // Each selection callback gets 0.
  void OnSelectionChanged(const std::vector<uint64_t>& selection) override;
  // The item style, the text after the check box, the check box and its
  // mark.
  void DrawItem(int index, const TRectF& rect, CssSkinnedObject* itemStyle, TListRowState state, int textX, int textY,
                TextCacheSlot* cache) override;
  bool IsItemShown(int) override { return true; }
  bool HasCustomDraw() override { return true; }

  // --- items (indexes out of range change nothing) ---
  // Unchecked; every row cache is made invalid.
  void AddItem(const char* text);
  // The same without touching the row caches.
  void AddItemNoInvalidate(const char* text);
  void SetText(uint64_t index, const char* text);
  // "" for an index out of range.
  const char* GetText(int index) const;
  void SetChecked(int index, bool checked);
  // False for an index out of range.
  bool IsChecked(int index) const;
  void RemoveItem(uint64_t index);
  void Clear();
  bool IsEmpty() const { return m_items.empty(); }

  // Filled directly by the owner of the list.
  TIntCallbackList& CheckCallbacks() { return m_checkCallbacks; }
  TIntCallbackList& SelectionCallbacks() { return m_selectionCallbacks; }
  CheckBox& GetCheckBox() { return m_checkBox; }

 private:
  CheckBox m_checkBox;  // draws only
  TIntCallbackList m_checkCallbacks;
  TIntCallbackList m_selectionCallbacks;
  std::vector<std::string> m_items;
  std::vector<bool> m_checked;  // one per item
};
