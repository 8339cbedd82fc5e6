// The Lua call profile ("prof lua" with an editor): the debugger's hook
// times each Lua call path (source, the caller's line, the function's name)
// as a tree, and shutdown sends it to the editor once as "PFLU".
#pragma once

#include <lua.hpp>

#include <functional>
#include <string>

// Off at start; set once by the game load.
void SetLuaProfiling(bool on);
bool LuaProfilingEnabled();

// The hook's step on a call or return event.
void LuaProfileStep(lua_State* L);
// A Lua call of the host returned: the current node gets its time.
void StopLuaProfileTimer();

// The "PFLU" payload: final times, every list longest first, object chunks
// named ("(5,30):12:update" -> "Menu:12:update"); empty without roots.
std::string BuildLuaProfilePayload();
// Sends the profile when it has roots and returns whether it did (the
// shutdown then gives the editor time to read it).
bool SendLuaProfile();
void ResetLuaProfile();

// The object name for a chunk key text ("(5,30)"); tests replace it, null
// puts the game's lookup back.
using TChunkNameLookup = std::function<bool(const std::string& key, std::string& name)>;
void SetChunkNameLookup(TChunkNameLookup lookup);
