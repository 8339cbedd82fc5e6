// The script editor's function list: entries, choosing one, leaving.
#include "ui/text/FunctionDataProvider.h"

#include <algorithm>

#include "ui/text/LangInterface.h"
#include "ui/text/ScriptEditor.h"
#include "ui/widgets/ListBox.h"

// Unhooks the provider from both sides before it goes, so neither the editor nor the list box
// keeps a pointer to a destroyed object; either of the two may be null.
FunctionDataProvider::~FunctionDataProvider() {
  if (m_editor != nullptr) m_editor->ForgetFunctionProvider(this);
  if (ListBox* list = GetOwner()) list->SetDataProvider(nullptr);
}

void FunctionDataProvider::MoveItem(uint64_t, uint64_t) {}

void FunctionDataProvider::SetItemText(uint64_t, const std::string&) {}

void FunctionDataProvider::SetEntries(std::vector<FunctionEntry> entries) {
  if (ListBox* list = GetOwner()) list->InvalidateItem(-1);
  m_entries = std::move(entries);
}

void FunctionDataProvider::OnSelectionChanged(const std::vector<uint64_t>& selection) {
  // An empty or multiple selection leaves the caret alone, and so does an index past the last
  // entry.
  if (m_editor == nullptr || selection.size() != 1 || selection[0] >= m_entries.size()) return;
  const uint64_t p = uint64_t(std::max(m_entries[size_t(selection[0])].position, 0));
  // One new caret replaces all existing ones, so the editor cannot be left with several after a
  // jump.
  m_editor->Carets().assign(1, TextBoxCaret{p, p, p, 0});
  const int32_t row = m_editor->RowOfOffset(p);
  if (row >= 0) m_editor->CenterRow(row);
  m_editor->RequestFocus();
  if (LangInterface* lang = m_editor->GetLang()) lang->OnCaretMoved();
}
