// The two string-list data providers: StringVecDataProvider (strings in
// display order, with callbacks told the index of a single selected item)
// and StringPtrVecDataProvider (strings with an untyped user pointer
// beside each, which a reorder leaves in place). Indexes the list box
// passes are below the count; others are ignored here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/CallbackList.h"
#include "ui/widgets/DataProvider.h"

// Takes item `from` out of the strings and puts it back right before the
// item that held `to` before the removal (`to` equal to the count appends).
// Nothing for a `from` or `to` out of range.
void MoveString(std::vector<std::string>& items, uint64_t from, uint64_t to);

class StringVecDataProvider : public DataProvider {
 public:
  uint64_t GetCount() override { return m_items.size(); }
  // "" for an index out of range.
  const char* GetItemText(uint64_t index) override;
  void MoveItem(uint64_t from, uint64_t to) override { MoveString(m_items, from, to); }
  // Assigns the text (nothing when it is that very string).
  void SetItemText(uint64_t index, const std::string& text) override;
  // Exactly one selected index: each selection callback gets it, in order.
  void OnSelectionChanged(const std::vector<uint64_t>& selection) override;

  void AddString(const std::string& text) { m_items.push_back(text); }
  // Removes every string; the owner's selection follows.
  void Clear();
  // The owner's row caches are made invalid first, then the strings are
  // replaced (nothing is copied from the provider's own vector); the owner's
  // selection keeps only indexes below the new count.
  void SetStrings(const std::vector<std::string>& strings);
  const std::vector<std::string>& GetStrings() const { return m_items; }

  // Filled directly by the code that builds the list.
  TIntCallbackList& SelectionCallbacks() { return m_selectionCallbacks; }

 private:
  TIntCallbackList m_selectionCallbacks;
  std::vector<std::string> m_items;
};

class StringPtrVecDataProvider : public DataProvider {
 public:
  uint64_t GetCount() override { return m_items.size(); }
  const char* GetItemText(uint64_t index) override;
  // Moves the string only; the user pointers stay where they are.
  void MoveItem(uint64_t from, uint64_t to) override { MoveString(m_items, from, to); }
  void SetItemText(uint64_t index, const std::string& text) override;
  void OnSelectionChanged(const std::vector<uint64_t>&) override {}

  void AddItem(const std::string& text, void* data);
  // Empties both vectors; the owner's selection follows.
  void Clear();
  // Null, and nothing, for an index out of range.
  void* GetItemData(int index) const;
  void SetItemData(int index, void* data);

 private:
  std::vector<std::string> m_items;
  std::vector<void*> m_data;  // not owned
};
