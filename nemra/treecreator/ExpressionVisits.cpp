// The tree creator's visits of expressions: operators lowered to calls of
// their methods ("a + b" is a.Add(b)), ranges, "??" and "?:", type tests and
// conversions, references, keyword literals, function literals and object
// creation with anonymous classes.
//
// Each visit recurses once per level of the parse tree, which the parser
// bounds (kMaxParseNesting), so hostile nesting cannot exhaust the stack.

#include <utility>

#include "nemra/ast/NameTable.h"
#include "nemra/treecreator/NemraTreeCreator.h"

namespace {

// The method of a multiplicative, additive or shift operator.
const char* ArithmeticMethod(size_t tokenType) {
  switch (tokenType) {
    case NemraParser::T27: return "Mul";  // "*"
    case NemraParser::T22: return "Div";  // "/"
    case NemraParser::T2: return "Mod";   // "%"
    case NemraParser::T25: return "Add";  // "+"
    case NemraParser::T23: return "Sub";  // "-"
    case NemraParser::T7: return "Shl";   // "<<"
    default: return nullptr;
  }
}

// "<" and ">" are the strict comparisons "Le" and "Ge"; "==" and an "="
// inside an expression both compare for equality.
const char* ComparisonMethod(size_t tokenType) {
  switch (tokenType) {
    case NemraParser::T15: return "Neq";  // "!="
    case NemraParser::T18: return "Leq";  // "<="
    case NemraParser::T19: return "Geq";  // ">="
    case NemraParser::T20: return "Le";   // "<"
    case NemraParser::T21: return "Ge";   // ">"
    default: return "Eq";
  }
}

// The form of a range operator: 0 "...", 1 "..<", 2 "..>"; -1 for none.
int32_t RangeForm(size_t tokenType) {
  switch (tokenType) {
    case NemraParser::TRANGE: return kRangeInclusive;
    case NemraParser::TRANGEL: return kRangeExclusiveUp;
    case NemraParser::TRANGER: return kRangeExclusiveDown;
    default: return -1;
  }
}

std::unique_ptr<RangeNode> MakeRange(int32_t form, std::unique_ptr<INode> lower, std::unique_ptr<INode> upper,
                                     TokenRange range) {
  auto node = std::make_unique<RangeNode>(range);
  node->rangeOperator = form;
  node->lower = std::move(lower);
  node->upper = std::move(upper);
  return node;
}

// Anonymous classes are numbered by the run-wide counter, so no two share a
// name (and with it an entry of a class table).
int16_t NextAnonymousClassName() { return InternGeneratedName("Class%x"); }

}  // namespace

// [SECTION] Operator expressions

std::unique_ptr<INode> NemraTreeCreator::MakeOperatorCall(antlr4::ParserRuleContext* context,
                                                          NemraParser::ExpContext* left,
                                                          NemraParser::ExpContext* right, const char* method) {
  // The right operand first, as the operator's one argument, then the
  // operand whose method it is; the access sits on that operand.
  TNodeList arguments;
  arguments.push_back(VisitNode(right));
  std::unique_ptr<INode> object = VisitNode(left);
  return MakeMethodCall(std::move(object), method, std::move(arguments), TokenRangeOfContext(left),
                        TokenRangeOfContext(context));
}

antlrcpp::Any NemraTreeCreator::visitEMulDiv(NemraParser::EMulDivContext* context) {
  const char* method = ArithmeticMethod(FirstTokenType(context->op));
  return NodeResult(MakeOperatorCall(context, context->left, context->right, method ? method : "Mul"));
}

antlrcpp::Any NemraTreeCreator::visitEAddSub(NemraParser::EAddSubContext* context) {
  const char* method = ArithmeticMethod(FirstTokenType(context->op));
  return NodeResult(MakeOperatorCall(context, context->left, context->right, method ? method : "Add"));
}

// A right shift is written as two ">" tokens.
antlrcpp::Any NemraTreeCreator::visitEBitShift(NemraParser::EBitShiftContext* context) {
  const char* method = FirstTokenType(context->op) == NemraParser::T7 ? "Shl" : "Shr";
  return NodeResult(MakeOperatorCall(context, context->left, context->right, method));
}

antlrcpp::Any NemraTreeCreator::visitEComp(NemraParser::ECompContext* context) {
  const char* method = ComparisonMethod(FirstTokenType(context->operatorComparison()));
  return NodeResult(MakeOperatorCall(context, context->left, context->right, method));
}

antlrcpp::Any NemraTreeCreator::visitEBitAnd(NemraParser::EBitAndContext* context) {
  return NodeResult(MakeOperatorCall(context, context->left, context->right, "Band"));
}
antlrcpp::Any NemraTreeCreator::visitEBitXor(NemraParser::EBitXorContext* context) {
  return NodeResult(MakeOperatorCall(context, context->left, context->right, "Xor"));
}
antlrcpp::Any NemraTreeCreator::visitEBitOr(NemraParser::EBitOrContext* context) {
  return NodeResult(MakeOperatorCall(context, context->left, context->right, "Bor"));
}

// "&&" and "||" hold both operands; code generation evaluates the right one
// only when the left does not decide.
antlrcpp::Any NemraTreeCreator::visitEAnd(NemraParser::EAndContext* context) {
  return NodeResult(MakeOperatorCall(context, context->left, context->right, "And"));
}
antlrcpp::Any NemraTreeCreator::visitEOr(NemraParser::EOrContext* context) {
  return NodeResult(MakeOperatorCall(context, context->left, context->right, "Or"));
}

antlrcpp::Any NemraTreeCreator::visitEOptional(NemraParser::EOptionalContext* context) {
  auto node = std::make_unique<OptNode>(TokenRangeOfContext(context));
  node->value = VisitNode(context->left);
  node->fallback = VisitNode(context->right);
  return NodeResult(std::move(node));
}

antlrcpp::Any NemraTreeCreator::visitETernary(NemraParser::ETernaryContext* context) {
  auto node = std::make_unique<TernaryNode>(TokenRangeOfContext(context));
  node->condition = VisitNode(context->left);
  node->thenValue = VisitNode(context->whenTrue);
  node->elseValue = VisitNode(context->whenFalse);
  return NodeResult(std::move(node));
}

antlrcpp::Any NemraTreeCreator::visitERange(NemraParser::ERangeContext* context) {
  const int32_t form = RangeForm(FirstTokenType(context->op));
  std::unique_ptr<INode> upper = VisitNode(context->right);
  std::unique_ptr<INode> lower = VisitNode(context->left);
  return NodeResult(MakeRange(form < 0 ? kRangeInclusive : form, std::move(lower), std::move(upper),
                              TokenRangeOfContext(context)));
}

antlrcpp::Any NemraTreeCreator::visitEUnary(NemraParser::EUnaryContext* context) {
  const size_t op = FirstTokenType(context->operatorUnary());
  const TokenRange range = TokenRangeOfContext(context);
  std::unique_ptr<INode> operand = VisitNode(context->operand);
  const TokenRange operandRange = TokenRangeOfContext(context->operand);
  switch (op) {
    case NemraParser::T23: return NodeResult(MakeMethodCall(std::move(operand), "Neg", {}, operandRange, range));
    case NemraParser::T28: return NodeResult(MakeMethodCall(std::move(operand), "Not", {}, operandRange, range));
    case NemraParser::T1: return NodeResult(MakeMethodCall(std::move(operand), "Bnot", {}, operandRange, range));
    // "#x" reads the member Len of x; it calls nothing.
    case NemraParser::T29: return NodeResult(MakeMethodAccess(std::move(operand), "Len", operandRange));
    default: break;
  }
  const int32_t form = RangeForm(op);
  if (form >= 0) return NodeResult(MakeRange(form, nullptr, std::move(operand), range));
  // An operator error recovery left out: the operand alone.
  return NodeResult(std::move(operand));
}

antlrcpp::Any NemraTreeCreator::visitEUnaryPost(NemraParser::EUnaryPostContext* context) {
  const int32_t form = RangeForm(FirstTokenType(context->operatorUnaryPost()));
  if (form < 0) return antlrcpp::Any(0);
  return NodeResult(MakeRange(form, VisitNode(context->left), nullptr, TokenRangeOfContext(context)));
}

// [SECTION] Type tests, references and keyword literals

// A call or index and an integer or floating-point literal are their
// child's node.
antlrcpp::Any NemraTreeCreator::visitEFuncCall(NemraParser::EFuncCallContext* context) {
  return Visit(context->functioncallOrIndex());
}
antlrcpp::Any NemraTreeCreator::visitEInt(NemraParser::EIntContext* context) { return Visit(context->t_int()); }
antlrcpp::Any NemraTreeCreator::visitEDouble(NemraParser::EDoubleContext* context) {
  return Visit(context->t_double());
}

// "x is T name" and "x as T name" define the variable name (0 for none)
// that receives the converted value; the node always owns a type (kind 0
// when recovery left the type out).
template <class Test, class Context>
std::unique_ptr<Test> NemraTreeCreator::MakeTypeTest(Context* context) {
  auto node = std::make_unique<Test>(TokenRangeOfContext(context));
  node->nameId = NameOf(context->binding);
  node->initialiser = VisitNode(context->left);
  node->declaredType = std::make_unique<TypeDesc>(VisitType(context->target));
  return node;
}

antlrcpp::Any NemraTreeCreator::visitEIs(NemraParser::EIsContext* context) {
  return NodeResult(MakeTypeTest<IsNode>(context));
}
antlrcpp::Any NemraTreeCreator::visitEAs(NemraParser::EAsContext* context) {
  return NodeResult(MakeTypeTest<AsNode>(context));
}

// "ref" marks a name or member access (the checks decide whether it can be
// referenced); any other node, a call for one, is passed on unmarked.
antlrcpp::Any NemraTreeCreator::visitERefFuncCall(NemraParser::ERefFuncCallContext* context) {
  std::unique_ptr<INode> node = VisitNode(context->functioncallOrIndex());
  if (auto* access = dynamic_cast<IndexNode*>(node.get())) {
    access->wantsReference = 1;
    access->refInSource = 1;
  } else if (auto* name = dynamic_cast<VarNode*>(node.get())) {
    name->wantsReference = 1;
    name->refInSource = 1;
  }
  return NodeResult(std::move(node));
}

antlrcpp::Any NemraTreeCreator::visitETrue(NemraParser::ETrueContext* context) {
  return NodeResult(std::make_unique<BoolNode>(true, TokenRangeOfContext(context)));
}
antlrcpp::Any NemraTreeCreator::visitEFalse(NemraParser::EFalseContext* context) {
  return NodeResult(std::make_unique<BoolNode>(false, TokenRangeOfContext(context)));
}
antlrcpp::Any NemraTreeCreator::visitENull(NemraParser::ENullContext* context) {
  return NodeResult(std::make_unique<NullNode>(TokenRangeOfContext(context)));
}

// [SECTION] Function literals and object creation

antlrcpp::Any NemraTreeCreator::visitEFuncDef(NemraParser::EFuncDefContext* context) {
  auto literal = std::make_unique<FunctionNode>(TokenRangeOfContext(context));
  NemraParser::FunctiondefContext* definition = context->functiondef();
  if (!definition) return NodeResult(std::move(literal));
  // A block body, or an expression body that returns its value.
  if (NemraParser::BlockContext* block = definition->block()) {
    literal->body = VisitBlock(block);
  } else if (NemraParser::ExpContext* expression = definition->exp()) {
    literal->body = std::make_unique<ReturnNode>(VisitNode(expression), false, TokenRangeOfContext(expression));
  } else {
    literal->body = std::make_unique<ReturnNode>(nullptr, false, TokenRangeNone());
  }
  // "(T a, ...)", or one bare name whose type the checks infer.
  if (NemraParser::ParamlistContext* params = definition->paramlist()) {
    literal->params = AnyAsNodesOf<bpParam>(Visit(params));
  } else if (antlr4::tree::TerminalNode* name = definition->NAME()) {
    literal->params.push_back(std::make_unique<bpParam>(NameOf(name), TypeDesc(), TokenRangeOfTerminal(name)));
  }
  literal->captures = AnyAsNodesOf<bpCapture>(Visit(definition->capturelist()));
  return NodeResult(std::move(literal));
}

antlrcpp::Any NemraTreeCreator::visitENew(NemraParser::ENewContext* context) {
  const TokenRange range = TokenRangeOfContext(context);
  if (context->variable().empty() && context->function().empty()) {
    // Without a type the checks take the type expected where it stands.
    auto creation = std::make_unique<NewNode>(range);
    creation->type = context->newType ? VisitType(context->newType) : TypeDesc(kNemraKindAny);
    creation->arguments = VisitNodes(context->explist());
    for (NemraParser::SetvariableContext* setting : context->setvariable()) {
      NewInitialiser initialiser;
      initialiser.nameId = NameOf(setting->NAME());
      initialiser.value = VisitNode(setting->exp());
      creation->initialisers.push_back(std::move(initialiser));
    }
    return NodeResult(std::move(creation));
  }

  // An anonymous class: its variables and functions, derived from the type
  // written after "new" (none without one).
  auto cls = std::make_unique<ClassDef>(range);
  cls->nameId = NextAnonymousClassName();
  const TypeDesc self = TypeDesc::Named(kNemraKindClass, cls->nameId);
  for (NemraParser::VariableContext* variable : context->variable()) {
    for (auto& member : AnyAsNodesOf<VariableDef>(Visit(variable))) cls->variables.push_back(std::move(member));
  }
  for (NemraParser::FunctionContext* function : context->function()) {
    AppendMember(cls->functions, VisitNodeOf<FunctionDef>(function), self);
  }
  if (context->newType) cls->bases.push_back(VisitType(context->newType));
  // An empty constructor set, as every class of a script has.
  cls->constructors = std::make_unique<OverloadNode>();
  // The node owns the class until the check enters it into a class table.
  auto creation = std::make_unique<NewClassNode>(range);
  creation->arguments = VisitNodes(context->explist());
  creation->classDef = cls.release();
  return NodeResult(std::move(creation));
}
