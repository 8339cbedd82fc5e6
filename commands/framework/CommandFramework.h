// The script commands as global Lua functions: the registry of their
// syntaxes, their registration, the Lua function every command shares in
// form, and the start-up and shutdown of the engine's Lua state with its
// libraries and commands.
//
// A call from Lua: RunCommandFromLua<Cmd> creates the command, parses the
// Lua arguments against the registered syntax (an error: "Invalid syntax for
// command %s"), runs it (a refusal: "Failed to execute command %s"), returns
// its result (0 or 1 values) and deletes it. Lua raises by long jump through
// C frames (Debian's Lua is built as C), so every Lua error of a command is
// raised only after the command and every C++ temporary of the call are gone.
#pragma once

#include <lua.hpp>

#include <cstddef>

#include "base/HashMap.h"
#include "base/WString.h"
#include "commands/framework/TArgSyntax.h"
#include "commands/framework/TCommand.h"

class TCorvantine;

inline constexpr uint32_t kCommandRegistryBuckets = 128;

// Command name (UTF-8, case-sensitive) to its syntax, owned.
extern TNameHashMap<TArgSyntax*> g_commandRegistry;

// One script command: its Lua name, its Lua function and its syntax builder.
struct TCommandDefinition {
  const char16_t* name;
  lua_CFunction function;
  void (*buildSyntax)(TArgSyntax& syntax);
};

// The definition of a command class (a TCommand with a static kName and a
// static BuildSyntax).
template <class TCmd>
int RunCommandFromLua(lua_State* L);
template <class TCmd>
constexpr TCommandDefinition CommandDefinitionOf() {
  return TCommandDefinition{TCmd::kName, RunCommandFromLua<TCmd>, TCmd::BuildSyntax};
}

// Enters the syntax under the name; the registry owns it from then on.
// False for a null syntax, and, with an error line, for a name in use (the
// registry keeps its entry and the caller keeps the syntax).
bool DefineCommand(const WString& name, TArgSyntax* syntax);
// Sets the global function of the command's name, builds its syntax and
// defines it (a refused syntax is deleted).
void RegisterCommand(lua_State* L, const TCommandDefinition& command);
// The syntax registered under the name, or null.
const TArgSyntax* FindCommandSyntax(const WString& name);

// Publishes the calling Lua thread as the engine's state while it lives (a
// coroutine calls commands on its own stack, and the object model's value
// conversions and TArgValue::PushToLua work on the published state); the
// state before comes back when it ends.
class TCallingLuaState {
 public:
  explicit TCallingLuaState(lua_State* L);
  ~TCallingLuaState();
  TCallingLuaState(const TCallingLuaState&) = delete;
  TCallingLuaState& operator=(const TCallingLuaState&) = delete;

 private:
  lua_State* m_previous;
};

// Runs one call of a command that new created: parse, run, result, delete.
// Returns the number of Lua results, or raises the call's Lua error.
int RunCommandCall(lua_State* L, TCommand* command, const char16_t* name);

// The Lua function of a command class (a TCommand with a static kName).
template <class TCmd>
int RunCommandFromLua(lua_State* L) {
  return RunCommandCall(L, new TCmd(), TCmd::kName);
}

// A Lua error raised from a fixed buffer: the caller's frame holds nothing
// that a destructor must end. message is UTF-8.
int RaiseLuaError(lua_State* L, const char* message);
inline constexpr size_t kLuaErrorCapacity = 512;
// Copies the UTF-8 form of the text into the buffer, cut at a character
// boundary when it is too long.
void CopyErrorText(const WString& text, char (&buffer)[kLuaErrorCapacity]);

// Sets up the engine's Lua state for the registry ("localAppDir" and
// "localResourcesDir" from the two folders), registers "getObject" and
// "getTime", installs the body of the object method "to", creates the empty
// command queue, registers the graphics-side types (RegisterGraphicsLuaTypes:
// among them the system tables, delays, tweens and digests), runs the
// openers of utf8, curl (global "curl"), rex-pcre2 and LuaFileSystem (global
// "lfs"), registers the other commands, empties the stack and records the
// built-in global names. The game load calls it once; state left by an
// earlier call is shut down first.
void InitLuaState(TCorvantine* registry, const WString& appDir, const WString& resourcesDir);
// Clears g_commandResult, discards and deletes the queued commands from the
// last to the first, deletes the queue and every syntax, closes the Lua
// state and clears its pointer.
void ShutdownCommands();
