// NemraLangInterface: the language service of a Nemra script editor. Every
// Refresh runs the whole Nemra front end on the editor's text and rewrites
// the editor's colour spans and diagnostics:
//
//   Refresh: UTF-8 check -> lex (the listener hears the lexer too) -> parse
//            (SLL; compileUnit, or blockEof for an action part) -> trees
//            (the action part wrapped as a static "__ap<N>" of class id 7)
//            -> declare and check (ScopeContext; NameNodeIndex and
//            TypeAtTokenMap refilled) -> token positions (byte offsets)
//            -> innermost node per token -> the stored tree of a clean
//            parse (BlockContainerCode) -> errors logged -> markers
//            -> the diagnostic text -> one colour span a token
//
// HoverText names the node and type under a position and highlights a
// local's uses; OnCharTyped (NemraCompletion.cpp) indents, lists members,
// enum values, names and keywords in the shared completion pop-up and shows
// call signatures; OnCaretMoved keeps pop-up and tip in step with the
// caret. The editor owns the service (TEditorLanguage::Other). The front
// end's process-wide tables serve the game's script compile too: both run
// on the main thread, never interleaved.
//
// [SECTION] NemraLangInterface
// [SECTION] Diagnostics and the stored tree (NemraRefresh.cpp)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editorlang/CompletionPopup.h"
#include "editorlang/LangMarkers.h"
#include "base/Flags.h"
#include "editorlang/TokenTable.h"
#include "nemra/ast/ScopeContext.h"
#include "nemra/ast/TTokenStream.h"
#include "nemra/treecreator/NemraTreeCreator.h"
#include "ui/text/LangInterface.h"

class ScriptEditor;
class TCorvantineObject;
class Tooltip;

// What a service's text is: a whole compile unit (None), or the statement
// block of an action part (ActionPartBlock), whose function returns bool
// (ReturnsBool) or nothing.
enum class TNemraServiceFlags : uint8_t { None = 0, ActionPartBlock = 1, ReturnsBool = 2 };
CORV_FLAGS(TNemraServiceFlags)

class NemraLangInterface : public LangInterface, public TTokenTable, public TCompletionState {
 public:
  // The message of the one diagnostic of a text that is not valid UTF-8.
  static constexpr char kInvalidUtf8Message[] = "invalid UTF-8";

  // A whole compile unit, or the statement block of action part number
  // actionPartNumber, the body of "__ap<N>" returning bool or nothing. No
  // analysis until the first Refresh.
  NemraLangInterface(ScriptEditor* editor, TNemraServiceFlags flags, int32_t actionPartNumber);
  static NemraLangInterface* Create(ScriptEditor* editor, TNemraServiceFlags flags, int32_t actionPartNumber);
  // Takes a shown pop-up and tip off the root; the trees go before the
  // tables that point into them.
  ~NemraLangInterface() override;
  NemraLangInterface(const NemraLangInterface&) = delete;
  NemraLangInterface& operator=(const NemraLangInterface&) = delete;

  // --- LangInterface ---
  void HoverText(std::string& out, int32_t position) override;
  // The tokens, the diagnostics, the classes and the front end's name and
  // type indexes go (the token tables with them: nothing points into
  // freed trees until the next Refresh).
  void Reset() override;
  void Refresh() override;
  void OnKeyF11() override {}
  void OnMouseReleased() override {}
  void OnCharTyped(int32_t character) override;
  // A TCorvantineObject (a block container), not owned; null for none.
  void SetContextObject(void* object) override { m_contextObject = static_cast<TCorvantineObject*>(object); }
  void OnCaretMoved() override;

  // Told every diagnostic's text followed by "\n" after each Refresh ("" for
  // none).
  void SetErrorTextCallback(std::function<void(const std::string&)> callback) {
    m_errorTextCallback = std::move(callback);
  }

  // --- the analysis of the last Refresh (and the token table's) ---
  const std::vector<INode*>& TokenNodes() const { return m_tokenNodes; }
  // The analysis (null before the first Refresh and after Reset).
  const ScopeContext* Scope() const { return m_scope.get(); }
  // The classes the analysis holds by name: the text's and the action
  // part's.
  ClassDef* FindClass(const std::string& name) const;
  // Whether the last parse (or lex) reported a syntax error.
  bool HadSyntaxError() const { return m_hadSyntaxError; }
  ScriptEditor* GetEditor() const { return m_editor; }
  TCorvantineObject* GetContextObject() const { return m_contextObject; }


  // The parameters of a function ("T name", ", " between), from the
  // parameter nodes, else from the signature's types ("T a<i>", the return
  // type left out); the first one skipped unless includeFirst.
  static void AppendParameterList(std::string& text, const FunctionDef& function, bool includeFirst);
  static void AppendInterfaceParameterList(std::string& text, const IFunctionDef& function, bool includeFirst);

  // What turns a tree stream into the stored text after "#": the game's
  // module writer (WriteModuleEnvelope: Base64 of the length and the zlib
  // stream; empty when compressing failed). A test may put another in its
  // place; null puts the writer back.
  using TTreeEncoder = std::string (*)(std::string_view stream);
  static void SetTreeEncoder(TTreeEncoder encoder);

 private:
  // NemraRefresh.cpp
  // Drops the trees and the front end's indexes (which may point into them).
  void ForgetAnalysis();
  // Whether NameNodeIndex and TypeAtTokenMap hold this service's last
  // analysis (the process has one of each: another editor's Refresh, or
  // the game's script compile, refills or empties them).
  bool OwnsFrontEndTables() const;
  // The action part's class with its one function around the block.
  void WrapActionPart(BlockNode& block);
  void LinkNodesToTokens();
  // The serialised, compressed tree into the context object's field.
  void StoreTree(const BlockNode* block);
  // Every error logged at info as the game's compile logs it
  // ("line %d: %s:\n%s\n%s" with the "#" marker line, or "%s: <unknown>").
  void LogErrors(const std::string& text) const;
  void MarkDiagnostics();
  void ColourTokens();
  // The index of the token's colour class.
  size_t TokenClass(size_t index) const;
  // The token a diagnostic's index stands for: -1 and indexes past the
  // list are the last token; EOF and tokens without a place give the last
  // real token.
  int32_t DiagnosticToken(int32_t index) const;
  // A text that is no UTF-8: no tokens, runs or markers but one warning.
  void RefuseText(size_t badByte);

  // NemraCompletion.cpp
  void CreatePopup();
  void MemberCompletion(int32_t character);
  void IdentifierCompletion();
  void ShowSignatureTip();
  void ShowTip(const std::string& text);
  void HideTip();
  // What acceptance writes for a Create item: the definition with an empty
  // body, the caret on the body's line.
  void CreateItemDefinition(const CompletionItem& item, TCompletionInsert& insert) const;
  INode* NodeAt(int64_t token) const {
    return token >= 0 && size_t(token) < m_tokenNodes.size() ? m_tokenNodes[size_t(token)] : nullptr;
  }

  ScriptEditor* m_editor;  // not owned
  TCorvantineObject* m_contextObject = nullptr;
  std::vector<INode*> m_tokenNodes;
  std::function<void(const std::string&)> m_errorTextCallback;
  bool m_parseAsBlock;
  bool m_actionPartReturnsBool;
  int32_t m_actionPartNumber;
  bool m_hadSyntaxError = false;
  // The trees of the last Refresh and their analysis; the context goes
  // first (its made classes point into the trees).
  CompileResult m_unit;
  std::unique_ptr<ClassDef> m_actionClass;
  std::unique_ptr<ScopeContext> m_scope;
};
