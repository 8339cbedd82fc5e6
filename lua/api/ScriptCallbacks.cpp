// The Lua globals that have something happen later: setDelay (Lua text or a
// function after a number of milliseconds) and startCallbackTween (a
// function called every frame with an eased value from 0 to 1), both kept
// in the game control's lists, which the main loop works through while the
// engine is not paused; and the digests sha1 and md5.

#include <lua.hpp>

#include <cstring>
#include <string>

#include "base/Easing.h"
#include "base/Tween.h"
#include "files/Digest.h"
#include "lua/api/LuaSystemTables.h"
#include "runtime/Tweens.h"
#include "world/Serving.h"

namespace {

constexpr int kLinearEasing = 17;

// The game control's lists take over the registry reference; false when no
// game control serves the scripts (the caller keeps the reference).
bool AddLuaFunctionTween(const TTween& tween, int luaRef) {
  TTweenScheduler* tweens = Served(TServed::Scripts, GetTweenScheduler);
  if (tweens == nullptr) return false;
  tweens->AddLuaFunctionTween(tween, luaRef);
  return true;
}

bool AddLuaCodeTimer(double milliseconds, const std::string& code) {
  TTweenScheduler* tweens = Served(TServed::Scripts, GetTweenScheduler);
  if (tweens == nullptr) return false;
  tweens->AddLuaCodeTimer(milliseconds, code);
  return true;
}

bool AddLuaFunctionTimer(double milliseconds, int luaRef) {
  TTweenScheduler* tweens = Served(TServed::Scripts, GetTweenScheduler);
  if (tweens == nullptr) return false;
  tweens->AddLuaFunctionTimer(milliseconds, luaRef);
  return true;
}

// A plain message, without a position prefix.
int RaisePlain(lua_State* L, const char* message) {
  lua_pushstring(L, message);
  return lua_error(L);
}

int LuaSha1(lua_State* L) {
  // The digest covers the bytes before the first zero byte.
  const char* text = luaL_checkstring(L, 1);
  uint8_t digest[20];
  Sha1Calc(text, (int32_t)std::strlen(text), digest);
  char hex[41];
  Sha1ToHexString(digest, hex);
  lua_pushstring(L, hex);
  return 1;
}

int LuaMd5(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  if (length > INT32_MAX) return luaL_argerror(L, 1, "string too long");
  const std::string hex = Md5HexOfBuffer(text, (int32_t)length);
  lua_pushlstring(L, hex.data(), hex.size());
  return 1;
}

int LuaSetDelay(lua_State* L) {
  const lua_Integer delay = luaL_checkinteger(L, 1);
  const int kind = lua_type(L, 2);
  if (kind == LUA_TSTRING) {
    size_t length = 0;
    const char* code = lua_tolstring(L, 2, &length);
    AddLuaCodeTimer((double)delay, std::string(code, length));
  } else if (kind == LUA_TFUNCTION) {
    lua_pushvalue(L, 2);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    if (!AddLuaFunctionTimer((double)delay, ref)) luaL_unref(L, LUA_REGISTRYINDEX, ref);
  } else {
    return RaisePlain(L, "param 2 should be string or function");
  }
  return 0;
}

int LuaStartCallbackTween(lua_State* L) {
  const lua_Number duration = luaL_checknumber(L, 1);
  if (lua_type(L, 2) != LUA_TFUNCTION) return RaisePlain(L, "function expected at #2");
  const int argumentCount = lua_gettop(L);
  int easing = kLinearEasing;
  if (argumentCount >= 3) {
    int isInteger = 0;
    const lua_Integer number = lua_tointegerx(L, 3, &isInteger);
    easing = isInteger && number >= 0 && number < kEasingCount ? (int)number : kLinearEasing;
  }
  TTweenFlags flags = TTweenFlags::None;
  if (argumentCount >= 4 && lua_toboolean(L, 4)) flags = flags | TTweenFlags::Loop;
  if (argumentCount >= 5 && lua_toboolean(L, 5)) flags = flags | TTweenFlags::PingPong;
  lua_settop(L, 2);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  const TTween tween(0.0, 1.0, duration, GetEasingFunction(easing), flags);
  if (!AddLuaFunctionTween(tween, ref)) luaL_unref(L, LUA_REGISTRYINDEX, ref);
  return 1;
}

}  // namespace

void RegisterChecksumFunctions(lua_State* L) {
  lua_register(L, "sha1", LuaSha1);
  lua_register(L, "md5", LuaMd5);
}

void RegisterCallbackTweenFunction(lua_State* L) { lua_register(L, "startCallbackTween", LuaStartCallbackTween); }

void RegisterDelayFunction(lua_State* L) { lua_register(L, "setDelay", LuaSetDelay); }
