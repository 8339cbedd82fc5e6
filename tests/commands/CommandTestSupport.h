// Shared fixture of the script-command tests: a game registry made in
// memory, the engine's Lua state set up over it by InitLuaState, a game
// control for the tweens, and Lua chunks run with their error text kept.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "commands/framework/CommandFramework.h"
#include "data/TCorObjRef.h"
#include "data/hooks/LuaState.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "RunningGame.h"
#include "scene/TSceneControl.h"
#include "scene/CommandState.h"
#include "lua/host/LuaEnvironment.h"
#include "support/LogCapture.h"

namespace command_test {

namespace F = SchemaId;
namespace T = SchemaTable;

class TCommandTest : public testing::Test {
 protected:
  TCommandTest() {
    InitLuaState(&game, WString(), WString());
    L = GetLuaState();
  }
  ~TCommandTest() override { ShutdownCommands(); }

  // Runs the chunk (named "test", so errors read "test:<line>: ...");
  // false and error() holds the message when it failed.
  bool Run(const std::string& code) {
    m_error.clear();
    const int top = lua_gettop(L);
    const bool ok = luaL_loadbuffer(L, code.data(), code.size(), "=test") == LUA_OK && lua_pcall(L, 0, 0, 0) == LUA_OK;
    if (!ok) m_error = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(no text)";
    lua_settop(L, top);
    return ok;
  }
  void Expect(const std::string& code) { EXPECT_TRUE(Run(code)) << code << "\n  -> " << m_error; }
  // The chunk fails with exactly this Lua error text.
  void ExpectError(const std::string& code, const std::string& text) {
    EXPECT_FALSE(Run(code)) << code;
    EXPECT_EQ(m_error, text) << code;
  }
  const std::string& error() const { return m_error; }
  // A Lua global string of the bytes.
  void SetGlobalString(const char* name, const std::string& bytes) {
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_setglobal(L, name);
  }

  TCorObjRef Scene(const char* name) {
    TCorObjRef scene = game.CreateObject(T::Scenes, game.GetGameObjectRef(), F::GameSceneLinks, false);
    scene.SetName(TUtf8Buffer(name));
    return scene;
  }
  TCorObjRef Object(const TCorObjRef& scene, const char* name) {
    TCorObjRef object = game.CreateObject(T::Objects, scene, F::SceneObjects, false);
    object.SetName(TUtf8Buffer(name));
    return object;
  }

  TCorvantineGame game;
  TRunningGame gameControl;
  lua_State* L = nullptr;

 private:
  std::string m_error;
};

}  // namespace command_test
