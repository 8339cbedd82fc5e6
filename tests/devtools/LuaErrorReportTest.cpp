// Lua errors: the pause with the error text, the log with its traceback.
#include "devtools/profiler/LuaReports.h"

#include "LuaDebugSupport.h"
#include "devtools/link/LuaProfile.h"
#include "devtools/link/RemoteDebug.h"
#include "devtools/profiler/Profiler.h"
#include "support/LogCapture.h"

namespace {

class LuaErrorReport : public TLuaDebugTest {
 protected:
  LuaErrorReport() {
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
