// The indentation rules the language services share.
#include "editorlang/LangTyping.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui/text/ScriptEditor.h"

namespace {

// Columns a tab counts for, and those added after a line that opens with "{".
constexpr int32_t kTabColumns = 2;
constexpr int32_t kBraceColumns = 2;

// The caret at a new place; the text's changes shown and announced.
void FinishEdit(ScriptEditor& editor, uint64_t caretAt) {
  TextBoxCaret& caret = editor.Carets()[0];
  caret.position = caret.selection_start = caret.selection_end = caretAt;
  editor.Relayout();
  editor.Invalidate();
  editor.RunChangedCallbacks();
  editor.EnsureCaretVisible();
}

}  // namespace

void IndentNewLine(ScriptEditor& editor) {
  const uint64_t position = editor.Carets()[0].position;
  const uint64_t line = editor.LineIndexOf(position);
  if (line == 0) return;
  const std::vector<TextLine>& lines = editor.GetLines();
  if (line - 1 >= lines.size()) return;
  const std::string& text = editor.GetText();
  int32_t columns = 0;
  for (size_t i = size_t(lines[line - 1].offset); i < text.size(); ++i) {
    if (text[i] == ' ') {
      columns += 1;
    } else if (text[i] == '\t') {
      columns += kTabColumns;
    } else {
      if (text[i] == '{') columns += kBraceColumns;
      break;
    }
  }
  const uint64_t at = std::min<uint64_t>(position, text.size());
  editor.InsertBytes(at, std::string(size_t(columns), ' '));
  FinishEdit(editor, at + uint64_t(columns));
}

void UnindentClosingBrace(ScriptEditor& editor) {
  const uint64_t caret = std::min<uint64_t>(editor.Carets()[0].position, editor.GetText().size());
  if (editor.LineIndexOf(caret) == 0 || caret <= 3) return;
  const std::string& text = editor.GetText();
  if (text[size_t(caret - 2)] != ' ' || text[size_t(caret - 3)] != ' ') return;
  editor.RemoveBytes(caret - 3, 2);
  FinishEdit(editor, caret - 2);
}
