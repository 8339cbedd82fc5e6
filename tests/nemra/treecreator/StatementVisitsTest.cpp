// The tree creator's statements: blocks and their merges, return, break and
// continue, expression lists, loops, if chains and switch statements with
// their case values.

#include <gtest/gtest.h>

#include "TreeSupport.h"

namespace {

using CreatorStatements = TreeCreatorTest;

// Each case pairs a source text with the statements it should give, written by Shape and joined
// with "; ". The merge looks back one statement and needs a name or member access there. In "(x);
// f; (y); (z);" the leading x has nothing before it, f takes y and becomes a call, and z then
// stays apart because a call is no callee.
TEST_F(CreatorStatements, BlocksAndSimpleStatements) {
  // The merge allows one member access behind the parentheses: "f; (x).c" becomes f(x).c, while
  // "f; (x).c.d" stays two statements. An assignment to the bare parentheses moves into the call
  // as its argument, f(x = 1), but an assignment to (x).c blocks the merge.
  const TShapeCase cases[] = {
      {"", ""},
      {"var a = 1, b = 2; f;", "var a = 1; var b = 2; f"},
      // A name or member access followed by a parenthesised statement is one call.
      {"f; (x);", "f(x)"},
      {"a.b; (x);", "a.b(x)"},
      {"a.b; (x).c;", "a.b(x).c"},
      {"f; (x).c<int>;", "f(x).c"},
      // A leading one stays the plain expression; a call is no callee.
      {"(x);", "x"},
      {"(x); f; (y); (z);", "x; f(y); z"},
      {"f(); (x);", "f(); x"},
      {"f; (x).c.d;", "f; x.c.d"},
      {"f; (x) = 1;", "f(x = 1)"},
      {"f; (x).c = 1;", "f; x.c = 1"},
      {"var v = 1; (x);", "var v = 1; x"},
      {"return 5;", "return 5"},
      {"yield return;", "yield return"},
      {"return;", "return"},
      {"break; yield break; continue;", "break; yield break; continue"},
      {"f(1, 2, 3);", "f(1, 2, 3)"},
      {"f(a)(b);", "f(a)(b)"},
      {"a.b.c;", "a.b.c"},
      {"a.b<int, Foo>;", "a.b<int,Foo>"},
  };
  ExpectBlockShapes(cases);
}

TEST_F(CreatorStatements, NodesOfSimpleStatements) {
  // Empty text still yields a block node with an empty list, so callers of a block fragment see
  // "no statements" and not a null block.
  TSnippet empty("", TEntry::BlockEof);
  ASSERT_NE(empty.Block(), nullptr);
  EXPECT_EQ(empty.Block()->isStatement, 1);
  EXPECT_TRUE(empty.Block()->statements.empty());

  TSnippet snippet("f; (x).c; yield return; return 5; yield break; continue;", TEntry::BlockEof);
  // Six statements in the source give five nodes, because f and (x).c become one. The indexes
  // below count nodes: the yield return is 1, not 2.
  auto& statements = snippet.Block()->statements;
  ASSERT_EQ(statements.size(), 5u);
  // The merged member access and its call take the second statement's range.
  auto* access = static_cast<IndexNode*>(statements[0].get());
  // The static_cast above checks nothing, so the kind is asserted before any field of the node is
  // read.
  ASSERT_EQ(access->kind, TNodeKind::Index);
  EXPECT_EQ(snippet.Text(access), "( x ) . c ;");
  EXPECT_EQ(snippet.Text(access->object.get()), "( x ) . c ;");
  EXPECT_EQ(access->isMemberAccess, 1);
  EXPECT_TRUE(access->templateArguments.empty());
  EXPECT_EQ(snippet.Text(access->member.get()), "c");
  auto* call = static_cast<FunctionCallNode*>(access->object.get());
  // The callee keeps its own range, so f is found only here: the ranges of the access and of the
  // call both start at the parenthesis.
  EXPECT_EQ(snippet.Text(call->callee.get()), "f");
  EXPECT_EQ(snippet.Text(call->arguments.at(0).get()), "x");

  auto* yieldReturn = static_cast<ReturnNode*>(statements[1].get());
  EXPECT_EQ(yieldReturn->value, nullptr);
  EXPECT_EQ(yieldReturn->isYield, 1);
  EXPECT_EQ(yieldReturn->isStatement, 1);
  EXPECT_EQ(snippet.Text(yieldReturn), "yield return ;");
  auto* plainReturn = static_cast<ReturnNode*>(statements[2].get());
  EXPECT_EQ(plainReturn->isYield, 0);
  EXPECT_EQ(Shape(plainReturn->value.get()), "5");
  auto* yieldBreak = static_cast<BreakNode*>(statements[3].get());
  EXPECT_EQ(yieldBreak->isYield, 1);
  // The creator accepts a break or continue outside a loop and leaves its target null.
  EXPECT_EQ(yieldBreak->target, nullptr);
  EXPECT_EQ(snippet.Text(yieldBreak), "yield break ;");
  EXPECT_EQ(statements[4]->kind, TNodeKind::Continue);
  EXPECT_EQ(static_cast<ContinueNode*>(statements[4].get())->target, nullptr);

  TSnippet names("a.b<int>; f(y);", TEntry::BlockEof);
  auto* member = static_cast<IndexNode*>(names.Block()->statements.at(0).get());
  // An expression list's node ends before the semicolon, whereas the return and break nodes above
  // include theirs.
  EXPECT_EQ(names.Text(member), "a . b < int >");
  EXPECT_EQ(names.Text(member->member.get()), "b");
  EXPECT_EQ(member->isOptionalChain, 0);
  EXPECT_EQ(member->refInSource, 0);
  auto* name = static_cast<VarNode*>(member->object.get());
  EXPECT_EQ(name->kind, TNodeKind::Var);
  EXPECT_EQ(name->isStatement, 0);
  auto* plainCall = static_cast<FunctionCallNode*>(names.Block()->statements.at(1).get());
  EXPECT_EQ(names.Text(plainCall), "f ( y )");
}

TEST_F(CreatorStatements, ParenthesesLeaveNoNode) {
  TSnippet snippet("x = (y);", TEntry::BlockEof);
  INode* value = static_cast<AssignNode*>(snippet.Block()->statements.at(0).get())->value.get();
  // The parentheses vanish from the range as well as from the tree: the value's text is "y", not
  // "( y )". Grouping can be told only from how nodes nest.
  EXPECT_EQ(Shape(value), "y");
  EXPECT_EQ(snippet.Text(value), "y");
}

TEST_F(CreatorStatements, Loops) {
  // In these shapes "_" stands for a null child. A for loop without a condition or step prints
  // both as "_", while an empty init list prints nothing. Steps such as i++ and i += 2 appear as
  // the calls i.Inc() and i.AddAssign(2).
  const TShapeCase cases[] = {
      {"while x { }", "while x {}"},
      {"do { } while x;", "do {} while x"},
      {"while go { f(); break; }", "while go { f(); break }"},
      {"for i in list { f(i); }", "for i in list { f(i) }"},
      {"for (var i = 0; go; i++) { }", "for (var i = 0; go; i.Inc()) {}"},
      {"for (int i = 0, j = 1; go; i += 2) { }", "for (int i = 0, int j = 1; go; i.AddAssign(2)) {}"},
      {"for (; go; f(x)) { }", "for (; go; f(x)) {}"},
      {"for (; go; i = 0) { }", "for (; go; i = 0) {}"},
      {"for (;;) { }", "for (; _; _) {}"},
  };
  ExpectBlockShapes(cases);

  TSnippet snippet("while x { } do { } while x; for i in list { } for (;;) { }", TEntry::BlockEof);
  auto& statements = snippet.Block()->statements;
  ASSERT_EQ(statements.size(), 4u);
  auto* loop = static_cast<WhileNode*>(statements[0].get());
  EXPECT_EQ(loop->isDoWhile, 0);
  EXPECT_EQ(loop->breakLabel, nullptr);
  EXPECT_EQ(snippet.Text(loop), "while x { }");
  auto* doLoop = static_cast<WhileNode*>(statements[1].get());
  // Both loop forms share the While kind, so code that cares when the condition is tested must
  // read isDoWhile.
  EXPECT_EQ(doLoop->kind, TNodeKind::While);
  EXPECT_EQ(doLoop->isDoWhile, 1);
  auto* each = static_cast<ForeachNode*>(statements[2].get());
  // The source names no element type, so it stays void, and the enumerator fields stay empty too.
  EXPECT_EQ(each->elementType.kind, kNemraKindVoid);
  EXPECT_EQ(NameText(each->nameId), "i");
  EXPECT_EQ(each->getEnumerator, nullptr);
  EXPECT_EQ(each->codeWord, 0);
  auto* counted = static_cast<ForNode*>(statements[3].get());
  EXPECT_TRUE(counted->init.empty());
  // An absent condition or step is a null pointer, yet the empty braces still give a body node.
  // Code that walks a for loop must test the first two.
  EXPECT_EQ(counted->condition, nullptr);
  EXPECT_EQ(counted->step, nullptr);
  ASSERT_NE(counted->body, nullptr);
  EXPECT_EQ(counted->isStatement, 1);

  TSnippet head("for (var i = 0; go; i++) { }", TEntry::BlockEof);
  auto* forNode = static_cast<ForNode*>(head.Block()->statements.at(0).get());
  ASSERT_EQ(forNode->init.size(), 1u);
  // The parts of the loop's head have ranges without the separating semicolons.
  EXPECT_EQ(head.Text(forNode->init[0].get()), "var i = 0");
  EXPECT_EQ(forNode->condition->kind, TNodeKind::Var);
  EXPECT_EQ(head.Text(forNode->step.get()), "i ++");
}

// There is no list of else-if clauses: each one is a further Branch node held in the elseBlock of
// the one before. With a, b and c the condition on c lies two levels down.
TEST_F(CreatorStatements, IfChainsNest) {
  EXPECT_EQ(BlockShape("if a { }"), "if a {}");
  EXPECT_EQ(BlockShape("if a { f(); } else { g(); }"), "if a { f() } else { g() }");
  EXPECT_EQ(BlockShape("if a { } else if b { } else if c { } else { h(); }"),
            "if a {} else if b {} else if c {} else { h() }");

  TSnippet snippet("if a { } else if b { f(); } else if c { } else { g(); }", TEntry::BlockEof);
  auto* first = static_cast<BranchNode*>(snippet.Block()->statements.at(0).get());
  ASSERT_EQ(first->kind, TNodeKind::Branch);
  EXPECT_EQ(first->isStatement, 1);
  EXPECT_EQ(snippet.Text(first), "if a { } else if b { f ( ) ; } else if c { } else { g ( ) ; }");
  auto* second = static_cast<BranchNode*>(first->elseBlock.get());
  ASSERT_EQ(second->kind, TNodeKind::Branch);
  // Only the outermost branch spans the whole chain. A nested branch covers just its own clause,
  // so the third branch's tokens lie outside the range of its parent, and a parent's range can't
  // be assumed to enclose its children.
  EXPECT_EQ(snippet.Text(second), "else if b { f ( ) ; }");
  auto* third = static_cast<BranchNode*>(second->elseBlock.get());
  ASSERT_EQ(third->kind, TNodeKind::Branch);
  EXPECT_EQ(snippet.Text(third), "else if c { }");
  // A final plain else ends the chain with a Block node, whose range leaves out the else keyword
  // and the braces.
  ASSERT_EQ(third->elseBlock->kind, TNodeKind::Block);
  EXPECT_EQ(snippet.Text(third->elseBlock.get()), "g ( ) ;");

  TSnippet lone("if a { }", TEntry::BlockEof);
  EXPECT_EQ(static_cast<BranchNode*>(lone.Block()->statements.at(0).get())->elseBlock, nullptr);
}

TEST_F(CreatorStatements, Switches) {
  EXPECT_EQ(BlockShape("switch x { }"), "switch x { }");
  // Values listed after one case share a single body: 1, 2, 3 give one entry with three values,
  // not three entries.
  EXPECT_EQ(BlockShape("switch x { case 1, 2, 3: f(); case 4: g(); default: h(); }"),
            "switch x { case 1, 2, 3: { f() } case 4: { g() } default: { h() } }");
  // Case values: characters, enum members, strings, numbers.
  EXPECT_EQ(BlockShape("switch x { case 'A', '\\n', '\\'', 'é', '\\x41': f(); }"),
            "switch x { case #65, #10, #39, #233, #65: { f() } }");
  EXPECT_EQ(BlockShape("switch x { case Color.Red: f(); }"), "switch x { case Color.Red: { f() } }");
  // A case string is reduced to constant text. "$$" becomes one dollar sign, and interpolations
  // leave nothing behind, so "p${y}q$z." reads as "pq.".
  EXPECT_EQ(BlockShape("switch x { case \"a$$b\", \"t\\tu\", \"p${y}q$z.\": f(); }"),
            "switch x { case \"a$b\", \"t\tu\", \"pq.\": { f() } }");
  // The suffix decides the node's kind here too: 10L stays 64-bit, while 0x10 is a plain 16.
  EXPECT_EQ(BlockShape("switch x { case 10L, 0x10: f(); }"), "switch x { case 10L, 16: { f() } }");
  // No merges inside a case; variable statements add their definitions.
  EXPECT_EQ(BlockShape("switch x { case 1: f; (y); int a = 1, b; }"),
            "switch x { case 1: { f; y; int a = 1; int b } }");

  TSnippet snippet("switch x { case 1: f(); case Color.Red: g(); default: h(); }", TEntry::BlockEof);
  auto* node = static_cast<SwitchNode*>(snippet.Block()->statements.at(0).get());
  ASSERT_EQ(node->kind, TNodeKind::Switch);
  // The creator leaves the register at -1 and the end label null, meaning not yet assigned.
  EXPECT_EQ(node->workRegister, -1);
  EXPECT_EQ(node->endLabel, nullptr);
  // Values and bodies are parallel lists with one entry for each case. The default is held apart
  // in defaultBody, so three clauses give a size of two.
  ASSERT_EQ(node->caseValues.size(), 2u);
  ASSERT_EQ(node->caseBodies.size(), 2u);
  // The range of a case's body begins at its label, although the statements in the block start
  // only after the colon.
  EXPECT_EQ(snippet.Text(node->caseBodies[0].get()), "case 1 : f ( ) ;");
  EXPECT_EQ(node->caseBodies[0]->isStatement, 1);
  EXPECT_EQ(snippet.Text(node->defaultBody.get()), "default : h ( ) ;");
  auto* member = static_cast<IndexNode*>(node->caseValues[1].at(0).get());
  ASSERT_EQ(member->kind, TNodeKind::Index);
  EXPECT_EQ(member->isMemberAccess, 1);
  EXPECT_EQ(member->isStatement, 0);
  EXPECT_EQ(member->object->kind, TNodeKind::Var);
  // The name after the dot is a StringVar and the one before it a Var, so a visitor that looks for
  // Var nodes meets Color but not Red.
  EXPECT_EQ(member->member->kind, TNodeKind::StringVar);
  EXPECT_EQ(snippet.Text(member), "Color . Red");

  TSnippet strings("switch x { case \"w\": f(); case 'q': g(); }", TEntry::BlockEof);
  auto* select = static_cast<SwitchNode*>(strings.Block()->statements.at(0).get());
  auto* text = static_cast<StringNode*>(select->caseValues[0].at(0).get());
  ASSERT_EQ(text->kind, TNodeKind::String);
  EXPECT_EQ(text->isWide, 0);
  EXPECT_EQ(text->partsWrapped, 0);
  EXPECT_TRUE(text->parts.empty() && text->formats.empty());
  EXPECT_EQ(select->caseValues[1].at(0)->kind, TNodeKind::Char);
  // Without a default clause the body is null, which differs from a default that has no
  // statements.
  EXPECT_EQ(select->defaultBody, nullptr);
}

}  // namespace
