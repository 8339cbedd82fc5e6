// Every Lua error of the game's scripts, with a snapshot of the Lua call stack
// at the error, for the developer window's Lua Errors page.
#pragma once

struct lua_State;

// Records the error value on top of L's stack with the stack's frames; leaves
// the stack as it was. Main thread only.
void RecordLuaError(lua_State* L);
