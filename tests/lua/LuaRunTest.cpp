// Tests of running Lua code: references to results, named and unnamed strings.

#include "lua/host/LuaRun.h"

#include "LuaTestSupport.h"

using namespace lua_test;

namespace {

// Runs Lua functions, strings and files through the host's run functions and checks what each
// returns, logs and leaves on the stack of L. The rules differ by entry: a named string succeeds
// once it compiles and leaves no results, while an unnamed one fails on a runtime error and keeps
// them. Tests clear the stack between runs, since leftovers would spoil the next count.
class LuaRunTest : public TLuaTest {
 protected:
  // luaL_ref pops the function as it stores it, so the stack is as before. The caller may release
  // the reference with luaL_unref.
  int Ref(const char* functionText) {
    EXPECT_EQ(luaL_dostring(L, (std::string("return ") + functionText).c_str()), LUA_OK);
    return luaL_ref(L, LUA_REGISTRYINDEX);
  }
};

TEST_F(LuaRunTest, ReferenceResults) {
  struct TCase {
    const char* function;
    bool result;
    bool raised;
  };
  // Only a last result of false gives false: nothing returned, or the number 7, counts as true. An
  // error gives true as well, so the raised flag is needed to tell it apart.
  const TCase cases[] = {
      {"function(x) return false end", false, false},
      {"function(x) return 1, false end", false, false},
      {"function(x) end", true, false},
      {"function(x) return x end", true, false},
      {"function(x) error('boom') end", true, true},
  };
  for (const TCase& c : cases) {
    TLogCapture log;
    const int ref = Ref(c.function);
    lua_pushinteger(L, 7);
    bool raised = false;
    EXPECT_EQ(RunLuaReference(ref, 1, &raised), c.result) << c.function;
    EXPECT_EQ(raised, c.raised) << c.function;
    EXPECT_EQ(log.Contains("Failed to run reference in Lua: "), c.raised) << c.function;
    if (c.raised) {
      EXPECT_TRUE(log.Contains("boom"));  // debugerror's report
    }
    lua_settop(L, 0);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
  }
}

TEST_F(LuaRunTest, ReferenceLeavesEarlierResults) {
  // The final true is taken as the verdict, and 'a' stays for the caller.
  const int ref = Ref("function() return 'a', true end");
  EXPECT_TRUE(RunLuaReference(ref, 0));
  ASSERT_EQ(lua_gettop(L), 1);
  EXPECT_STREQ(lua_tostring(L, 1), "a");
}

TEST_F(LuaRunTest, NamedStringFailsOnlyWhenItDoesNotCompile) {
  TLogCapture log;
  // A marker: a height of 1 after each run shows that neither results nor error text stay behind.
  lua_pushinteger(L, 1);
  EXPECT_FALSE(RunLuaString("x = = 1", "chunk"));
  EXPECT_EQ(lua_gettop(L), 1);
  EXPECT_TRUE(log.Contains("Failed to run string in Lua: [string \"chunk\"]:1:"));
  EXPECT_TRUE(log.Contains("String content: x = = 1"));
  EXPECT_TRUE(RunLuaString("error('late')", "chunk"));
  EXPECT_EQ(lua_gettop(L), 1);
  EXPECT_TRUE(RunLuaString("ranNamed = true", "chunk"));
  Expect("assert(ranNamed)");
}

TEST_F(LuaRunTest, UnnamedStringKeepsResults) {
  TLogCapture log;
  EXPECT_TRUE(RunLuaString("return 1, 2", ""));
  EXPECT_EQ(lua_gettop(L), 2);
  lua_settop(L, 0);
  EXPECT_FALSE(RunLuaString("error('plain')", ""));
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_TRUE(log.Contains("plain"));  // no handler: Lua's own text
  EXPECT_TRUE(RunLuaStringKeepResults("return 'x', 'y'"));
  EXPECT_EQ(lua_gettop(L), 2);
  lua_settop(L, 0);
  EXPECT_FALSE(RunLuaStringKeepResults("error('k')"));
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaRunTest, ChunkForResult) {
  TLogCapture log;
  const std::string ok = "return true";
  // Nothing is returned, so the stack tells the outcome: one value on success, none after an error
  // or a failed compile.
  RunLuaChunkForResult(ok.data(), ok.size(), "condition");
  ASSERT_EQ(lua_gettop(L), 1);
  EXPECT_TRUE(lua_toboolean(L, 1));
  lua_settop(L, 0);
  for (const std::string bad : {"error('x')", "return = "}) {
    RunLuaChunkForResult(bad.data(), bad.size(), "condition");
    EXPECT_EQ(lua_gettop(L), 0) << bad;
  }
}

TEST_F(LuaRunTest, FileRunAndMissingFile) {
  TLogCapture log;
  EXPECT_FALSE(RunLuaFile(u"/no/such/dir/script.lua"));
  EXPECT_TRUE(log.Contains("Failed to load and run file '/no/such/dir/script.lua' in Lua: cannot open"));
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaRunTest, RuntimeErrorIsReportedWithTraceback) {
  TLogCapture log;
  EXPECT_TRUE(RunLuaString("local function f() error('deep') end f()", "chunk"));
  EXPECT_TRUE(log.Contains("deep"));
  EXPECT_TRUE(log.Contains("stack traceback:"));
  // The run's own line carries the empty error text of the handler.
  EXPECT_TRUE(log.Contains("Failed to run string in Lua: \n"));
}

}  // namespace
