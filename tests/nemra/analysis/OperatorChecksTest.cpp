// The checks of assignments, conversions, type tests and casts, ??, ?:,
// ranges, array and map literals, interpolated strings, default values
// and literals.

#include <gtest/gtest.h>

#include "AnalysisSupport.h"

namespace {

// The fixture owns the script under test, so node pointers from Statement and InitialiserOf stay
// valid only until the next MessagesOf, which replaces m_script and its whole tree.
class Operators : public AnalysisTest {
 protected:
  // The body in a method f of a class A beside a struct P and a struct Q,
  // checked; the messages it gave.
  std::vector<std::string> MessagesOf(std::string_view body, std::string_view members = "") {
    // The members go ahead of f inside A, so a body can call or assign them; P and Q are there for
    // every body without being declared.
    m_script = std::make_unique<TScript>("struct P { int x; int y; } struct Q { int z; }\nclass A { " +
                                         std::string(members) + " void f() { " + std::string(body) + " } }");
    // A body that does not parse is reported here with its text, apart from the messages of the
    // checks.
    EXPECT_TRUE(m_script->SyntaxErrors().empty()) << body;
    Analyze(*m_script);
    // Whatever the checks push on the context's stacks must be popped again, also when a check
    // fails halfway.
    EXPECT_TRUE(context.StacksEmpty()) << body;
    return Messages();
  }
  // Statement i of f after MessagesOf.
  INode* Statement(size_t i) {
    // Statements count from 0 in source order, definitions and assignments alike; an index past
    // the end or a missing f gives null.
    FunctionDef* f = Function(m_script->Class("A"), "f");
    return f && i < f->body->statements.size() ? f->body->statements[i].get() : nullptr;
  }
  INode* InitialiserOf(size_t i) {
    // Null for a statement that is no variable definition. The tests dereference the result
    // directly, so their index must name a definition with an initialiser.
    INode* statement = Statement(i);
    return statement && statement->kind == TNodeKind::VarDef ? static_cast<VarDefNode*>(statement)->initialiser.get()
                                                             : nullptr;
  }
  std::unique_ptr<TScript> m_script;
};

// One body with the complete list of messages it must give, in order; an empty list means it
// checks without complaint.
struct TMessageCase {
  const char* body;
  std::vector<std::string> messages;
  const char* members = "";
};

}  // namespace

TEST_F(Operators, Messages) {
  // Several cases come in pairs: a char fits an int but not the reverse, and an empty array
  // literal takes its type from a declared string[] while var offers none.
  const TMessageCase cases[] = {
      {"int i = 'a';", {}},
      {"char c = 5;", {"unexpected type int, expected char"}},
      {"string[] s = [1, 2];", {"unexpected array type int[], expected string[]"}},
      {"string[] s = [];", {}},
      {"float f = 1;", {}},
      {"double d = 1;", {"unexpected type int, expected double"}},
      {"range r = 1...2; r = 3...4;", {"left has no assign operator"}},
      {"string s = \"a\"; s = \"b\";", {}},
      {"P p = P(1, 2); var q = p as Q;", {"types cannot be coerced"}},
      {"int i = 1; bool b = i is string;", {"cannot check unrelated types"}},
      {"range r = 1...2; var x = r ?? r;", {"unexpected type object, expected range", "node has no class"}},
      {"A a = null; var b = a ?? this;", {}},
      {"var a = [];", {"can't infer type of empty array"}},
      {"var m = [:];", {"can't infer type of empty map"}},
      {"Map<int,string> m = [:];", {}},
      {"var m = [1: \"a\", 2: 3];", {"unexpected type int, expected string"}},
      {"bool b = true; int i = b ? 1 : \"s\";", {"unexpected type string, expected int"}},
      {"int i = 1 ? 2 : 3;", {"unexpected type int, expected bool"}},
      {"var r = \"a\"...2;", {"unexpected type string, expected int"}},
      {"g().x = 1;", {"left is no l-value"}, "P g() { return P(1, 2); }"},
      {"this.ro = 1;", {"field is readonly"}, "int ro { get; }"},
      {"int i = 1; var o = i as object; var back = o as int;", {}},
      {"var p = default(P); var i = default(int); var b = default(byte);", {}},
  };
  for (const TMessageCase& c : cases) {
    // The context is shared by all cases and MessagesOf does not clear it, so without this a case
    // would also see the messages of those before it.
    context.diagnostics.clear();
    EXPECT_EQ(MessagesOf(c.body, c.members), c.messages) << c.body;
  }
}

TEST_F(Operators, LiteralsAndCastsTakeTheirTypes) {
  // The indexes used below are f 0, x 1, o 2, back 3, e 4, things 5, d 6, z 7 and t 8.
  MessagesOf(
      "float f = 1; int x = 1; var o = x as object; var back = o as int; var e = [1.5, 2]; "
      "A[] things = [this, new A()]; var d = default(P); var z = default(byte); bool t = o is int;");
  EXPECT_TRUE(context.diagnostics.empty());
  // The literal stays an IntNode and is flagged instead, which makes its type float.
  EXPECT_TRUE(static_cast<IntNode*>(InitialiserOf(0))->asFloat);
  EXPECT_EQ(InitialiserOf(0)->TypeOf()->kind, kNemraKindFloat);
  auto* boxed = static_cast<AsNode*>(InitialiserOf(2));
  EXPECT_TRUE(boxed->isBox);
  EXPECT_TRUE(boxed->boxInfo);
  auto* unboxed = static_cast<AsNode*>(InitialiserOf(3));
  EXPECT_TRUE(unboxed->isUnbox);
  EXPECT_EQ(unboxed->boxInfo, SharedTypes().intType.BoxInfo());
  // The first element, 1.5, sets the element type, and the int literal 2 is accepted as a float.
  EXPECT_EQ(InitialiserOf(4)->TypeOf()->ToString(), "float[]");
  EXPECT_EQ(InitialiserOf(5)->TypeOf()->ToString(), "A[]");
  auto* structDefault = static_cast<DefaultNode*>(InitialiserOf(6));
  // Stops the test before the null dereference on the next line. A struct default becomes a New
  // node, while that of a byte has no rewrite.
  ASSERT_TRUE(structDefault->rewrite);
  EXPECT_EQ(structDefault->rewrite->kind, TNodeKind::New);
  EXPECT_FALSE(static_cast<DefaultNode*>(InitialiserOf(7))->rewrite);
  EXPECT_TRUE(static_cast<IsNode*>(InitialiserOf(8))->isUnbox);
}

TEST_F(Operators, DerivedElementsTakeTheExpectedBase) {
  MessagesOf("object[] all = [this, this];");
  EXPECT_TRUE(context.diagnostics.empty());
  auto* literal = static_cast<ArrayConstructor*>(InitialiserOf(0));
  // Both elements are of class A, so inferring from them alone would give A; the declared object[]
  // decides.
  EXPECT_EQ(literal->elementType.ToString(), "object");
  // A first element that fails leaves the expected types as they were.
  context.diagnostics.clear();
  // Only the unresolved name is reported: the failed element adds no second message about the
  // array's type.
  MessagesOf("int[] bad = [nothing, 1];");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can't resolve nothing"});
}

TEST_F(Operators, InterpolatedPartsAreWrappedOnce) {
  MessagesOf("int n = 1; string s = \"a${n}b${s}c${n|x}\";");
  EXPECT_TRUE(context.diagnostics.empty());
  auto* text = static_cast<StringNode*>(InitialiserOf(1));
  // Own text "a", then the parts n, "b", s, "c", n|x.
  ASSERT_EQ(text->parts.size(), 5u);
  EXPECT_TRUE(text->IsPartWrapped(0));
  EXPECT_FALSE(text->IsPartWrapped(1));  // the text chunks and s: strings without a format
  EXPECT_FALSE(text->IsPartWrapped(2));
  EXPECT_FALSE(text->IsPartWrapped(3));
  EXPECT_TRUE(text->IsPartWrapped(4));
  auto* formatted = static_cast<FunctionCallNode*>(text->parts[4].get());
  ASSERT_EQ(formatted->kind, TNodeKind::FunctionCall);
  ASSERT_EQ(formatted->arguments.size(), 1u);
  // The format after the bar reaches the call as a string argument with a percent sign in front,
  // so x becomes %x.
  EXPECT_EQ(static_cast<StringNode*>(formatted->arguments[0].get())->text, "%x");
  EXPECT_EQ(formatted->TypeOf()->kind, kNemraKindString);
  // Checked again (a second pass, an assignment's repeated checks), nothing
  // is wrapped twice.
  FunctionDef* f = Function(m_script->Class("A"), "f");
  // Remembered to show that later passes keep the very same wrapper node and do not build a new
  // one.
  INode* first = text->parts[0].get();
  for (int pass = 0; pass < 3; ++pass) {
    // Check runs here outside Analyze, so the test itself puts the enclosing function on the node
    // stack, anew for each pass.
    TStackGuard onNodeStack(context.nodeStack, static_cast<INode*>(f));
    EXPECT_TRUE(text->Check(context));
  }
  EXPECT_EQ(text->parts[0].get(), first);
  auto* call = static_cast<FunctionCallNode*>(text->parts[0].get());
  // The call is still made on the variable n itself; a second wrapping would have put a
  // FunctionCall here.
  EXPECT_EQ(static_cast<IndexNode*>(call->callee.get())->object->kind, TNodeKind::Var);
}

TEST_F(Operators, AssignmentsFindTheirAssignFunction) {
  // The assignments are statements 1, 3 and 5; the definitions between them take 0, 2 and 4.
  MessagesOf("A a = null; a = this; P p = P(1, 2); p.x = 3; string s = \"\"; s = \"t\";");
  EXPECT_TRUE(context.diagnostics.empty());
  auto* toObject = static_cast<AssignNode*>(Statement(1));
  EXPECT_TRUE(toObject->assignFunction);  // the Assign of "object"
  auto* member = static_cast<AssignNode*>(Statement(3));
  EXPECT_FALSE(member->assignFunction);  // an int
  auto* text = static_cast<AssignNode*>(Statement(5));
  ASSERT_TRUE(text->assignFunction);
  // The function found for a string target belongs to the string class, not to object.
  EXPECT_EQ(static_cast<FunctionDef*>(text->assignFunction)->ownerClass, api.stringClass);
  // A member of a value in a local: the local is asked for a reference.
  auto* target = static_cast<IndexNode*>(member->target.get());
  EXPECT_TRUE(static_cast<VarNode*>(target->object.get())->wantsReference);
}
