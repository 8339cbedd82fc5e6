// What a typed character does in a Lua editor: Enter copies the line's
// indentation, ".", ":" and a space list the members of the expression
// before them, a letter lists the globals and keywords, "(" and ","
// remember where a signature tip belongs. The candidates come from the
// scope tree, the optional global-names map and the game's Lua state
// (LuaStateReads.h); the pop-up is the shared CompletionPopup.
#include <algorithm>

#include "editorlang/LangTyping.h"
#include "editorlang/lua/LuaLangInterface.h"
#include "editorlang/lua/LuaStateReads.h"
#include "ui/core/EventKinds.h"
#include "ui/text/ScriptEditor.h"
#include "ui/widgets/Tooltip.h"

namespace {

constexpr char kFieldDetail[] = "field";
constexpr char kGlobalDetail[] = "global";
constexpr char kKeywordDetail[] = "keyword";
// The keywords an identifier completion offers, in this order.
constexpr const char* kKeywords[] = {"local",  "if",   "then",     "elseif", "while", "do",   "for",
                                     "repeat", "until", "function", "return", "break", "goto", "end"};
constexpr int32_t kCharacterSpace = ' ';

void AddItem(std::vector<CompletionItem>& out, const std::string& name, const char* detail, TCompletionIcon icon) {
  out.push_back(CompletionItem{name, detail, int32_t(icon), nullptr, {}});
}

void AddFieldNames(const std::vector<std::unique_ptr<LField>>& fields, std::vector<CompletionItem>& out) {
  for (const std::unique_ptr<LField>& field : fields) AddItem(out, field->name, kFieldDetail, TCompletionIcon::Local);
}

// A node a member completion can start from.
bool IsChainNode(const LNode* node) {
  return node != nullptr &&
         (node->kind == LNodeKind::Var || node->kind == LNodeKind::VarDef || node->kind == LNodeKind::Index);
}

}  // namespace

void LuaLangInterface::QuoteMemberName(const CompletionItem& item, TCompletionInsert& insert,
                                       const std::string& text) {
  if (item.name.find_first_of(" \"-+/*") == std::string::npos) return;
  std::string quoted;
  for (char c : item.name) {
    if (c == '"') quoted += '\\';
    quoted += c;
  }
  insert.text = "[\"" + quoted + "\"]";
  // The bracket form replaces the "." before the word, when there is one.
  if (insert.start >= 1 && text[size_t(insert.start - 1)] == '.') --insert.start;
}

void LuaLangInterface::CreatePopup() {
  m_popup = std::make_unique<CompletionPopup>(m_editor, [this](const CompletionItem& item, TCompletionInsert& insert) {
    QuoteMemberName(item, insert, m_editor->GetText());
  });
  m_signatureTip = std::make_unique<Tooltip>();
  m_popup->InstallKeyHook();
}

void LuaLangInterface::OnCharTyped(int32_t character) {
  if (m_popup == nullptr) CreatePopup();
  if (m_popup->IsShown() && !IsAsciiWord(character)) m_popup->Hide();
  if (character == kCharacterReturn) {
    IndentNewLine(*m_editor);
  } else if (character == kCharacterSpace || character == '.' || character == ':') {
    MemberCompletion();
  } else if (character == '(' || character == ',') {
    const int64_t caret = int64_t(m_editor->Carets()[0].position);
    const int32_t c = TokenIndexAt(int32_t(caret - 1));
    if (c != -1) m_signatureAnchor = c;
  } else if (IsAsciiLetter(character) && !m_popup->IsShown()) {
    IdentifierCompletion();
  }
}

void LuaLangInterface::MemberCompletion() {
  m_popup->SetInsertPrefix(std::string());
  const int64_t caret = int64_t(m_editor->Carets()[0].position);
  const int32_t a = TokenIndexAt(int32_t(caret - 1));
  if (a == -1 || size_t(a) >= m_tokenNodes.size()) return;
  m_completionAnchor = a + 1;
  // The name or step right before the typed character comes first ("t."
  // while the dot's statement did not parse); then the typed character's
  // own node, then the one before it.
  LNode* node = nullptr;
  if (a > 0 && IsChainNode(m_tokenNodes[size_t(a - 1)])) node = m_tokenNodes[size_t(a - 1)];
  if (node == nullptr) node = m_tokenNodes[size_t(a)];
  if (node == nullptr && a > 0) node = m_tokenNodes[size_t(a - 1)];
  if (node == nullptr) return;
  if (node->kind == LNodeKind::Assign) {
    auto* assign = static_cast<LAssignNode*>(node);
    if (assign->targets.empty()) return;
    node = assign->targets[0].get();
  }

  std::vector<CompletionItem> candidates;
  if (node->kind == LNodeKind::Index) {
    if (const LField* field = static_cast<LIndexNode*>(node)->field) AddFieldNames(field->children, candidates);
  } else if (node->kind == LNodeKind::Var) {
    const auto* use = static_cast<LVarNode*>(node);
    if (use->global != nullptr) AddFieldNames(use->global->fields, candidates);
    if (use->definition != nullptr) AddFieldNames(use->definition->fields, candidates);
  }
  if (m_globalNames != nullptr) {
    TMutexLocker lock(GlobalNamesMutex());
    if (const TLuaNameRecord* record = ResolveKnownName(*m_globalNames, node)) {
      for (const TLuaNameRecord* child : record->children) {
        if (child != nullptr) AddItem(candidates, child->name, kGlobalDetail, TCompletionIcon::Class);
      }
    }
  }
  // The access chain, nearest the caret first.
  std::vector<TLuaChainKey> chain;
  for (const LNode* step = node; step != nullptr;) {
    if (step->kind == LNodeKind::Index) {
      const auto* index = static_cast<const LIndexNode*>(step);
      chain.push_back(TLuaChainKey{index->key, index->numericKey, index->isNumericKey});
      step = index->base.get();
    } else {
      if (step->kind == LNodeKind::Var || step->kind == LNodeKind::VarDef) {
        chain.push_back(TLuaChainKey{static_cast<const LVarNode*>(step)->name, 0, false});
      }
      break;
    }
  }
  CollectChainCandidates(chain, m_registry, candidates);
  if (m_popup->Show(std::move(candidates))) m_completionMode = kMemberCompletion;
}

void LuaLangInterface::IdentifierCompletion() {
  m_popup->SetInsertPrefix(std::string());
  const int64_t caret = int64_t(m_editor->Carets()[0].position);
  const int32_t t = TokenIndexAt(int32_t(caret - 1));
  if (t == -1) return;
  m_completionAnchor = t;
  std::vector<CompletionItem> candidates;
  if (m_globalNames != nullptr) {
    TMutexLocker lock(GlobalNamesMutex());
    for (const auto& entry : *m_globalNames) AddItem(candidates, entry.first, kGlobalDetail, TCompletionIcon::Class);
  }
  CollectGlobalCandidates(candidates);
  for (const char* keyword : kKeywords) AddItem(candidates, keyword, kKeywordDetail, TCompletionIcon::Enum);
  m_popup->Show(std::move(candidates));
  // The selection follows the word; the mode of the earlier completion is
  // still the one OnCaretMoved sees.
  OnCaretMoved();
  m_completionMode = kIdentifierCompletion;
}
