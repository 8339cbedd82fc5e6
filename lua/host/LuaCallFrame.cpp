// The message handler and the profiler section of the run and hook calls.
#include "lua/host/LuaCallFrame.h"

#include <lua.hpp>

#include "devtools/profiler/LuaReports.h"
#include "devtools/profiler/Profiler.h"

namespace {
constexpr int kProfileLuaCalls = 2;
constexpr int kMainThreadLane = -1;
}  // namespace

int PushLuaMessageHandler(lua_State* L) {
  // Raw access: a script's metatable on the globals cannot raise here.
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushliteral(L, "debugfunc");
  lua_rawget(L, -2);
  lua_remove(L, -2);
  return lua_gettop(L);
}

TLuaProfileSection::TLuaProfileSection(const char* name) { ProfilerBegin(kProfileLuaCalls, name, kMainThreadLane); }

void TLuaProfileSection::End() {
  if (!m_open) return;
  m_open = false;
  ProfilerStopLuaTimer();
  ProfilerEnd(kProfileLuaCalls, kMainThreadLane);
}
