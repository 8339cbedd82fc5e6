// Argument readers and result tables shared by the graphics table's
// functions: integers are Lua numbers truncated toward zero (never a "no
// integer representation" error for 2.5), saturated to the int range.
#pragma once

#include <lua.hpp>

#include <cstdint>

#include "base/NumberCast.h"

inline int32_t CheckIntArg(lua_State* L, int index) { return SaturatingFloatToInt(luaL_checknumber(L, index)); }

inline int32_t OptIntArg(lua_State* L, int index, int32_t fallback) {
  return lua_isnoneornil(L, index) ? fallback : CheckIntArg(L, index);
}

inline float CheckFloatArg(lua_State* L, int index) { return static_cast<float>(luaL_checknumber(L, index)); }

inline float OptFloatArg(lua_State* L, int index, float fallback) {
  return static_cast<float>(luaL_optnumber(L, index, fallback));
}

// Colours 0x00BBGGRR: the low 32 bits of the truncated number.
inline uint32_t OptColourArg(lua_State* L, int index, uint32_t fallback) {
  if (lua_isnoneornil(L, index)) return fallback;
  const double value = luaL_checknumber(L, index);
  if (value != value) return 0;
  if (value >= 9223372036854775807.0 || value <= -9223372036854775808.0) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(value));
}

inline uint32_t CheckColourArg(lua_State* L, int index) {
  luaL_checknumber(L, index);
  return OptColourArg(L, index, 0);
}

// A new table {x =, y =} of integers on the stack.
inline void PushIntPoint(lua_State* L, int x, int y) {
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, x);
  lua_setfield(L, -2, "x");
  lua_pushinteger(L, y);
  lua_setfield(L, -2, "y");
}

// A new table {x =, y =, width =, height =} of integers on the stack.
inline void PushIntRect(lua_State* L, int x, int y, int width, int height) {
  lua_createtable(L, 0, 4);
  lua_pushinteger(L, x);
  lua_setfield(L, -2, "x");
  lua_pushinteger(L, y);
  lua_setfield(L, -2, "y");
  lua_pushinteger(L, width);
  lua_setfield(L, -2, "width");
  lua_pushinteger(L, height);
  lua_setfield(L, -2, "height");
}
