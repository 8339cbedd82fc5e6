// A script that names more than the name table holds (a function with
// 70,000 locals): its compile fails with one "too many names" line at the
// first name refused, and nothing is said per name. The program's table
// stays full afterwards, so these tests run in a process of their own.

#include "RuntimeFixture.h"
#include "nemra/ast/NameTable.h"

namespace {

using NemraNameExhaustion = TRuntimeTest;

std::string ManyLocals(int count) {
  std::string source = "class Many {\n  static void F() {\n";
  for (int i = 0; i < count; ++i) source += "    int v" + std::to_string(i) + " = 1;\n";
  return source + "  }\n}\n";
}

TEST_F(NemraNameExhaustion, AScriptWithTooManyNamesFailsWithOneLineAtTheFirstRefusedName) {
  const int locals = 70000;
  ScopeContext errors;
  CompileResult unit = ParseCompileUnit(ManyLocals(locals), errors);
  EXPECT_FALSE(unit.tokens);
  EXPECT_TRUE(unit.classes.empty());
  ASSERT_EQ(errors.diagnostics.size(), 1u);
  EXPECT_EQ(errors.diagnostics[0].message, "too many names");

  const std::vector<std::string> lines = Logged();
  ASSERT_EQ(lines.size(), 3u) << "one message: its line, the source line and the marker";
  // "line N: too many names:", then "    int vK = 1;": vK is the first name
  // the table refused, v(K-1) the last it took.
  const int line = std::stoi(lines[0].substr(5));
  EXPECT_EQ(lines[0], "line " + std::to_string(line) + ": too many names:");
  const int refused = line - 3;
  ASSERT_GT(refused, 0);
  ASSERT_LT(refused, locals);
  EXPECT_EQ(lines[1], "    int v" + std::to_string(refused) + " = 1;");
  EXPECT_EQ(InternName("v" + std::to_string(refused)), 0);
  EXPECT_NE(InternName("v" + std::to_string(refused - 1)), 0);

  // The next script with a new name fails the same way; one that names
  // only known names still compiles.
  ScopeContext again;
  EXPECT_FALSE(ParseCompileUnit("class Other { }", again).tokens);
  ASSERT_EQ(again.diagnostics.size(), 1u);
  EXPECT_EQ(again.diagnostics[0].message, "too many names");
  ScopeContext known;
  EXPECT_TRUE(ParseCompileUnit("class Many { static void F() { int v0 = 2; } }", known).tokens);
  EXPECT_TRUE(known.diagnostics.empty());
}

}  // namespace
