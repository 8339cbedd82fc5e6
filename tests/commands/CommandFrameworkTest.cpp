#include "commands/framework/CommandFramework.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include "data/hooks/LuaState.h"
#include "data/schema/TCorvantineGame.h"
#include "lua/host/LuaEnvironment.h"

namespace {

TEST(CommandFrameworkTest, InitLuaStateOpensTheLibrariesAndRecordsTheGlobals) {
  TCorvantineGame game;
  InitLuaState(&game, u"/cfg/", WString());
  lua_State* L = GetLuaState();
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_TRUE(IsBuiltinGlobalName(u"lfs"));
  EXPECT_TRUE(IsBuiltinGlobalName(u"Scenes"));
  EXPECT_EQ(luaL_dostring(L, R"lua(
    assert(type(lfs.attributes) == "function")
    assert(require("rex_pcre").gsub("aa", "a", "b") == "bb")
    assert(utf8.sub("äöü", 2, 2) == "ö")
    game:to(100, {GameLimitFramerate = 30})  -- the field tweens are not there yet
    assert(localAppDir == "/cfg/" and localResourcesDir == nil)
  )lua"),
            LUA_OK)
      << lua_tostring(L, -1);
  CloseLuaState();
}

}  // namespace
