// The library's arrays as compiled code uses them: slicing with a range
// through the imported "ArrayRange", on the arrays generated code makes.

#include "RuntimeFixture.h"

namespace {

using CompiledArrays = TRuntimeTest;

TEST_F(CompiledArrays, ARangeIndexSlicesThroughArrayRange) {
  const char* source =
      "class Slices {\n"
      "  static void Run() {\n"
      "    int[] a = new int[](5);\n"
      "    for (int i = 0; i < 5; i++) { a[i] = 10 + i; }\n"
      "    int[] b = a[1...2];\n"
      "    Out.Int(b.Len);\n"
      "    for v in b { Out.Int(v); }\n"
      "    string[] s = new string[](3);\n"
      "    s[0] = \"x\"; s[1] = \"a text longer than fifteen\"; s[2] = \"z\";\n"
      "    string[] t = s[1...2];\n"
      "    for v in t { Out.Text(v); }\n"
      "    int[] e = a[3...1];\n"
      "    Out.Int(e.Len);\n"
      "  }\n"
      "  static void Outside() {\n"
      "    int[] a = new int[](2);\n"
      "    int[] b = a[4...5];\n"
      "    Out.Text(\"not reached\");\n"
      "  }\n"
      "}\n";
  ASSERT_TRUE(Compile(source)) << log.Text();
  FunctionDef* run = Function(unit, "Slices", "Run");
  FunctionDef* outside = Function(unit, "Slices", "Outside");
  ASSERT_TRUE(run && outside);
  CallBody(*run);
  EXPECT_EQ(TakeOutput(), "2\n11\n12\na text longer than fifteen\nz\n0\n");
  EXPECT_EQ(CallBody(*outside), 0u);
  EXPECT_EQ(TakeOutput(), "");
  EXPECT_TRUE(LoggedLine("fail: rangecheck fail"));
}

}  // namespace
