// The action parts that scripts register by kind: Lua functions (by Lua
// registry reference) and Nemra callables (TScriptRef).
// "registerActionPart" and RegisterActionPart fill them (releasing what
// they replace); the action-part
// interpreter runs a kind that has no built-in handler through them. They
// belong to the running game: empty until something registers, emptied
// when the game goes (ReleaseRegisteredActionParts).
//
// While one plug-in's script runs, g_pluginActionPartKinds holds the names
// it declared that the game lists (name -> 1000 + its index in
// GameCustomActionParts); "registerActionPart" accepts exactly those.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <map>
#include <string>

#include "base/HashMap.h"
#include "base/WString.h"
#include "data/hooks/ScriptRef.h"

extern TBucketHashMap<int32_t, int> g_luaActionPartFunctions;
extern TBucketHashMap<int32_t, TScriptRef> g_nemraActionPartFunctions;

// UTF-8 name -> kind number.
extern std::map<std::string, int> g_pluginActionPartKinds;

// The engine's "registerActionPart" (name, function): a name that the
// running plug-in declared gets the function under its kind, releasing the
// one it replaces; any other name, or no function, logs "%s id not found or
// wrong arg typ".
int LuaRegisterActionPart(lua_State* L);
// The Nemra native RegisterActionPart: the same with a script callable; an
// undeclared name logs "%s id not found".
void RegisterActionPart(const std::string& name, const TScriptRef& function);
// Releases every registered action part (the Lua references while the Lua
// state is open, the Nemra references) and empties both tables, so that a
// game read after this one runs none of the old game's parts.
void ReleaseRegisteredActionParts();
// The Nemra natives Delay and NextFrame: the calling coroutine resumes on
// the first pass of the game control's script timers after the time (0 for
// NextFrame: the next pass); nothing without a game control.
void DelayCoroutine(const TScriptRef& coroutine, int milliseconds);
void NextFrame(const TScriptRef& coroutine);
// The Nemra native LogWString: the text as one log line at the level,
// written as it is (a "%" stays).
void LogWString(int level, const WString& text);
