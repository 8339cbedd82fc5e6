// The Lua call profile: its tree, its times on a test clock and "PFLU".
#include "devtools/link/LuaProfile.h"

#include <map>

#include "LuaDebugSupport.h"
#include "devtools/DeveloperTools.h"
#include "support/ScopedClock.h"

namespace {

TScopedClock* g_clock = nullptr;
std::map<int, int> g_lineMs;  // line -> milliseconds spent on it

// The debugger's hook, and time passing on the lines the test names.
void TimedHook(lua_State* L, lua_Debug* ar) {
  LuaDebugHook(L, ar);
  if (ar->event != LUA_HOOKLINE) return;
  auto it = g_lineMs.find(ar->currentline);
  if (it != g_lineMs.end()) g_clock->Advance((uint64_t)it->second);
}

class LuaProfile : public TLuaDebugTest {
 protected:
  LuaProfile() {
    g_clock = &clock;
    g_lineMs.clear();
    ResetLuaProfile();
    SetLuaProfiling(true);
    lua_sethook(L, TimedHook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE, 0);
    // No game here: chunks name no object (the game's lookup would read
    // whatever registry the process has installed).
    SetChunkNameLookup([](const std::string&, std::string&) { return false; });
  }
  ~LuaProfile() override {
    SetLuaProfiling(false);
    ResetLuaProfile();
    SetChunkNameLookup(nullptr);
    g_clock = nullptr;
  }
  void RunTimed(const std::string& code) {
    Run(code);
    StopLuaProfileTimer();  // as the host does after its call
  }
  TScopedClock clock;
};

const char* const kChunk =
    "function f()\n"   // 1
    "  local a = 1\n"  // 2: 2 ms
    "end\n"            // 3
    "local x = 1\n"    // 4: 3 ms
    "\n"               // 5
    "\n"               // 6
    "f()\n";           // 7

TEST_F(LuaProfile, TheExampleTreeWithFinalTimes) {
  g_lineMs = {{2, 2}, {4, 3}};
  RunTimed(kChunk);
  EXPECT_EQ(BuildLuaProfilePayload(), "1;5.000000;3.000000;8;(5,30):0;1;2.000000;2.000000;10;(5,30):7:f;0;");
}

TEST_F(LuaProfile, ObjectChunksAreShownByTheirObjectsNames) {
  SetChunkNameLookup([](const std::string& key, std::string& name) {
    if (key != "(5,30)") return false;
    name = "Menu";
    return true;
  });
  g_lineMs = {{2, 2}, {4, 3}};
  RunTimed(kChunk);
  Run("function update() end\nupdate()\n", "(9,9)");  // names no object: kept
  const std::string payload = BuildLuaProfilePayload();
  EXPECT_NE(payload.find(";6;Menu:0;"), std::string::npos) << payload;
  EXPECT_NE(payload.find(";8;Menu:7:f;"), std::string::npos) << payload;
  EXPECT_NE(payload.find("(9,9):2:update"), std::string::npos) << payload;
}

TEST_F(LuaProfile, TwoCallingLinesGiveTwoSiblingsAndEqualTimesWithoutCalls) {
  g_lineMs = {{2, 1}};
  RunTimed("function g()\n  local a = 1\nend\ng()\ng()\n");
  const std::string payload = BuildLuaProfilePayload();
  EXPECT_EQ(payload, "1;2.000000;0.000000;8;(5,30):0;2;1.000000;1.000000;10;(5,30):4:g;0;"
                     "1.000000;1.000000;10;(5,30):5:g;0;");
}

TEST_F(LuaProfile, ATailCallMakesNoStep) {
  RunTimed("function t() return 1 end\nfunction u() return t() end\nu()\n");
  const std::string payload = BuildLuaProfilePayload();
  EXPECT_NE(payload.find(":u"), std::string::npos);
  EXPECT_EQ(payload.find(":t"), std::string::npos) << payload;
}

TEST_F(LuaProfile, LinesNeitherPauseNorCountWhileProfiling) {
  AddLuaBreakpoints("(5,30);2;");
  RunTimed(kChunk);
  EXPECT_TRUE(SentUnder("LSTA").empty());
}

TEST_F(LuaProfile, ShutdownSendsTheProfileAndWaitsOnlyWhenItHasRoots) {
  TDeveloperTools tools;
  TDebugLink* link = GetDebugLink();
  SetDebugLink(&this->link);
  const uint64_t before = clock.NowMs();
  tools.ShutdownDebugLink();
  EXPECT_EQ(clock.NowMs(), before);  // nothing to send, no wait
  EXPECT_TRUE(SentUnder("PFLU").empty());
  RunTimed(kChunk);
  tools.ShutdownDebugLink();
  SetDebugLink(link);
  EXPECT_EQ(SentUnder("PFLU").size(), 1u);
  EXPECT_EQ(clock.NowMs(), before + 5000);
}

}  // namespace
