// The graphics side of the engine's Lua API, registered once per Lua state
// from the script-command start-up. The drawable types and the "graphics"
// table come with the graphics table; until then the registration sets up
// the system services it carries (LuaSystemTables.h) in its order.
#pragma once

struct lua_State;

// Empties the stack first and leaves it empty: the "net" io layer (with the
// switch), sha1 and md5, the metatables "Corvantine.TMovie" and
// "Corvantine.TextScrollPane", startCallbackTween, the system tables and
// setDelay.
void RegisterGraphicsLuaTypes(lua_State* L);
