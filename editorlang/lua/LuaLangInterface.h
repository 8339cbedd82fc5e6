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
#include "editorlang/lua/LuaFrontEnd.h"
#include "editorlang/lua/LuaNameResolution.h"
#include "editorlang/lua/LuaScopeTree.h"
#include "nemra/ast/TTokenStream.h"
#include "ui/text/LangInterface.h"

class ScriptEditor;
class TCorvantine;
class Tooltip;

class LuaLangInterface : public LangInterface {
 public:
  // Modes of the completion the pop-up shows.
  static constexpr int32_t kIdentifierCompletion = 0;
  static constexpr int32_t kMemberCompletion = 1;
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

  // --- the analysis of the last Refresh ---
  // The token at a position; between two tokens the later one. -1 past the
  // last token.
  int32_t TokenIndexAt(int32_t position) const;
  // The same, but -1 between two tokens.
  int32_t TokenIndexAtStrict(int32_t position) const;
  // The tokens' texts first to last, joined; empty when first is -1.
  std::string TokenRangeText(int32_t first, int32_t last) const;

  const TTokenList& Tokens() const { return m_tokens; }
  const std::vector<int32_t>& TokenSpans() const { return m_tokenSpans; }
  const std::vector<TTokenPosition>& TokenPositions() const { return m_tokenPositions; }
  std::vector<LNode*>& TokenNodes() { return m_tokenNodes; }
  NameNodeMap& NameNodes() { return m_nameNodes; }
  const LScopeNode* Root() const { return m_root.get(); }
  const TLuaGlobalNames* GlobalNames() const { return m_globalNames; }
  ScriptEditor* GetEditor() const { return m_editor; }
  void* GetContextObject() const { return m_contextObject; }

  // --- completion state ---
  // Null until the first typed character.
  CompletionPopup* Popup() const { return m_popup.get(); }
  Tooltip* SignatureTip() const { return m_signatureTip.get(); }
  int32_t CompletionMode() const { return m_completionMode; }
  int32_t CompletionAnchor() const { return m_completionAnchor; }
  int32_t SignatureAnchor() const { return m_signatureAnchor; }

 private:
  // The diagnostics as underlined markers.
  void MarkDiagnostics(const std::vector<TLuaDiagnostic>& diagnostics);
  // One colour span per token (and its span entries).
  void ColourTokens();
  const char* TokenClass(size_t index) const;
  // The highlights of a hovered node; the text it answers.
  std::string HighlightNode(LNode* node);
  void Highlight(TokenRange range);
  bool IsValidSpanIndex(int64_t index) const { return index >= 0 && index < int64_t(m_tokenSpans.size()); }

  // LuaCompletion.cpp
  void CreatePopup();
  void MemberCompletion();
  void IdentifierCompletion();
  // The bracket form of a name that is no field name after a dot.
  static void QuoteMemberName(const CompletionItem& item, TCompletionInsert& insert, const std::string& text);

  ScriptEditor* m_editor;  // not owned
  void* m_contextObject = nullptr;
  std::vector<int32_t> m_tokenSpans;
  TTokenList m_tokens;
  std::vector<LNode*> m_tokenNodes;
  std::vector<TTokenPosition> m_tokenPositions;
  std::unique_ptr<CompletionPopup> m_popup;
  std::unique_ptr<Tooltip> m_signatureTip;
  int32_t m_completionMode = kIdentifierCompletion;
  int32_t m_completionAnchor = -1;
  int32_t m_signatureAnchor = -1;
  NameNodeMap m_nameNodes;
  std::unique_ptr<LScopeNode> m_root;
  const TLuaGlobalNames* m_globalNames;  // not owned
  TCorvantine* m_registry;               // not owned
};
