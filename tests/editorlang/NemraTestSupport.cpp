// The Nemra language-service tests' harness.
#include "NemraTestSupport.h"

#include "editorlang/CompletionPopup.h"
#include "ui/core/EventKinds.h"
#include "ui/widgets/ListBox.h"

namespace nemra_lang_test {

// Sets up a focused 400 by 300 script editor with a language service attached, and answers
// questions about its text, tokens and completion popup. The lookups read what the editor and the
// service hold at the call, so a test changes the text first and asks afterwards.
TNemraEditorTest::TNemraEditorTest() {
  editor_lang_test::SetTestColours(skin);
  block = game.Add(SchemaTable::BlockContainers, game.Game(), SchemaId::GameBlockContainers, "Scripts");
  editor = Focused(new ScriptEditor(), 400, 300);
  Attach();
}

TNemraEditorTest::~TNemraEditorTest() {
  root.reset();  // the editor and its service go before the engine API
}

void TNemraEditorTest::Attach(TNemraServiceFlags flags, int32_t number) {
  service = NemraLangInterface::Create(editor, flags, number);
  editor->SetLanguage(service, TEditorLanguage::Other);
}

TRun TNemraEditorTest::RunOf(const std::string& tokenText, int n) const {
  const TTokenList& tokens = service->Tokens();
  const std::vector<TRun> runs = Runs();
  // Token i is paired with run i, so the search ends with the shorter list. Only a matching text
  // lowers n: n = 1 answers the second match.
  for (size_t i = 0; i < tokens.size() && i < runs.size(); ++i) {
    if (tokens[i]->getText() == tokenText && n-- == 0) return runs[i];
  }
  return TRun{-1, -1, "none"};
}

int32_t TNemraEditorTest::At(const std::string& part, int n) const {
  const std::string& text = editor->GetText();
  // The search resumes one byte after the last hit, so overlapping occurrences count: "aa" in
  // "aaa" is found at 0 and at 1.
  size_t at = text.find(part);
  while (at != std::string::npos && n-- > 0) at = text.find(part, at + 1);
  return at == std::string::npos ? -1 : int32_t(at);
}

void TNemraEditorTest::TypeAtEnd(const std::string& ascii) {
  Caret(editor->GetText().size());
  Type(ascii);
}

std::string TNemraEditorTest::SelectedName() const {
  if (service->Popup() == nullptr) return std::string();
  const int32_t i = service->Popup()->GetList()->GetSelection();
  const std::vector<std::string> names = PopupNames();
  // No selection, or one past the names, gives the same empty string as no popup.
  return i < 0 || size_t(i) >= names.size() ? std::string() : names[size_t(i)];
}

void TNemraEditorTest::Key(int32_t key) { editor_lang_test::PressAndRelease(*editor, key); }

std::string TNemraEditorTest::StoredCode() { return WStringToUtf8(block.GetStringW(SchemaId::BlockContainerCode)); }

}  // namespace nemra_lang_test
