// LuaLangInterface: the language service of a Lua script editor. Every
// Refresh throws the last analysis away and redoes it from the editor's
// whole text, then rewrites the editor's colour spans and diagnostics:
//
//   Refresh: text -> tokens (LuaFrontEnd) -> parse (SLL, syntax errors)
//            -> scope tree -> token positions (byte offsets)
//            -> name resolution (token tables, globals asked of the game's
//               Lua state) -> diagnostics -> one colour span a token
//
// HoverText describes the token at a position and highlights what belongs
// to it; OnCaretMoved keeps the completion pop-up in step with the caret;
// OnCharTyped (LuaCompletion.cpp) indents new lines and offers members,
// globals and keywords. The editor owns the service (attached with
// TEditorLanguage::Lua). Main thread only, the thread of the game's Lua.
//
// [SECTION] LuaLangInterface
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editorlang/CompletionPopup.h"
#include "editorlang/LangMarkers.h"
#include "editorlang/TokenTable.h"
#include "editorlang/lua/LuaFrontEnd.h"
#include "editorlang/lua/LuaNameResolution.h"
#include "editorlang/lua/LuaScopeTree.h"
#include "nemra/ast/TTokenStream.h"
#include "ui/text/LangInterface.h"

class ScriptEditor;
class TCorvantine;
class Tooltip;

class LuaLangInterface : public LangInterface, public TTokenTable, public TCompletionState {
 public:
  // The message of the one diagnostic of a text that is not valid UTF-8.
  static constexpr char kInvalidUtf8Message[] = "invalid UTF-8";

  // No analysis until the first Refresh. globalNames (may be null, as every
  // editor of the player passes) and registry are not owned.
  LuaLangInterface(ScriptEditor* editor, const TLuaGlobalNames* globalNames, TCorvantine* registry);
  // Takes the pop-up and the tip off the root; the tokens and the tree go.
  ~LuaLangInterface() override;
  LuaLangInterface(const LuaLangInterface&) = delete;
  LuaLangInterface& operator=(const LuaLangInterface&) = delete;

  // --- LangInterface ---
  void HoverText(std::string& out, int32_t position) override;
  void Reset() override;
  void Refresh() override;
  void OnKeyF11() override {}
  void OnMouseReleased() override {}
  void OnCharTyped(int32_t character) override;
  void SetContextObject(void* object) override { m_contextObject = object; }
  void OnCaretMoved() override;

  // --- the analysis of the last Refresh (and the token table's) ---
  std::vector<LNode*>& TokenNodes() { return m_tokenNodes; }
  NameNodeMap& NameNodes() { return m_nameNodes; }
  const LScopeNode* Root() const { return m_root.get(); }
  const TLuaGlobalNames* GlobalNames() const { return m_globalNames; }
  ScriptEditor* GetEditor() const { return m_editor; }
  void* GetContextObject() const { return m_contextObject; }


 private:
  // The diagnostics as underlined markers.
  void MarkDiagnostics(const std::vector<TLuaDiagnostic>& diagnostics);
  // One colour span per token (and its span entries).
  void ColourTokens();
  const char* TokenClass(size_t index) const;
  // The highlights of a hovered node; the text it answers.
  std::string HighlightNode(LNode* node);
  void Highlight(TokenRange range);

  // LuaCompletion.cpp
  void CreatePopup();
  void MemberCompletion();
  void IdentifierCompletion();
  // The bracket form of a name that is no field name after a dot.
  static void QuoteMemberName(const CompletionItem& item, TCompletionInsert& insert, const std::string& text);

  ScriptEditor* m_editor;  // not owned
  void* m_contextObject = nullptr;
  std::vector<LNode*> m_tokenNodes;
  NameNodeMap m_nameNodes;
  std::unique_ptr<LScopeNode> m_root;
  const TLuaGlobalNames* m_globalNames;  // not owned
  TCorvantine* m_registry;               // not owned
};
