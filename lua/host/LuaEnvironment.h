// The engine's one Lua state: its creation and global environment (the
// standard libraries with our own "utf8", the engine print, the preloaded
// modules, the schema and table globals, the constants, the engine objects
// "emptyObject" and "game", DIVIDING_POINT, the folder globals and the
// error handler pair "debugerror"/"debugfunc"), the record of the global
// names the engine itself defines, and its closing. The state is published
// through data/hooks/LuaState.h (GetLuaState); everything runs on the main
// thread.
//
// The script-command layer's start-up (InitLuaState, commands/) calls
// SetupLuaEnvironment, then adds the remaining libraries, types and commands
// and records the built-in names once more before any game script runs.
#pragma once

#include "base/WString.h"

class TCorObjRef;
class TCorvantine;
struct lua_State;

// Creates the state and fills its globals. appDir and resourcesDir become
// "localAppDir" and "localResourcesDir" when not empty. A state that exists
// is closed first. The registry must outlive the state.
void SetupLuaEnvironment(TCorvantine* registry, const WString& appDir, const WString& resourcesDir);
// The registry given to SetupLuaEnvironment (null before).
TCorvantine* GetGameData();
// Closes the state (when there is one) and publishes null.
void CloseLuaState();
// True while CloseLuaState runs: the values that Lua collects then must not
// call back into the state.
bool IsLuaStateClosing();

// Adds every key of the globals table to the built-in names (read raw; a
// number key is converted on a copy). The stack is left as found.
void RecordBuiltinGlobalNames();
// Whether the name was recorded (names are never removed).
bool IsBuiltinGlobalName(const WString& name);

// The stack height of the engine's state (0 without a state), and a way to
// set it (the main loop empties the stack at the start of every pass).
int LuaStackTop();
void SetLuaStackTop(int top);
// Whether the value on top of the stack is a boolean (false for an empty
// stack or no state), and its truth (false and nil are false, every other
// value true).
bool LuaStackTopIsBoolean();
bool LuaStackTopTruth();
// Sets the global name to the object's engine value (the empty object for
// an empty handle). Nothing without a state.
void SetLuaGlobalObject(const char* name, const TCorObjRef& object);

// The engine print (the global "print"), for the openers that replace it.
int LuaEnginePrint(lua_State* L);
