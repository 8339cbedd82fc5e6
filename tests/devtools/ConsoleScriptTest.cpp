// EXEC: a chunk of Lua in the engine's state, its compile and run errors in
// one reply line, and its results left on the stack.
#include "ConsoleTestSupport.h"

using namespace console_test;

namespace {

using TLines = std::vector<std::string>;

TEST_F(ConsoleTest, ExecRunsLuaAndReportsFailuresInOneLine) {
  lua_State* L = GetLuaState();
  lua_settop(L, 0);
  EXPECT_EQ(Run("EXEC"), (TLines{"Success Executing Script"}));
  EXPECT_EQ(Run("EXEC   x = 1  "), (TLines{"Success Executing Script"}));
  EXPECT_EQ(LuaInt("x"), 1);
  EXPECT_EQ(Run("EXEC text = \"a  b\" .. 'c'"), (TLines{"Success Executing Script"}));
  lua_getglobal(L, "text");
  EXPECT_STREQ(lua_tostring(L, -1), "a  bc") << "inner blanks and quotes stay";
  lua_pop(L, 1);

  const TLines syntax = Run("EXEC x = = 2");
  ASSERT_EQ(syntax.size(), 1u);
  EXPECT_EQ(syntax[0].rfind("Script Execution Failed:[string \"x = = 2\"]:1:", 0), 0u) << syntax[0];
  EXPECT_EQ(Run("EXEC error({})"), (TLines{"Script Execution Failed:"}));
  const TLines runtime = Run("EXEC error('boom', 0)");
  EXPECT_EQ(runtime, (TLines{"Script Execution Failed:boom"}));
  EXPECT_EQ(lua_gettop(L), 0) << "the error value is popped";

  EXPECT_EQ(Run("EXEC return 1, 2"), (TLines{"Success Executing Script"}));
  ASSERT_EQ(lua_gettop(L), 2) << "the results wait for the main loop's next pass";
  EXPECT_EQ(lua_tointeger(L, 1), 1);
  EXPECT_EQ(lua_tointeger(L, 2), 2);
  lua_settop(L, 0);
}

}  // namespace
