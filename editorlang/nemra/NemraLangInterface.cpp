// The Nemra language service: construction and destruction, Reset, the
// token lookups and hover texts with their "scope" highlights. The analysis
// is NemraRefresh.cpp, typing and completion NemraCompletion.cpp.
#include "editorlang/nemra/NemraLangInterface.h"

#include <algorithm>
#include <iterator>

#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "ui/core/BaseContainer.h"
#include "ui/text/ScriptEditor.h"
#include "ui/widgets/Tooltip.h"

namespace {

// The class name of each node kind, for hover texts.
constexpr const char* kNodeClassNames[] = {
    "IndexNode",     "bpCapture",      "bpParam",         "OverloadNode",     "FunctionDef",   "VariableDef",
    "FieldDef",      "IFunctionDef",   "ClassDef",        "StringNode",       "BoolNode",      "IntNode",
    "CharNode",      "FloatNode",      "VarDefNode",      "VarNode",          "FunctionCallNode", "FunctionNode",
    "SwitchNode",    "MapConstructor", "ArrayConstructor", "ReturnNode",      "BlockNode",     "BreakNode",
    "ContinueNode",  "WhileNode",      "BranchNode",      "RangeNode",        "NullNode",      "ForeachNode",
    "ForNode",       "AssignNode",     "LocalNode",       "NewNode",          "IsNode",        "AsNode",
    "TernaryNode",   "NewClassNode",   "OptNode",         "DoubleNode",       "ExtensionDef",  "Int64Node",
    "EnumDef",       "DefaultNode",    "IFieldDef",       "StringVarNode"};
// NodeText indexes the table with the node kind, so the names must stand in the order of
// TNodeKind. The assertion checks the count only, not the order.
static_assert(std::size(kNodeClassNames) == size_t(kNodeKindCount));

// The kinds whose hover text names no type.
bool HidesType(TNodeKind kind) {
  switch (kind) {
    case TNodeKind::Param:
    case TNodeKind::FunctionDef:
    case TNodeKind::ClassDef:
    case TNodeKind::Switch:
    case TNodeKind::Block:
    case TNodeKind::Break:
    case TNodeKind::While:
    case TNodeKind::Branch:
    case TNodeKind::Foreach:
    case TNodeKind::For:
    case TNodeKind::Assign:
      return true;
    default:
      return false;
  }
}

std::string TypeText(const TypeDesc& type) { return type.ToString(TRefPrefix::Keep); }

// "class <name>", then " -> <type>" where the node has a type to tell.
std::string NodeText(const INode* node) {
  if (node == nullptr) return std::string();
  std::string text = std::string("class ") + kNodeClassNames[size_t(node->kind)];
  // A member name shows the type of the access around it, so hovering over y in x.y tells the type
  // of x.y.
  if (node->kind == TNodeKind::StringVar && node->parent != nullptr && node->parent->kind == TNodeKind::Index) {
    if (const TypeDesc* type = node->parent->TypeOf()) text += " -> " + TypeText(*type);
  } else if (!HidesType(node->kind)) {
    if (const TypeDesc* type = node->TypeOf()) text += " -> " + TypeText(*type);
  }
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] NemraLangInterface
// ---------------------------------------------------------------------------

NemraLangInterface::NemraLangInterface(ScriptEditor* editor, TNemraServiceFlags flags, int32_t actionPartNumber)
    : m_editor(editor),
      m_parseAsBlock(HasFlag(flags, TNemraServiceFlags::ActionPartBlock)),
      m_actionPartReturnsBool(HasFlag(flags, TNemraServiceFlags::ReturnsBool)),
      m_actionPartNumber(actionPartNumber) {}

// The caller owns the returned object.
NemraLangInterface* NemraLangInterface::Create(ScriptEditor* editor, TNemraServiceFlags flags,
                                               int32_t actionPartNumber) {
  return new NemraLangInterface(editor, flags, actionPartNumber);
}

NemraLangInterface::~NemraLangInterface() {
  std::fill(m_tokenNodes.begin(), m_tokenNodes.end(), nullptr);
  // The root refers to the tip by plain pointer, so the tip has to leave it before the member is
  // destroyed. This reaches through the editor, which must therefore still be alive here.
  if (m_signatureTip != nullptr) {
    m_signatureAnchor = -1;
    HideTip();
  }
  // The pop-up takes itself off the root and its key hook out of the editor.
  m_popup.reset();
  // Comes after the pop-up is gone, because its items can point at nodes of the analysed trees.
  ForgetAnalysis();
}

// Looks only among the classes of the analysed script. Without a scope, or for a name not declared
// there, the result is null.
ClassDef* NemraLangInterface::FindClass(const std::string& name) const {
  if (m_scope == nullptr) return nullptr;
  ClassDef* const* found = m_scope->localClasses.Find(int16_t(InternName(name)));
  return found != nullptr ? *found : nullptr;
}

void NemraLangInterface::Reset() {
  ClearTokens();
  // The entries point into the trees, so they are dropped before the analysis is. The completion
  // and signature anchors keep their values; OnCaretMoved checks them before use.
  m_tokenNodes.clear();
  ForgetAnalysis();
}

void NemraLangInterface::HoverText(std::string& out, int32_t position) {
  // Done before anything can return, so the highlights of the previous hover vanish even where no
  // token lies under the position, in which case the text stays empty.
  RemoveScopeMarkers(*m_editor, TScopeMarkerRemoval::EveryColourMatch);
  out.clear();
  const int32_t k = TokenIndexAtStrict(position);
  if (k < 0) return;
  const std::string nodeText = NodeText(NodeAt(k));
  // The position and the token number start each text: position 120 on token 14 gives "120 14".
  const std::string head = std::to_string(position) + " " + std::to_string(k);

  // The two tables read below are keyed by token numbers, which mean something only for the text
  // they were filled from. Without ownership the text is limited to the node.
  if (!OwnsFrontEndTables()) {
    out = head + " " + nodeText;
    return;
  }
  if (VarNode** found = NameNodeIndex().Find(TokenRange{k, k}); found != nullptr && *found != nullptr) {
    const VarNode* var = *found;
    // A use of a local variable: its uses and its definition are highlighted together. The markers
    // are added before the type is tested, so an untyped definition still gets highlights, though
    // no text.
    if (var->capture != nullptr && var->capture->kind == TNodeKind::VarDef) {
      const auto* definition = static_cast<const VarDefNode*>(var->capture);
      for (const VarNode* use : definition->uses) {
        if (use != nullptr) AddScopeMarker(*m_editor, m_tokenSpans, use->range);
      }
      AddScopeMarker(*m_editor, m_tokenSpans, definition->range);
      const TypeDesc* type = definition->TypeOf();
      if (type == nullptr) return;
      out = head + " Var: " + TypeText(*type) + " " + GetInternedName(definition->nameId) + " " + nodeText;
      return;
    }
    // A typed name that is not tied to a local definition is reported as an argument, without
    // highlights.
    if (var->type.kind != kNemraKindVoid) {
      out = head + " Arg: " + TypeText(var->type) + " " + GetInternedName(var->nameId) + " " + nodeText;
      return;
    }
  }
  // Reached when no name entry gave an answer; a type recorded for this very token is preferred to
  // the plain node text.
  if (const TypeDesc* type = TypeAtTokenMap().Find(k)) {
    out = head + " Type: " + TypeText(*type) + " " + nodeText;
    return;
  }
  out = head + " " + nodeText;
}
