// The library's arrays as compiled code uses them: arrays natives make
// (with a range and strings as arguments), the common class recorded, and
// slicing with a range through the imported "ArrayRange".

#include "RuntimeFixture.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/runtime/library/NumericNatives.h"
#include "nemra/runtime/library/ScriptArrays.h"
#include "nemra/runtime/library/StringNatives.h"

namespace {

using CompiledArrays = TRuntimeTest;

TEST_F(CompiledArrays, ArraysMadeByNativesReachCompiledCode) {
  // These descriptions are all the compiler knows of the natives' results: they make `a` an int[]
  // and `parts` a string[] in the script below.
  const TypeDesc intArray = TypeDesc::WithArgument(kNemraKindArray, KindType(kNemraKindInt));
  const TypeDesc stringArray = TypeDesc::WithArgument(kNemraKindArray, KindType(kNemraKindString));
  AddOutFunction("ToArray", reinterpret_cast<void*>(&RangeToArray), intArray, {KindType(kNemraKindRange)});
  AddOutFunction("Split", reinterpret_cast<void*>(&StringSplit), stringArray,
                    {KindType(kNemraKindString), KindType(kNemraKindString)});
  const char* source =
      "class Natives {\n"
      "  static void Run() {\n"
      "    int[] a = Out.ToArray(2...6);\n"
      "    Out.Int(a.Len);\n"
      "    for v in a { Out.Int(v); }\n"
      "    string[] parts = Out.Split(\"one, two\", \", \");\n"
      "    Out.Int(parts.Len);\n"
      "    for p in parts { Out.Text(p); }\n"
      "    Out.Text(parts[1]);\n"
      "  }\n"
      "}\n";
  ASSERT_TRUE(Compile(source)) << log.Text();
  FunctionDef* run = Function(unit, "Natives", "Run");
  ASSERT_TRUE(run);
  CallBody(*run);
  // Both ends of 2...6 belong to the range, hence 5 elements. The split cuts at the comma and
  // leaves the blank at the head of " two", though the separator passed is ", ".
  EXPECT_EQ(TakeOutput(), "5\n2\n3\n4\n5\n6\n2\none\n two\n two\n");
  EXPECT_EQ(allocator.Live(), 0) << "the arrays and their strings were released";
}

TEST_F(CompiledArrays, NativesMakeTheirArraysOfCompiledCodesClass) {
  ASSERT_TRUE(Compile("class Made { static int[] Make() { return new int[](2); } }")) << log.Text();
  // Compiling Made has entered the class under the name "int[]"; the native below has to arrive at
  // this same class.
  ClassDef** cls = EngineClassTable().Find(Name("int[]"));
  ASSERT_TRUE(cls && *cls);
  void* made = reinterpret_cast<void*>(CallBody(*Function(unit, "Made", "Make")));
  const NrRange range{1, 3, 1, 0};
  void* native = RangeToArray(&range);
  // The word at offset 0 of an array is its class's table, so equal words mean that both arrays
  // are of one class.
  EXPECT_EQ(LoadAt<void*>(native, 0), LoadAt<void*>(made, 0)) << "found by the class's name";
  EXPECT_EQ(ElementOpsOfArray(native).kind, kNemraKindInt);
  ReleaseStrongRef(native);
  ReleaseStrongRef(made);
  // A recorded table comes first, until the runtime forgets it.
  static uint64_t other[4] = {};
  RecordCommonArrayClass(**cls, &other[1]);
  EXPECT_EQ(CommonArrayTable(TCommonArray::Int), &other[1]);
  ForgetCommonArrayTables();
  EXPECT_EQ(CommonArrayTable(TCommonArray::Int), ArrayClassTable(**cls));
}

TEST_F(CompiledArrays, ARangeIndexSlicesThroughArrayRange) {
  // `a` holds 10 to 14, so a[1...2] gives 11 and 12, both ends included. In a[3...1] the end lies
  // before the start, which gives an array of length 0 and no failure. In Outside, 4...5 starts
  // beyond the 2 elements and fails the range check.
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
  // The slice fails before the print that follows it, so the guard yields 0 and the script's text
  // is never written.
  EXPECT_EQ(CallBody(*outside), 0u);
  EXPECT_EQ(TakeOutput(), "");
  EXPECT_TRUE(LoggedLine("fail: rangecheck fail"));
}

}  // namespace
