// The function list of a script editor: the function definitions its last
// relayout found in a Lua text, as the items of a list box. Choosing one
// puts the editor's caret at the function's name, centred in the view. The
// editor owns it; it lives exactly as long as the editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/text/ScriptPatterns.h"
#include "ui/widgets/DataProvider.h"

class ScriptEditor;

class FunctionDataProvider : public DataProvider {
 public:
  explicit FunctionDataProvider(ScriptEditor* editor) : m_editor(editor) {}
  // Leaves the editor and the list box showing it.
  ~FunctionDataProvider() override;

  uint64_t GetCount() override { return m_entries.size(); }
  // The index must be valid.
  const char* GetItemText(uint64_t index) override { return m_entries[size_t(index)].label.c_str(); }
  // The list is the text's: it is neither reordered nor edited.
  void MoveItem(uint64_t from, uint64_t to) override;
  void SetItemText(uint64_t index, const std::string& text) override;
  // One valid index: the caret goes to that function.
  void OnSelectionChanged(const std::vector<uint64_t>& selection) override;

  // The list box forgets every measured item first.
  void SetEntries(std::vector<FunctionEntry> entries);
  void ClearEntries() { m_entries.clear(); }
  const std::vector<FunctionEntry>& GetEntries() const { return m_entries; }
  ScriptEditor* GetEditor() const { return m_editor; }

 private:
  ScriptEditor* m_editor;  // the owner
  std::vector<FunctionEntry> m_entries;
};
