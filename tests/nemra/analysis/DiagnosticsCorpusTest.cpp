// The diagnostics corpus: one script per entry, analysed as a script on
// its own with its function bodies checked; each gives exactly its
// messages, at the tokens named, and leaves every stack of the context
// empty, the failing checks included.

#include <gtest/gtest.h>

#include "AnalysisSupport.h"

namespace {

// Runs a table of short scripts through the full analysis and compares the messages of each with
// the expected list. The single test walks the table on one shared context, so it empties the
// messages before each script and the collected classes, enums and name nodes after it. Without
// that, names such as A and P, which recur in the entries, would meet their earlier declarations.
// An expected message consists of its text and the first and last token it covers.
struct TCorpusEntry {
  const char* source;
  // Compared as a whole, so number and order count, follow-up messages included. An empty list
  // states that the script must check without any message.
  std::vector<TDiagnostic> diagnostics;
};

// An entry often sets a valid use beside the failing one, and only the latter is listed. With
// "struct P { int x; }", the call P(1) matches the generated constructor that takes an int and
// gives nothing, while P(1, 2) matches none and its message names both candidates, () and (int).
// In the same way "float f = 1" passes and "double d = 1" is reported.
const TCorpusEntry kCorpus[] = {
    // The context.
    {"class A { void f(int x, int x) { } }", {{"x already defined", "x", "x"}}},
    {"class A { void f() { int a = 1; int a = 2; } }", {{"a already defined", "int", "2"}}},
    {"class A { void f(int x) { string x = \"s\"; int y = x; } }", {}},
    // Declarations.
    {"class B { } class C { } class A : B, C { }", {{"class already has a baseclass", "class", "}"}}},
    {"sealed class S { } class T : S { }", {{"superclass is sealed", "class", "}"}}},
    {"class A : A { }", {{"class can't be derived from itself", "class", "}"}}},
    {"interface I { } class A : I, I { }", {{"class already contains interface I", "class", "}"}}},
    {"struct P { static int n; }", {{"struct cannot have static vars", "struct", "}"}}},
    {"class A : Nowhere { }", {{"can't resolve Nowhere", "class", "}"}}},
    {"class A { void f(int a) { } void f(int b) { } }", {{"f already exists with these parameters", "void", "}"}}},
    {"class A { int f(int a) { return a; } string f(int b) { return \"\"; } }",
     {{"f cannot be only different by return type", "string", "}"}}},
    {"class B { int x; } class A : B { int x; }", {{"Name x is already taken", "int", "x"}}},
    {"class B { int Count { get; } } class A : B { override int Count { get; } }",
     {{"Can't override field Count, is not virtual", "override", "}"}}},
    {"class A { } extension A { override void f() { } }", {{"extension can't be virtual or override", "override", "}"}}},
    {"class A { var t = A; }", {{"type can't be inferred", "class", "}"}}},
    {"class A { Missing m; }", {{"can't resolve Missing", "class", "}"}}},
    // Names.
    {"class A { void f() { foo = 1; } }", {{"Can't resolve foo", "foo", "foo"}}},
    {"class A { void f(int p) { p = 1; } }", {{"arg cannot be converted to ref", "p", "p"}}},
    {"class A { void f(ref int p) { p = 1; } }", {}},
    {"class A { void f() { A = null; } }", {{"class cannot be converted to ref", "A", "A"}}},
    {"class A { int x; void f() { x = 1; this.x = 2; } }", {}},
    // Calls and creation.
    {"class A { void f() { A(); } }", {{"refcount type must be instantiated with new", "A", ")"}}},
    {"struct P { int x; } class A { void f() { P(1); P(1, 2); } }",
     {{"no overloaded constructor found\ngot int, int\ncandidates are:\nMemFuncPtr<P,void>, MemFuncPtr<P,int,void>",
       "P", ")"}}},
    {"class A { void f() { int v = 1; v(); } }", {{"can't call on left node", "v", ")"}}},
    {"class A { void o(int a) { } void o(string s) { } void f() { var g = this.o; } void h() { this.o(1.5); } }",
     {{"could not decide overloaded function", "this", "o"}, {"no overloaded function matches arguments", "this", "o"}}},
    {"class A { static int one(int a) { return a; } void f() { int n = A.one(1, 2); } }",
     {{"parameter count mismatch, expected 1, got 2", "A", ")"}}},
    {"class A { void f() { var r = new range(); } }", {{"Type has no class and can't be newed", "new", ")"}}},
    {"class A { void f() { var a = new A(1); } }",
     {{"no overloaded constructor found\ngot int\ncandidates are:\nMemFuncPtr<A,A>", "new", ")"}}},
    {"class A { void f() { Delay(1); NextFrame(); } }", {}},
    // Conversions and operators.
    {"class A { void f() { int i = 'a'; char c = 5; } }", {{"unexpected type int, expected char", "char", "5"}}},
    {"class A { void f() { string[] s = [1]; } }", {{"unexpected array type int[], expected string[]", "string", "]"}}},
    {"class A { void f() { float f = 1; double d = 1; } }", {{"unexpected type int, expected double", "double", "1"}}},
    {"class A { void f() { range r = 1...2; r = 1...3; } }", {{"left has no assign operator", "r", ";"}}},
    {"struct P { int x; } struct Q { int y; } class A { void f() { P p = P(1); var q = p as Q; } }",
     {{"types cannot be coerced", "p", "Q"}}},
    {"class A { void f() { int i = 1; bool b = i is string; } }", {{"cannot check unrelated types", "i", "string"}}},
    {"class A { void f() { range r = 1...2; var x = r ?? r; } }",
     {{"unexpected type object, expected range", "r", "r"}, {"node has no class", "r", "r"}}},
    {"class A { void f() { var a = []; } void g() { var m = [:]; } }",
     {{"can't infer type of empty array", "[]", "[]"}, {"can't infer type of empty map", "[", "]"}}},
    {"class A { P g() { return P(1); } void f() { g().x = 1; } } struct P { int x; }",
     {{"left is no l-value", "g", "x"}}},
    {"class A { int ro { get; } void f() { this.ro = 1; } }", {{"field is readonly", "this", "ro"}}},
    // Member access and indexing.
    {"class A { void f() { var y = this.y; } }", {{"A has no field y", "this", "y"}}},
    {"class A { int x; static int s; void f() { var i = A.x; var j = this.s; } }",
     {{"var cannot be accessed without an object", "A", "x"},
      {"var is static, cannot be accessed with object", "this", "s"}}},
    {"class A { int P { get; } static int S { get; } void f() { var i = A.P; var j = this.S; } }",
     {{"field cannot be accessed without an object", "A", "P"},
      {"field is static, cannot be accessed with object", "this", "S"}}},
    {"class A { A next; int m() { return 1; } void f() { this.next?.m(); } }",
     {{"optional chaining does currently only work with void functions", "this", "m"}}},
    {"class A { void f() { var m = this[1]; } }", {{"type A has no Index function", "this", "]"}}},
    {"class A { static T Pick<T>(T a) { return a; } void f() { var w = A.Pick<int, int>(1); } }",
     {{"wrong number of template arguments", "A", ">"}}},
    {"class A { void m() { } void f() { this.m = 1; } }",
     {{"can't ref function/field", "this", "m"}, {"can't change node", "this", "m"}}},
    {"enum E { One } class A { void f() { var e = E.One; var t = E.Two; } }",
     {{"Class<E> has no field Two", "E", "Two"}}},
};

class Corpus : public AnalysisTest {};

}  // namespace

// The fixture is set up once for the whole table, not once per entry, which is why the loop does
// its own clean-up.
TEST_F(Corpus, EveryEntryGivesItsDiagnostics) {
  for (const TCorpusEntry& entry : kCorpus) {
    TScript script(entry.source);
    // A script that does not parse ends the test here, and later entries do not run. The
    // mismatches below are only expectations, so the loop goes on after them. The call to front is
    // evaluated only on failure, when the list has at least one error.
    ASSERT_TRUE(script.SyntaxErrors().empty()) << entry.source << "\n" << script.SyntaxErrors().front();
    // Emptied before the analysis, so that the comparison sees this entry's messages alone.
    context.diagnostics.clear();
    // No mode is passed, so function bodies are checked too; most of the expected messages come
    // from there.
    Analyze(script);
    // The script is needed to turn token numbers back into text, so the comparison has to happen
    // while it is alive. Printing the source tells which entry failed.
    EXPECT_EQ(Diagnostics(script), entry.diagnostics) << entry.source;
    // Checked for each entry, because a push left over from a check that gave up early would
    // otherwise show only in some later script.
    EXPECT_TRUE(context.StacksEmpty()) << entry.source;
    // The next entry's classes start from an empty batch.
    context.localClasses.Clear();
    // The clean-up stands inside the loop because the script is destroyed at the end of each pass,
    // and the next one declares its own enums and names.
    context.localEnums.Clear();
    ClearNameNodeIndex();
  }
}
