// The snippet parse and the tree text of the tree creator's tests.

#include "TreeSupport.h"

#include <charconv>

// A snippet that names no prediction mode gets the one CallersMode gives for its entry rule.
TSnippet::TSnippet(std::string_view text, TEntry entry) : TSnippet(text, entry, CallersMode(entry)) {}

// The parse is a member and not a local because Text() reads its tokens later. The tree creator
// lives only for this constructor, and what it built stays in m_result.
TSnippet::TSnippet(std::string_view text, TEntry entry, antlr4::atn::PredictionMode mode)
    : m_parse(text, entry, mode) {
  NemraTreeCreator creator;
  // Without a parse tree the result stays empty, and Unit() then returns an empty unit.
  if (m_parse.tree()) m_result = m_parse.tree()->accept(&creator);
}

// The first call moves the result into m_unit and later calls return that same object. Without the
// flag a second call would read the emptied result, overwrite the unit and free nodes to which
// tests still hold pointers.
CompileResult& TSnippet::Unit() {
  if (!m_taken) m_unit = AnyAsCompileResult(std::move(m_result));
  m_taken = true;
  return m_unit;
}

// The pointer is borrowed from the unit and is valid only while the snippet lives. It is null when
// a compile unit was parsed.
BlockNode* TSnippet::Block() { return Unit().block.get(); }

// Rebuilds a range from its tokens with one space between them, so the layout of the source
// doesn't matter: "f();" reads "f ( ) ;". Both ends of the range are inclusive.
std::string TSnippet::Text(TokenRange range) {
  // This test must come before the casts below, which would turn a negative index into a huge
  // unsigned one.
  if (range.first < 0 || range.last < range.first) return "<none>";
  std::string text;
  const TTokenList& tokens = m_parse.tokens();
  for (size_t i = static_cast<size_t>(range.first); i <= static_cast<size_t>(range.last) && i < tokens.size(); ++i) {
    // The end token has no source text of its own, and ANTLR would print a marker for it.
    if (tokens[i]->getType() == antlr4::Token::EOF) continue;
    if (!text.empty()) text += ' ';
    text += tokens[i]->getText();
  }
  return text;
}

// Gives the statements without the braces that Shape puts around a block, so an empty source gives
// an empty string. A syntax error comes back as text, which makes a comparison fail with the
// parser's message in view.
std::string BlockShape(std::string_view source) {
  TSnippet snippet(source, TEntry::BlockEof);
  if (!snippet.Errors().empty()) return "error: " + snippet.Errors().front();
  std::string text;
  for (const auto& statement : snippet.Block()->statements) {
    if (!text.empty()) text += "; ";
    text += Shape(statement.get());
  }
  return text;
}

// Returns the right side when the block is exactly one plain assignment, and null otherwise. "x +=
// 1" gives null too, since compound assignments are call nodes. The snippet keeps ownership, so it
// must outlive the pointer.
INode* AssignedValue(TSnippet& snippet) {
  BlockNode* block = snippet.Block();
  if (!block || block->statements.size() != 1 || block->statements[0]->kind != TNodeKind::Assign) return nullptr;
  return static_cast<AssignNode*>(block->statements[0].get())->value.get();
}

namespace {

// Wraps the expression as the right side of an assignment, so "a + b" is parsed as "x = a + b;".
// Text that splits into two statements, such as "a; b", ends as "error: no assignment". The result
// is a string because the nodes go away with the local snippet.
std::string ValueTreeIn(std::string_view expression, antlr4::atn::PredictionMode mode) {
  TSnippet snippet("x = " + std::string(expression) + ";", TEntry::BlockEof, mode);
  if (!snippet.Errors().empty()) return "error: " + snippet.Errors().front();
  INode* value = AssignedValue(snippet);
  return value ? Shape(value) : "error: no assignment";
}

}  // namespace

std::string ValueTree(std::string_view expression) {
  return ValueTreeIn(expression, CallersMode(TEntry::BlockEof));
}
// Parses with full LL prediction, so that a test can compare its tree with the one ValueTree gets
// in the callers' mode.
std::string ValueTreeLL(std::string_view expression) { return ValueTreeIn(expression, antlr4::atn::PredictionMode::LL); }

std::string NameText(int16_t id) { return GetInternedName(id); }

std::string ShapeOf(const TypeDesc& type) { return type.ToString(TRefPrefix::Keep); }

namespace {

// Null entries are kept and print as "_", so the text still shows how many elements the list holds
// and where one is absent.
std::string List(const std::vector<std::unique_ptr<INode>>& nodes, const char* separator = ", ") {
  std::string text;
  for (size_t i = 0; i < nodes.size(); ++i) text += (i ? separator : "") + Shape(nodes[i].get());
  return text;
}

// Tells four states apart: "_" for no body, "!" before a node that is not a block, "{}" for an
// empty block, and the statements in braces otherwise. A test can thus see a body of the wrong
// kind.
std::string Body(const INode* block) {
  if (!block) return "_";
  if (block->kind != TNodeKind::Block) return "!" + Shape(block);
  const auto& statements = static_cast<const BlockNode*>(block)->statements;
  return statements.empty() ? "{}" : "{ " + List(statements, "; ") + " }";
}

// The shortest text that reads back as the same number, in any locale.
template <class T>
std::string Number(T value) {
  // The shortest form of a double takes at most 24 characters, so the buffer has room to spare.
  // to_chars writes no terminating zero, hence the string built from a start and an end.
  char text[64];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

// The word carries its own trailing space, so callers can put it before a type or name without a
// test. Other modes print nothing.
std::string Mode(int32_t mode) {
  return mode == kVariableWeak ? "weak " : mode == kVariableUnowned ? "unowned " : "";
}

}  // namespace

std::string Shape(const INode* node) {
  // Callers pass children without checking them, so an absent one must show up as "_" and not end
  // the walk.
  if (!node) return "_";
  switch (node->kind) {
    case TNodeKind::Var: return NameText(static_cast<const VarNode*>(node)->nameId);
    case TNodeKind::StringVar: return NameText(static_cast<const StringVarNode*>(node)->nameId);
    case TNodeKind::Int: return std::to_string(static_cast<const IntNode*>(node)->value);
    // The suffix keeps a 64-bit literal distinct from a 32-bit one with the same value: 10L
    // against 10.
    case TNodeKind::Int64: return std::to_string(static_cast<const Int64Node*>(node)->value) + "L";
    case TNodeKind::Char: return "#" + std::to_string(static_cast<const CharNode*>(node)->value);
    case TNodeKind::String: {
      auto* string = static_cast<const StringNode*>(node);
      std::string text = std::string(string->isWide ? "L" : "") + "\"" + string->text + "\"";
      for (size_t i = 0; i < string->parts.size(); ++i) {
        // The parts follow the quoted text in order and are not put back at their places in it. A
        // part s with the format F adds " ${s|F}", an empty format adds nothing after the name,
        // and a formats list shorter than the parts shows as "<no format>".
        const std::string format = i < string->formats.size() ? string->formats[i] : "<no format>";
        text += " ${" + Shape(string->parts[i].get()) + (format.empty() ? "" : "|" + format) + "}";
      }
      return text;
    }
    case TNodeKind::Bool: return static_cast<const BoolNode*>(node)->value ? "true" : "false";
    case TNodeKind::Null: return "null";
    case TNodeKind::Float: return Number(static_cast<const FloatNode*>(node)->value) + "f";
    case TNodeKind::Double: return Number(static_cast<const DoubleNode*>(node)->value) + "d";
    case TNodeKind::Range: {
      auto* range = static_cast<const RangeNode*>(node);
      const char* op = range->rangeOperator == kRangeExclusiveUp     ? "..<"
                       : range->rangeOperator == kRangeExclusiveDown ? "..>"
                                                                     : "...";
      // An open end prints as nothing and not as "_", so a range with only the lower bound 1 reads
      // "(1...)".
      return "(" + (range->lower ? Shape(range->lower.get()) : "") + op +
             (range->upper ? Shape(range->upper.get()) : "") + ")";
    }
    case TNodeKind::Opt: {
      auto* opt = static_cast<const OptNode*>(node);
      return "(" + Shape(opt->value.get()) + " ?? " + Shape(opt->fallback.get()) + ")";
    }
    case TNodeKind::Ternary: {
      auto* ternary = static_cast<const TernaryNode*>(node);
      return "(" + Shape(ternary->condition.get()) + " ? " + Shape(ternary->thenValue.get()) + " : " +
             Shape(ternary->elseValue.get()) + ")";
    }
    case TNodeKind::Is:
    case TNodeKind::As: {
      // Type tests and casts reuse the variable definition node: the initialiser is the value
      // tested and declaredType the type. The name is optional, with id 0 for none, so "o is Foo
      // p" prints "(o is Foo p)".
      auto* test = static_cast<const VarDefNode*>(node);
      std::string text = "(" + Shape(test->initialiser.get()) + (node->kind == TNodeKind::Is ? " is " : " as ") +
                         (test->declaredType ? ShapeOf(*test->declaredType) : "_");
      if (test->nameId) text += " " + NameText(test->nameId);
      return text + ")";
    }
    case TNodeKind::Default: return "default(" + ShapeOf(static_cast<const DefaultNode*>(node)->type) + ")";
    case TNodeKind::Function: {
      auto* literal = static_cast<const FunctionNode*>(node);
      std::string text;
      if (!literal->captures.empty()) {
        text += "[";
        for (size_t i = 0; i < literal->captures.size(); ++i) {
          const bpCapture& capture = *literal->captures[i];
          text += (i ? ", " : "") + Mode(capture.mode) + NameText(capture.nameId);
        }
        text += "] ";
      }
      text += "(";
      for (size_t i = 0; i < literal->params.size(); ++i) {
        const bpParam& param = *literal->params[i];
        // A void type marks a parameter written without one, and only its name is printed.
        text += (i ? ", " : "") + (param.type.kind == kNemraKindVoid ? "" : ShapeOf(param.type) + " ") +
                NameText(param.nameId);
      }
      return text + ") => " + Shape(literal->body.get());
    }
    case TNodeKind::MapConstructor: {
      auto* map = static_cast<const MapConstructor*>(node);
      // The empty map gets its own text because an empty array prints "[]".
      if (map->keys.empty() && map->values.empty()) return "[:]";
      std::string text = "[";
      // Runs to the longer of the two lists, so a key without a value, or the reverse, prints "_"
      // on the lacking side.
      for (size_t i = 0; i < map->keys.size() || i < map->values.size(); ++i) {
        text += (i ? ", " : "") + Shape(i < map->keys.size() ? map->keys[i].get() : nullptr) + ": " +
                Shape(i < map->values.size() ? map->values[i].get() : nullptr);
      }
      return text + "]";
    }
    case TNodeKind::ArrayConstructor: return "[" + List(static_cast<const ArrayConstructor*>(node)->elements) + "]";
    case TNodeKind::NewClass: {
      auto* creation = static_cast<const NewClassNode*>(node);
      const ClassDef* cls = creation->classDef;
      if (!cls) return "new class _";
      std::string text = "new class";
      // The first base follows " : " and the others ", ".
      for (size_t i = 0; i < cls->bases.size(); ++i) text += (i ? ", " : " : ") + ShapeOf(cls->bases[i]);
      text += "(" + List(creation->arguments) + ") {";
      for (const auto& variable : cls->variables) {
        text += " " + (variable->type ? ShapeOf(*variable->type) : "var") + " " + NameText(variable->nameId) + ";";
      }
      // Methods are reduced to their name and parameter names, without bodies. An implicit "this"
      // in the parameter list is printed like the rest.
      for (const auto& function : cls->functions) {
        text += std::string(" ") + (function->isStatic ? "static " : "") + NameText(function->nameId) + "(";
        for (size_t i = 0; i < function->params.size(); ++i) {
          text += (i ? ", " : "") + NameText(function->params[i]->nameId);
        }
        text += ")";
      }
      return text + " }";
    }
    case TNodeKind::Index: {
      auto* index = static_cast<const IndexNode*>(node);
      // Bracket access and member access share one node kind, and the flag picks the form.
      // Template arguments are joined by a comma without a space, as in a.b<int,Foo>.
      if (!index->isMemberAccess) return Shape(index->object.get()) + "[" + Shape(index->member.get()) + "]";
      std::string text = Shape(index->object.get()) + (index->isOptionalChain ? "?." : ".") + Shape(index->member.get());
      if (!index->templateArguments.empty()) {
        text += "<";
        for (size_t i = 0; i < index->templateArguments.size(); ++i) {
          text += (i ? "," : "") + ShapeOf(index->templateArguments[i]);
        }
        text += ">";
      }
      return text;
    }
    case TNodeKind::FunctionCall: {
      auto* call = static_cast<const FunctionCallNode*>(node);
      return Shape(call->callee.get()) + "(" + List(call->arguments) + ")";
    }
    case TNodeKind::Assign: {
      auto* assign = static_cast<const AssignNode*>(node);
      return Shape(assign->target.get()) + " = " + Shape(assign->value.get());
    }
    case TNodeKind::New: {
      auto* creation = static_cast<const NewNode*>(node);
      std::string text = "new " + ShapeOf(creation->type) + "(" + List(creation->arguments) + ")";
      // The braces appear only when there are settings: a type Bar with m set to 1.5 and no
      // arguments prints "new Bar() { m = 1.5d }".
      if (!creation->initialisers.empty()) {
        text += " {";
        for (size_t i = 0; i < creation->initialisers.size(); ++i) {
          const NewInitialiser& setting = creation->initialisers[i];
          text += (i ? ", " : " ") + NameText(setting.nameId) + " = " + Shape(setting.value.get());
        }
        text += " }";
      }
      return text;
    }
    case TNodeKind::Block: return Body(node);
    case TNodeKind::Return: {
      auto* ret = static_cast<const ReturnNode*>(node);
      return std::string(ret->isYield ? "yield " : "") + "return" + (ret->value ? " " + Shape(ret->value.get()) : "");
    }
    case TNodeKind::Break: return static_cast<const BreakNode*>(node)->isYield ? "yield break" : "break";
    case TNodeKind::Continue: return "continue";
    case TNodeKind::VarDef: {
      auto* def = static_cast<const VarDefNode*>(node);
      std::string text = Mode(def->mode) + (def->declaredType ? ShapeOf(*def->declaredType) : "var") + " " +
                         NameText(def->nameId);
      return def->initialiser ? text + " = " + Shape(def->initialiser.get()) : text;
    }
    case TNodeKind::While: {
      auto* loop = static_cast<const WhileNode*>(node);
      if (loop->isDoWhile) return "do " + Body(loop->body.get()) + " while " + Shape(loop->condition.get());
      return "while " + Shape(loop->condition.get()) + " " + Body(loop->body.get());
    }
    case TNodeKind::Branch: {
      auto* branch = static_cast<const BranchNode*>(node);
      std::string text = "if " + Shape(branch->condition.get()) + " " + Body(branch->thenBlock.get());
      // The else part goes through Shape and not Body, because it may be another branch. Body
      // would print that as "!if b" instead of "else if b".
      if (branch->elseBlock) text += " else " + Shape(branch->elseBlock.get());
      return text;
    }
    case TNodeKind::Foreach: {
      auto* loop = static_cast<const ForeachNode*>(node);
      return "for " + NameText(loop->nameId) + " in " + Shape(loop->collection.get()) + " " + Body(loop->body.get());
    }
    case TNodeKind::For: {
      auto* loop = static_cast<const ForNode*>(node);
      // An empty init list prints nothing, while a null condition or step prints "_", which gives
      // "for (; _; _) {}" for a bare loop.
      return "for (" + List(loop->init) + "; " + Shape(loop->condition.get()) + "; " + Shape(loop->step.get()) + ") " +
             Body(loop->body.get());
    }
    case TNodeKind::Switch: {
      auto* select = static_cast<const SwitchNode*>(node);
      std::string text = "switch " + Shape(select->subject.get()) + " {";
      for (size_t i = 0; i < select->caseValues.size(); ++i) {
        // A case that has values but no matching body prints "_" instead of reading past the end
        // of the list.
        text += " case " + List(select->caseValues[i]) + ": " +
                Body(i < select->caseBodies.size() ? select->caseBodies[i].get() : nullptr);
      }
      // The default prints last, wherever it stood in the source, because the node doesn't record
      // its place among the cases.
      if (select->defaultBody) text += " default: " + Body(select->defaultBody.get());
      return text + " }";
    }
    // A kind without a case above prints its number, so a new node type shows up in a failing
    // comparison instead of passing as empty text.
    default: return "<kind " + std::to_string(static_cast<int>(node->kind)) + ">";
  }
}
