// The engine's one Lua state, as the object model sees it. The Lua host
// creates the state at start-up and publishes it here; the value conversions
// (data/LuaValues.h) work on it directly through the Lua C API. Until a host
// publishes a state there is none, and those conversions refuse to run.
// Main thread only.
#pragma once

struct lua_State;

lua_State* GetLuaState();
// Publishes the state (or null when the host closes it); returns the previous one.
lua_State* SetLuaState(lua_State* state);
