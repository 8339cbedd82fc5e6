// The string-list providers: reordering, editing, selection callbacks and
// replacing the strings under a list box.
#include "ui/widgets/StringDataProviders.h"

#include "ui/widgets/ListBox.h"

namespace {

const char* TextAt(const std::vector<std::string>& items, uint64_t index) {
  return index < items.size() ? items[size_t(index)].c_str() : "";
}

void AssignAt(std::vector<std::string>& items, uint64_t index, const std::string& text) {
  if (index >= items.size() || &items[size_t(index)] == &text) return;
  items[size_t(index)] = text;
}

// The owner drops selected indexes its provider no longer has.
void TrimOwnerSelection(DataProvider& provider) {
  if (ListBox* list = provider.GetOwner()) list->TrimSelection();
}

}  // namespace

void MoveString(std::vector<std::string>& items, uint64_t from, uint64_t to) {
  const uint64_t count = items.size();
  if (from >= count || to > count) return;
  std::string moved = items[size_t(from)];
  items.erase(items.begin() + std::ptrdiff_t(from));
  const uint64_t at = from >= to ? to : to - 1;
  items.insert(items.begin() + std::ptrdiff_t(at), std::move(moved));
}

// ---------------------------------------------------------------------------
// StringVecDataProvider
// ---------------------------------------------------------------------------

const char* StringVecDataProvider::GetItemText(uint64_t index) { return TextAt(m_items, index); }

void StringVecDataProvider::SetItemText(uint64_t index, const std::string& text) { AssignAt(m_items, index, text); }

void StringVecDataProvider::OnSelectionChanged(const std::vector<uint64_t>& selection) {
  if (selection.size() != 1) return;
  InvokeIntCallbacks(m_selectionCallbacks, int(selection[0]));
}

void StringVecDataProvider::Clear() {
  m_items.clear();
  TrimOwnerSelection(*this);
}

void StringVecDataProvider::SetStrings(const std::vector<std::string>& strings) {
  if (ListBox* list = GetOwner()) list->InvalidateItem(-1);
  if (&strings != &m_items) m_items = strings;
  TrimOwnerSelection(*this);
}

// ---------------------------------------------------------------------------
// StringPtrVecDataProvider
// ---------------------------------------------------------------------------

const char* StringPtrVecDataProvider::GetItemText(uint64_t index) { return TextAt(m_items, index); }

void StringPtrVecDataProvider::SetItemText(uint64_t index, const std::string& text) { AssignAt(m_items, index, text); }

void StringPtrVecDataProvider::AddItem(const std::string& text, void* data) {
  m_items.push_back(text);
  m_data.push_back(data);
}

void StringPtrVecDataProvider::Clear() {
  m_items.clear();
  m_data.clear();
  TrimOwnerSelection(*this);
}

void* StringPtrVecDataProvider::GetItemData(int index) const {
  return index >= 0 && size_t(index) < m_data.size() ? m_data[size_t(index)] : nullptr;
}

void StringPtrVecDataProvider::SetItemData(int index, void* data) {
  if (index >= 0 && size_t(index) < m_data.size()) m_data[size_t(index)] = data;
}
