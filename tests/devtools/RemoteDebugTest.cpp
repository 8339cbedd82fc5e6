// The per-frame update with the remote console, and the start-up handshake.
#include "devtools/link/RemoteDebug.h"

#include "LuaDebugSupport.h"
#include "devtools/profiler/Profiler.h"

namespace {

// The console as the editor drives it.
class TRecordingConsole : public TRemoteConsoleReceiver {
 public:
  // The quotes make an empty text visible as '' in the recorded line.
  void HandleKey(int kind, const WString& text, int keyCode, uint16_t modifiers) override {
    calls.push_back("key " + std::to_string(kind) + " '" + WStringToUtf8(text) + "' " + std::to_string(keyCode) + " " +
                    std::to_string(modifiers));
  }
  void SetStatisticsShown(bool shown) override { calls.push_back(std::string("stats ") + (shown ? "on" : "off")); }
  void SetOpen(bool open) override { calls.push_back(std::string("open ") + (open ? "yes" : "no")); }
  std::vector<std::string> calls;
};

class RemoteDebug : public TLuaDebugTest {
 protected:
  RemoteDebug() { SetRemoteConsoleReceiver(&console); }
  ~RemoteDebug() override {
    // Done in the destructor body, while console still exists: members are destroyed after it, and
    // the receiver would otherwise point at a dead object.
    SetRemoteConsoleReceiver(nullptr);
    ResetRemoteDebug();
  }
  // The array reference takes exactly four letters and the terminator, so a literal code of
  // another length does not compile.
  void Feed(const char (&code)[5], const std::string& payload = std::string()) {
    link.FeedMessage(MakeMessageCode(code), payload);
  }
  TRecordingConsole console;
};

TEST_F(RemoteDebug, ConsoleChannelsDriveTheConsole) {
  // Missing fields count as 0 or as empty text, and channel names are case-sensitive. 65537 is
  // 0x10001, which leaves 1 in the low 16 bits, while 4097 fits and passes unchanged.
  const struct {
    const char* payload;
    const char* call;  // "" for none
  } cases[] = {
      {"Diag;1", "stats on"},
      {"Diag;2", "stats off"},
      {"Diag;0", "stats off"},
      {"Diag", "stats off"},
      {"Down;13;4097", "key 1 '' 13 4097"},
      {"Down;27;65537", "key 1 '' 27 1"},  // the low 16 bits of the modifiers
      {"Down", "key 1 '' 0 0"},
      {"Char;a;b", "key 1 'a' 0 0"},  // a text cannot hold ';'
      {"Char;EXEC print(1)", "key 1 'EXEC print(1)' 0 0"},
      {"down;13;0", ""},
      {"", ""},
      {"Other;1", ""},
  };
  for (const auto& c : cases) {
    // The rows share one console, so what the previous row recorded must go first.
    console.calls.clear();
    Feed("CONS", c.payload);
    RemoteDebugUpdate();
    // Tests the first character of the string: "" becomes an empty list, not a list holding one
    // empty string.
    const std::vector<std::string> expected = *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
    EXPECT_EQ(console.calls, expected) << c.payload;
  }
}

TEST_F(RemoteDebug, TheConsoleChannelOpensTheConsoleAndSetsTheFlag) {
  Feed("CONS", "Console;1");
  RemoteDebugUpdate();
  EXPECT_TRUE(RemoteConsoleOpen());
  Feed("CONS", "Console;0");
  RemoteDebugUpdate();
  EXPECT_FALSE(RemoteConsoleOpen());
  EXPECT_EQ(console.calls, (std::vector<std::string>{"open yes", "open no"}));
}

// The first breakpoint is set and deleted within the same pass, so only the one in "a" remains.
// STRT has no effect here, and LPAU shows up as stepInto.
TEST_F(RemoteDebug, EveryMessageOfAPassIsHandledInOrderAndOthersAreDropped) {
  Feed("LSET", "(5,30);3;");
  Feed("STRT");
  Feed("CONS", "Diag;1");
  Feed("LDEL", "(5,30);3;");
  Feed("LSET", "a;1;");
  Feed("LPAU");
  Feed("CONS", "Console;1");
  RemoteDebugUpdate();
  EXPECT_EQ(console.calls, (std::vector<std::string>{"stats on", "open yes"}));
  ASSERT_EQ(LuaDebugState().breakpoints.size(), 1u);
  EXPECT_EQ(LuaDebugState().breakpoints[0].file, "a");
  EXPECT_TRUE(LuaDebugState().stepInto);
  std::string payload;
  // -1 reports an empty queue: the pass took every message, including those it dropped.
  EXPECT_EQ(link.ReceiveMessage(payload), -1);
}

// The CONS message queued behind EXIT must not reach the console. The exit code lands in exits, so
// the test itself goes on running.
TEST_F(RemoteDebug, ExitEndsTheProgramAtOnceWithZero) {
  Feed("EXIT");
  Feed("CONS", "Diag;1");
  RemoteDebugUpdate();
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_TRUE(console.calls.empty());
}

TEST_F(RemoteDebug, ConsoleMessagesMetInsideLuaWaitForTheNextPass) {
  Feed("CONS", "Diag;1");
  Feed("LSET", "a;1;");
  Feed("CONS", "Char;x");
  RemoteDebugUpdateInLua();
  EXPECT_TRUE(console.calls.empty());
  EXPECT_EQ(LuaDebugState().breakpoints.size(), 1u);  // acts at once
  Feed("CONS", "Diag;0");
  RemoteDebugUpdate();
  // The held messages come first and in their own order, followed by the one fed afterwards.
  EXPECT_EQ(console.calls, (std::vector<std::string>{"stats on", "key 1 'x' 0 0", "stats off"}));
}

TEST_F(RemoteDebug, NothingHappensWithoutALink) {
  link.SetConnected(false);
  Feed("CONS", "Diag;1");
  RemoteDebugUpdate();
  EXPECT_TRUE(console.calls.empty());
}

TEST_F(RemoteDebug, APauseRequestPausesAtTheNextLuaCall) {
  Feed("LPAU");
  RemoteDebugUpdate();
  // The answer has to be in place before Run, because the script pauses while it executes. LCON
  // lets it go on, so Run returns no error and a single LSTA has been sent.
  replies.push_back({{"LCON", ""}});
  EXPECT_EQ(Run("local a = 1\n"), "");
  EXPECT_EQ(SentUnder("LSTA").size(), 1u);
}

TEST_F(RemoteDebug, TheStartUpLoopSendsInitTakesBreakpointsAndWaitsForStart) {
  // Clears any hook first, so that the one found afterwards must come from the loop.
  lua_sethook(L, nullptr, 0, 0);
  // A leftover value on the Lua stack, there to show that the loop returns with the stack empty.
  lua_pushinteger(L, 1);
  Feed("LSET", "(5,30);3;");
  Feed("CONS", "Diag;1");  // dropped
  Feed("LSET", "b;4;");
  Feed("STRT");
  // Queued behind STRT, where the loop stops reading: it adds no third breakpoint and is still
  // waiting in the link at the end.
  Feed("LSET", "later;1;");
  RemoteDebugCommandLoop(L);
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(lua_gethook(L), &LuaDebugHook);
  EXPECT_EQ(lua_gethookmask(L), LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].code, "INIT");
  EXPECT_EQ(LuaDebugState().breakpoints.size(), 2u);
  EXPECT_TRUE(console.calls.empty());
  std::string payload;
  EXPECT_EQ(link.ReceiveMessage(payload), MakeMessageCode("LSET"));  // after the start: the update's
}

TEST_F(RemoteDebug, FrameProfilingInstallsNoHook) {
  lua_sethook(L, nullptr, 0, 0);
  SetFrameProfiling(true);
  Feed("STRT");
  RemoteDebugCommandLoop(L);
  // Profiling is switched through a free function and would outlast this test, so it is undone
  // here.
  SetFrameProfiling(false);
  ResetProfiler();
  EXPECT_EQ(lua_gethook(L), nullptr);
  EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
