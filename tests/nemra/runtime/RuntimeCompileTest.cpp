// Sources compiled while the game runs, snippets, and the calls of their
// members from native code.

#include "RuntimeFixture.h"
#include "nemra/runtime/RuntimeCompile.h"
#include "nemra/runtime/frontend/FunctionTable.h"
#include "nemra/runtime/frontend/RuntimeStore.h"

namespace {

using RuntimeCompile = TRuntimeTest;

TEST_F(RuntimeCompile, ASourceCompilesAndItsStaticFunctionIsCalledByName) {
  const std::vector<ClassDef*> classes =
      CompileNemraSource("class Sum { static int Add(int a, int b) { return a + b; } }");
  ASSERT_EQ(classes.size(), 1u) << log.Text();
  // A successful compile appends its classes to the runtime's list, so the newest is at the back.
  EXPECT_EQ(CompiledClassList().back(), classes[0]);
  // The first argument travels as a pointer-sized value and the result comes back as one, so 40 is
  // cast to a pointer and just the low 32 bits of the result are read.
  const auto* value = CallStaticByNameInt(classes[0], "Add", reinterpret_cast<void*>(40), 2);
  EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(value)), 42);
  // Its function is in the table with its real code range.
  bool found = false;
  for (const TFunctionRecord& record : FunctionTable()) {
    if (record.cls == classes[0]) found = record.codeStart != 0 && record.codeSize > 0;
  }
  EXPECT_TRUE(found);
  // An unknown member is null and logged.
  EXPECT_EQ(CallStaticByName2(classes[0], "Missing", nullptr, nullptr), nullptr);
  EXPECT_TRUE(log.Contains("no member Missing"));
}

TEST_F(RuntimeCompile, AnOverloadSetIsGivenBackUncalled) {
  const std::vector<ClassDef*> classes = CompileNemraSource(
      "class Two { static int F(int a) { Out.Text(\"called\"); return a; } static int F(int a, int b) { return b; } }");
  ASSERT_EQ(classes.size(), 1u) << log.Text();
  // The name alone can't choose between two overloads, so the overload node comes back instead of
  // a call's result. A caller has to tell the two apart; the empty output shows that the printing
  // overload didn't run.
  void* member = CallStaticByName2(classes[0], "F", nullptr, nullptr);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(static_cast<INode*>(member)->kind, TNodeKind::Overload);
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(RuntimeCompile, ErrorsGiveNothingAndGenericClassesAreSkipped) {
  // The first source fails in parsing, the second in resolving a name; both give an empty list.
  EXPECT_TRUE(CompileNemraSource("class {").empty());
  EXPECT_TRUE(CompileNemraSource("class Bad { static int F() { return nope; } }").empty());
  EXPECT_TRUE(log.Contains("Can't resolve nope"));
  const std::vector<ClassDef*> classes = CompileNemraSource("class Box<T> { T value; }\nclass Plain { int n; }");
  // The generic class is still in the returned list, but its functions have no entry point, so
  // callers must check before calling.
  ASSERT_EQ(classes.size(), 2u) << log.Text();
  for (ClassDef* cls : classes) {
    for (const auto& function : cls->functions) {
      if (!cls->typeParameters.empty()) { EXPECT_EQ(function->entryPoint, nullptr); }
    }
  }
}

// The result is an integer, with true as 1. Failures give 0, which the value alone doesn't
// distinguish from a snippet that returns 0.
TEST_F(RuntimeCompile, ASnippetRunsOnce) {
  EXPECT_EQ(RunNemraSnippet("return 1 + 2;"), 3u);
  EXPECT_EQ(RunNemraSnippet("Out.Text(\"ran\"); return true;"), 1u);
  EXPECT_EQ(TakeOutput(), "ran\n");
  EXPECT_EQ(RunNemraSnippet("return nope;"), 0u);
  EXPECT_EQ(RunNemraSnippet("return (;"), 0u);
  // A lone lead byte is invalid UTF-8 in the source.
  EXPECT_EQ(RunNemraSnippet("return \xC3;"), 0u);
}

TEST_F(RuntimeCompile, NewInstancesThroughTheirConstructors) {
  // The classes come back in source order: Tag is 0 and Holder is 1.
  const std::vector<ClassDef*> classes = CompileNemraSource(
      "class Tag { int n = 4; }\n"
      "class Holder { Tag tag; Holder() { Out.Text(\"plain\"); } Holder(Tag t) { tag = t; Out.Int(t.n); } }");
  ASSERT_EQ(classes.size(), 2u) << log.Text();
  void* plain = NewInstance(classes[1]);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(TakeOutput(), "plain\n");
  void* tag = NewInstance(classes[0]);
  ASSERT_NE(tag, nullptr);
  // The constructor is chosen by the parameter's type name. Printing 4 shows that Tag's field
  // initializer ran and that the argument arrived.
  void* held = NewInstanceWithArg(classes[1], "Tag", tag);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(TakeOutput(), "4\n");
  EXPECT_EQ(NewInstanceWithArg(classes[0], "Holder", nullptr), nullptr);
  EXPECT_TRUE(log.Contains("has no such constructor"));
  // Each new instance carries a reference for the test to release. Passing tag to the constructor
  // didn't give the test's reference away, so it is released separately from held.
  ReleaseStrongRef(held);
  ReleaseStrongRef(tag);
  ReleaseStrongRef(plain);
}

}  // namespace
