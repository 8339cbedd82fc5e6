// The Lua debugger: breakpoints, steps, the stack report, evaluation,
// source requests and the end of the program from a pause.
#include "devtools/link/LuaDebugger.h"

#include "LuaDebugSupport.h"

namespace {

using LuaDebugger = TLuaDebugTest;

const char* const kFunctionF =
    "function f()\n"      // 1
    "  local x = 2\n"     // 2
    "  return x\n"        // 3
    "end\n"               // 4
    "f()\n";              // 5

TEST_F(LuaDebugger, ABreakpointPausesWithTheStackReport) {
  AddLuaBreakpoints("(5,30);3;");
  SetCurrentHookName("MainLoop");
  // The reply has to be queued before Run: the link answers LBRK from inside the call, and a pause
  // that finds the queue empty fails the test.
  replies.push_back({{"LCON", ""}});
  EXPECT_EQ(Run(kFunctionF), "");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].code, "LSTA");
  EXPECT_EQ(sent[1].code, "LBRK");
  EXPECT_EQ(sent[1].payload, "");
  // Texts in a report come with their length first: "0;;" is the empty error text, "6;(5,30);" the
  // source, "1;f;" the function name, and then the current line, 3.
  const std::string& report = sent[0].payload;
  // Lua 5.4 also lists the frame's spare register as "(temporary)".
  EXPECT_EQ(report.rfind("0;;6;(5,30);1;f;3;0;;45;1;x;3;8;2.000000;11;(temporary);", 0), 0u) << report;
  EXPECT_EQ(PausedLine(report), 3);
  const std::string pseudo = "9;#MainLoop;0;;-1;0;;0;;";
  // Without this check a report shorter than the pseudo frame would make the unsigned subtraction
  // wrap, and substr would throw.
  ASSERT_GE(report.size(), pseudo.size());
  EXPECT_EQ(report.substr(report.size() - pseudo.size()), pseudo);
  // The outer level: the chunk, which has no name, at its call's line.
  EXPECT_NE(report.find("6;(5,30);0;;5;"), std::string::npos);
}

TEST_F(LuaDebugger, WithoutAHookNameThereIsNoPseudoFrameAndWithoutALinkNoPause) {
  AddLuaBreakpoints("(5,30);3;");
  replies.push_back({{"LCON", ""}});
  EXPECT_EQ(Run(kFunctionF), "");
  ASSERT_EQ(SentUnder("LSTA").size(), 1u);
  EXPECT_EQ(SentUnder("LSTA")[0].find('#'), std::string::npos);

  // The breakpoint stays set, so only the link's state differs from the first run. No reply is
  // queued for a second pause.
  link.SetConnected(false);
  sent.clear();
  EXPECT_EQ(Run(kFunctionF), "");
  EXPECT_TRUE(sent.empty());
}

TEST_F(LuaDebugger, BreakpointPayloadsAddAndRemoveInListOrder) {
  AddLuaBreakpoints("a;5;b");
  ASSERT_EQ(LuaDebugState().breakpoints.size(), 2u);
  EXPECT_EQ(LuaDebugState().breakpoints[0].file, "a");
  EXPECT_EQ(LuaDebugState().breakpoints[0].line, 5);
  EXPECT_EQ(LuaDebugState().breakpoints[1].file, "b");
  EXPECT_EQ(LuaDebugState().breakpoints[1].line, 0);
  AddLuaBreakpoints("(5,30);12;(7,30);3;a;5;");
  RemoveLuaBreakpoints("a;5;nothing;1;");
  ASSERT_EQ(LuaDebugState().breakpoints.size(), 4u);
  EXPECT_EQ(LuaDebugState().breakpoints[3].file, "a");  // one of the two went
  EXPECT_EQ(LuaDebugState().lineIndex.at(5), std::vector<int>{3});
  EXPECT_EQ(LuaDebugState().lineIndex.at(12), std::vector<int>{1});
}

TEST_F(LuaDebugger, ABreakpointSetTwicePausesTwice) {
  AddLuaBreakpoints("(5,30);3;(5,30);3;");
  // Each pause takes one reply from the queue, so two entries for the same line need two.
  replies.push_back({{"LCON", ""}});
  replies.push_back({{"LCON", ""}});
  EXPECT_EQ(Run(kFunctionF), "");
  EXPECT_EQ(SentUnder("LSTA").size(), 2u);
}

TEST_F(LuaDebugger, StepOverStaysOnALoopLineAndPassesOverCalls) {
  const char* code =
      "function h()\n"                          // 1
      "  return 1\n"                            // 2
      "end\n"                                   // 3
      "local s = 0\n"                           // 4
      "for i = 1, 3 do s = s + i end\n"         // 5
      "h()\n"                                   // 6
      "s = s + 1\n";                            // 7
  AddLuaBreakpoints("(5,30);5;(5,30);2;");
  replies.push_back({{"LSTO", ""}});  // at 5: over the loop
  replies.push_back({{"LSTO", ""}});  // at 6: over the call, past h's breakpoint
  replies.push_back({{"LCON", ""}});  // at 7
  EXPECT_EQ(Run(code), "");
  const std::vector<std::string> reports = SentUnder("LSTA");
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(PausedLine(reports[0]), 5);
  EXPECT_EQ(PausedLine(reports[1]), 6);
  EXPECT_EQ(PausedLine(reports[2]), 7);
}

TEST_F(LuaDebugger, StepIntoACFunctionPausesInIt) {
  AddLuaBreakpoints("(5,30);1;");
  // A C function raises no line events, so this pause has to come from the call event, and the
  // report gives -1 as its line.
  replies.push_back({{"LSTP", ""}});
  replies.push_back({{"LCON", ""}});
  EXPECT_EQ(Run("print('x')\n"), "");
  const std::vector<std::string> reports = SentUnder("LSTA");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].rfind("0;;4;=[C];5;print;-1;", 0), 0u) << reports[1];
}

TEST_F(LuaDebugger, StepOutPausesInTheCaller) {
  AddLuaBreakpoints("(5,30);3;");
  replies.push_back({{"LRET", ""}});
  replies.push_back({{"LCON", ""}});
  EXPECT_EQ(Run(std::string(kFunctionF) + "local after = 1\n"), "");
  const std::vector<std::string> reports = SentUnder("LSTA");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].rfind("0;;6;(5,30);0;;6;", 0), 0u) << reports[1];
}

TEST_F(LuaDebugger, LinesAfterAReturnAreMatchedAgainstTheirOwnChunk) {
  // Chunk B defines b(); chunk A calls it from line 1, then runs line 2.
  EXPECT_EQ(Run("function b()\n  return 1\nend\n", "B"), "");
  AddLuaBreakpoints("B;2;");  // b's own line hits
  replies.push_back({{"LCON", ""}});
  EXPECT_EQ(Run("b()\nlocal y = 2\n", "A"), "");
  EXPECT_EQ(SentUnder("LSTA").size(), 1u);
  ResetLuaDebugger();
  AddLuaBreakpoints("B;3;A;2;");  // A's line 2 is A's, not B's
  replies.push_back({{"LCON", ""}});
  EXPECT_EQ(Run("b()\nlocal y = 2\nlocal z = 3\n", "A"), "");
  // The sent messages were not cleared, so the first report is the one from the first half and
  // only the second belongs to this run.
  const std::vector<std::string> reports = SentUnder("LSTA");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].rfind("0;;1;A;0;;2;", 0), 0u) << reports[1];
}

TEST_F(LuaDebugger, EvaluationAndSourcesAnswerWhilePaused) {
  SetScriptSourceLookup([](const WString& name, WString& text) {
    if (name != u"(5,30)") return false;
    text = u"a<br/>b";
    return true;
  });
  AddLuaBreakpoints("(5,30);3;");
  // All of these are answered within one pause, in order, until LCON ends it.
  replies.push_back({{"LVAL", "1+1"},
                     {"LVAL", "nil"},
                     {"LVAL", "1+"},
                     {"LVAL", "x"},
                     {"LSRC", "(5,30)"},
                     {"LSRC", "(9,9)"},
                     {"STRT", ""},
                     {"LCON", ""}});
  EXPECT_EQ(Run(kFunctionF), "");
  const std::vector<std::string> values = SentUnder("LVAL");
  ASSERT_EQ(values.size(), 4u);
  // An answer is the expression and its value, each after its length. Numbers are written with six
  // decimals, even the integer 2.
  EXPECT_EQ(values[0], "3;1+1;8;2.000000;");
  EXPECT_EQ(values[1], "3;nil;3;nil;");
  // For an expression that does not compile, the error text takes the value's place.
  EXPECT_EQ(values[2].rfind("2;1+;", 0), 0u);
  EXPECT_NE(values[2].find("unexpected symbol"), std::string::npos) << values[2];
  EXPECT_EQ(values[3], "1;x;3;nil;");  // globals only, not the paused function's locals
  // The br tag arrives as a line break, and the unknown source "(9,9)" gets no answer.
  EXPECT_EQ(SentUnder("LSRC"), std::vector<std::string>{"a\nb"});
}

TEST_F(LuaDebugger, BreakpointsChangeWhilePaused) {
  AddLuaBreakpoints("(5,30);2;");
  // The new breakpoint must work in the call of f that is already running, as f is called only
  // once.
  replies.push_back({{"LDEL", "(5,30);2;"}, {"LSET", "(5,30);3;"}, {"LCON", ""}});
  replies.push_back({{"LCON", ""}});
  EXPECT_EQ(Run(kFunctionF), "");
  const std::vector<std::string> reports = SentUnder("LSTA");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(PausedLine(reports[1]), 3);
}

TEST_F(LuaDebugger, APauseRequestPausesAtTheNextEvent) {
  RequestLuaPause();
  replies.push_back({{"LCON", ""}});
  EXPECT_EQ(Run("local a = 1\n"), "");
  ASSERT_EQ(SentUnder("LSTA").size(), 1u);
  // The pause uses up the request. Otherwise the next event would pause again with no reply
  // queued.
  EXPECT_FALSE(LuaDebugState().stepInto);
}

TEST_F(LuaDebugger, ExitWhilePausedEndsTheProgramWithZero) {
  AddLuaBreakpoints("(5,30);3;");
  // No LCON follows: the fixture's exit callback disconnects the link, and that ends the wait.
  replies.push_back({{"EXIT", ""}});
  Run(kFunctionF);
  EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(LuaDebugger, ALongLuaCallServesTheLinkEveryTenThousandEvents) {
  static int services = 0;
  // A static keeps its value when the test is repeated in one process, so it starts from zero
  // here.
  services = 0;
  SetLuaHookServiceCall([] { ++services; });
  EXPECT_EQ(Run("local s = 0\nfor i = 1, 30000 do\n  s = s + i\nend\n"), "");
  // The fixture does not reset this call, so it is removed here before later tests run.
  SetLuaHookServiceCall(nullptr);
  EXPECT_GE(services, 5);
  EXPECT_LE(services, 7);
}

}  // namespace
