// Lua errors: the pause with the error text, the log with its traceback.
#include "devtools/profiler/LuaReports.h"

#include "LuaDebugSupport.h"
#include "devtools/link/LuaProfile.h"
#include "devtools/link/RemoteDebug.h"
#include "devtools/profiler/Profiler.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/LuaErrorList.h"
#include "support/LogCapture.h"
#include "support/ScopedClock.h"

namespace {

class LuaErrorReport : public TLuaDebugTest {
 protected:
  LuaErrorReport() {
    ForgetLastLuaError();
    SetLuaErrorPause(PauseAtLuaError);
    lua_register(L, "debugerror", ReportLuaError);
    luaL_dostring(L, "function debugfunc(e) debugerror(e) return e end");
  }
  ~LuaErrorReport() override {
    SetLuaErrorPause(nullptr);
    ResetRemoteDebug();
  }
  // Runs code under "debugfunc" as the host's protected calls do.
  void RunHandled(const std::string& code) {
    lua_getglobal(L, "debugfunc");
    luaL_loadbuffer(L, code.data(), code.size(), "(5,30)");
    lua_pcall(L, 0, 0, 1);
    lua_settop(L, 0);
  }
  TLogCapture log{LOG_INFO};
};

TEST_F(LuaErrorReport, AnErrorPausesWithItsTextAboveTheHandlers) {
  replies.push_back({{"LCON", ""}});
  RunHandled("error('broken')");
  const std::vector<std::string> reports = SentUnder("LSTA");
  ASSERT_EQ(reports.size(), 1u);
  const std::string text = "[string \"(5,30)\"]:1: broken";
  // Level 0 the C function "debugerror", level 1 the handler "debugfunc".
  EXPECT_EQ(reports[0].rfind(std::to_string(text.size()) + ";" + text + ";4;=[C];10;debugerror;-1;", 0), 0u)
      << reports[0];
  EXPECT_NE(reports[0].find(";function debugfunc(e)"), std::string::npos);
  EXPECT_TRUE(log.Contains(text));
  EXPECT_TRUE(log.Contains("stack traceback:"));
}

// The same error again from the same place within a second (as a runaway
// recursion in a main-loop handler gives one every frame): its text is
// logged, but no pause, no record, no traceback; how often it came is told
// when another error comes and every ten seconds while it goes on. After a
// second without it, or from another engine entry, it is reported in full.
TEST_F(LuaErrorReport, AnErrorThatRepeatsIsReportedInFullOnce) {
  TScopedClock clock;
  ClearLuaErrorList();
  auto tracebacks = [&] { return log.Count("stack traceback:"); };
  replies.push_back({{"LCON", ""}});
  RunHandled("error('again')");
  clock.Advance(16);
  RunHandled("error('again')");
  clock.Advance(999);
  RunHandled("error('again')");
  EXPECT_EQ(SentUnder("LSTA").size(), 1u) << "one pause";
  EXPECT_EQ(LuaErrorList().size(), 1u);
  EXPECT_EQ(tracebacks(), 1);
  EXPECT_EQ(log.Count("[string \"(5,30)\"]:1: again"), 3) << "the text each time";
  // Another error tells the count first.
  replies.push_back({{"LCON", ""}});
  RunHandled("error('other')");
  EXPECT_TRUE(log.Contains("The same Lua error again, 2 times: [string \"(5,30)\"]:1: again")) << log.Text();
  EXPECT_EQ(tracebacks(), 2);
  // Every 16 ms for 10 s: one count on the way.
  for (int i = 0; i < 700; ++i) {
    clock.Advance(16);
    RunHandled("error('other')");
  }
  EXPECT_TRUE(log.Contains("The same Lua error again, 625 times: [string \"(5,30)\"]:1: other")) << log.Text();
  EXPECT_EQ(tracebacks(), 2);
  EXPECT_EQ(LuaErrorList().size(), 2u);
  // A second later, or from another engine entry: in full again.
  clock.Advance(1000);
  replies.push_back({{"LCON", ""}});
  RunHandled("error('other')");
  SetCurrentHookName("KeyEventHandler");
  replies.push_back({{"LCON", ""}});
  RunHandled("error('other')");
  SetCurrentHookName("");
  EXPECT_EQ(tracebacks(), 4);
  EXPECT_EQ(LuaErrorList().size(), 4u);
  EXPECT_EQ(SentUnder("LSTA").size(), 4u);
}

TEST_F(LuaErrorReport, ATableErrorPausesWithAnEmptyText) {
  replies.push_back({{"LCON", ""}});
  RunHandled("error({})");
  ASSERT_EQ(SentUnder("LSTA").size(), 1u);
  EXPECT_EQ(SentUnder("LSTA")[0].rfind("0;;", 0), 0u);
}

TEST_F(LuaErrorReport, NoPauseWhileProfilingOrWithTheEditorsConsoleOpen) {
  link.FeedMessage(MakeMessageCode("CONS"), "Console;1");
  RemoteDebugUpdate();
  RunHandled("error('quiet')");
  ResetRemoteDebug();
  SetLuaProfiling(true);
  RunHandled("error('quiet')");
  SetLuaProfiling(false);
  ResetLuaProfile();
  SetFrameProfiling(true);
  RunHandled("error('quiet')");
  SetFrameProfiling(false);
  ResetProfiler();
  EXPECT_TRUE(SentUnder("LSTA").empty());
  EXPECT_EQ(log.Count("]:1: quiet"), 3);
}

TEST_F(LuaErrorReport, TheTracebackIsLoggedWithoutTheDebugTable) {
  link.SetConnected(false);
  luaL_dostring(L, "debug = nil");
  RunHandled("error('no debug')");
  EXPECT_TRUE(log.Contains("no debug"));
  EXPECT_TRUE(log.Contains("stack traceback:"));
}

TEST_F(LuaErrorReport, AnEvaluationInAnErrorPauseCanPauseAgain) {
  // Hooks run inside the error handler (not inside a hook), so an
  // expression's breakpoint pauses inside the first pause.
  const std::string hit = "function hit()\n  return 5\nend\n";
  luaL_loadbuffer(L, hit.data(), hit.size(), "(7,30)");
  lua_pcall(L, 0, 0, 0);
  AddLuaBreakpoints("(7,30);2;");
  replies.push_back({{"LVAL", "hit()"}});
  replies.push_back({{"LCON", ""}});  // the inner pause
  link.SetResponder([this, inner = 0](TMemoryDebugLink& l, int code, const std::string& payload) mutable {
    sent.push_back({Code(code), payload});
    if (Code(code) == "LBRK" && !replies.empty()) {
      for (const auto& [c, p] : replies.front()) l.FeedMessage(MakeMessageCode4(c), p);
      replies.pop_front();
    }
    if (Code(code) == "LVAL" && inner++ == 0) l.FeedMessage(MakeMessageCode("LCON"), "");  // the outer
  });
  RunHandled("error('outer')");
  const std::vector<std::string> reports = SentUnder("LSTA");
  ASSERT_EQ(reports.size(), 2u);
  // "return hit()" is a tail call: Lua knows no name for hit there.
  EXPECT_EQ(reports[1].rfind("0;;6;(7,30);0;;2;", 0), 0u) << reports[1];
  EXPECT_EQ(SentUnder("LVAL"), std::vector<std::string>{"5;hit();8;5.000000;"});
}

}  // namespace
