// The process-wide Lua error list: each error with the frames of the Lua
// stack, their upvalues and locals as text.
#include "devtools/profiler/LuaErrorList.h"

#include <lua.hpp>

#include <climits>

#include "base/WString.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/LuaValueText.h"

namespace {

std::vector<TLuaError> g_luaErrors;

// "name value" of the value on top of the stack (which stays).
std::string VariableLine(lua_State* L, const char* name) {
  return std::string(name) + " " + WStringToUtf8(SerializeLuaValue(L, true));
}

void RecordFrame(lua_State* L, lua_Debug& ar, TLuaErrorFrame& frame) {
  if (!lua_getinfo(L, "lnSf", &ar)) return;  // pushes the function on success
  if (ar.source != nullptr) frame.Source = ar.source;
  frame.CurrentLine = ar.currentline;
  if (ar.name != nullptr) frame.FunctionName = ar.name;
  const int function = lua_gettop(L);
  for (int n = 1;; ++n) {
    if (!lua_checkstack(L, 2)) break;
    const char* name = lua_getupvalue(L, function, n);
    if (name == nullptr) break;
    frame.Upvalues.push_back(VariableLine(L, name));
    lua_settop(L, -2);
  }
  for (int n = 1;; ++n) {
    if (!lua_checkstack(L, 2)) break;
    const char* name = lua_getlocal(L, &ar, n);
    if (name == nullptr) break;
    frame.Locals.push_back(VariableLine(L, name));
    lua_settop(L, -2);
  }
  lua_settop(L, function - 1);
}

}  // namespace

void RecordLuaError(lua_State* L) {
  if (L == nullptr) return;
  const int top = lua_gettop(L);
  while (g_luaErrors.size() >= kMaxLuaErrors) g_luaErrors.erase(g_luaErrors.begin());
  TLuaError& entry = g_luaErrors.emplace_back();
  // lua_tolstring turns a number into a string in place; a copy keeps the
  // caller's error value as it was.
  if (top > 0 && lua_type(L, -1) == LUA_TSTRING) {
    entry.Message = lua_tostring(L, -1);
  } else if (top > 0 && lua_type(L, -1) == LUA_TNUMBER && lua_checkstack(L, 1)) {
    lua_pushvalue(L, -1);
    entry.Message = lua_tostring(L, -1);
    lua_settop(L, top);
  }
  // Every level of a stack that is no deeper than what a record keeps;
  // otherwise the innermost and the outermost levels.
  constexpr int kKept = kLuaErrorTopLevels + kLuaErrorBottomLevels;
  lua_Debug ar;
  const bool deep = lua_getstack(L, kKept, &ar) != 0;
  const int depth = deep ? LuaStackDepth(L) : kKept;
  entry.SkippedLevels = deep ? depth - kKept : 0;
  for (int level = 0; level < depth; ++level) {
    if (deep && level == kLuaErrorTopLevels) level = depth - kLuaErrorBottomLevels;
    if (lua_getstack(L, level, &ar) == 0 || !lua_checkstack(L, 3)) break;
    RecordFrame(L, ar, entry.Frames.emplace_back());
  }
  lua_settop(L, top);
  const char* hook = GetCurrentHookName();
  if (hook != nullptr && hook[0] != '\0') entry.HookName = hook;
}

int LuaStackDepth(lua_State* L) {
  lua_Debug ar;
  if (L == nullptr || lua_getstack(L, 0, &ar) == 0) return 0;
  // Level low is known to exist and level high not to.
  int low = 0;
  int high = 1;
  while (lua_getstack(L, high, &ar) != 0) {
    low = high;
    if (high > INT_MAX / 2) return high;  // no stack is that deep
    high *= 2;
  }
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    if (lua_getstack(L, middle, &ar) != 0) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return high;
}

const std::vector<TLuaError>& LuaErrorList() { return g_luaErrors; }

void ClearLuaErrorList() { g_luaErrors.clear(); }
