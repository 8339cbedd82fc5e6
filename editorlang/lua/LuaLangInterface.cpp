// The Lua language service: the analysis of every Refresh, the colours and
// markers it writes, hover texts with their highlights, and the pop-up's
// upkeep when the caret moves. Completion is LuaCompletion.cpp.
#include "editorlang/lua/LuaLangInterface.h"

#include <algorithm>
#include <array>

#include "base/Utf8Words.h"
#include "editorlang/LangMarkers.h"
#include "editorlang/lua/LuaLexer.h"
#include "ui/core/BaseContainer.h"
#include "ui/text/ScriptEditor.h"
#include "ui/widgets/Tooltip.h"

namespace {

// The colour classes of tokens, looked up once a Refresh.
enum class TTokenColour : size_t { Keyword, String, Number, Comment, Foreground, Upvalue, Unknown, Field, Count };
constexpr const char* kTokenColourClasses[] = {"keyword",    "string",  "knownglobal", "comment",
                                               "foreground", "upvalue", "unknown",     "field"};
// A number is drawn as a known global.
static_assert(std::size(kTokenColourClasses) == size_t(TTokenColour::Count));

TTokenColour NameColour(const LNode* node) {
  if (node == nullptr) return TTokenColour::Foreground;
  switch (node->kind) {
    case LNodeKind::Var: {
      const auto* use = static_cast<const LVarNode*>(node);
      if (use->isUpvalue) return TTokenColour::Upvalue;
      if (use->isLocal) return TTokenColour::Foreground;
      return use->isKnownGlobal ? TTokenColour::Number : TTokenColour::Unknown;
    }
    case LNodeKind::VarDef:
      return static_cast<const LVarDefNode*>(node)->isLocal ? TTokenColour::Foreground : TTokenColour::Number;
    case LNodeKind::Index:
      return TTokenColour::Field;
    default:
      return TTokenColour::Foreground;
  }
}

TTokenColour TokenColour(size_t type, const LNode* nameNode) {
  if (type >= LuaLexer::TSEMI && type <= LuaLexer::T32) return TTokenColour::Keyword;
  if (type == LuaLexer::NAME) return NameColour(nameNode);
  if (type >= LuaLexer::NORMALSTRING && type <= LuaLexer::LONGSTRING) return TTokenColour::String;
  if (type >= LuaLexer::INT && type <= LuaLexer::HEX_FLOAT) return TTokenColour::Number;
  if (type == LuaLexer::COMMENT || type == LuaLexer::LINE_COMMENT) return TTokenColour::Comment;
  return TTokenColour::Foreground;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] LuaLangInterface
// ---------------------------------------------------------------------------

LuaLangInterface::LuaLangInterface(ScriptEditor* editor, const TLuaGlobalNames* globalNames, TCorvantine* registry)
    : m_editor(editor), m_globalNames(globalNames), m_registry(registry) {}

LuaLangInterface::~LuaLangInterface() {
  std::fill(m_tokenNodes.begin(), m_tokenNodes.end(), nullptr);
  if (m_signatureAnchor != -1 && m_signatureTip != nullptr) {
    m_signatureAnchor = -1;
    if (BaseContainer* root = m_editor->GetRoot()) root->RemoveComponent(m_signatureTip.get());
  }
  m_popup.reset();
  m_root.reset();
}

void LuaLangInterface::Reset() {
  // The token tables go with the tree they point into: whatever is asked
  // before the next Refresh finds nothing.
  ClearTokens();
  m_tokenNodes.clear();
  m_root.reset();
  m_nameNodes.Clear();
}

void LuaLangInterface::Refresh() {
  const std::string& text = m_editor->GetText();
  m_nameNodes.Clear();
  m_tokenNodes.clear();
  m_tokenPositions.clear();
  m_root.reset();
  m_editor->RemoveLineMarker(std::string());

  TLuaFrontEnd frontEnd;
  if (!frontEnd.Lex(text, m_tokens)) {
    // Not UTF-8: nothing to colour, one warning where the text stops being
    // readable.
    m_tokenSpans.clear();
    m_editor->ColorSpans().clear();
    m_editor->Diagnostics().clear();
    const auto bad = int64_t(std::min(frontEnd.InvalidByte(), text.size()));
    InsertDiagnosticMarker(*m_editor, bad, std::min<int64_t>(bad + 1, int64_t(text.size())), LangColor("warning"),
                           kInvalidUtf8Message);
    return;
  }
  std::vector<TLuaDiagnostic> diagnostics;
  m_root = frontEnd.Parse(m_tokens, diagnostics);
  PlaceTokens(text, m_tokens, m_tokenPositions);
  m_tokenNodes.assign(m_tokens.size(), nullptr);
  if (m_root != nullptr) ResolveLuaNames(this, m_root.get());
  m_editor->Diagnostics().clear();
  MarkDiagnostics(diagnostics);
  ColourTokens();
}

void LuaLangInterface::MarkDiagnostics(const std::vector<TLuaDiagnostic>& diagnostics) {
  if (m_tokens.empty() || diagnostics.empty()) return;
  // Where a diagnostic at the end of the input (EOF, no token, a token with
  // no place) goes: the last placed token on the default channel, else the
  // last placed one.
  const int32_t lastReal = LastPlacedToken(m_tokens, m_tokenPositions);
  const auto placed = [this](int32_t token) {
    return token >= 0 && size_t(token) < m_tokens.size() && m_tokenPositions[size_t(token)].start >= 0;
  };
  const uint32_t errorColour = LangColor("error");
  const uint32_t warningColour = LangColor("warning");
  const int64_t textSize = int64_t(m_editor->GetText().size());
  for (const TLuaDiagnostic& diagnostic : diagnostics) {
    int32_t first = diagnostic.firstToken;
    int32_t last = diagnostic.lastToken;
    if (!placed(first) || !placed(last)) first = last = lastReal;
    int64_t start = 0;
    int64_t end = std::min<int64_t>(1, textSize);
    if (first >= 0) {
      start = m_tokenPositions[size_t(first)].start;
      end = m_tokenPositions[size_t(last)].stop + 1;
    }
    InsertDiagnosticMarker(*m_editor, start, end, diagnostic.severity == 1 ? errorColour : warningColour,
                           diagnostic.message);
  }
}

void LuaLangInterface::ColourTokens() {
  std::array<uint32_t, size_t(TTokenColour::Count)> colours{};
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = LangColor(kTokenColourClasses[i]);
  WriteRuns(*m_editor, [this, &colours](size_t i) {
    const size_t type = m_tokens[i]->getType();
    const LNode* nameNode = type == LuaLexer::NAME ? m_nameNodes.Find(int32_t(i)) : nullptr;
    return colours[size_t(TokenColour(type, nameNode))];
  });
}

void LuaLangInterface::Highlight(TokenRange range) { AddScopeMarker(*m_editor, m_tokenSpans, range); }

void LuaLangInterface::HoverText(std::string& out, int32_t position) {
  RemoveScopeMarkers(*m_editor);
  out.clear();
  const int32_t k = TokenIndexAtStrict(position);
  if (k < 0) return;
  if (size_t(k) < m_tokenNodes.size() && m_tokenNodes[size_t(k)] != nullptr) {
    out = LNodeClassText(m_tokenNodes[size_t(k)]->kind);
  }
  LNode* named = m_nameNodes.Find(k);
  if (named == nullptr) return;
  const std::string answer = HighlightNode(named);
  if (!answer.empty()) out = answer;
}

std::string LuaLangInterface::HighlightNode(LNode* node) {
  switch (node->kind) {
    case LNodeKind::Block:
      for (const TokenRange& keyword : static_cast<LBlock*>(node)->keywords) Highlight(keyword);
      return std::string();
    case LNodeKind::VarDef: {
      auto* definition = static_cast<LVarDefNode*>(node);
      for (LVarNode* use : definition->references) Highlight(use->range);
      Highlight(definition->range);
      return definition->name;
    }
    case LNodeKind::Var: {
      auto* use = static_cast<LVarNode*>(node);
      if (use->definition != nullptr) {
        for (LVarNode* other : use->definition->references) Highlight(other->range);
        Highlight(use->definition->range);
      }
      if (use->global != nullptr) {
        for (LVarNode* read : use->global->reads) Highlight(read->range);
        for (LVarNode* write : use->global->writes) Highlight(write->range);
      }
      return use->name;
    }
    case LNodeKind::Index: {
      auto* index = static_cast<LIndexNode*>(node);
      if (index->field != nullptr) {
        for (LNode* step : index->field->references) Highlight(step->range);
      }
      // The dotted path down to the chain's head.
      std::string path = index->key;
      for (const LNode* base = index->base.get(); base != nullptr;) {
        if (base->kind == LNodeKind::Index) {
          const auto* step = static_cast<const LIndexNode*>(base);
          path = step->key + "." + path;
          base = step->base.get();
        } else {
          if (base->kind == LNodeKind::Var || base->kind == LNodeKind::VarDef) {
            path = static_cast<const LVarNode*>(base)->name + "." + path;
          }
          break;
        }
      }
      return path;
    }
    default:
      return std::string();
  }
}

void LuaLangInterface::OnCaretMoved() {
  const int64_t caret = int64_t(m_editor->Carets()[0].position);
  BaseContainer* root = m_editor->GetRoot();
  if (m_signatureAnchor != -1 && m_signatureTip != nullptr) {
    const int64_t a = m_signatureAnchor;
    if (IsValidSpanIndex(2 * a)) {
      const LNode* node = size_t(a) < m_tokenNodes.size() ? m_tokenNodes[size_t(a)] : nullptr;
      if (node == nullptr || !CaretWithinTokens(caret, node->range)) {
        m_signatureAnchor = -1;
        if (root != nullptr) root->RemoveComponent(m_signatureTip.get());
      }
    } else if (root != nullptr) {
      root->RemoveComponent(m_signatureTip.get());
    }
  }

  if (m_popup == nullptr || !m_popup->IsShown()) return;
  const int32_t a = m_completionAnchor;
  if (!IsValidSpanIndex(2 * int64_t(a))) {
    m_popup->Hide();
    return;
  }
  if (!CaretWithinTokens(caret, TokenRange{a, a})) {
    if (m_completionMode == kMemberCompletion || m_completionMode == kIdentifierCompletion) m_popup->Hide();
    return;
  }
  if (m_completionMode == kMemberCompletion) {
    const LNode* node = size_t(a) < m_tokenNodes.size() ? m_tokenNodes[size_t(a)] : nullptr;
    if (node == nullptr) return;
    if (node->kind == LNodeKind::Var || node->kind == LNodeKind::VarDef) {
      m_popup->SelectFirstWithPrefix(static_cast<const LVarNode*>(node)->name);
    } else if (node->kind == LNodeKind::Index) {
      m_popup->SelectFirstWithPrefix(static_cast<const LIndexNode*>(node)->key);
    } else {
      m_popup->Hide();
    }
  } else if (m_completionMode == kIdentifierCompletion) {
    m_popup->SelectFirstWithPrefix(SpanText(m_editor->GetText(), a));
  }
}
