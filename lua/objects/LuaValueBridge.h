// The value conversions of data/LuaValues.h work on the engine's main Lua
// state. A Lua C function may run on another thread of that state (a
// coroutine): these helpers move the value to the main state for reading,
// and a pushed table from the main state to the calling thread.
#pragma once

#include <lua.hpp>

#include "data/hooks/LuaState.h"

// read(index) reads the value at index as the main state sees it (an
// absolute index); false when there is no main state or no room.
template <class Read>
bool ReadOnEngineState(lua_State* L, int index, Read&& read) {
  lua_State* main = GetLuaState();
  if (main == nullptr) return false;
  if (main == L) return read(lua_absindex(L, index));
  if (!lua_checkstack(main, 12)) return false;
  lua_pushvalue(L, index);
  lua_xmove(L, main, 1);
  const bool ok = read(lua_gettop(main));
  lua_pop(main, 1);
  return ok;
}

// push() pushes one value on the main state; it ends up on L. False (and
// nothing pushed) when push() fails.
template <class Push>
bool PushFromEngineState(lua_State* L, Push&& push) {
  lua_State* main = GetLuaState();
  if (main == nullptr) return false;
  if (main == L) return push();
  if (!push()) return false;
  lua_xmove(main, L, 1);
  return true;
}
