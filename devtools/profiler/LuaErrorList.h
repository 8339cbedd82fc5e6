// Every Lua error of the game's scripts, with a snapshot of the Lua call stack
// at the error, for the developer window's Lua Errors page. One list for the
// process, oldest first, at most kMaxLuaErrors entries; never cleared while
// the program runs. Main thread only (Lua runs there), so it has no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

// One frame of the call stack at the error (its lua_Debug record).
struct TLuaErrorFrame {
  std::string Source;       // "@file", "=[C]", a chunk's own text ...
  int32_t CurrentLine = -1;  // -1 without line information
  std::string FunctionName;  // "" when Lua names none
  // "name value" per upvalue and per active local, the value as
  // SerializeLuaValue gives it with tables expanded one level.
  std::vector<std::string> Upvalues;
  std::vector<std::string> Locals;
};

struct TLuaError {
  std::vector<TLuaErrorFrame> Frames;  // innermost (level 0) first
  std::string Message;                 // "" for an error value that is no string or number
  std::string HookName;                // the engine entry running Lua; "" when none
};

inline constexpr size_t kMaxLuaErrors = 1001;

// Records the error value on top of L's stack with the stack's frames; leaves
// the stack as it was. A full list first drops its oldest entry.
void RecordLuaError(lua_State* L);

// The recorded errors, oldest first.
const std::vector<TLuaError>& LuaErrorList();
// Forgets every entry (tests).
void ClearLuaErrorList();
