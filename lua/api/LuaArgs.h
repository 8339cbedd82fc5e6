// Point and rectangle arguments as the system-side Lua functions read them:
// indexing reads of "x", "y" (then "width", "height"), numbers truncated
// toward zero; reading stops at the first missing key and leaves that
// member and the following ones as they were. A value that cannot be
// indexed raises Lua's indexing error, so call these before any object
// with a destructor exists in the calling function.
#pragma once

#include <lua.hpp>

#include "base/Geometry.h"
#include "data/LuaValues.h"

inline bool ReadLuaIntField(lua_State* L, int index, const char* key, int32_t& out) {
  if (lua_getfield(L, index, key) == LUA_TNIL) {
    lua_pop(L, 1);
    return false;
  }
  out = LuaNumberToInt(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return true;
}

inline void ReadPointPartly(lua_State* L, int index, TPoint& point) {
  index = lua_absindex(L, index);
  if (ReadLuaIntField(L, index, "x", point.x)) ReadLuaIntField(L, index, "y", point.y);
}

inline void ReadRectPartly(lua_State* L, int index, TRect& rect) {
  index = lua_absindex(L, index);
  ReadLuaIntField(L, index, "x", rect.x) && ReadLuaIntField(L, index, "y", rect.y) &&
      ReadLuaIntField(L, index, "width", rect.width) && ReadLuaIntField(L, index, "height", rect.height);
}
