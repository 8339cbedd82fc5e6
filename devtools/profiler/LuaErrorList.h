// Every Lua error of the game's scripts, with a snapshot of the Lua call stack
// at the error, for the developer window's Lua Errors page. One list for the
// process, oldest first, at most kMaxLuaErrors entries; never cleared while
// the program runs. Main thread only (Lua runs there), so it has no lock.
//
// A deep stack (a runaway recursion) is kept as Lua's own traceback keeps
// it: its innermost kLuaErrorTopLevels levels and its outermost
// kLuaErrorBottomLevels, each with its variables, and the count of the
// levels between. lua_getstack walks the stack from the top at every call,
// so the depth is found by doubling and halving a level rather than by
// asking for every level in turn: a record costs time linear in the depth
// (times its logarithm), and memory that does not grow with it.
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

inline constexpr int kLuaErrorTopLevels = 12;
inline constexpr int kLuaErrorBottomLevels = 10;

struct TLuaError {
  // Innermost (level 0) first. Of a stack deeper than kLuaErrorTopLevels +
  // kLuaErrorBottomLevels: levels 0 to kLuaErrorTopLevels - 1, then the
  // outermost kLuaErrorBottomLevels levels.
  std::vector<TLuaErrorFrame> Frames;
  std::string Message;   // "" for an error value that is no string or number
  std::string HookName;  // the engine entry running Lua; "" when none
  // The levels left out between Frames[kLuaErrorTopLevels - 1] and
  // Frames[kLuaErrorTopLevels]; 0 when every level is kept.
  int32_t SkippedLevels = 0;
};

inline constexpr size_t kMaxLuaErrors = 1001;

// Records the error value on top of L's stack with the stack's frames; leaves
// the stack as it was. A full list first drops its oldest entry.
void RecordLuaError(lua_State* L);

// The number of levels of L's stack (0 outside any function), found with
// about 2 log2(depth) calls of lua_getstack.
int LuaStackDepth(lua_State* L);

// The recorded errors, oldest first.
const std::vector<TLuaError>& LuaErrorList();
// Forgets every entry (tests).
void ClearLuaErrorList();
