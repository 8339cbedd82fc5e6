// The one-line text of a Lua value that the editor's Lua debugger and the
// developer window's Lua error list show.
#pragma once

#include "base/WString.h"

struct lua_State;

// The text of the value at the top of L's stack; with expandTables a table
// lists its entries one level deep. Calls no Lua function or metamethod and
// leaves the stack as it was (the value stays; the caller pops it).
WString SerializeLuaValue(lua_State* L, bool expandTables);
