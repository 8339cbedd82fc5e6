// The tree creator's framework: reading visit results, the helpers every
// visit uses, the compile unit and block fragment, and the builders of
// assignments, increments and local variables that several statements share.

#include "nemra/treecreator/NemraTreeCreator.h"

#include <utility>

#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"

namespace {

// Large enough that a script of 70,000 declarations keeps its chains at
// about four entries (the keys are token indices, spread evenly); with
// 1,021 buckets such a script's tree creation compared some 70 keys per
// type recorded.
constexpr uint32_t kTypeAtTokenBuckets = 16381;

template <class T>
T TakeOrEmpty(antlrcpp::Any& result) {
  if (!result.is<T>()) return T{};
  return std::move(result.as<T>());
}

// The method a compound assignment calls; null for a plain "=".
const char* CompoundAssignMethod(size_t tokenType) {
  switch (tokenType) {
    case NemraParser::TAM: return "ModAssign";    // "%="
    case NemraParser::TASL: return "ShlAssign";   // "<<="
    case NemraParser::TASR: return "ShrAssign";   // ">>="
    case NemraParser::TABA: return "BandAssign";  // "&="
    case NemraParser::TABO: return "BorAssign";   // "|="
    case NemraParser::TAP: return "XorAssign";    // "^="
    case NemraParser::T30: return "AddAssign";    // "+="
    case NemraParser::T31: return "SubAssign";    // "-="
    case NemraParser::T32: return "DivAssign";    // "/="
    case NemraParser::T33: return "MulAssign";    // "*="
    default: return nullptr;
  }
}

}  // namespace

TTypeAtTokenMap& TypeAtTokenMap() {
  static TTypeAtTokenMap map(kTypeAtTokenBuckets);
  return map;
}

// [SECTION] Visit results

std::unique_ptr<INode> AnyAsNode(antlrcpp::Any&& result) { return TakeOrEmpty<std::unique_ptr<INode>>(result); }
TypeDesc AnyAsType(antlrcpp::Any&& result) { return TakeOrEmpty<TypeDesc>(result); }
TTypeList AnyAsTypes(antlrcpp::Any&& result) { return TakeOrEmpty<TTypeList>(result); }
TNodeList AnyAsNodes(antlrcpp::Any&& result) { return TakeOrEmpty<TNodeList>(result); }
CompileResult AnyAsCompileResult(antlrcpp::Any&& result) { return TakeOrEmpty<CompileResult>(result); }

// [SECTION] Helpers of the visits

int16_t NameOf(const antlr4::Token* token) {
  if (!token) return 0;
  const std::string text = token->getText();
  const int16_t id = static_cast<int16_t>(InternName(text));
  if (id == 0 && !text.empty()) {
    if (TNameRefusalWatch* watch = ActiveNameRefusalWatch()) watch->NoteToken(static_cast<int32_t>(token->getTokenIndex()));
  }
  return id;
}
int16_t NameOf(antlr4::tree::TerminalNode* terminal) { return terminal ? NameOf(terminal->getSymbol()) : int16_t{0}; }

std::string TextOf(const antlr4::Token* token) { return token ? token->getText() : std::string(); }
std::string TextOf(antlr4::tree::TerminalNode* terminal) {
  return terminal ? TextOf(terminal->getSymbol()) : std::string();
}

size_t FirstTokenType(const antlr4::ParserRuleContext* context) {
  if (!context || context->children.empty()) return 0;
  auto* terminal = dynamic_cast<antlr4::tree::TerminalNode*>(context->children.front());
  return terminal && terminal->getSymbol() ? terminal->getSymbol()->getType() : 0;
}

std::unique_ptr<IndexNode> MakeMethodAccess(std::unique_ptr<INode> object, const char* method, TokenRange range) {
  auto member = std::make_unique<StringVarNode>(static_cast<int16_t>(InternName(method)), TokenRangeNone());
  return std::make_unique<IndexNode>(std::move(object), std::move(member), range, true);
}

std::unique_ptr<FunctionCallNode> MakeMethodCall(std::unique_ptr<INode> object, const char* method,
                                                 TNodeList arguments, TokenRange accessRange,
                                                 TokenRange callRange) {
  return std::make_unique<FunctionCallNode>(MakeMethodAccess(std::move(object), method, accessRange), arguments,
                                            callRange);
}

// [SECTION] The creator's own visits

antlrcpp::Any NemraTreeCreator::Visit(antlr4::tree::ParseTree* child) {
  return child ? child->accept(this) : antlrcpp::Any();
}

antlrcpp::Any NemraTreeCreator::visitChildren(antlr4::tree::ParseTree* node) {
  // Each result is dropped, nodes and all, as it goes.
  for (antlr4::tree::ParseTree* child : node->children) Visit(child);
  return antlrcpp::Any();
}

// [SECTION] Compile unit and block fragment

antlrcpp::Any NemraTreeCreator::visitCompileUnit(NemraParser::CompileUnitContext* context) {
  // Kind by kind, each in source order; the kinds are not interleaved.
  CompileResult result;
  auto collect = [this](const auto& contexts, auto& into) {
    using Definition = typename std::decay_t<decltype(into)>::value_type::element_type;
    for (auto* definition : contexts) {
      if (auto node = VisitNodeOf<Definition>(definition)) into.push_back(std::move(node));
    }
  };
  collect(context->interfaceDef(), result.classes);
  collect(context->classDef(), result.classes);
  collect(context->enumDef(), result.enums);
  collect(context->extensionDef(), result.extensions);
  collect(context->structDef(), result.classes);
  return antlrcpp::Any(std::move(result));
}

antlrcpp::Any NemraTreeCreator::visitBlockEof(NemraParser::BlockEofContext* context) {
  CompileResult result;
  result.block = VisitBlock(context->block());
  return antlrcpp::Any(std::move(result));
}

// [SECTION] Shared builders

std::unique_ptr<INode> NemraTreeCreator::MakeAssignStatement(antlr4::ParserRuleContext* statement,
                                                             NemraParser::AssigntokenContext* assignToken,
                                                             NemraParser::ExpContext* value,
                                                             NemraParser::FunctioncallOrIndexContext* target) {
  std::unique_ptr<INode> valueNode = VisitNode(value);
  std::unique_ptr<INode> targetNode = VisitNode(target);
  if (const char* method = CompoundAssignMethod(FirstTokenType(assignToken))) {
    TNodeList arguments;
    arguments.push_back(std::move(valueNode));
    return MakeMethodCall(std::move(targetNode), method, std::move(arguments), TokenRangeOfContext(target),
                          TokenRangeOfContext(statement));
  }
  return std::make_unique<AssignNode>(std::move(targetNode), std::move(valueNode), TokenRangeOfContext(statement));
}

std::unique_ptr<FunctionCallNode> NemraTreeCreator::MakeIncDecStatement(
    antlr4::ParserRuleContext* statement, NemraParser::OperatorUnaryPostStatContext* op,
    NemraParser::FunctioncallOrIndexContext* operand) {
  const char* method = FirstTokenType(op) == NemraParser::T24 ? "Dec" : "Inc";  // T24 is "--"
  const TokenRange range = TokenRangeOfContext(statement);
  return MakeMethodCall(VisitNode(operand), method, TNodeList(), range, range);
}

std::unique_ptr<NewNode> NemraTreeCreator::MakeVariableConstruction(NemraParser::TypeContext* type,
                                                                    NemraParser::ExplistContext* arguments) {
  auto creation = std::make_unique<NewNode>(TokenRangeOfContext(arguments));
  creation->type = VisitType(type);
  creation->arguments = VisitNodes(arguments);
  return creation;
}

void NemraTreeCreator::BuildLocalVarDefs(TNodeList& out, NemraParser::VariableContext* variable) {
  if (!variable) return;
  const int32_t mode = variable->isUnowned ? kVariableUnowned : variable->isWeak ? kVariableWeak : kVariablePlain;
  const TokenRange range = TokenRangeOfContext(variable);
  // Each step on its own line: names are interned in the order of the
  // source (type, name, initialiser), whatever the compiler's order of
  // evaluating arguments.
  for (NemraParser::Variableinner_typeContext* inner : variable->variableinner_type()) {
    std::unique_ptr<TypeDesc> declared;
    if (variable->type()) declared = std::make_unique<TypeDesc>(VisitType(variable->type()));
    const int16_t nameId = NameOf(inner->NAME());
    std::unique_ptr<INode> initialiser = inner->explist()
                                             ? MakeVariableConstruction(variable->type(), inner->explist())
                                             : VisitNode(inner->exp());
    out.push_back(std::make_unique<VarDefNode>(std::move(declared), nameId, std::move(initialiser), range, mode));
  }
  for (NemraParser::Variableinner_varContext* inner : variable->variableinner_var()) {
    const int16_t nameId = NameOf(inner->NAME());
    std::unique_ptr<INode> initialiser = VisitNode(inner->exp());
    out.push_back(std::make_unique<VarDefNode>(nullptr, nameId, std::move(initialiser), range, mode));
  }
}
