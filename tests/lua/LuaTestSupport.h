// Shared helpers of the Lua host tests: a game registry with the engine's
// Lua state set up over it (as the script-command start-up does), and Lua
// snippets run with their error text kept.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "data/TCorObjRef.h"
#include "data/hooks/LuaState.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaLibraries.h"
#include "support/LogCapture.h"

namespace lua_test {

namespace F = SchemaId;
namespace T = SchemaTable;

class TLuaTest : public testing::Test {
 protected:
  TLuaTest() : m_ownGame(std::make_unique<TCorvantineGame>()), game(*m_ownGame) { OpenState(); }
  // The Lua state over a registry the derived fixture owns (made before
  // this base).
  explicit TLuaTest(TCorvantineGame& registry) : game(registry) { OpenState(); }
  ~TLuaTest() override { CloseLuaState(); }

 private:
  void OpenState() {
    SetupLuaEnvironment(&game, appDir, resourcesDir);
    L = GetLuaState();
    OpenLuaUtf8Library(L);
    luaopen_rex_pcre2(L);
    OpenLuaFileSystem(L);
    lua_settop(L, 0);
    RecordBuiltinGlobalNames();
  }

 protected:

  // Runs the chunk; false and error() holds the message when it failed.
  bool Run(const std::string& code) {
    m_error.clear();
    const int top = lua_gettop(L);
    bool ok = luaL_loadstring(L, code.c_str()) == LUA_OK && lua_pcall(L, 0, 0, 0) == LUA_OK;
    if (!ok) {
      m_error = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(no text)";
    }
    lua_settop(L, top);
    return ok;
  }
  // Expects the chunk to run (its asserts hold).
  void Expect(const std::string& code) { EXPECT_TRUE(Run(code)) << code << "\n  -> " << m_error; }
  // Expects the chunk to raise an error that contains text.
  void ExpectError(const std::string& code, const std::string& text) {
    EXPECT_FALSE(Run(code)) << code;
    EXPECT_NE(m_error.find(text), std::string::npos) << code << "\n  -> " << m_error;
  }
  const std::string& error() const { return m_error; }

  TCorObjRef Scene(const char* name) {
    TCorObjRef scene = game.CreateObject(T::Scenes, game.GetGameObjectRef(), F::GameSceneLinks, false);
    scene.SetName(TUtf8Buffer(name));
    return scene;
  }

 private:
  std::unique_ptr<TCorvantineGame> m_ownGame;  // null over a derived fixture's registry

 protected:
  TCorvantineGame& game;
  WString appDir;
  WString resourcesDir;
  lua_State* L = nullptr;

 private:
  std::string m_error;
};

}  // namespace lua_test
