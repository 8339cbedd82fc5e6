// The Nemra language-service tests' harness: the root with a script editor
// and its Nemra service on the recording renderer with DejaVu Sans, the
// test skin, the engine API the Nemra tests register, and a game built in
// memory with a block container for the stored tree.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "editorlang/nemra/NemraLangInterface.h"
#include "nemra/support/TestEngineApi.h"
#include "support/TestGame.h"
#include "ui/TextTestSupport.h"
#include "ui/text/ScriptEditor.h"

namespace nemra_lang_test {

using editor_lang_test::TRun;

class TNemraEditorTest : public ui_test::TextTest {
 protected:
  TNemraEditorTest();
  ~TNemraEditorTest() override;

  // A new service on the editor (the old one goes): a compile unit, or the
  // block of action part number with its return type.
  void Attach(TNemraServiceFlags flags = TNemraServiceFlags::None, int32_t number = 0);
  // The editor's text (SetText: the service resets and refreshes twice).
  void SetText(const std::string& text) { editor->SetText(text); }
  std::vector<TRun> Runs() const { return editor_lang_test::RunsOf(*editor); }
  std::vector<TRun> Markers() const { return editor_lang_test::MarkersOf(*editor); }
  // The run of the n-th token whose text is that (from 0).
  TRun RunOf(const std::string& tokenText, int n = 0) const;
  // The byte position of the n-th occurrence of the text.
  int32_t At(const std::string& part, int n = 0) const;
  // Types an ASCII text at the caret.
  void Type(const std::string& ascii) { ui_test::Type(editor, ascii); }
  void TypeAtEnd(const std::string& ascii);
  void Caret(uint64_t at) { SetCaret(editor, at, at, at); }
  std::vector<std::string> PopupNames() const { return editor_lang_test::NamesOf(service->Popup()); }
  bool Shown() const { return service->Popup() != nullptr && service->Popup()->IsShown(); }
  std::string SelectedName() const;
  // A key pressed and released in the editor.
  void Key(int32_t key);
  std::string Hover(int32_t position) {
    std::string out = "unset";
    service->HoverText(out, position);
    return out;
  }
  // The block container the stored tree goes into, and its code text.
  std::string StoredCode();

  TTestEngineApi api;
  TTestGame game;
  TCorObjRef block;
  ScriptEditor* editor = nullptr;  // in a window of the root
  NemraLangInterface* service = nullptr;
};

}  // namespace nemra_lang_test
