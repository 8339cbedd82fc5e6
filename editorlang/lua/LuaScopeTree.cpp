// The Lua scope tree's nodes and its builder, LuaLangVisitor: one pass over
// the parse tree that copies names and token indexes into nodes.
#include "editorlang/lua/LuaScopeTree.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

using antlr4::tree::TerminalNode;

// The class text of each kind, in kind order.
constexpr const char* kClassTexts[] = {"class LVarNode",    "class LIndexNode",     "class LVarDefNode",
                                       "class LAssignNode", "class LScopeNode",     "class LFuncCallNode",
                                       "class LBlock"};

TokenRange RangeOf(TerminalNode* terminal) { return TokenRangeOfTerminal(terminal); }

// The text of a string or number literal that stands as the expression's
// only child, with its range; false when the expression is anything else.
template <class Context>
Context* LiteralOf(LuaParser::ExpContext* exp, Context* (LuaParser::ExpContext::*accessor)()) {
  // An expression such as "a" .. b has several children and is no literal. A lone child of another
  // kind makes the accessor return null.
  if (exp == nullptr || exp->children.size() != 1) return nullptr;
  return (exp->*accessor)();
}

// A number literal's value as a table key: an integer literal (decimal or
// hexadecimal, or a float with an integral value) that fits in 32 bits.
bool ReadIntegerKey(const std::string& text, int32_t& out) {
  // strtod reads nothing from an empty text and stops at its terminator, which would pass the
  // tests below as key 0.
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  // "0x10" gives 16 and "3.0" gives 3; "1.5" fails the floor test and "3000000000" the range test.
  // errno is zeroed beforehand because strtod sets it on a range error but never clears it.
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(value)) return false;
  // The range has to be tested before the cast, since converting a double that does not fit is
  // undefined. On failure out keeps its value.
  if (value != std::floor(value) || value < double(INT32_MIN) || value > double(INT32_MAX)) return false;
  out = int32_t(value);
  return true;
}

}  // namespace

// The kind is used as the index, so a new kind needs its text at the matching place in the table;
// a kind past the end gives an empty text.
const char* LNodeClassText(LNodeKind kind) {
  const auto index = size_t(kind);
  return index < std::size(kClassTexts) ? kClassTexts[index] : "";
}

// Takes the chain apart in a loop, because letting each base destroy the next would recurse once
// per step. For a.b.c, the destructor of c takes b out, then a out of b; b goes with no base left,
// and a, being no Index, ends the loop.
LIndexNode::~LIndexNode() {
  std::unique_ptr<LNode> next = std::move(base);
  while (next != nullptr && next->kind == LNodeKind::Index) {
    std::unique_ptr<LNode> after = std::move(static_cast<LIndexNode*>(next.get())->base);
    next = std::move(after);  // the step goes with its base already taken out
  }
}

// Uses a work list in place of recursion, so deeply nested fields do not use up the stack.
LField::~LField() {
  std::vector<std::unique_ptr<LField>> pending = std::move(children);
  while (!pending.empty()) {
    std::unique_ptr<LField> field = std::move(pending.back());
    pending.pop_back();
    for (std::unique_ptr<LField>& child : field->children) pending.push_back(std::move(child));
    // The moved-out children leave null pointers behind. They must be gone before the field is
    // destroyed, as its own destructor runs this same loop and would follow them.
    field->children.clear();
  }
}

// Quotes cost one character at each end and double brackets two: 'ab' and [[ab]] both become ab.
// What stands between is kept as written, with no escape sequence decoded.
void StripStringDelimiters(std::string& text) {
  const size_t cut = !text.empty() && text[0] == '[' ? 2 : 1;
  // Also keeps the unsigned subtraction below from wrapping when the text is shorter than its
  // delimiters.
  if (text.size() <= 2 * cut) {
    text.clear();
    return;
  }
  text = text.substr(cut, text.size() - 2 * cut);
}

// ---------------------------------------------------------------------------
// The builder's helpers
// ---------------------------------------------------------------------------

std::unique_ptr<LScopeNode> LuaLangVisitor::TakeRoot() {
  // The stack holds plain pointers into the tree, which the caller owns from here on. A second
  // call without a new visitChunk returns null.
  m_scopeStack.clear();
  return std::move(m_root);
}

void LuaLangVisitor::Add(std::unique_ptr<LNode> node) { Scope().nodes.push_back(std::move(node)); }

// Adds one local definition per name, in list order, to the scope now open; the walk later defines
// them in that order.
void LuaLangVisitor::DefineNames(const std::vector<TerminalNode*>& names) {
  for (TerminalNode* name : names) Add(std::make_unique<LVarDefNode>(name->getText(), RangeOf(name), true));
}

// Records a block in the open scope and visits its children while it is the innermost block, so
// that break, return and a function's end can add their keywords to it. No scope is opened: nested
// blocks land side by side in one scope's list, and only m_blockStack knows the nesting.
antlrcpp::Any LuaLangVisitor::VisitBlockStatement(antlr4::ParserRuleContext* context,
                                                   const std::vector<TerminalNode*>& keywords, bool isFunction) {
  auto block = std::make_unique<LBlock>(TokenRangeOfContext(context));
  block->isFunction = isFunction;
  for (TerminalNode* keyword : keywords) {
    // An optional keyword that is not written, such as the else of a plain if, arrives as null.
    if (keyword != nullptr) block->keywords.push_back(RangeOf(keyword));
  }
  // Taken before the move. The block itself stays where it is when the scope's list grows, so the
  // pointer holds.
  LBlock* open = block.get();
  Scope().blocks.push_back(std::move(block));
  m_blockStack.push_back(open);
  visitChildren(context);
  m_blockStack.pop_back();
  return antlrcpp::Any();
}

// Builds the chain from left to right and returns its last step: a.b["c"][1] becomes a Var for a,
// then Index nodes for b, c and 1, each owning the one before it as its base. The caller must have
// checked that var has a NAME.
std::unique_ptr<LNode> LuaLangVisitor::BuildChain(LuaParser::Var_Context* var) {
  TerminalNode* name = var->NAME();
  std::unique_ptr<LNode> tail = std::make_unique<LVarNode>(name->getText(), RangeOf(name));
  for (LuaParser::VarSuffixContext* suffix : var->varSuffix()) {
    const std::vector<LuaParser::NameAndArgsContext*> calls = suffix->nameAndArgs();
    if (!calls.empty()) {
      // A call before the index: only a method name continues the chain;
      // the rest of the suffix is passed over.
      TerminalNode* method = calls[0]->NAME();
      if (method == nullptr) break;
      tail = std::make_unique<LIndexNode>(std::move(tail), method->getText(), RangeOf(method));
      continue;
    }
    if (suffix->T6() != nullptr && suffix->NAME() != nullptr) {
      TerminalNode* key = suffix->NAME();
      tail = std::make_unique<LIndexNode>(std::move(tail), key->getText(), RangeOf(key));
      continue;
    }
    LuaParser::ExpContext* exp = suffix->exp();
    if (LuaParser::StringContext* literal = LiteralOf(exp, &LuaParser::ExpContext::string)) {
      // The literal's text includes its delimiters. Once they are stripped, t["x"] and t.x have
      // the same key, so name resolution files both under one field.
      std::string key = literal->getText();
      StripStringDelimiters(key);
      tail = std::make_unique<LIndexNode>(std::move(tail), std::move(key), TokenRangeOfContext(literal));
      continue;
    }
    if (LuaParser::NumberContext* literal = LiteralOf(exp, &LuaParser::ExpContext::number)) {
      auto index = std::make_unique<LIndexNode>(std::move(tail), literal->getText(), TokenRangeOfContext(literal));
      // The key keeps the number as written, so t[1] and t[1.0] differ in text but share the
      // numeric key 1.
      index->isNumericKey = ReadIntegerKey(index->key, index->numericKey);
      tail = std::move(index);
      continue;
    }
    // Any other key: its names are uses of the scope, and the chain ends.
    visitChildren(suffix);
    // For t[i].x the chain is t alone. The use of i is already in the scope at this point, ahead
    // of t, which the caller adds after this returns.
    break;
  }
  return tail;
}

// ---------------------------------------------------------------------------
// Visits that build nodes, in the visitor's order
// ---------------------------------------------------------------------------

antlrcpp::Any LuaLangVisitor::visitChunk(LuaParser::ChunkContext* context) {
  m_root = std::make_unique<LScopeNode>(TokenRangeOfContext(context));
  // Every other visit needs an open scope, so the chunk has to be visited first. Nothing pops this
  // entry; TakeRoot clears the stack.
  m_scopeStack.push_back(m_root.get());
  return visitChildren(context);
}

antlrcpp::Any LuaLangVisitor::visitEAssignOrCall(LuaParser::EAssignOrCallContext* context) {
  const std::vector<LuaParser::NameAndArgsContext*> calls = context->nameAndArgs();
  if (calls.empty()) {
    auto assign = std::make_unique<LAssignNode>(TokenRangeOfContext(context));
    for (LuaParser::Var_Context* var : context->var_()) {
      // A target that begins with a parenthesised expression has no NAME, which BuildChain
      // requires.
      if (var->NAME() != nullptr) assign->targets.push_back(BuildChain(var));
    }
    Add(std::move(assign));
    // The values do not go under the assignment node: whatever they build follows it in the open
    // scope.
    if (LuaParser::ExplistContext* values = context->explist()) values->accept(this);
    return antlrcpp::Any();
  }

  // A call statement: what the callee and the arguments build is collected
  // in a scope of its own, then handed to the call node.
  LScopeNode collector(TokenRangeOfContext(context));
  // The stack now points at a local variable, so both ways out below pop it before the function
  // returns.
  m_scopeStack.push_back(&collector);
  if (LuaParser::Var_Context* var = context->var_(0)) var->accept(this);
  // Without a callee node no call is recorded, and the arguments are not visited.
  if (collector.nodes.empty()) {
    m_scopeStack.pop_back();
    return antlrcpp::Any();
  }
  auto call = std::make_unique<LFuncCallNode>(TokenRangeOfContext(context));
  // The callee is the last node, not the first: in t[i](x) the use of i is collected before the
  // chain of t. What remains in the collector ends up among the arguments.
  call->callee = std::move(collector.nodes.back());
  collector.nodes.pop_back();
  // Visits every call part, so f(a)(b) yields both a and b as arguments of the one node.
  for (LuaParser::NameAndArgsContext* part : calls) part->accept(this);
  m_scopeStack.pop_back();
  call->arguments = std::move(collector.nodes);
  // Looks at the first call part only. f("x", y) stores x, while f("x" .. y) stores nothing,
  // because its first expression is no lone literal.
  if (LuaParser::ArgsContext* args = calls[0]->args(); args != nullptr && args->T7() != nullptr) {
    LuaParser::ExplistContext* list = args->explist();
    LuaParser::ExpContext* first = list != nullptr ? list->exp(0) : nullptr;
    if (LuaParser::StringContext* literal = LiteralOf(first, &LuaParser::ExpContext::string)) {
      call->stringArgument = literal->getText();
      StripStringDelimiters(call->stringArgument);
    }
  }
  // Has to come after the pop, or the call would be added to the collector instead of the
  // enclosing scope.
  Add(std::move(call));
  // The collector's block records (anonymous functions written in the
  // arguments) go with it.
  return antlrcpp::Any();
}

antlrcpp::Any LuaLangVisitor::visitEBreak(LuaParser::EBreakContext* context) {
  if (LBlock* block = InnermostBlock(); block != nullptr && context->TBREAK() != nullptr) {
    block->keywords.push_back(RangeOf(context->TBREAK()));
  }
  return visitChildren(context);
}

antlrcpp::Any LuaLangVisitor::visitEDo(LuaParser::EDoContext* context) {
  return VisitBlockStatement(context, {context->TEND(), context->TDO()}, false);
}

antlrcpp::Any LuaLangVisitor::visitEWhile(LuaParser::EWhileContext* context) {
  return VisitBlockStatement(context, {context->TWHILE(), context->TEND(), context->TDO()}, false);
}

antlrcpp::Any LuaLangVisitor::visitERepeat(LuaParser::ERepeatContext* context) {
  return VisitBlockStatement(context, {context->TREPEAT(), context->TUNTIL()}, false);
}

antlrcpp::Any LuaLangVisitor::visitEIf(LuaParser::EIfContext* context) {
  std::vector<TerminalNode*> keywords = {context->TIF(), context->TELSE(), context->TEND()};
  // There can be several elseif keywords, so they come as a list and are appended to the single
  // ones.
  for (TerminalNode* keyword : context->TELSEIF()) keywords.push_back(keyword);
  return VisitBlockStatement(context, keywords, false);
}

antlrcpp::Any LuaLangVisitor::visitEFor(LuaParser::EForContext* context) {
  // The loop variable goes into the enclosing function's scope ahead of the body, so the walk has
  // defined it when it reaches the body's uses.
  if (TerminalNode* name = context->NAME()) DefineNames({name});
  return VisitBlockStatement(context, {context->TEND(), context->TDO(), context->TFOR(), context->TEQ()}, false);
}

antlrcpp::Any LuaLangVisitor::visitEForIn(LuaParser::EForInContext* context) {
  if (LuaParser::NamelistContext* names = context->namelist()) DefineNames(names->NAME());
  return VisitBlockStatement(context, {context->TEND(), context->TDO(), context->TFOR(), context->TIN()}, false);
}

antlrcpp::Any LuaLangVisitor::visitEDefFunc(LuaParser::EDefFuncContext* context) {
  if (LuaParser::FuncnameContext* funcname = context->funcname()) {
    std::unique_ptr<LNode> tail;
    // For function a.b:c() this gives a definition of a that is not local, with Index nodes for b
    // and c on top. The name is added before the body, so a function that calls itself finds its
    // own write already recorded.
    for (TerminalNode* name : funcname->NAME()) {
      if (tail == nullptr) {
        tail = std::make_unique<LVarDefNode>(name->getText(), RangeOf(name), false);
      } else {
        tail = std::make_unique<LIndexNode>(std::move(tail), name->getText(), RangeOf(name));
      }
    }
    if (tail != nullptr) Add(std::move(tail));
  }
  // The closing end belongs to the function body, and visitFuncbody adds it to this block. The
  // visit passes over the name again, but its parts are terminals and build no further nodes.
  return VisitBlockStatement(context, {context->TFUNCTION()}, true);
}

antlrcpp::Any LuaLangVisitor::visitEDefLocalFunc(LuaParser::EDefLocalFuncContext* context) {
  if (TerminalNode* name = context->NAME()) {
    // The range is the whole statement, not just the name, so the name-node entry sits at the
    // statement's first token. In the token table the definition claims the body too, until the
    // body's scope, added after it, claims its own tokens.
    Add(std::make_unique<LVarDefNode>(name->getText(), TokenRangeOfContext(context), true));
  }
  return VisitBlockStatement(context, {context->TFUNCTION()}, true);
}

antlrcpp::Any LuaLangVisitor::visitEDefLocalVar(LuaParser::EDefLocalVarContext* context) {
  if (LuaParser::AttnamelistContext* names = context->attnamelist()) DefineNames(names->NAME());
  // Visits the name list again, which adds nothing, and then the values, whose names become nodes
  // of the open scope.
  return visitChildren(context);
}

antlrcpp::Any LuaLangVisitor::visitRetstat(LuaParser::RetstatContext* context) {
  if (TerminalNode* keyword = context->TRETURN()) {
    // A return belongs to its function, so the search passes over inner blocks: inside an if in a
    // function, it is the function's block that gets the keyword. At chunk level, outside any
    // function, it is recorded nowhere.
    for (auto block = m_blockStack.rbegin(); block != m_blockStack.rend(); ++block) {
      if ((*block)->isFunction) {
        (*block)->keywords.push_back(RangeOf(keyword));
        break;
      }
    }
  }
  return visitChildren(context);
}

// For a + b + c the spine is the whole sum, then a + b. The expression a is visited first, then +
// and b, then + and c.
antlrcpp::Any LuaLangVisitor::visitExp(LuaParser::ExpContext* context) {
  // A binary expression whose left operand is binary again: walk down the
  // left operands first, then visit each level's operator and right operand
  // on the way up, the order the children's visit would give.
  std::vector<LuaParser::ExpContext*> spine;
  LuaParser::ExpContext* left = context;
  // A node without children would make children[0] read past the end.
  while (!left->children.empty()) {
    auto* next = dynamic_cast<LuaParser::ExpContext*>(left->children[0]);
    if (next == nullptr) break;
    spine.push_back(left);
    left = next;
  }
  // An expression whose first child is no expression, such as a name or a literal, takes this way.
  // It also ends the accept call below, since the leftmost operand has an empty spine of its own.
  if (spine.empty()) return visitChildren(context);
  left->accept(this);
  for (auto level = spine.rbegin(); level != spine.rend(); ++level) {
    const std::vector<antlr4::tree::ParseTree*>& children = (*level)->children;
    // Child 0 is the left operand, which the level below has already dealt with.
    for (size_t i = 1; i < children.size(); ++i) children[i]->accept(this);
  }
  return antlrcpp::Any();
}

antlrcpp::Any LuaLangVisitor::visitVar_(LuaParser::Var_Context* context) {
  // A variable that starts with a parenthesised expression has no name to build a chain from, but
  // the names inside it are still collected.
  if (context->NAME() == nullptr) return visitChildren(context);
  Add(BuildChain(context));
  return antlrcpp::Any();
}

antlrcpp::Any LuaLangVisitor::visitFunctiondef(LuaParser::FunctiondefContext* context) {
  // An anonymous function defines no name: it adds this block and, through visitFuncbody, a scope.
  return VisitBlockStatement(context, {context->TFUNCTION()}, true);
}

antlrcpp::Any LuaLangVisitor::visitFuncbody(LuaParser::FuncbodyContext* context) {
  // The visits of functions open their block before they descend, so the innermost block here is
  // the function's own.
  if (LBlock* block = InnermostBlock(); block != nullptr && context->TEND() != nullptr) {
    block->keywords.push_back(RangeOf(context->TEND()));
  }
  auto scope = std::make_unique<LScopeNode>(TokenRangeOfContext(context));
  LScopeNode* open = scope.get();
  // Has to precede the push, so that the scope goes into the enclosing one and not into itself.
  Add(std::move(scope));
  m_scopeStack.push_back(open);
  if (LuaParser::ParlistContext* parameters = context->parlist()) {
    // Parameters come first in the scope, so uses in the body resolve to them. A parameter list
    // without names defines nothing.
    if (LuaParser::NamelistContext* names = parameters->namelist()) DefineNames(names->NAME());
  }
  visitChildren(context);
  m_scopeStack.pop_back();
  return antlrcpp::Any();
}

// ---------------------------------------------------------------------------
// Visits of their children only
// ---------------------------------------------------------------------------

antlrcpp::Any LuaLangVisitor::visitBlock(LuaParser::BlockContext* c) { return visitChildren(c); }
// From here on the visits only pass down. A terminal reached this way builds no node; the nodes
// come from the variables and functions further below.
antlrcpp::Any LuaLangVisitor::visitEColon(LuaParser::EColonContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitEFunccall(LuaParser::EFunccallContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitELabel(LuaParser::ELabelContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitEGoto(LuaParser::EGotoContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitAttnamelist(LuaParser::AttnamelistContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitAttrib(LuaParser::AttribContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitLabel(LuaParser::LabelContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitFuncname(LuaParser::FuncnameContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitVarlist(LuaParser::VarlistContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitNamelist(LuaParser::NamelistContext* c) { return visitChildren(c); }
// The names used in the expressions end up in whichever scope is open, which for a call statement
// is its collector.
antlrcpp::Any LuaLangVisitor::visitExplist(LuaParser::ExplistContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitPrefixexp(LuaParser::PrefixexpContext* c) { return visitChildren(c); }
// A call inside an expression gets no LFuncCallNode; visitEAssignOrCall alone builds them. Its
// callee and arguments become separate nodes of the open scope.
antlrcpp::Any LuaLangVisitor::visitFunctioncall(LuaParser::FunctioncallContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitVarOrExp(LuaParser::VarOrExpContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitVarSuffix(LuaParser::VarSuffixContext* c) { return visitChildren(c); }
// A method name here is a terminal and leaves no trace; the arguments do. The name is recorded
// where BuildChain meets it in a variable's suffix.
antlrcpp::Any LuaLangVisitor::visitNameAndArgs(LuaParser::NameAndArgsContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitArgs(LuaParser::ArgsContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitParlist(LuaParser::ParlistContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitTableconstructor(LuaParser::TableconstructorContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitFieldlist(LuaParser::FieldlistContext* c) { return visitChildren(c); }
// A key written as a plain name is a terminal and builds nothing, while names used in the field's
// expressions are recorded.
antlrcpp::Any LuaLangVisitor::visitField(LuaParser::FieldContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitFieldsep(LuaParser::FieldsepContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitOperatorOr(LuaParser::OperatorOrContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitOperatorAnd(LuaParser::OperatorAndContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitOperatorComparison(LuaParser::OperatorComparisonContext* c) {
  return visitChildren(c);
}
antlrcpp::Any LuaLangVisitor::visitOperatorStrcat(LuaParser::OperatorStrcatContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitOperatorAddSub(LuaParser::OperatorAddSubContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitOperatorMulDivMod(LuaParser::OperatorMulDivModContext* c) {
  return visitChildren(c);
}
antlrcpp::Any LuaLangVisitor::visitOperatorBitwise(LuaParser::OperatorBitwiseContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitOperatorUnary(LuaParser::OperatorUnaryContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitOperatorPower(LuaParser::OperatorPowerContext* c) { return visitChildren(c); }
// Literals reached here add nothing. They matter only where BuildChain reads them as keys or
// visitEAssignOrCall reads a string argument.
antlrcpp::Any LuaLangVisitor::visitNumber(LuaParser::NumberContext* c) { return visitChildren(c); }
antlrcpp::Any LuaLangVisitor::visitString(LuaParser::StringContext* c) { return visitChildren(c); }
