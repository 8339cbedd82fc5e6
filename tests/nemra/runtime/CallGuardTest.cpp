// The call guard: failures in compiled code log their text and the script
// stack and come back to the innermost guard as 0; nesting, the depth and
// the marker, the refused tenth guard and a failure with no guard at all.

#include "RuntimeFixture.h"
#include "nemra/runtime/frontend/FunctionTable.h"

namespace {

using CallGuard = TRuntimeTest;

// `none` is never assigned, so Update prints "before" and then fails on the null receiver of N().
// Fine uses no object, so its 7 shows that compiled code still runs after such a failure.
const char* const kHello =
    "class Thing { int n = 1; int N() { return n; } }\n"
    "class Hello {\n"
    "  static Thing none;\n"
    "  static int Update() {\n"
    "    Out.Text(\"before\");\n"
    "    return none.N();\n"
    "  }\n"
    "  static int Fine() { return 7; }\n"
    "}\n";

TEST_F(CallGuard, ANullDereferenceLogsTheFailureAndTheStackAndYieldsZero) {
  ASSERT_TRUE(Compile(kHello)) << log.Text();
  FunctionDef* update = Function(unit, "Hello", "Update");
  FunctionDef* fine = Function(unit, "Hello", "Fine");
  ASSERT_TRUE(update && fine);
  EXPECT_EQ(CallBody(*update), 0u);
  EXPECT_EQ(TakeOutput(), "before\n");
  const std::vector<std::string> lines = Logged();
  auto failAt = std::find(lines.begin(), lines.end(), "fail: nullcheck fail");
  ASSERT_NE(failAt, lines.end()) << log.Text();
  // The stack is logged directly after the failure line, so a further line has to exist before the
  // match below dereferences failAt + 1.
  ASSERT_NE(failAt + 1, lines.end());
  EXPECT_TRUE(std::regex_match(*(failAt + 1), std::regex(R"(Hello::Update\+0x[0-9a-f]+ line -?\d+\+[0-9a-f]+)")))
      << *(failAt + 1);
  EXPECT_EQ(ScriptGuardState().depth, 0);
  // The next call runs.
  EXPECT_EQ(static_cast<int32_t>(CallBody(*fine)), 7);
  // Twice more from the same level: the depth stays.
  EXPECT_EQ(CallBody(*update), 0u);
  EXPECT_EQ(CallBody(*update), 0u);
  EXPECT_EQ(ScriptGuardState().depth, 0);
}

TEST_F(CallGuard, AFailureInASmallFunctionNamesItUnderItsCaller) {
  // Add is small enough to be copied into Update; Read is as small but can
  // fail, so its frame stays in the trace under Update's.
  ASSERT_TRUE(Compile("class Thing { int n = 1; }\n"
                      "class Hello {\n"
                      "  static Thing none;\n"
                      "  static int Read(Thing t) { return t.n; }\n"
                      "  static int Add(int a, int b) { return a + b; }\n"
                      "  static int Update() { return Add(2, Read(none)); }\n"
                      "  static int Fine() { return Add(3, 4); }\n"
                      "}\n"))
      << log.Text();
  // The argument Read(none) fails while Update is still working out the call of Add, so no sum is
  // made and the guard hands back 0.
  EXPECT_EQ(CallBody(*Function(unit, "Hello", "Update")), 0u);
  const std::vector<std::string> lines = Logged();
  auto failAt = std::find(lines.begin(), lines.end(), "fail: nullcheck fail");
  ASSERT_NE(failAt, lines.end()) << log.Text();
  // Three entries are needed from failAt on: the failure line and two frames. This must hold
  // before failAt + 1 and failAt + 2 are dereferenced.
  ASSERT_GE(lines.end() - failAt, 3);
  const std::regex frame(R"((Hello::\w+)\+0x[0-9a-f]+ line -?\d+\+[0-9a-f]+)");
  std::smatch outer, inner;
  // Frames are logged from the outermost inwards, so the caller Update comes first and the failing
  // Read second.
  ASSERT_TRUE(std::regex_match(*(failAt + 1), outer, frame)) << *(failAt + 1);
  ASSERT_TRUE(std::regex_match(*(failAt + 2), inner, frame)) << *(failAt + 2);
  EXPECT_EQ(outer[1], "Hello::Update");
  EXPECT_EQ(inner[1], "Hello::Read");
  EXPECT_EQ(static_cast<int32_t>(CallBody(*Function(unit, "Hello", "Fine"))), 7);
}

TEST_F(CallGuard, BelowErrorLevelAFailureLogsNothingAndStillYieldsZero) {
  ASSERT_TRUE(Compile(kHello));
  TLogCapture quiet(-1);
  EXPECT_EQ(CallBody(*Function(unit, "Hello", "Update")), 0u);
  EXPECT_EQ(quiet.Text(), "");
}

TEST_F(CallGuard, AnInnerFailureEndsOnlyTheInnerCallAndTheMarkerComesBack) {
  void* before = ScriptGuardState().stackMarker;
  bool outerWentOn = false;
  // Both flags start at the value the test must not end with: `inner` turns false only through the
  // inner guard's result, and `outerWentOn` turns true only if the outer body runs on after the
  // failure.
  bool inner = true;
  const bool outer = RunScriptGuarded([&] {
    void* outerMarker = ScriptGuardState().stackMarker;
    inner = RunScriptGuarded([] { ScriptFail("inner"); });
    // The inner guard has been left and the outer one is still open, so the depth is back at 1 and
    // the marker is again the outer guard's.
    outerWentOn = ScriptGuardState().stackMarker == outerMarker && ScriptGuardState().depth == 1;
  });
  EXPECT_TRUE(outer);
  EXPECT_FALSE(inner);
  EXPECT_TRUE(outerWentOn);
  EXPECT_EQ(ScriptGuardState().stackMarker, before);
  EXPECT_TRUE(LoggedLine("fail: inner"));
}

TEST_F(CallGuard, ATenthNestedGuardIsRefused) {
  int deepest = 0;
  bool refused = false;
  // Each level notes its number and opens a guard around the next one. The call below already
  // opens one guard around nest(1), so `level` equals the number of open guards. A refused guard
  // returns false without running its body, which leaves `deepest` at kMaxGuardDepth.
  std::function<void(int)> nest = [&](int level) {
    deepest = level;
    if (!RunScriptGuarded([&] { nest(level + 1); })) refused = true;
  };
  RunScriptGuarded([&] { nest(1); });
  EXPECT_TRUE(refused);
  EXPECT_EQ(deepest, kMaxGuardDepth);
  EXPECT_EQ(ScriptGuardState().depth, 0);
  EXPECT_TRUE(log.Contains("script call refused"));
}

TEST_F(CallGuard, AFailureWithNoGuardLogsAndAborts) {
  // In this style the death test's child starts the test program afresh instead of going on from a
  // bare fork, which matters when other threads may be running.
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_DEATH(rangecheck_fail(), "");
}

TEST_F(CallGuard, StackTraceLookupNeedsAnAddressInsideTheCode) {
  ASSERT_TRUE(Compile(kHello));
  const std::vector<TFunctionRecord>& table = FunctionTable();
  ASSERT_FALSE(table.empty());
  // Starts must rise strictly, which also rules out two records with the same start.
  for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].codeStart, table[i].codeStart);
  const TFunctionRecord& first = table.front();
  EXPECT_GT(first.codeSize, 0);
  EXPECT_EQ(FindFunctionRecord(first.codeStart), nullptr);  // the start itself is no return address
  // A return address lies behind its call instruction, so the lowest address that can belong to a
  // function is one past its start.
  EXPECT_EQ(FindFunctionRecord(first.codeStart + 1), &first);
  EXPECT_EQ(FindFunctionRecord(first.codeStart - 1), nullptr);
  // Each function once, however often compiled.
  const size_t count = table.size();
  ClassDef* hello = nullptr;
  for (const auto& cls : unit.classes) {
    if (std::string_view(GetInternedName(cls->nameId)) == "Hello") hello = cls.get();
  }
  ClassDef* one[] = {hello};
  // Hello was already compiled by Compile above; this second pass must leave the table at the same
  // number of records.
  CompileClassesToNative(one);
  EXPECT_EQ(FunctionTable().size(), count);
}

TEST_F(CallGuard, TheScriptHooksCountAndGuard) {
  TScriptHooks& hooks = GetScriptHooks();
  bool ran = false;
  EXPECT_TRUE(RunInNemraFailureGuard([&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(RunInNemraFailureGuard([] { nullcheck_fail(); }));
  // IncRef and DecRef are the strong count of the complete object.
  ASSERT_TRUE(Compile("class Box { int v = 1; static Box Make() { return new Box(); } }"));
  // Make returns a new object with one strong reference, which the test now owns and gives back
  // with the last DecRef.
  void* box = reinterpret_cast<void*>(CallBody(*Function(unit, "Box", "Make")));
  ASSERT_NE(box, nullptr);
  hooks.IncRef(box);
  EXPECT_EQ(CountWordOf(box) & kStrongRefMask, 2u);
  {
    // Adopt takes over the reference added by IncRef without counting again, and only the copy
    // adds one: 2 becomes 3. At the end of the block both release theirs, which leaves the 1 from
    // Make.
    TScriptRef held = TScriptRef::Adopt(box);
    TScriptRef copy = held;
    EXPECT_EQ(CountWordOf(box) & kStrongRefMask, 3u);
  }
  EXPECT_EQ(CountWordOf(box) & kStrongRefMask, 1u);
  // Taken while the box is still alive, so that dropping its last reference must lower the number
  // by exactly one.
  const int64_t live = allocator.Live();
  hooks.DecRef(box);
  EXPECT_EQ(allocator.Live(), live - 1);
}

}  // namespace
