// Loops of compiled scripts whose range checks the code proves before it
// runs them: nested loops, a loop of many statements, a loop that calls
// out and a loop that reads an index from an array, each over an array its
// caller made. Inside the array they give what
// the statements say; an index that runs out of range in the middle fails
// as the statement that reads it: "rangecheck fail" in the script's
// function, with everything written before it (the elements, the printed
// lines) as the statements before it left it.

#include "RuntimeFixture.h"

namespace {

class CompiledLoops : public TRuntimeTest {
 protected:
  void SetUp() override {
    const char* source =
        "class Loops {\n"
        "  static int[] kept;\n"
        "  static void Pairs(int[] cells, int n) {\n"
        "    for (var i = 0; i < n; i++) {\n"
        "      cells[i] += 1;\n"
        "      for (var j = i + 1; j < n; j++) { cells[j] += 10; }\n"
        "    }\n"
        "  }\n"
        "  static void Long(int[] cells, int n) {\n"
        "    for (var i = 0; i < n; i++) {\n"
        "      cells[i] += 1; cells[i + 1] += 2; cells[i + 2] += 3; cells[i + 3] += 4;\n"
        "      cells[i + 4] += 5; cells[i + 5] += 6; cells[i + 6] += 7; cells[i + 7] += 8;\n"
        "      cells[i + 8] += 9; cells[i + 9] += 10; cells[i + 10] += 11; cells[i + 11] += 12;\n"
        "    }\n"
        "  }\n"
        "  static void Calls(int[] cells, int n) {\n"
        "    for (var i = 0; i < n; i++) {\n"
        "      Out.Int(i);\n"
        "      cells[i] = i * i;\n"
        "    }\n"
        "  }\n"
        // The copy of this loop keeps the check of order[order[i]], whose
        // index the array holds.
        "  static void Gather(int[] into, int[] order, int n) {\n"
        "    for (var i = 0; i < n; i++) { into[i] = order[order[i]] + 100; }\n"
        "  }\n"
        "  static void Show() {\n"
        "    for v in kept { Out.Int(v); }\n"
        "  }\n"
        // Each runner makes the array of `length` zeros, keeps it and runs
        // its loop with n.
        "  static void RunPairs(int length, int n) { kept = new int[](length); Pairs(kept, n); }\n"
        "  static void RunLong(int length, int n) { kept = new int[](length); Long(kept, n); }\n"
        "  static void RunCalls(int length, int n) { kept = new int[](length); Calls(kept, n); }\n"
        // order[k] = k + 1 in an array of `length`; kept has n elements.
        "  static void RunGather(int length, int n) {\n"
        "    kept = new int[](n);\n"
        "    var order = new int[](length);\n"
        "    for (var k = 0; k < length; k++) { order[k] = k + 1; }\n"
        "    Gather(kept, order, n);\n"
        "  }\n"
        "}\n";
    ASSERT_TRUE(Compile(source)) << log.Text();
  }

  // Runs one runner under the call guard; its printed lines, then "fail"
  // when it failed, then the elements of the kept array.
  std::string Run(const char* runner, int32_t length, int32_t n) {
    FunctionDef* function = Function(unit, "Loops", runner);
    FunctionDef* show = Function(unit, "Loops", "Show");
    if (!function || !show) return "no function";
    TakeOutput();
    const bool passed = RunScriptGuarded(
        [&] { reinterpret_cast<void (*)(int32_t, int32_t)>(function->entryPoint)(length, n); });
    std::string text = TakeOutput() + (passed ? "" : "fail\n");
    CallBody(*show);
    return text + TakeOutput();
  }

};

TEST_F(CompiledLoops, InsideTheArrayTheLoopsGiveWhatTheirStatementsSay) {
  struct TCase {
    const char* runner;
    int32_t length, n;
    const char* want;
  };
  const TCase cases[] = {
      // cells[k] = 1 + 10 k
      {"RunPairs", 4, 4, "1\n11\n21\n31\n"},
      // Two rounds: cells[k] += k + 1 from round 0 and k from round 1.
      {"RunLong", 13, 2, "1\n3\n5\n7\n9\n11\n13\n15\n17\n19\n21\n23\n12\n"},
      {"RunCalls", 3, 3, "0\n1\n2\n0\n1\n4\n"},
      // kept[i] = order[i + 1] + 100
      {"RunGather", 4, 3, "102\n103\n104\n"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Run(c.runner, c.length, c.n), c.want) << c.runner;
  EXPECT_FALSE(LoggedLine("fail: rangecheck fail"));
}

TEST_F(CompiledLoops, AnIndexOutOfRangeInTheMiddleFailsAfterWhatCameBefore) {
  struct TCase {
    const char* runner;
    int32_t length, n;
    const char* want;
    const char* function;  // the function the trace names
  };
  const TCase cases[] = {
      // i = 0: cells[0] += 1, then cells[1], cells[2] += 10, and cells[3] fails.
      {"RunPairs", 3, 4, "fail\n1\n10\n10\n", "Loops::Pairs"},
      // Round 0 writes cells[0 ... 11]; round 1 fails at cells[1 + 11].
      {"RunLong", 12, 2, "fail\n1\n3\n5\n7\n9\n11\n13\n15\n17\n19\n21\n23\n", "Loops::Long"},
      // Printed 0 to 3; cells[3] fails after the print of 3.
      {"RunCalls", 3, 5, "0\n1\n2\n3\nfail\n0\n1\n4\n", "Loops::Calls"},
      // Every i inside both arrays: i = 2 reads order[3], one past the end,
      // after kept[0] and kept[1].
      {"RunGather", 3, 3, "fail\n102\n103\n0\n", "Loops::Gather"},
  };
  for (const TCase& c : cases) {
    const size_t before = log.Text().size();
    EXPECT_EQ(Run(c.runner, c.length, c.n), c.want) << c.runner;
    const std::string logged = log.Text().substr(before);
    EXPECT_NE(logged.find("fail: rangecheck fail\n"), std::string::npos) << c.runner << "\n" << logged;
    EXPECT_NE(logged.find(c.function), std::string::npos) << c.runner << "\n" << logged;
  }
}

}  // namespace
