// The tree creator's expressions: operators as calls of their methods with
// the grammar's levels and associativity, ranges, "??" and "?:", type tests
// and conversions, references, keyword literals, function literals and
// object creation with anonymous classes.

#include <gtest/gtest.h>

#include <string>

#include "TreeSupport.h"

namespace {

using CreatorExpressions = TreeCreatorTest;

// The call of a lowered operator: its access and method name.
struct TOperatorCall {
  // Null where the node is no call. The access below is null as well where the callee is not a
  // member or index access, as in "f()", so a set access implies a set call.
  FunctionCallNode* call = nullptr;
  IndexNode* access = nullptr;
};
// Goes by the shape of the tree alone and does not look at the method name, so a written
// "a.Add(b)" is taken just like "a + b". A null node gives two null parts, which lets loops call
// it without a test.
TOperatorCall AsOperatorCall(INode* node) {
  TOperatorCall parts;
  if (!node || node->kind != TNodeKind::FunctionCall) return parts;
  parts.call = static_cast<FunctionCallNode*>(node);
  if (parts.call->callee && parts.call->callee->kind == TNodeKind::Index) {
    parts.access = static_cast<IndexNode*>(parts.call->callee.get());
  }
  return parts;
}

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// [SECTION] Operators

TEST_F(CreatorExpressions, OperatorsBecomeCallsOfTheirMethods) {
  // The method names need care: "<" is Le and "<=" is Leq, ">" is Ge and ">=" is Geq. A single "="
  // inside a value compares and gives the same call as "==". Only "#" gives no call at all.
  const TShapeCase cases[] = {
      {"a + b", "a.Add(b)"},   {"a - b", "a.Sub(b)"},   {"a * b", "a.Mul(b)"},   {"a / b", "a.Div(b)"},
      {"a % b", "a.Mod(b)"},   {"a << b", "a.Shl(b)"},  {"a >> b", "a.Shr(b)"},  {"a & b", "a.Band(b)"},
      {"a ^ b", "a.Xor(b)"},   {"a | b", "a.Bor(b)"},   {"a && b", "a.And(b)"},  {"a || b", "a.Or(b)"},
      {"a == b", "a.Eq(b)"},   {"a != b", "a.Neq(b)"},  {"a < b", "a.Le(b)"},    {"a <= b", "a.Leq(b)"},
      {"a > b", "a.Ge(b)"},    {"a >= b", "a.Geq(b)"},  {"a = b", "a.Eq(b)"},    {"-a", "a.Neg()"},
      {"!a", "a.Not()"},       {"~a", "a.Bnot()"},      {"#list", "list.Len"},
  };
  ExpectValueTrees(cases);
  // An "=" in a condition compares.
  EXPECT_EQ(BlockShape("if a = b {}"), "if a.Eq(b) {}");
  EXPECT_EQ(BlockShape("while i < n { i++; }"), "while i.Le(n) { i.Inc() }");
  EXPECT_EQ(BlockShape("for (var i = 0; i < n; i++) {}"), "for (var i = 0; i.Le(n); i.Inc()) {}");
}

// Levels from the tightest: prefix operand, postfix range, is, as, * / %,
// + -, shifts, comparisons, &, ^, |, &&, ||, ??, ?:, binary range; each
// binary level left-associative.
TEST_F(CreatorExpressions, LevelsAndAssociativityShowInTheTree) {
  // Each row sets neighbouring levels or repeated operators side by side. Equality and ordering
  // share one level, so "a == b < c" compares a and b first. The conditional groups to the left:
  // in "a ? b : c ? d : e" the first conditional becomes the condition of the second, unless
  // parentheses say otherwise.
  const TShapeCase cases[] = {
      {"a + b * c", "a.Add(b.Mul(c))"},
      {"a * b + c", "a.Mul(b).Add(c)"},
      {"a - b - c", "a.Sub(b).Sub(c)"},
      {"a / b % c * d", "a.Div(b).Mod(c).Mul(d)"},
      {"(a + b) * c", "a.Add(b).Mul(c)"},
      {"a << b + c", "a.Shl(b.Add(c))"},
      {"a >> b >> c", "a.Shr(b).Shr(c)"},
      {"a < b << c", "a.Le(b.Shl(c))"},
      {"a == b < c", "a.Eq(b).Le(c)"},
      {"a & b == c", "a.Band(b.Eq(c))"},
      {"a ^ b & c", "a.Xor(b.Band(c))"},
      {"a | b ^ c", "a.Bor(b.Xor(c))"},
      {"a && b | c", "a.And(b.Bor(c))"},
      {"a || b && c", "a.Or(b.And(c))"},
      {"a && b || c && d", "a.And(b).Or(c.And(d))"},
      {"a ?? b || c", "(a ?? b.Or(c))"},
      {"a ?? b ?? c", "((a ?? b) ?? c)"},
      {"c ? x : y", "(c ? x : y)"},
      {"c || d ? x + 1 : y ?? z", "(c.Or(d) ? x.Add(1) : (y ?? z))"},
      {"a ? b : c ? d : e", "((a ? b : c) ? d : e)"},
      {"a ? b ? c : d : e", "(a ? (b ? c : d) : e)"},
      {"a ? b : (c ? d : e)", "(a ? b : (c ? d : e))"},
      {"-a * b", "a.Neg().Mul(b)"},
      {"- -a", "a.Neg().Neg()"},
      {"-a.b(c)[d]", "a.b(c)[d].Neg()"},
      {"!#xs", "xs.Len.Not()"},
      {"#xs + 1", "xs.Len.Add(1)"},
      {"-(a + b)", "a.Add(b).Neg()"},
      {"a + b is Foo", "a.Add((b is Foo))"},
      {"x as Foo * 2", "(x as Foo).Mul(2)"},
      {"x is Foo as Bar", "((x is Foo) as Bar)"},
      {"-x is Foo", "(x.Neg() is Foo)"},
      {"1...", "(1...)"},
      {"(a + 1)...b * 2", "(a.Add(1)...b.Mul(2))"},
  };
  ExpectValueTrees(cases);
  // With a binary operator left of it a binary range needs full-context
  // prediction; it binds loosest.
  EXPECT_EQ(ValueTreeLL("a + 1 ... b * 2"), "(a.Add(1)...b.Mul(2))");
  // The range takes the whole conditional as its lower bound, not just the 2 next to it.
  EXPECT_EQ(ValueTreeLL("c ? 1 : 2 ..< n"), "((c ? 1 : 2)..<n)");
  EXPECT_EQ(ValueTreeLL("1 ... 10 ... 20"), "((1...10)...20)");
}

TEST_F(CreatorExpressions, NodesOfOperatorCalls) {
  TSnippet binary("x = a + b * c;", TEntry::BlockEof);
  TOperatorCall add = AsOperatorCall(AssignedValue(binary));
  ASSERT_NE(add.access, nullptr);
  // The flag is 1 on an operator's call even though the call is nested in an assignment, while its
  // access has 0. So it does not tell whether the node stands as a statement of its own.
  EXPECT_EQ(add.call->isStatement, 1);
  EXPECT_EQ(binary.Text(add.call), "a + b * c");
  EXPECT_EQ(add.access->isMemberAccess, 1);
  EXPECT_EQ(add.access->isStatement, 0);
  EXPECT_EQ(add.access->isOptionalChain, 0);
  // The access spans the left operand only, and the method name has an empty range because it is
  // not written in the script. A message about the operator needs the range of the call.
  EXPECT_EQ(binary.Text(add.access), "a");
  EXPECT_EQ(add.access->member->kind, TNodeKind::StringVar);
  EXPECT_EQ(add.access->member->range, TokenRangeNone());
  ASSERT_EQ(add.call->arguments.size(), 1u);
  // The right operand is lowered in the same way and sits as the argument, with its own narrower
  // range.
  TOperatorCall mul = AsOperatorCall(add.call->arguments[0].get());
  ASSERT_NE(mul.access, nullptr);
  EXPECT_EQ(binary.Text(mul.call), "b * c");
  EXPECT_EQ(binary.Text(mul.access), "b");

  // A prefix operator: the call on the whole expression, its access on the operand.
  TSnippet negation("x = -a;", TEntry::BlockEof);
  TOperatorCall neg = AsOperatorCall(AssignedValue(negation));
  ASSERT_NE(neg.access, nullptr);
  EXPECT_TRUE(neg.call->arguments.empty());
  EXPECT_EQ(negation.Text(neg.call), "- a");
  EXPECT_EQ(negation.Text(neg.access), "a");
  EXPECT_EQ(NameText(static_cast<StringVarNode*>(neg.access->member.get())->nameId), "Neg");

  // "#" reads a member and calls nothing.
  TSnippet length("x = #list;", TEntry::BlockEof);
  INode* len = AssignedValue(length);
  ASSERT_EQ(len->kind, TNodeKind::Index);
  auto* access = static_cast<IndexNode*>(len);
  EXPECT_EQ(access->isMemberAccess, 1);
  EXPECT_EQ(access->isStatement, 0);
  EXPECT_EQ(length.Text(access), "list");
  EXPECT_EQ(access->member->range, TokenRangeNone());
  EXPECT_EQ(static_cast<StringVarNode*>(access->member.get())->nameId, kNameLen);

  // A right shift is two ">" tokens; the call spans both.
  TSnippet shift("x = a >> b;", TEntry::BlockEof);
  TOperatorCall shr = AsOperatorCall(AssignedValue(shift));
  ASSERT_NE(shr.access, nullptr);
  EXPECT_EQ(shift.Text(shr.call), "a > > b");
}

TEST_F(CreatorExpressions, RangesCoalescingAndConditionals) {
  struct Case {
    const char* source;
    int32_t form;
    // An open side is a null child, which Shape prints as "_".
    const char* lower;
    const char* upper;
  };
  // The ten rows cover the three operators with both bounds, without the lower and without the
  // upper one, and then a bound in parentheses. Lower means the left operand: for the falling
  // "5..>1" it is 5 and not 1.
  const Case ranges[] = {
      {"1..<5", kRangeExclusiveUp, "1", "5"},     {"1...5", kRangeInclusive, "1", "5"},
      {"5..>1", kRangeExclusiveDown, "5", "1"},   {"..<5", kRangeExclusiveUp, "_", "5"},
      {"...n", kRangeInclusive, "_", "n"},        {"..>n", kRangeExclusiveDown, "_", "n"},
      {"1...", kRangeInclusive, "1", "_"},        {"i..<", kRangeExclusiveUp, "i", "_"},
      {"i..>", kRangeExclusiveDown, "i", "_"},    {"(a.Len - 1)...0", kRangeInclusive, "a.Len.Sub(1)", "0"},
  };
  for (const Case& c : ranges) {
    TSnippet snippet("x = " + std::string(c.source) + ";", TEntry::BlockEof);
    ASSERT_TRUE(snippet.Errors().empty()) << c.source << ": " << snippet.Errors().front();
    INode* value = AssignedValue(snippet);
    ASSERT_EQ(value->kind, TNodeKind::Range) << c.source;
    auto* range = static_cast<RangeNode*>(value);
    EXPECT_EQ(range->rangeOperator, c.form) << c.source;
    EXPECT_EQ(Shape(range->lower.get()), c.lower) << c.source;
    EXPECT_EQ(Shape(range->upper.get()), c.upper) << c.source;
    EXPECT_EQ(range->isStatement, 0);
    EXPECT_EQ(range->type.kind, kNemraKindVoid);
    // The statement reads "x = 1 ..< 5 ;", and cutting its first four characters removes "x = ".
    // What is left must equal the range's text plus " ;", so the node spans the whole expression,
    // any parentheses at its start included.
    EXPECT_EQ(snippet.Text(range) + " ;", snippet.Text(snippet.Block()->statements[0]->range).substr(4)) << c.source;
  }

  TSnippet coalescing("x = a ?? b ?? c;", TEntry::BlockEof);
  INode* outer = AssignedValue(coalescing);
  ASSERT_EQ(outer->kind, TNodeKind::Opt);
  auto* opt = static_cast<OptNode*>(outer);
  EXPECT_EQ(coalescing.Text(opt), "a ?? b ?? c");
  EXPECT_EQ(opt->isStatement, 0);
  EXPECT_EQ(opt->workRegister, 0);
  EXPECT_EQ(Shape(opt->fallback.get()), "c");
  ASSERT_EQ(opt->value->kind, TNodeKind::Opt);
  EXPECT_EQ(coalescing.Text(opt->value.get()), "a ?? b");

  TSnippet conditional("x = c ? a + 1 : y;", TEntry::BlockEof);
  INode* value = AssignedValue(conditional);
  ASSERT_EQ(value->kind, TNodeKind::Ternary);
  auto* ternary = static_cast<TernaryNode*>(value);
  EXPECT_EQ(ternary->isStatement, 0);
  EXPECT_EQ(conditional.Text(ternary), "c ? a + 1 : y");
  EXPECT_EQ(Shape(ternary->condition.get()), "c");
  EXPECT_EQ(Shape(ternary->thenValue.get()), "a.Add(1)");
  EXPECT_EQ(Shape(ternary->elseValue.get()), "y");
}

// Each level nests one call deeper; the walk, the tree and its release stay
// within the stack at the parser's bound (ASan's frames are the largest).
TEST_F(CreatorExpressions, DeepExpressionsAtTheParsersBound) {
  std::string sum = "x = a0";
  // Gives a0 to a899, thus 900 operands and 899 additions, each of which is one level of the tree.
  for (int i = 1; i < 900; ++i) sum += " + a" + std::to_string(i);
  TSnippet snippet(sum + ";", TEntry::BlockEof);
  ASSERT_TRUE(snippet.Errors().empty()) << snippet.Errors().front();
  INode* node = AssignedValue(snippet);
  int calls = 0;
  // Follows the left operands inwards. The outermost call holds the last operand, so the arguments
  // come as a899, a898 and so on to a1; the loop ends at a0, which is no call and so gives a null
  // access.
  for (TOperatorCall add = AsOperatorCall(node); add.access; add = AsOperatorCall(add.access->object.get())) {
    ASSERT_EQ(add.call->arguments.size(), 1u);
    EXPECT_EQ(Shape(add.call->arguments[0].get()), "a" + std::to_string(899 - calls));
    node = add.access->object.get();
    ++calls;
  }
  EXPECT_EQ(calls, 899);
  EXPECT_EQ(Shape(node), "a0");

  // A chain of suffixes is as deep; a prefix opens a rule and parentheses
  // two, which the parser bounds at 256.
  struct Deep {
    std::string text;
    std::string innermost;
  };
  // Suffixes do not open a rule for each step and can run to 1000. The prefix rows use 240, and
  // 120 pairs of parentheses at two rules each come to 240 as well, which leaves room below the
  // bound of 256.
  const Deep deep[] = {
      {"a" + Repeated(".b", 1000), "a"},
      {"f" + Repeated("()", 1000), "f"},
      {"a" + Repeated("[0]", 1000), "a"},
      {Repeated("- ", 240) + "a", "a"},
      {Repeated("!", 240) + "a", "a"},
      {Repeated("#", 240) + "a", "a"},
      {Repeated("(", 120) + "a" + Repeated(")", 120), "a"},
  };
  for (const Deep& d : deep) {
    TSnippet nested("x = " + d.text + ";", TEntry::BlockEof);
    ASSERT_TRUE(nested.Errors().empty()) << d.text.substr(0, 8) << ": " << nested.Errors().front();
    INode* innermost = AssignedValue(nested);
    ASSERT_NE(innermost, nullptr);
    int levels = 0;
    // Goes down through calls by their callee and through accesses by their object until it meets
    // a name. A lowered minus is a call on an access and counts two, so 240 of them give 480
    // levels; "#" is an access only and gives 240.
    while (innermost && innermost->kind != TNodeKind::Var) {
      if (innermost->kind == TNodeKind::FunctionCall) {
        innermost = static_cast<FunctionCallNode*>(innermost)->callee.get();
        ++levels;
      } else if (innermost->kind == TNodeKind::Index) {
        innermost = static_cast<IndexNode*>(innermost)->object.get();
        ++levels;
      } else {
        // Some other kind of node ends the search, and the comparison of the innermost shape below
        // then fails.
        break;
      }
    }
    EXPECT_EQ(Shape(innermost), d.innermost) << d.text.substr(0, 8);
    // Parentheses leave no node behind, so their row is allowed 0 levels. For the others 240 is
    // the smallest count, reached by the row of "#".
    EXPECT_GE(levels, d.text[0] == '(' ? 0 : 240) << d.text.substr(0, 8);
  }
}

// [SECTION] Type tests, references and keyword literals

TEST_F(CreatorExpressions, TypeTestsAndConversions) {
  struct Case {
    const char* source;
    TNodeKind kind;
    const char* type;
    // Empty where the test binds no name, which the node records as name 0.
    const char* binding;
    const char* tested;
  };
  const Case cases[] = {
      {"x is Foo", TNodeKind::Is, "Foo", "", "x"},
      {"x is Foo f", TNodeKind::Is, "Foo", "f", "x"},
      {"x as Foo f", TNodeKind::As, "Foo", "f", "x"},
      {"x as int", TNodeKind::As, "int", "", "x"},
      {"a.b is List<int>[] items", TNodeKind::Is, "List<int>[]", "items", "a . b"},
  };
  for (const Case& c : cases) {
    TSnippet snippet("x = " + std::string(c.source) + ";", TEntry::BlockEof);
    ASSERT_TRUE(snippet.Errors().empty()) << c.source << ": " << snippet.Errors().front();
    INode* value = AssignedValue(snippet);
    ASSERT_EQ(value->kind, c.kind) << c.source;
    // Both kinds are read as a variable definition: the tested value is the initialiser, the type
    // the declared type and the binding the name. Code that handles definitions must therefore
    // look at the kind to tell a test from a declaration.
    auto* test = static_cast<VarDefNode*>(value);
    EXPECT_EQ(test->isStatement, 1) << c.source;
    // Position 0 means that the node's range begins with the tested value and not at the "is" or
    // "as".
    EXPECT_EQ(snippet.Text(test).find(c.tested), 0u) << c.source;
    ASSERT_NE(test->declaredType, nullptr);
    EXPECT_EQ(ShapeOf(*test->declaredType), c.type) << c.source;
    EXPECT_EQ(test->nameId == 0 ? "" : NameText(test->nameId), c.binding) << c.source;
    EXPECT_EQ(snippet.Text(test->initialiser.get()), c.tested) << c.source;
    // The fields for later steps are still unset here: no index, no uses and, for "is", no work
    // register.
    EXPECT_EQ(test->index, -1);
    EXPECT_EQ(test->mode, kVariablePlain);
    EXPECT_TRUE(test->uses.empty());
    if (c.kind == TNodeKind::Is) {
      EXPECT_EQ(static_cast<IsNode*>(test)->isUnbox, 0);
      EXPECT_EQ(static_cast<IsNode*>(test)->workRegister, -1);
    } else {
      EXPECT_EQ(static_cast<AsNode*>(test)->isUnbox, 0);
    }
  }
  // A test binds in a condition.
  EXPECT_EQ(BlockShape("if x is Foo f { f.g(); }"), "if (x is Foo f) { f.g() }");
}

TEST_F(CreatorExpressions, ReferencesMarkNamesAndMembersOnly) {
  TSnippet snippet("f(ref a.b, ref a, ref g(), ref a[0], b);", TEntry::BlockEof);
  ASSERT_TRUE(snippet.Errors().empty()) << snippet.Errors().front();
  auto* call = static_cast<FunctionCallNode*>(snippet.Block()->statements.at(0).get());
  ASSERT_EQ(call->arguments.size(), 5u);
  auto* member = static_cast<IndexNode*>(call->arguments[0].get());
  ASSERT_EQ(member->kind, TNodeKind::Index);
  // Both flags are set together by a written "ref". The range leaves the keyword out and covers
  // only the access.
  EXPECT_EQ(member->wantsReference, 1);
  EXPECT_EQ(member->refInSource, 1);
  EXPECT_EQ(snippet.Text(member), "a . b");
  auto* name = static_cast<VarNode*>(call->arguments[1].get());
  ASSERT_EQ(name->kind, TNodeKind::Var);
  EXPECT_EQ(name->wantsReference, 1);
  EXPECT_EQ(name->refInSource, 1);
  // A call passes through unmarked.
  ASSERT_EQ(call->arguments[2]->kind, TNodeKind::FunctionCall);
  EXPECT_EQ(Shape(call->arguments[2].get()), "g()");
  // An element access is the same kind of node as a member access and takes the marks in the same
  // way.
  auto* index = static_cast<IndexNode*>(call->arguments[3].get());
  EXPECT_EQ(index->wantsReference, 1);
  EXPECT_EQ(index->refInSource, 1);
  auto* plain = static_cast<VarNode*>(call->arguments[4].get());
  EXPECT_EQ(plain->wantsReference, 0);
  EXPECT_EQ(plain->refInSource, 0);
  // What "ref" marks is only the outermost access.
  EXPECT_EQ(static_cast<VarNode*>(member->object.get())->refInSource, 0);
}

TEST_F(CreatorExpressions, KeywordLiterals) {
  EXPECT_EQ(ValueTree("true && !false || null"), "true.And(false.Not()).Or(null)");
  TSnippet snippet("f(true, false, null, 5);", TEntry::BlockEof);
  auto* call = static_cast<FunctionCallNode*>(snippet.Block()->statements.at(0).get());
  ASSERT_EQ(call->arguments.size(), 4u);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(call->arguments[i]->kind, TNodeKind::Bool);
    // The literal is stored as a number, 1 for "true" and 0 for "false"; the first two arguments
    // are in that order.
    EXPECT_EQ(static_cast<BoolNode*>(call->arguments[i].get())->value, i == 0 ? 1 : 0);
    EXPECT_EQ(call->arguments[i]->isStatement, 0);
  }
  EXPECT_EQ(snippet.Text(call->arguments[0].get()), "true");
  EXPECT_EQ(call->arguments[2]->kind, TNodeKind::Null);
  EXPECT_EQ(call->arguments[2]->isStatement, 0);
  EXPECT_EQ(snippet.Text(call->arguments[2].get()), "null");
  // A literal in an expression is its literal's node, no more.
  EXPECT_EQ(call->arguments[3]->kind, TNodeKind::Int);
  EXPECT_EQ(snippet.Text(call->arguments[3].get()), "5");
}

// [SECTION] Function literals and object creation

TEST_F(CreatorExpressions, FunctionLiterals) {
  // The many ways to write a literal come down to one node of captures, parameters and a body.
  // Missing parentheses give an empty list, an expression becomes a return, and "x => y => x" puts
  // the second literal into the return of the first.
  const TShapeCase cases[] = {
      {"x => x + 1", "(x) => return x.Add(1)"},
      {"x => { return x; }", "(x) => { return x }"},
      {"(int a, ref Foo b) => a", "(int a, ref Foo b) => return a"},
      {"() => 1", "() => return 1"},
      {"(int a) { f(a); }", "(int a) => { f(a) }"},
      {"{ f(); }", "() => { f() }"},
      {"{ }", "() => {}"},
      {"[a, weak b] () => a", "[a, weak b] () => return a"},
      {"[x] y => x + y", "[x] (y) => return x.Add(y)"},
      {"[s] { s.f(); }", "[s] () => { s.f() }"},
      {"x => y => x", "(x) => return (y) => return x"},
  };
  ExpectValueTrees(cases);

  TSnippet snippet("x = x => x + 1;", TEntry::BlockEof);
  INode* value = AssignedValue(snippet);
  ASSERT_EQ(value->kind, TNodeKind::Function);
  auto* literal = static_cast<FunctionNode*>(value);
  EXPECT_EQ(literal->isStatement, 0);
  EXPECT_EQ(snippet.Text(literal), "x => x + 1");
  // The type is still void and no closure class is set, as the creator only records what is
  // written. A parameter without a type is void in the same way, as checked below.
  EXPECT_EQ(literal->type.kind, kNemraKindVoid);
  EXPECT_EQ(literal->closureClass, nullptr);
  ASSERT_EQ(literal->params.size(), 1u);
  EXPECT_EQ(literal->params[0]->type.kind, kNemraKindVoid);
  EXPECT_EQ(snippet.Text(literal->params[0].get()), "x");
  EXPECT_TRUE(literal->captures.empty());
  // An expression body is a bare return node and not a block around one, unlike the arrow body of
  // a property. Code that reads the body must accept both kinds, as the literal with braces below
  // has a block.
  ASSERT_EQ(literal->body->kind, TNodeKind::Return);
  auto* body = static_cast<ReturnNode*>(literal->body.get());
  EXPECT_EQ(body->isStatement, 1);
  EXPECT_EQ(body->isYield, 0);
  EXPECT_EQ(snippet.Text(body), "x + 1");

  TSnippet block("x = (int a) { return a; };", TEntry::BlockEof);
  auto* withBlock = static_cast<FunctionNode*>(AssignedValue(block));
  ASSERT_EQ(withBlock->body->kind, TNodeKind::Block);
  EXPECT_EQ(block.Text(withBlock->params.at(0).get()), "a");
  EXPECT_EQ(ShapeOf(withBlock->params[0]->type), "int");
}

TEST_F(CreatorExpressions, CaptureLists) {
  TSnippet snippet("x = [x, weak y, unowned z!, w!] () => x;", TEntry::BlockEof);
  ASSERT_TRUE(snippet.Errors().empty()) << snippet.Errors().front();
  auto* literal = static_cast<FunctionNode*>(AssignedValue(snippet));
  struct Expected {
    const char* name;
    int32_t mode;
    uint8_t hasModifier;
    const char* text;
  };
  // The "!" counts as a modifier by itself: "w!" keeps the plain mode and still has the flag, so
  // the flag cannot be derived from the mode. The range takes in the modifier word and the "!" as
  // well.
  const Expected expected[] = {{"x", kVariablePlain, 0, "x"},
                               {"y", kVariableWeak, 1, "weak y"},
                               {"z", kVariableUnowned, 1, "unowned z !"},
                               {"w", kVariablePlain, 1, "w !"}};
  ASSERT_EQ(literal->captures.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const bpCapture& capture = *literal->captures[i];
    EXPECT_EQ(NameText(capture.nameId), expected[i].name);
    EXPECT_EQ(capture.mode, expected[i].mode) << expected[i].name;
    EXPECT_EQ(capture.hasModifier, expected[i].hasModifier) << expected[i].name;
    EXPECT_EQ(snippet.Text(&capture), expected[i].text);
    EXPECT_EQ(capture.type.kind, kNemraKindVoid);
    // The slot, its tag and the index are not yet assigned; null and -1 stand for that.
    EXPECT_EQ(capture.localSlot, nullptr);
    EXPECT_EQ(capture.localTag, -1);
    EXPECT_EQ(capture.index, -1);
  }
}

TEST_F(CreatorExpressions, ObjectCreation) {
  // "new Foo" and "new Foo()" give equal trees, so the missing parentheses cannot be told later.
  // Without a type the node gets kNemraKindAny, also when arguments or settings follow.
  const TShapeCase cases[] = {
      {"new Foo(1, 2)", "new Foo(1, 2)"},
      {"new Foo()", "new Foo()"},
      {"new Foo", "new Foo()"},
      {"new", "new any()"},
      {"new (1)", "new any(1)"},
      {"new List<int>[](3)", "new List<int>[](3)"},
      {"new Foo { a = 1, b = x + 1 }", "new Foo() { a = 1, b = x.Add(1) }"},
      {"new Foo(7) { a = 1 }", "new Foo(7) { a = 1 }"},
      {"new { a = 1 }", "new any() { a = 1 }"},
      {"new Foo(new Bar(), [1])", "new Foo(new Bar(), [1])"},
  };
  ExpectValueTrees(cases);

  TSnippet snippet("x = new Foo(1, 2) { b = 2, a = 1 };", TEntry::BlockEof);
  INode* value = AssignedValue(snippet);
  ASSERT_EQ(value->kind, TNodeKind::New);
  auto* creation = static_cast<NewNode*>(value);
  EXPECT_EQ(creation->isStatement, 0);
  EXPECT_EQ(snippet.Text(creation), "new Foo ( 1 , 2 ) { b = 2 , a = 1 }");
  ASSERT_EQ(creation->initialisers.size(), 2u);
  // Settings keep the order in which they are written, here b before a, and are not sorted by
  // name.
  EXPECT_EQ(NameText(creation->initialisers[0].nameId), "b");
  EXPECT_EQ(NameText(creation->initialisers[1].nameId), "a");
  EXPECT_EQ(snippet.Text(creation->initialisers[1].value.get()), "1");

  TSnippet bare("x = new;", TEntry::BlockEof);
  auto* inferred = static_cast<NewNode*>(AssignedValue(bare));
  EXPECT_EQ(inferred->type.kind, kNemraKindAny);
  EXPECT_EQ(inferred->type.isRef, 0);
  EXPECT_TRUE(inferred->arguments.empty());
}

TEST_F(CreatorExpressions, AnonymousClasses) {
  TSnippet snippet("x = new Foo(3) { var x = 1; int y; void f() {} static void g(int a) {} };", TEntry::BlockEof);
  ASSERT_TRUE(snippet.Errors().empty()) << snippet.Errors().front();
  INode* value = AssignedValue(snippet);
  // Declarations inside the braces make this a class of its own; settings such as "a = 1" would
  // have given an ordinary New node.
  ASSERT_EQ(value->kind, TNodeKind::NewClass);
  auto* creation = static_cast<NewClassNode*>(value);
  EXPECT_EQ(creation->isStatement, 0);
  EXPECT_EQ(creation->type.kind, kNemraKindVoid);
  EXPECT_EQ(Shape(creation), "new class : Foo(3) { var x; int y; f(this) static g(a) }");
  ASSERT_NE(creation->classDef, nullptr);
  const ClassDef& cls = *creation->classDef;
  // The class has the range of the whole creation, from "new" to the closing brace, so a message
  // about either points to the same place.
  EXPECT_EQ(cls.range, creation->range);
  EXPECT_EQ(cls.isBuiltin, 0);
  const std::string name = NameText(cls.nameId);
  ASSERT_GT(name.size(), 5u);
  // The name is made up: "Class" and then one or more lowercase hexadecimal digits. The search
  // from position 5 finds the first character that is not such a digit, and npos says there is
  // none.
  EXPECT_EQ(name.substr(0, 5), "Class");
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 5), std::string::npos) << name;
  ASSERT_EQ(cls.functions.size(), 2u);
  const bpParam& self = *cls.functions[0]->params.at(0);
  EXPECT_EQ(self.nameId, kNameThis);
  EXPECT_EQ(self.range, TokenRangeNone());
  // "this" has the generated class as its type, not the base Foo, so the members declared in the
  // braces belong to its type.
  EXPECT_EQ(self.type.kind, kNemraKindClass);
  EXPECT_EQ(self.type.nameId, cls.nameId);
  EXPECT_TRUE(self.type.args.empty());
  EXPECT_EQ(cls.functions[1]->params.size(), 1u);
  ASSERT_EQ(cls.bases.size(), 1u);
  EXPECT_EQ(ShapeOf(cls.bases[0]), "Foo");
  ASSERT_NE(cls.constructors, nullptr);
  // The arguments in parentheses go with the creation and make no constructor; the overload node
  // exists but is empty.
  EXPECT_TRUE(cls.constructors->functions.empty());

  TSnippet plain("x = new Foo { var x = 1; void f() {} static void g() {} };", TEntry::BlockEof);
  ASSERT_TRUE(plain.Errors().empty()) << plain.Errors().front();
  EXPECT_EQ(Shape(AssignedValue(plain)), "new class : Foo() { var x; f(this) static g() }");

  // Every literal its own class, also in one script; without a type, no base.
  TSnippet two("a = new Foo { int x; }; b = new { void f() {} };", TEntry::BlockEof);
  ASSERT_TRUE(two.Errors().empty()) << two.Errors().front();
  auto& statements = two.Block()->statements;
  ASSERT_EQ(statements.size(), 2u);
  auto* first = static_cast<NewClassNode*>(static_cast<AssignNode*>(statements[0].get())->value.get());
  auto* second = static_cast<NewClassNode*>(static_cast<AssignNode*>(statements[1].get())->value.get());
  ASSERT_EQ(second->kind, TNodeKind::NewClass);
  // Names must differ within one script and also from the class of the first snippet, which is
  // still alive here. Comparing ids is enough, as equal names have equal ids.
  EXPECT_NE(first->classDef->nameId, second->classDef->nameId);
  EXPECT_NE(first->classDef->nameId, cls.nameId);
  EXPECT_TRUE(second->classDef->bases.empty());
  EXPECT_EQ(Shape(second), "new class() { f(this) }");
}

}  // namespace
