// The tree creator's framework: the compile unit and block fragment, the
// result readers, the shared builders of assignments, increments and local
// variables, the literal conversions and the side table of types by token.

#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "TreeSupport.h"
#include "nemra/treecreator/LiteralText.h"
#include "nemra/treecreator/TextParse.h"

namespace {

using CreatorFramework = TreeCreatorTest;

// A script without definitions has a null block. An empty block fragment differs: its block exists
// and holds no statements.
TEST_F(CreatorFramework, AnEmptyScriptGivesEmptyLists) {
  TSnippet snippet("");
  CompileResult& unit = snippet.Unit();
  EXPECT_TRUE(unit.classes.empty());
  EXPECT_TRUE(unit.enums.empty());
  EXPECT_TRUE(unit.extensions.empty());
  EXPECT_EQ(unit.block, nullptr);
  EXPECT_EQ(unit.tokens, nullptr);
}

// Interfaces come first in the class list, then classes, then structs, with source order kept
// inside each kind. The source order S, C, I, D therefore becomes I, C, D, S. Enums and extensions
// have lists of their own.
TEST_F(CreatorFramework, DefinitionsAreCollectedKindByKind) {
  TSnippet snippet(
      "struct S { int a; } class C { } enum E { A } interface I { } extension X { } enum F { B } class D { }");
  ASSERT_TRUE(snippet.Errors().empty()) << snippet.Errors().front();
  CompileResult& unit = snippet.Unit();
  ASSERT_EQ(unit.classes.size(), 4u);
  EXPECT_EQ(NameText(unit.classes[0]->nameId), "I");
  EXPECT_EQ(unit.classes[0]->isInterface, 1);
  EXPECT_EQ(NameText(unit.classes[1]->nameId), "C");
  EXPECT_EQ(NameText(unit.classes[2]->nameId), "D");
  EXPECT_EQ(NameText(unit.classes[3]->nameId), "S");
  EXPECT_EQ(unit.classes[3]->isStruct, 1);
  ASSERT_EQ(unit.enums.size(), 2u);
  EXPECT_EQ(NameText(unit.enums[0]->nameId), "E");
  EXPECT_EQ(NameText(unit.enums[1]->nameId), "F");
  ASSERT_EQ(unit.extensions.size(), 1u);
  EXPECT_EQ(unit.extensions[0]->extendedType, "X");
  EXPECT_EQ(snippet.Text(unit.classes[3]->range), "struct S { int a ; }");
}

TEST_F(CreatorFramework, ABlockFragmentGivesOnlyItsBlock) {
  TSnippet snippet("f; return;", TEntry::BlockEof);
  CompileResult& unit = snippet.Unit();
  EXPECT_TRUE(unit.classes.empty() && unit.enums.empty() && unit.extensions.empty());
  ASSERT_NE(unit.block, nullptr);
  EXPECT_EQ(unit.block->statements.size(), 2u);
  EXPECT_EQ(snippet.Text(unit.block.get()), "f ; return ;");

  // The block rule on its own gives the block node.
  TSnippet block("f;", TEntry::Block);
  // This entry's result is a node and not a CompileResult, so it is taken through Result(). Unit()
  // would read it as an empty unit, as the readers do with any value of another type.
  std::unique_ptr<BlockNode> node = AnyAsNodeOf<BlockNode>(std::move(block.Result()));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(Shape(node.get()), "{ f }");
}

TEST_F(CreatorFramework, AssignmentsAndIncrements) {
  // A compound assignment becomes a call whose callee is a member access on the target: a += b
  // gives a.AddAssign(b). Increments and decrements have the same form without arguments. Only a
  // plain "=" makes an Assign node.
  const TShapeCase cases[] = {
      {"a = b;", "a = b"},
      {"a %= b;", "a.ModAssign(b)"},
      {"a <<= b;", "a.ShlAssign(b)"},
      {"a >>= b;", "a.ShrAssign(b)"},
      {"a &= b;", "a.BandAssign(b)"},
      {"a |= b;", "a.BorAssign(b)"},
      {"a ^= b;", "a.XorAssign(b)"},
      {"a += b;", "a.AddAssign(b)"},
      {"a -= b;", "a.SubAssign(b)"},
      {"a /= b;", "a.DivAssign(b)"},
      {"a *= b;", "a.MulAssign(b)"},
      {"a.x[i] = 2;", "a.x[i] = 2"},
      {"a++;", "a.Inc()"},
      {"a--;", "a.Dec()"},
      {"a.b++;", "a.b.Inc()"},
  };
  ExpectBlockShapes(cases);

  TSnippet snippet("a . b %= 7 ;", TEntry::BlockEof);
  auto* call = static_cast<FunctionCallNode*>(snippet.Block()->statements.at(0).get());
  ASSERT_EQ(call->kind, TNodeKind::FunctionCall);
  EXPECT_EQ(call->isStatement, 1);
  EXPECT_EQ(snippet.Text(call), "a . b %= 7 ;");
  ASSERT_EQ(call->arguments.size(), 1u);
  auto* access = static_cast<IndexNode*>(call->callee.get());
  EXPECT_EQ(access->isMemberAccess, 1);
  EXPECT_EQ(snippet.Text(access), "a . b");
  // The operator's method name stands nowhere in the source, so its node has no token range. Code
  // that reports positions must use the access or the call instead.
  EXPECT_EQ(access->member->range, TokenRangeNone());

  TSnippet plain("x = 1;", TEntry::BlockEof);
  INode* assign = plain.Block()->statements.at(0).get();
  EXPECT_EQ(assign->kind, TNodeKind::Assign);
  EXPECT_EQ(assign->isStatement, 1);
  EXPECT_EQ(static_cast<AssignNode*>(assign)->assignFunction, nullptr);
  EXPECT_EQ(plain.Text(assign), "x = 1 ;");

  TSnippet increment("i++;", TEntry::BlockEof);
  auto* inc = static_cast<FunctionCallNode*>(increment.Block()->statements.at(0).get());
  EXPECT_TRUE(inc->arguments.empty());
  // For an increment the callee spans the whole statement, unlike a compound assignment, whose
  // callee covers just its target.
  EXPECT_EQ(increment.Text(inc->callee.get()), "i ++ ;");
}

// Each declarator becomes a statement of its own, in source order, and repeats the shared type:
// "int a, b = 3" gives two VarDef nodes, both typed int.
TEST_F(CreatorFramework, LocalVariables) {
  EXPECT_EQ(BlockShape("var a = 1, b = 2;"), "var a = 1; var b = 2");
  EXPECT_EQ(BlockShape("int a, b = 3;"), "int a; int b = 3");
  EXPECT_EQ(BlockShape("unowned Foo f;"), "unowned Foo f");
  // "static" and "outlet" are not read for locals.
  EXPECT_EQ(BlockShape("static outlet int s;"), "int s");

  TSnippet snippet("weak Foo f(1, 2);", TEntry::BlockEof);
  ASSERT_EQ(snippet.Block()->statements.size(), 1u);
  auto* def = static_cast<VarDefNode*>(snippet.Block()->statements[0].get());
  ASSERT_EQ(def->kind, TNodeKind::VarDef);
  EXPECT_EQ(def->mode, kVariableWeak);
  // The variable has no index yet and no recorded uses; the creator only describes the
  // declaration.
  EXPECT_EQ(def->index, -1);
  EXPECT_TRUE(def->uses.empty());
  EXPECT_EQ(snippet.Text(def), "weak Foo f ( 1 , 2 )");
  ASSERT_NE(def->declaredType, nullptr);
  EXPECT_EQ(ShapeOf(*def->declaredType), "Foo");
  // Arguments in parentheses after the name are turned into a creation of the declared type, so
  // "Foo f(1, 2)" has the same initialiser as "= new Foo(1, 2)". The range of that node covers
  // only the arguments.
  ASSERT_EQ(def->initialiser->kind, TNodeKind::New);
  auto* creation = static_cast<NewNode*>(def->initialiser.get());
  EXPECT_EQ(Shape(creation), "new Foo(1, 2)");
  EXPECT_EQ(snippet.Text(creation), "1 , 2");

  TSnippet untyped("var x = 1, y = 2;", TEntry::BlockEof);
  for (const auto& statement : untyped.Block()->statements) {
    // A null type is what marks "var", for the later declarators as well as for the first.
    EXPECT_EQ(static_cast<VarDefNode*>(statement.get())->declaredType, nullptr);
  }
}

TEST_F(CreatorFramework, IntegerLiterals) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Values too large for 32 bits wrap: 4294967297 is 2^32 + 1 and gives 1, 2147483648 is 2^31 and
  // gives INT32_MIN, and 0xFFFFFFFF gives -1. The conversion skips an L suffix in either case.
  const Case cases[] = {{"12", 12}, {"0x1F", 31}, {"0X1f", 31}, {"0xff", 255}, {"4294967297", 1},
                        {"2147483648", INT32_MIN}, {"0xFFFFFFFF", -1}, {"10L", 10}, {"0x1Fl", 31}, {"0", 0}};
  for (const Case& c : cases) EXPECT_EQ(IntLiteralValue(c.text), c.value) << c.text;
  EXPECT_EQ(IntLiteralValue64("4294967297"), 4294967297LL);
  EXPECT_EQ(IntLiteralValue64("0x7FFFFFFFFFFFFFFF"), INT64_MAX);
  // The 64-bit conversion wraps in the same way: this text is 2^64 + 1, which leaves 1.
  EXPECT_EQ(IntLiteralValue64("18446744073709551617"), 1);

  // In source: a suffix makes the literal 64-bit.
  EXPECT_EQ(BlockShape("x = 10; y = 10L; z = 0x1Fl; w = 4294967297;"), "x = 10; y = 10L; z = 31L; w = 1");
  TSnippet snippet("x = 0x10;", TEntry::BlockEof);
  INode* literal = static_cast<AssignNode*>(snippet.Block()->statements.at(0).get())->value.get();
  EXPECT_EQ(literal->kind, TNodeKind::Int);
  EXPECT_EQ(literal->isStatement, 0);
  // The range keeps the spelling of the source, so the hexadecimal form can still be read back
  // from the tokens.
  EXPECT_EQ(snippet.Text(literal), "0x10");
}

TEST_F(CreatorFramework, EscapeSequences) {
  // Both fields are std::string because the case for "\0" expects one zero byte, which a plain
  // character pointer would read as an empty text.
  struct Case {
    std::string escape;
    std::string text;
  };
  const Case cases[] = {
      {"\\n", "\n"},       {"\\\n", "\n"},         {"\\\r\n", "\n"},  {"\\\"", "\""},       {"\\'", "'"},
      {"\\\\", "\\"},      {"\\a", "\a"},          {"\\b", "\b"},     {"\\f", "\f"},        {"\\r", "\r"},
      {"\\t", "\t"},       {"\\v", "\v"},          {"\\z", "z"},      {"\\x41", "A"},       {"\\x7e", "~"},
      {"\\9", "\x09"},     {"\\65", "A"},          {"\\255", "\xFF"}, {"\\-1", "\xFF"},     {"\\u{41}", "A"},
      {"\\u{e9}", "é"},    {"\\u{20AC}", "€"},     {"\\u{1F600}", "\xF0\x9F\x98\x80"},  {"\\u{D800}", ""},
      {"\\u{110000}", "\xEF\xBF\xBD"}, {"\\", ""},  {"", ""},
      {"\\0", std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    // The text starts non-empty to show that the escape is appended and leaves what was there
    // alone.
    std::string out = "<";
    AppendEscape(out, c.escape);
    EXPECT_EQ(out, "<" + c.text) << c.escape;
  }
  std::string doubled;
  AppendDoubledQuote(doubled, "\"\"");
  AppendDoubledQuote(doubled, "ab");
  AppendDoubledQuote(doubled, "\"");
  // Of the three calls only the first adds anything: a pair of quotes yields one quote, while "ab"
  // and a single quote are ignored.
  EXPECT_EQ(doubled, "\"");
}

TEST_F(CreatorFramework, ReadersTakeOnlyTheirOwnValues) {
  // A result of another type reads as empty; what it held is freed.
  EXPECT_EQ(AnyAsNode(antlrcpp::Any(TypeDesc(kNemraKindInt))), nullptr);
  // A zero must not pass for a null node pointer held in the result; it is just a value of another
  // type.
  EXPECT_EQ(AnyAsNode(antlrcpp::Any(0)), nullptr);
  EXPECT_EQ(AnyAsNode(antlrcpp::Any()), nullptr);
  EXPECT_EQ(AnyAsType(NodeResult(std::make_unique<VarNode>(Name("v"), TokenRangeNone(), false))).kind,
            kNemraKindVoid);
  EXPECT_TRUE(AnyAsNodes(NodeResult(std::make_unique<IntNode>(1))).empty());
  EXPECT_TRUE(AnyAsTypes(antlrcpp::Any(TypeDesc(kNemraKindInt))).empty());
  EXPECT_TRUE(AnyAsCompileResult(antlrcpp::Any(5)).classes.empty());
  EXPECT_EQ(AnyAsNodeOf<BlockNode>(NodeResult(std::make_unique<IntNode>(1))), nullptr);
  TNodeList mixed;
  mixed.push_back(std::make_unique<IntNode>(1));
  mixed.push_back(std::make_unique<bpParam>(Name("p"), TypeDesc(), TokenRangeNone()));
  mixed.push_back(nullptr);
  // The typed list reader drops what doesn't fit: the Int node and the null go, and the one
  // parameter stays. The result can thus be shorter than the input, and its indexes need not
  // match.
  auto params = AnyAsNodesOf<bpParam>(antlrcpp::Any(std::move(mixed)));
  ASSERT_EQ(params.size(), 1u);
  EXPECT_EQ(NameText(params[0]->nameId), "p");

  // A result travels by move; a copy of one is empty, and both free cleanly.
  antlrcpp::Any held = NodeResult(std::make_unique<IntNode>(7));
  // The cast makes the source const, so the copy constructor is chosen. The copy is read first,
  // and the original must still give up its node with the value 7 afterwards.
  antlrcpp::Any copy(static_cast<const antlrcpp::Any&>(held));
  EXPECT_EQ(AnyAsNode(std::move(copy)), nullptr);
  std::unique_ptr<INode> node = AnyAsNode(std::move(held));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(static_cast<IntNode*>(node.get())->value, 7);
}

TEST_F(CreatorFramework, TheSameTokenTwiceKeepsTheLaterType) {
  // Both texts have their type name at token 0.
  ParseTypeText("int");
  ParseTypeText("List<Foo>");
  // Token indexes start again at 0 for each text, while both parses record into one map, so the
  // entry for "int" is replaced. In "List<Foo>" the tokens are List 0, "<" 1 and Foo 2, and the
  // nested type has an entry of its own.
  const TypeDesc* recorded = TypeAtTokenMap().Find(0);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(ShapeOf(*recorded), "List<Foo>");
  // Foo's name is token 2.
  ASSERT_NE(TypeAtTokenMap().Find(2), nullptr);
  EXPECT_EQ(ShapeOf(*TypeAtTokenMap().Find(2)), "Foo");
}

TEST_F(CreatorFramework, LogLineMessageWidensItsTexts) {
  // The format is UTF-16 while the texts are plain char strings, so a non-ASCII letter in the
  // source text shows whether the conversion decodes them properly.
  TLogCapture log;
  LogLineMessage(LOG_INFO, u"line %d: %s:\n%s\n%s", 3, "no viable alternative", "int é x", "    #");
  EXPECT_TRUE(log.Contains("line 3: no viable alternative:\nint é x\n    #")) << log.Text();
  // A capture that starts at the warning level must not receive the info line. The format uses
  // only the first text; the other two are passed empty.
  TLogCapture quiet(LOG_WARNING);
  LogLineMessage(LOG_INFO, u"line %d: %s", 4, "hidden", "", "");
  EXPECT_FALSE(quiet.Contains("hidden"));
}

}  // namespace
