// The system table's own parts that other code and tests reach: the
// directory of its functions, the source of the display modes that
// "getDisplayModes" lists, and the Lua traceback of the engine's state.
#pragma once

#include <SDL.h>

#include <string>

#include "base/HashMap.h"

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

// The 33 functions of "Corvantine.TSystem" by name (1024 buckets, the
// one-at-a-time hash of names), filled at registration; a name already
// present gets the later function. Process-wide, never emptied.
TNameHashMap<lua_CFunction>& GetSystemFunctionDirectory();

// The finaliser of the system and steam tables: does nothing.
int LuaNoOpFinaliser(lua_State* L);

// The display modes of display 0; SDL's unless a source is installed.
class TDisplayModeSource {
 public:
  virtual ~TDisplayModeSource() = default;
  virtual int GetModeCount();
  virtual bool GetMode(int index, SDL_DisplayMode& mode);
};
// Installs a source (not owned), null SDL's; returns the previous one (null
// for SDL's).
TDisplayModeSource* SetDisplayModeSource(TDisplayModeSource* source);

// What debug.traceback() gives on the engine's Lua state (called protected;
// the stack is left as it was), UTF-8; empty without a Lua state or when
// "debug.traceback" is not a function. The second form asks the given
// thread (a coroutine that is running, say).
std::string GetLuaTraceback();
std::string GetLuaTraceback(lua_State* L);
