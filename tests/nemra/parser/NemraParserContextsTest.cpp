// The Nemra parser's context classes against the table the tree creator is
// written for (ContextClasses.inc): every class with its base, rule index,
// accessors and label fields, the visitor's operations, the dispatch of
// accept, and what the accessors and labels of parsed trees hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "ParseSupport.h"
#include "nemra/parser/NemraParserVisitor.h"

namespace {

// [SECTION] The table
// The bases as the table names them.
namespace base {
using ParserRuleContext = antlr4::ParserRuleContext;
using StatContext = NemraParser::StatContext;
using ExpContext = NemraParser::ExpContext;
using FunctioncallOrIndexContext = NemraParser::FunctioncallOrIndexContext;
}  // namespace base

// One row of the table, filled in by expanding ContextClasses.inc. The tokens, rules and labels
// stay as space-separated words until a test splits them with Words; a trailing star on an
// accessor marks one that returns a list.
struct TContextRow {
  std::string name;  // without "Context"
  size_t rule = 0;
  std::string base;  // "" for the plain context of a labelled rule
  std::string tokens;
  std::string rules;
  std::string labels;
  // A plain function pointer to one instantiation of RuleIndexOfAnInstance, so rows for unrelated
  // classes fit in a single vector and the test can call each without naming its type.
  size_t (*ruleIndexOfAnInstance)() = nullptr;
  bool derivesFromItsBase = false;
};

// An instance's rule index: a rule context from a parent and a state, an
// alternative context from an instance of its rule's context.
template <class T, class Base>
size_t RuleIndexOfAnInstance() {
  // The two kinds of context have different constructors, so the choice must be made at compile
  // time: the discarded branch depends on the template arguments and is not instantiated, where an
  // ordinary if would have to compile both.
  if constexpr (std::is_same_v<Base, antlr4::ParserRuleContext>) {
    T context(nullptr, 0);
    return context.getRuleIndex();
  } else {
    // The rule's context is built first because an alternative context takes over its data through
    // a pointer. Both live on the stack with a null parent and no parser, which is enough to ask
    // for the rule index.
    Base rule(nullptr, 0);
    T context(&rule);
    return context.getRuleIndex();
  }
}

// Builds the rows once and hands out the same vector on each call. Both macros must be defined
// before the include, since the table mixes both kinds of entry, and undefined after it so that
// later includes can give them another meaning. A row counts as derived only if its class differs
// from its base, because is_base_of also holds for a class and itself.
const std::vector<TContextRow>& ContextTable() {
  static const std::vector<TContextRow> rows = {
#define NEMRA_CONTEXT(cls, rule, baseClass, tokens, rules, labels)                                 \
  {#cls,                                                                                         \
   rule,                                                                                         \
   #baseClass,                                                                                   \
   tokens,                                                                                       \
   rules,                                                                                        \
   labels,                                                                                       \
   &RuleIndexOfAnInstance<NemraParser::cls##Context, base::baseClass>,                           \
   std::is_base_of_v<base::baseClass, NemraParser::cls##Context> &&                              \
       !std::is_same_v<base::baseClass, NemraParser::cls##Context>},
#define NEMRA_LABELLED_RULE_CONTEXT(cls, rule)                                                    \
  {#cls,                                                                                         \
   rule,                                                                                         \
   "",                                                                                           \
   "",                                                                                           \
   "",                                                                                           \
   "",                                                                                           \
   &RuleIndexOfAnInstance<NemraParser::cls##Context, antlr4::ParserRuleContext>,                \
   std::is_base_of_v<antlr4::ParserRuleContext, NemraParser::cls##Context>},
#include "ContextClasses.inc"
#undef NEMRA_CONTEXT
#undef NEMRA_LABELLED_RULE_CONTEXT
  };
  return rows;
}

// A visitor of the Nemra parser that records which operation it ran.
class TVisitRecorder : public NemraParserVisitor {
 public:
// Each generated override records its class and returns without descending, so a visit to a tree
// stops at the first context that has an operation. The result is a pointer to a string literal,
// which outlives the context and the visitor.
#define NEMRA_CONTEXT(cls, ...)                                     \
  antlrcpp::Any visit##cls(NemraParser::cls##Context*) override { \
    visited.push_back(#cls);                                      \
    return static_cast<const char*>(#cls);                        \
  }
// Labelled rules have no visit operation, so their entries expand to nothing here. An override for
// one of them would have no base function to override and would not compile.
#define NEMRA_LABELLED_RULE_CONTEXT(cls, rule)
#include "ContextClasses.inc"
#undef NEMRA_CONTEXT
#undef NEMRA_LABELLED_RULE_CONTEXT

  // Records the walk before delegating, so a parent's entry comes ahead of whatever its children
  // add. The base implementation then has each child accept this visitor.
  antlrcpp::Any visitChildren(antlr4::tree::ParseTree* node) override {
    visited.push_back("children of " + ContextName(*node));
    return NemraParserVisitor::visitChildren(node);
  }
  antlrcpp::Any visitErrorNode(antlr4::tree::ErrorNode* node) override {
    visited.push_back("error node " + node->getText());
    return {};
  }

  std::vector<std::string> visited;
};

// A plain runtime visitor: every context walks its children. A terminal
// gives its token (the runtime's Any keeps only values it can copy without
// throwing through the walk: a string would come out empty).
class TPlainVisitor : public antlr4::tree::AbstractParseTreeVisitor {
 public:
  antlrcpp::Any visitChildren(antlr4::tree::ParseTree* node) override {
    ++childWalks;
    return antlr4::tree::AbstractParseTreeVisitor::visitChildren(node);
  }
  // The runtime's walk keeps the result of the child visited last, so the token returned here
  // travels up and the whole walk yields the last terminal's token.
  antlrcpp::Any visitTerminal(antlr4::tree::TerminalNode* node) override { return node->getSymbol(); }
  int childWalks = 0;
};

// [SECTION] The generated declarations
// What the tool declared for one context class, from its header.
struct TDeclaredContext {
  std::string base;
  std::vector<std::string> tokens;  // "NAME", "T3*"
  std::vector<std::string> rules;   // "namelist", "variable*"
  std::vector<std::string> labels;  // "name:Token", "tplNames:NamelistContext"
  std::vector<std::string> indexed;  // the accessors taking an index
};

// A file that cannot be opened reads as an empty string instead of failing. The visitor test
// relies on this to show that a header was not generated.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads the generated header line by line and keeps what each context class declares, keyed by its
// name without "Context". Every pattern has to match a whole line, so the indentation and the
// placing of the stars are part of what is recognised; lines matching none of them are ignored.
std::map<std::string, TDeclaredContext> DeclaredContexts() {
  std::istringstream header(ReadFile(NEMRA_GRAMMAR_OUT "/NemraParser.h"));
  const std::regex opening(R"(^  class  (\w+)Context : public (?:antlr4::|NemraParser::)?(\w+) \{$)");
  // Group 1 takes part only for a context label. That is how a line with antlr4::Token ends up as
  // "name:Token" and one with NemraParser::NamelistContext as "tplNames:NamelistContext".
  const std::regex label(R"(^\s+(?:antlr4::Token|NemraParser::(\w+)) \*(\w+) = nullptr;;?$)");
  const std::regex singleToken(R"(^\s+antlr4::tree::TerminalNode \*(\w+)\(\);$)");
  const std::regex listToken(R"(^\s+std::vector<antlr4::tree::TerminalNode \*> (\w+)\(\);$)");
  const std::regex singleRule(R"(^\s+(\w+)Context \*(\w+)\(\);$)");
  const std::regex listRule(R"(^\s+std::vector<(\w+)Context \*> (\w+)\(\);$)");
  // The accessors taking an index have the star against the type, unlike the other accessors,
  // which have it against the name. The optional qualifier lets one pattern cover both terminal
  // nodes and rule contexts.
  const std::regex indexed(R"(^\s+\w+(?:::\w+)*\* (\w+)\(size_t i\);$)");
  std::map<std::string, TDeclaredContext> contexts;
  TDeclaredContext* current = nullptr;
  std::smatch m;
  for (std::string line; std::getline(header, line);) {
    if (std::regex_match(line, m, opening)) {
      // The pointer stays valid while further classes are added, because inserting into a std::map
      // does not move its existing elements.
      current = &contexts[m[1]];
      current->base = m[2];
    } else if (!current) {
      continue;
    } else if (line == "  };") {
      // Only a closing brace at the class's own indentation ends it; until the next opening line
      // everything is skipped again.
      current = nullptr;
    } else if (std::regex_match(line, m, label)) {
      current->labels.push_back(m[2].str() + ":" + (m[1].matched ? m[1].str() : "Token"));
    } else if (std::regex_match(line, m, singleToken)) {
      current->tokens.push_back(m[1]);
    } else if (std::regex_match(line, m, listToken)) {
      current->tokens.push_back(m[1].str() + "*");
    } else if (std::regex_match(line, m, singleRule)) {
      // Group 1 is the class and group 2 the accessor; the accessor's name is kept because the
      // table lists accessors.
      current->rules.push_back(m[2]);
    } else if (std::regex_match(line, m, listRule)) {
      current->rules.push_back(m[2].str() + "*");
    } else if (std::regex_match(line, m, indexed)) {
      current->indexed.push_back(m[1]);
    }
  }
  return contexts;
}

// Splits on any run of white space. An empty text gives an empty vector, which is what the rows of
// labelled rules need to compare equal to a class without accessors.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Takes a copy, so the caller's order is untouched. Duplicates are kept, so comparing two sorted
// lists also compares how often a name occurs.
std::vector<std::string> Sorted(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return words;
}

// The table's label "name:NAME" (a token label) reads "name:Token" in the
// declarations; a context label keeps its class.
std::vector<std::string> DeclaredForm(const std::vector<std::string>& labels) {
  std::vector<std::string> forms;
  for (const std::string& label : labels) {
    const size_t colon = label.find(':');
    const std::string kept = label.substr(colon + 1);
    // The length test comes first because the subtraction would wrap around for a shorter word.
    // "NamelistContext" has 15 characters and its last 7 are "Context", so it is kept; "NAME" has
    // 4 and becomes "Token".
    const bool context = kept.size() > 7 && kept.compare(kept.size() - 7, 7, "Context") == 0;
    forms.push_back(label.substr(0, colon) + ":" + (context ? kept : "Token"));
  }
  return forms;
}

TEST(NemraParserContexts, EveryClassIsAsTheTableHasIt) {
  const std::vector<TContextRow>& table = ContextTable();
  ASSERT_EQ(table.size(), 117u);
  const std::map<std::string, TDeclaredContext> declared = DeclaredContexts();
  // Equal counts together with the lookup of each row below make the comparison work both ways: a
  // class declared but absent from the table shows up here.
  ASSERT_EQ(declared.size(), 117u) << "the tool declared other classes";

  for (const TContextRow& row : table) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(row.derivesFromItsBase);
    // The index comes from a live instance through getRuleIndex, so this checks the class's
    // behaviour and not just the header text.
    EXPECT_EQ(row.ruleIndexOfAnInstance(), row.rule);
    auto it = declared.find(row.name);
    ASSERT_NE(it, declared.end());
    const TDeclaredContext& d = it->second;
    EXPECT_EQ(d.base, row.base.empty() ? "ParserRuleContext" : row.base);
    EXPECT_EQ(Sorted(d.tokens), Sorted(Words(row.tokens)));
    EXPECT_EQ(Sorted(d.rules), Sorted(Words(row.rules)));
    // Labels are compared in order, unlike the accessors above, which are sorted on both sides
    // first.
    EXPECT_EQ(d.labels, DeclaredForm(Words(row.labels)));
    // Each list accessor has its partner taking an index, and only they do.
    std::vector<std::string> lists;
    for (const std::string& name : Words(row.tokens + " " + row.rules)) {
      // Drops the star so that "variable*" is expected as an indexed accessor named "variable";
      // single accessors are left out and must not have such a partner.
      if (name.back() == '*') lists.push_back(name.substr(0, name.size() - 1));
    }
    EXPECT_EQ(Sorted(d.indexed), Sorted(lists));
  }
}

TEST(NemraParserContexts, TheVisitorHasOnePureOperationPerClassWithAVisit) {
  const std::string header = ReadFile(NEMRA_GRAMMAR_OUT "/NemraParserVisitor.h");
  const std::regex pure(R"(virtual antlrcpp::Any visit(\w+)\(NemraParser::(\w+)Context \*context\) = 0;)");
  std::vector<std::string> visits;
  // The iterator refers to both the header text and the pattern, so both are named variables that
  // outlive the loop.
  for (auto it = std::sregex_iterator(header.begin(), header.end(), pure); it != std::sregex_iterator(); ++it) {
    EXPECT_EQ((*it)[1], (*it)[2]);
    visits.push_back((*it)[1]);
  }
  std::vector<std::string> expected;
  for (const TContextRow& row : ContextTable()) {
    // An empty base marks a labelled rule, which has no operation. With 117 rows and 114
    // operations expected, three rows must be left out.
    if (!row.base.empty()) expected.push_back(row.name);
  }
  EXPECT_EQ(visits.size(), 114u);
  EXPECT_EQ(Sorted(visits), Sorted(expected));
  // Only the interface: no visitor with default bodies is generated.
  EXPECT_TRUE(ReadFile(NEMRA_GRAMMAR_OUT "/NemraParserBaseVisitor.h").empty());
  // Checked by the compiler: an operation without an entry in the table would leave the recorder
  // abstract, and an entry without an operation would break its override.
  static_assert(!std::is_abstract_v<TVisitRecorder>, "one override per operation");
}

// [SECTION] Dispatch
// Builds an instance of the row's class and has it accept the visitor.
template <class T, class Base>
antlrcpp::Any AcceptOnAnInstance(antlr4::tree::ParseTreeVisitor& visitor) {
  if constexpr (std::is_same_v<Base, antlr4::ParserRuleContext>) {
    T context(nullptr, 0);
    return context.accept(&visitor);
  } else {
    Base rule(nullptr, 0);
    T context(&rule);
    return context.accept(&visitor);
  }
}

TEST(NemraParserContexts, AcceptCallsOnlyItsOwnVisitOrElseVisitsTheChildren) {
  struct TAcceptor {
    std::string name;
    bool hasVisit;
    antlrcpp::Any (*accept)(antlr4::tree::ParseTreeVisitor&);
  };
  // The same table expanded a second time, now to one accept function per class. The flag depends
  // on which macro the entry uses.
  const std::vector<TAcceptor> acceptors = {
#define NEMRA_CONTEXT(cls, rule, baseClass, ...) \
  {#cls, true, &AcceptOnAnInstance<NemraParser::cls##Context, base::baseClass>},
#define NEMRA_LABELLED_RULE_CONTEXT(cls, rule) \
  {#cls, false, &AcceptOnAnInstance<NemraParser::cls##Context, antlr4::ParserRuleContext>},
#include "ContextClasses.inc"
#undef NEMRA_CONTEXT
#undef NEMRA_LABELLED_RULE_CONTEXT
  };
  ASSERT_EQ(acceptors.size(), 117u);
  for (const TAcceptor& acceptor : acceptors) {
    // A new recorder for each class keeps the expected list down to exactly one entry; a second
    // call made by accept would lengthen it.
    TVisitRecorder recorder;
    antlrcpp::Any result = acceptor.accept(recorder);
    if (acceptor.hasVisit) {
      EXPECT_EQ(recorder.visited, std::vector<std::string>{acceptor.name});
      EXPECT_EQ(std::string(result.as<const char*>()), acceptor.name);
    } else {
      EXPECT_EQ(recorder.visited, std::vector<std::string>{"children of " + acceptor.name});
      // Walking no children leaves the runtime's default result, which is null.
      EXPECT_TRUE(result.isNull());
    }
    // This visitor is not a NemraParserVisitor, so even classes with their own operation must fall
    // back to visitChildren, and do so exactly once.
    TPlainVisitor plain;
    EXPECT_TRUE(acceptor.accept(plain).isNull()) << acceptor.name;  // no children: the empty value
    EXPECT_EQ(plain.childWalks, 1) << acceptor.name;
  }
}

TEST(NemraParserContexts, APlainVisitorWalksAParsedTreeToItsLastTerminal) {
  TParse parse("class A { int F() { return 1 + 2; } }", TEntry::CompileUnit);
  ASSERT_TRUE(parse.errors().empty());
  TPlainVisitor plain;
  antlrcpp::Any last = parse.tree()->accept(&plain);
  ASSERT_TRUE(last.is<antlr4::Token*>());
  // Compares pointers, not text: the walk must deliver the very token object the parse holds last.
  EXPECT_EQ(last.as<antlr4::Token*>(), parse.tokens().back().get());  // EOF
  // A loose lower bound, so that the test shows a deep walk without fixing the exact number of
  // contexts on the way to an expression.
  EXPECT_GT(plain.childWalks, 10);

  TVisitRecorder recorder;
  parse.tree()->accept(&recorder);
  EXPECT_EQ(recorder.visited, std::vector<std::string>{"CompileUnit"});  // the visitor walks on itself
}

TEST(NemraParserContexts, ABareExpressionContextLeftByAnErrorVisitsItsChildren) {
  // No expression can start with this keyword, so the parser fails before it picks an alternative.
  // The rule's plain context is then never replaced by one of an alternative.
  TParse parse("x = function;", TEntry::BlockEof);
  ASSERT_FALSE(parse.errors().empty());
  auto* blockEof = dynamic_cast<NemraParser::BlockEofContext*>(parse.tree());
  auto* statement = dynamic_cast<NemraParser::OuterfunctioncallContext*>(blockEof->block()->stat(0));
  ASSERT_NE(statement, nullptr);
  ASSERT_NE(statement->value, nullptr);
  // typeid on the dereferenced pointer gives the exact dynamic type. A dynamic_cast would not do,
  // as it would also accept each class derived from ExpContext.
  EXPECT_EQ(typeid(*statement->value), typeid(NemraParser::ExpContext));
  EXPECT_NE(statement->value->exception, nullptr);
  TVisitRecorder recorder;
  statement->value->accept(&recorder);
  // The plain context has no operation, so its children are walked, and the token skipped during
  // recovery is found there as an error node.
  EXPECT_EQ(recorder.visited, (std::vector<std::string>{"children of Exp", "error node function"}));
}

// [SECTION] Accessors and labels of parsed trees
// The first statement of a block parsed alone, as its class.
template <class T>
T* FirstStatement(TParse& parse) {
  auto* blockEof = dynamic_cast<NemraParser::BlockEofContext*>(parse.tree());
  return blockEof ? dynamic_cast<T*>(blockEof->block()->stat(0)) : nullptr;
}

TEST(NemraParserContexts, ListAccessorsOfIfAndSwitch) {
  TParse ifParse("if c { x(); } else { y(); }", TEntry::BlockEof);
  auto* ifContext = FirstStatement<NemraParser::IfContext>(ifParse);
  ASSERT_NE(ifContext, nullptr);
  ASSERT_EQ(ifContext->block().size(), 2u);
  EXPECT_EQ(ifContext->block(0), ifContext->thenBlock);
  EXPECT_EQ(ifContext->block(1), ifContext->elseBlock);
  // An index past the end gives null instead of failing; the two blocks have indexes 0 and 1.
  EXPECT_EQ(ifContext->block(2), nullptr);
  EXPECT_TRUE(ifContext->elseif().empty());
  EXPECT_EQ(ifContext->BLOCK_OPEN().size(), 2u);
  EXPECT_EQ(ifContext->BLOCK_CLOSE().size(), 2u);
  EXPECT_EQ(ifContext->cond, ifContext->exp());

  TParse elseIf("if a { } else if b { } else if c { }", TEntry::BlockEof);
  auto* chain = FirstStatement<NemraParser::IfContext>(elseIf);
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->elseif().size(), 2u);
  // An "else if" is kept as an elseif context, so a chain without a final else has two of those
  // and no else block.
  EXPECT_EQ(chain->elseBlock, nullptr);
  EXPECT_EQ(chain->elseif(1)->thenBlock, chain->elseif(1)->block());
  EXPECT_EQ(chain->elseif(1)->cond->getText(), "c");

  TParse switchParse("switch v { case 1: a(); case 2: b(); case E.M: c(); }", TEntry::BlockEof);
  auto* switchContext = FirstStatement<NemraParser::SwitchContext>(switchParse);
  ASSERT_NE(switchContext, nullptr);
  ASSERT_EQ(switchContext->t_case().size(), 3u);
  // The label must name the last of the three cases, which is index 2 in the list.
  EXPECT_EQ(switchContext->lastCase, switchContext->t_case(2));
  EXPECT_EQ(switchContext->default_case(), nullptr);
  NemraParser::T_case_valueContext* value = switchContext->t_case(2)->t_case_values()->t_case_value(0);
  // "E.M" gives two NAME tokens in one list, and the labels tell the enum's name from the
  // member's.
  ASSERT_EQ(value->NAME().size(), 2u);
  EXPECT_EQ(value->enumName->getText(), "E");
  EXPECT_EQ(value->memberName->getText(), "M");
}

TEST(NemraParserContexts, OperandsAreTheExpressionListInOrder) {
  TParse sum("x = a - b;", TEntry::BlockEof);
  auto* add = dynamic_cast<NemraParser::EAddSubContext*>(FirstStatement<NemraParser::OuterfunctioncallContext>(sum)->value);
  ASSERT_NE(add, nullptr);
  ASSERT_EQ(add->exp().size(), 2u);
  EXPECT_EQ(add->exp(0), add->left);
  EXPECT_EQ(add->exp(1), add->right);
  EXPECT_EQ(add->exp(2), nullptr);
  // The left operand is parsed before the parser knows that an operator follows, and is put under
  // the new context afterwards. It must still come out as the first child.
  EXPECT_EQ(add->children.front(), add->left);
  EXPECT_EQ(add->op, add->operatorAddSub());
  EXPECT_NE(add->op->T23(), nullptr);
  EXPECT_EQ(add->op->T25(), nullptr);

  TParse ternary("x = a ? b : c;", TEntry::BlockEof);
  auto* choice =
      dynamic_cast<NemraParser::ETernaryContext*>(FirstStatement<NemraParser::OuterfunctioncallContext>(ternary)->value);
  ASSERT_NE(choice, nullptr);
  ASSERT_EQ(choice->exp().size(), 3u);
  EXPECT_EQ(choice->exp(0), choice->left);
  EXPECT_EQ(choice->exp(1), choice->whenTrue);
  EXPECT_EQ(choice->exp(2), choice->whenFalse);

  TParse shift("x = a >> b;", TEntry::BlockEof);
  auto* shiftContext =
      dynamic_cast<NemraParser::EBitShiftContext*>(FirstStatement<NemraParser::OuterfunctioncallContext>(shift)->value);
  ASSERT_NE(shiftContext, nullptr);
  // The shift arrives as two separate tokens, not one, so its accessor returns a list with two
  // entries.
  EXPECT_EQ(shiftContext->op->T21().size(), 2u);
  EXPECT_EQ(shiftContext->op->T7(), nullptr);
}

TEST(NemraParserContexts, TokenLabelsAreFlagsAndNames) {
  TParse unbound("x = y is Foo;", TEntry::BlockEof);
  auto* is = dynamic_cast<NemraParser::EIsContext*>(FirstStatement<NemraParser::OuterfunctioncallContext>(unbound)->value);
  ASSERT_NE(is, nullptr);
  // An optional token that was not written leaves both its label and its accessor null, so code
  // may test either one.
  EXPECT_EQ(is->binding, nullptr);
  EXPECT_EQ(is->NAME(), nullptr);
  EXPECT_EQ(is->target->getText(), "Foo");

  TParse bound("x = y is Foo f;", TEntry::BlockEof);
  auto* isBound =
      dynamic_cast<NemraParser::EIsContext*>(FirstStatement<NemraParser::OuterfunctioncallContext>(bound)->value);
  ASSERT_NE(isBound, nullptr);
  ASSERT_NE(isBound->binding, nullptr);
  // The label holds the token itself while the accessor gives the tree node around it, hence
  // getSymbol before comparing.
  EXPECT_EQ(isBound->binding, isBound->NAME()->getSymbol());
  EXPECT_EQ(isBound->binding->getText(), "f");

  TParse empty("class A {}", TEntry::CompileUnit);
  auto* unit = dynamic_cast<NemraParser::CompileUnitContext*>(empty.tree());
  ASSERT_NE(unit, nullptr);
  NemraParser::ClassDefContext* classDef = unit->classDef(0);
  ASSERT_NE(classDef, nullptr);
  // For parts left out of the source, list accessors return empty vectors and labels are null.
  EXPECT_TRUE(classDef->variable().empty());
  EXPECT_TRUE(classDef->function().empty());
  EXPECT_TRUE(classDef->T3().empty());
  EXPECT_EQ(classDef->isSealed, nullptr);
  EXPECT_EQ(classDef->tplNames, nullptr);
  EXPECT_EQ(classDef->bases, nullptr);
  EXPECT_EQ(classDef->name->getText(), "A");
  // The end of input is the unit's last child.
  ASSERT_NE(unit->EOF(), nullptr);
  EXPECT_EQ(unit->EOF(), unit->children.back());

  // One source that fills in most of the optional parts, the counterpart of the empty class above.
  TParse full("sealed class B<T> : A { int a; int b; int P { get; set; } = 5; void F(ref int x, ref ref int y) { } }",
              TEntry::CompileUnit);
  ASSERT_TRUE(full.errors().empty());
  NemraParser::ClassDefContext* b = dynamic_cast<NemraParser::CompileUnitContext*>(full.tree())->classDef(0);
  ASSERT_NE(b->isSealed, nullptr);
  EXPECT_EQ(b->isSealed->getType(), NemraParser::TSEALED);
  EXPECT_EQ(b->tplNames->getText(), "T");
  EXPECT_EQ(b->bases->getText(), "A");
  EXPECT_EQ(b->variable().size(), 2u);
  EXPECT_EQ(b->variable(5), nullptr);
  NemraParser::ClassfieldContext* property = b->classfield(0);
  // "set;" has no body, so the flag is the only sign of it: the labels for getter and setter
  // bodies checked below stay null.
  EXPECT_NE(property->hasSet, nullptr);
  EXPECT_EQ(property->init->getText(), "5");
  EXPECT_EQ(property->isVirtual, nullptr);
  EXPECT_EQ(property->isOverride, nullptr);
  EXPECT_EQ(property->isStatic, nullptr);
  EXPECT_EQ(property->arrowExp, nullptr);
  EXPECT_EQ(property->getExp, nullptr);
  EXPECT_EQ(property->getBlock, nullptr);
  EXPECT_EQ(property->setBlock, nullptr);
  // One "ref" before a parameter's type is the parameter's, a second the type's.
  NemraParser::ParamlistContext* params = b->function(0)->paramlist();
  // For "ref int x" only the parameter's flag is set; for "ref ref int y" the parameter and its
  // type each have one.
  EXPECT_NE(params->param(0)->isRef, nullptr);
  EXPECT_EQ(params->param(0)->type()->isRef, nullptr);
  EXPECT_NE(params->param(1)->isRef, nullptr);
  EXPECT_NE(params->param(1)->type()->isRef, nullptr);
}

TEST(NemraParserContexts, AnErrorIsKeptInTheContextOfItsRule) {
  TParse parse("class A { int P { set; } }", TEntry::CompileUnit);
  ASSERT_EQ(parse.errors().size(), 2u);
  auto* unit = dynamic_cast<NemraParser::CompileUnitContext*>(parse.tree());
  ASSERT_NE(unit, nullptr);
  NemraParser::ClassfieldContext* property = unit->classDef(0)->classfield(0);
  ASSERT_NE(property, nullptr);
  // The runtime stores the error as an exception_ptr, so its type and token can be read only by
  // throwing it again. The assertion comes first because rethrowing a null pointer is undefined.
  ASSERT_NE(property->exception, nullptr);
  try {
    std::rethrow_exception(property->exception);
  } catch (const antlr4::InputMismatchException& e) {
    EXPECT_EQ(e.getOffendingToken()->getText(), "set");
  }
  // The property's rule caught and recovered from its own error, so the enclosing unit finishes
  // without one.
  EXPECT_EQ(unit->exception, nullptr);
}

}  // namespace
