// The Lua error list: what one error records of the stack (of a deep one its
// innermost 12 and outermost 10 levels), the bound of the list, and the
// stack left as it was.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <string>

#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/LuaErrorList.h"

namespace {

// The message handler of the protected calls: records the error and hands
// it on.
int RecordingHandler(lua_State* L) {
  const int top = lua_gettop(L);
  RecordLuaError(L);
  EXPECT_EQ(lua_gettop(L), top);
  return 1;
}

class LuaErrorListTest : public ::testing::Test {
 protected:
  LuaErrorListTest() {
    ClearLuaErrorList();
    SetCurrentHookName("");
    L = luaL_newstate();
    luaL_openlibs(L);
  }
  ~LuaErrorListTest() override {
    lua_close(L);
    ClearLuaErrorList();
    SetCurrentHookName("");
  }
  // Runs the chunk under the recording handler; false when it raised.
  bool Run(const std::string& code) {
    lua_pushcfunction(L, RecordingHandler);
    const int handler = lua_gettop(L);
    EXPECT_EQ(luaL_loadbuffer(L, code.data(), code.size(), "=test"), LUA_OK);
    const bool ok = lua_pcall(L, 0, 0, handler) == LUA_OK;
    lua_settop(L, 0);
    return ok;
  }

  lua_State* L = nullptr;
};

TEST_F(LuaErrorListTest, RecordsTheMessageTheFramesAndTheirVariables) {
  SetCurrentHookName("MainLoop");
  ASSERT_FALSE(Run("local a = 5\n"
                   "local function f()\n"
                   "  local b = a + 1\n"
                   "  error('broken')\n"
                   "end\n"
                   "f()\n"));
  ASSERT_EQ(LuaErrorList().size(), 1u);
  const TLuaError& e = LuaErrorList()[0];
  EXPECT_NE(e.Message.find("broken"), std::string::npos);
  EXPECT_EQ(e.HookName, "MainLoop");
  // Level 0 is the handler (a C function), then error(), then f.
  ASSERT_GE(e.Frames.size(), 4u);
  EXPECT_EQ(e.Frames[0].Source, "=[C]");
  EXPECT_EQ(e.Frames[0].CurrentLine, -1);
  const TLuaErrorFrame& f = e.Frames[2];
  EXPECT_EQ(f.Source, "=test");
  EXPECT_EQ(f.CurrentLine, 4);
  EXPECT_EQ(f.FunctionName, "f");
  // a, then _ENV for the global error().
  ASSERT_EQ(f.Upvalues.size(), 2u);
  EXPECT_EQ(f.Upvalues[0].rfind("a ", 0), 0u) << f.Upvalues[0];
  EXPECT_EQ(f.Upvalues[1].rfind("_ENV ", 0), 0u) << f.Upvalues[1];
  ASSERT_GE(f.Locals.size(), 1u);
  EXPECT_EQ(f.Locals[0].rfind("b ", 0), 0u) << f.Locals[0];
  // The main chunk, called from C, has no name.
  EXPECT_EQ(e.Frames[3].FunctionName, "");
}

TEST_F(LuaErrorListTest, ErrorValuesThatAreNoTextLeaveTheMessageEmpty) {
  struct TCase {
    const char* code;
    const char* message;
  };
  const TCase cases[] = {
      {"error({})", ""},
      {"error(true)", ""},
      {"error(42, 0)", "42"},
  };
  for (const TCase& c : cases) {
    ClearLuaErrorList();
    ASSERT_FALSE(Run(c.code));
    ASSERT_EQ(LuaErrorList().size(), 1u) << c.code;
    EXPECT_EQ(LuaErrorList()[0].Message, c.message) << c.code;
    EXPECT_GE(LuaErrorList()[0].Frames.size(), 3u) << c.code;
    EXPECT_EQ(LuaErrorList()[0].HookName, "") << c.code;
  }
}

TEST_F(LuaErrorListTest, ANumberErrorValueStaysANumber) {
  lua_pushinteger(L, 7);
  RecordLuaError(L);
  ASSERT_EQ(lua_gettop(L), 1);
  EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER);
  EXPECT_EQ(LuaErrorList().back().Message, "7");
  EXPECT_TRUE(LuaErrorList().back().Frames.empty());
}

// down(n) calls itself until n reaches the depth asked for and raises
// there. The stack then holds: level 0 the handler (C), 1 error (C), 2 to
// depth + 1 the calls of down (n = depth at level 2, 1 at the last), and
// the main chunk.
TEST_F(LuaErrorListTest, ADeepStackKeepsItsInnermostTwelveAndOutermostTenLevels) {
  struct TCase {
    int calls;
    int levels;  // calls + 3
  };
  const TCase cases[] = {{19, 22}, {20, 23}, {100, 103}, {5000, 5003}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.calls);
    ClearLuaErrorList();
    ASSERT_FALSE(Run("local function down(n) if n == " + std::to_string(c.calls) +
                     " then error('deep') end return down(n + 1) + 1 end down(1)"));
    ASSERT_EQ(LuaErrorList().size(), 1u);
    const TLuaError& e = LuaErrorList()[0];
    const bool skips = c.levels > 22;
    EXPECT_EQ(e.SkippedLevels, skips ? c.levels - 22 : 0);
    ASSERT_EQ(e.Frames.size(), size_t(std::min(c.levels, 22)));
    // The level a frame stands for, and the n of a call of down there.
    auto levelOf = [&](size_t frame) { return skips && frame >= 12 ? int(frame) - 22 + c.levels : int(frame); };
    for (size_t i = 0; i < e.Frames.size(); ++i) {
      const int level = levelOf(i);
      const TLuaErrorFrame& frame = e.Frames[i];
      if (level <= 1) {
        EXPECT_EQ(frame.Source, "=[C]") << level;
      } else if (level == c.levels - 1) {
        EXPECT_EQ(frame.FunctionName, "") << "the main chunk";
        EXPECT_EQ(frame.Source, "=test");
      } else {
        EXPECT_EQ(frame.Source, "=test") << level;
        ASSERT_FALSE(frame.Locals.empty()) << level;
        EXPECT_EQ(frame.Locals[0], "n " + std::to_string(c.calls + 2 - level) + ".000000") << level;
        // _ENV (for error) and down itself.
        ASSERT_EQ(frame.Upvalues.size(), 2u) << level;
        EXPECT_EQ(frame.Upvalues[1], "down function") << level;
      }
    }
  }
}

// The depth as lua_getstack counts it, from a C function at the bottom of
// a recursion of n calls: the function, the n calls and the main chunk.
TEST_F(LuaErrorListTest, TheDepthOfAStackIsCountedExactly) {
  lua_register(L, "probe", [](lua_State* S) {
    lua_pushinteger(S, LuaStackDepth(S));
    return 1;
  });
  EXPECT_EQ(LuaStackDepth(L), 0) << "outside any function";
  for (int calls : {0, 1, 2, 62, 63, 64, 1000, 4097}) {
    const std::string code = "local function down(n) if n == " + std::to_string(calls) +
                             " then return (probe()) end return (down(n + 1)) end depth = down(0)";
    ASSERT_TRUE(luaL_dostring(L, code.c_str()) == LUA_OK) << lua_tostring(L, -1);
    lua_getglobal(L, "depth");
    EXPECT_EQ(lua_tointeger(L, -1), calls + 3) << calls;
    lua_settop(L, 0);
  }
}

TEST_F(LuaErrorListTest, KeepsTheNewestThousandAndOne) {
  for (int i = 0; i < 1003; ++i) {
    lua_pushstring(L, ("e" + std::to_string(i)).c_str());
    RecordLuaError(L);
    lua_settop(L, 0);
    if (i == 1000) { EXPECT_EQ(LuaErrorList().size(), kMaxLuaErrors); }
  }
  ASSERT_EQ(LuaErrorList().size(), kMaxLuaErrors);
  EXPECT_EQ(LuaErrorList().front().Message, "e2");
  EXPECT_EQ(LuaErrorList().back().Message, "e1002");
}

}  // namespace
