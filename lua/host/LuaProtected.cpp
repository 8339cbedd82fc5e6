// The one protected frame for engine code that reads Lua values.
#include "lua/host/LuaProtected.h"

#include <lua.hpp>

#include "base/Log.h"
#include "lua/host/LuaLimits.h"

namespace {

// Runs a plain function pointer plus context under lua_pcall: CallProtected wraps both in a record
// on its own C++ stack, and ProtectedEntry, the C closure Lua calls, gets the record back from its
// upvalue. The record needs no Lua memory, as the call ends before CallProtected returns.
struct TProtectedCall {
  TProtectedBody body;
  void* context;
};

int ProtectedEntry(lua_State* L) {
  auto* call = static_cast<TProtectedCall*>(lua_touserdata(L, lua_upvalueindex(1)));
  call->body(L, call->context);
  return 0;
}

// The protected call; what (null: quiet) names it in the log lines.
bool CallProtected(lua_State* L, const char16_t* what, int argCount, TProtectedBody body, void* context) {
  if (L == nullptr) return false;
  TProtectedCall call{body, context};
  // With 5 values and argCount 2, top is 3: the closure moves to slot 4, below its arguments in 5
  // and 6.
  const int top = lua_gettop(L) - argCount;
  if (!lua_checkstack(L, 2)) {
    if (what != nullptr) LOG_ERR(u"%s failed: the Lua stack is full", what);
    lua_settop(L, top);
    return false;
  }
  lua_pushlightuserdata(L, &call);
  lua_pushcclosure(L, ProtectedEntry, 1);
  lua_insert(L, top + 1);
  const int status = LuaPCallFromEngine(L, argCount, 0, 0);
  if (status != LUA_OK && what != nullptr) {
    // Lua owns the message text, so it is logged before lua_settop drops the error value.
    const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(error object is not a string)";
    LogWithUtf8Arg(LuaFailureLogLevel(), WString(what) + u" failed: %s", message);
  }
  lua_settop(L, top);
  return status == LUA_OK;
}

}  // namespace

bool RunProtected(lua_State* L, const char16_t* what, int argCount, TProtectedBody body, void* context) {
  return CallProtected(L, what != nullptr ? what : u"A protected Lua call", argCount, body, context);
}

bool RunProtectedQuietly(lua_State* L, int argCount, TProtectedBody body, void* context) {
  return CallProtected(L, nullptr, argCount, body, context);
}
