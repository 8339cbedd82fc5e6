// Calling the Lua functions that scripts register as hooks, by global name
// or by registry reference, with typed arguments and typed results as
// TArgValue lists (owned by the caller; result values are overwritten in
// place, one Lua result per slot). Each call is protected with "debugfunc"
// as message handler and timed as a profiler section; failures are logged
// at error level and reported by the result; the stack is left as found.
//
// Arguments may be bool, int, float (rounded to single precision), point,
// rect, string, path, object, int list, float list and string list; any
// other kind fails the call before anything runs. A result slot of the
// wrong Lua type is logged: bool, number and string slots then make the
// call report false, point, rect and object slots do not; the slot keeps
// its value.
#pragma once

#include <vector>

#include "data/TCorObjRef.h"
#include "lua/host/TArgValue.h"

using TArgList = std::vector<TArgValue*>;

// The caller names the hook for error reports (SetCurrentHookName)
// before the call; a successful call clears the name.
bool CallLuaHook(const char* name, const TArgList& args, const TArgList& results);
bool CallLuaHookRef(int ref, const TArgList& args, const TArgList& results);
// CallLuaHook with the object as the one argument and no results; true
// when the call succeeded.
bool CallLuaHookWithObject(const char* name, const TCorObjRef& object);
