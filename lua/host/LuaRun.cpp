// The run operations over the engine's Lua state.
#include "lua/host/LuaRun.h"

#include <lua.hpp>

#include "base/Log.h"
#include "base/Paths.h"
#include "data/hooks/LuaState.h"
#include "devtools/profiler/LuaReports.h"
#include "devtools/profiler/Profiler.h"
#include "lua/host/LuaCallFrame.h"
#include "lua/host/LuaLimits.h"

namespace {

// The error value on the top of the stack as text ("" for nil, which
// debugfunc leaves for a runtime error), widened for the log; popped.
WString PopErrorText(lua_State* L) {
  WString text;
  // A number counts as text because lua_tostring converts it; any other type leaves the text
  // empty. The text is copied before the pop, since Lua may free the string afterwards.
  if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
    text = Utf8StdStringToWString(lua_tostring(L, -1));
  }
  lua_pop(L, 1);
  return text;
}

void LogStringFailure(const WString& error, const char* code) {
  const int level = LuaFailureLogLevel();
  if (!LogEnabled(level)) return;
  LogMessage(level, u"Failed to run string in Lua: %s", error);
  LogWithUtf8Arg(level, u"String content: %s", code);
}

}  // namespace

bool RunLuaFile(const WString& path) {
  lua_State* L = GetLuaState();
  if (L == nullptr) return false;
  const int handler = PushLuaMessageHandler(L);
  // Lua opens the file itself: it needs the system's form of the path.
  if (luaL_loadfilex(L, SystemPathOf(path).c_str(), nullptr) != LUA_OK) {
    const WString error = PopErrorText(L);
    LOG_ERR(u"Failed to load and run file '%s' in Lua: %s", ShownPath(path), error);
    // The error value is already popped, so removing the handler brings the stack back to its
    // height on entry.
    lua_remove(L, handler);
    return false;
  }
  const bool ok = LuaPCallFromEngine(L, 0, 0, handler) == LUA_OK;
  if (!ok) {
    const WString error = PopErrorText(L);
    CORV_LOG(LuaFailureLogLevel(), u"Failed to load and run file '%s' in Lua: %s", ShownPath(path), error);
  }
  lua_remove(L, handler);
  return ok;
}

bool RunLuaReference(int ref, int argCount, bool* raised) {
  if (raised) *raised = false;
  lua_State* L = GetLuaState();
  if (L == nullptr) return false;
  // The height below the arguments. With 4 values and argCount 2, base is 2: the handler goes to
  // slot 3, the function to 4, and the arguments end in 5 and 6.
  const int base = lua_gettop(L) - argCount;
  PushLuaMessageHandler(L);
  lua_insert(L, base + 1);
  const int handler = base + 1;
  TProfilerScope section(TProfilerKind::Lua, "");
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  lua_insert(L, handler + 1);
  if (LuaPCallFromEngine(L, argCount, LUA_MULTRET, handler) != LUA_OK) {
    const WString error = PopErrorText(L);
    CORV_LOG(LuaFailureLogLevel(), u"Failed to run reference in Lua: %s", error);
    if (raised) *raised = true;
  }
  lua_remove(L, handler);
  section.End();
  // After an error nothing is left above base, so this gives true as well. With base 2 and results
  // 7 and false, 7 stays in slot 3, false is popped and the result is false.
  if (lua_gettop(L) <= base) return true;
  const bool result = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return result;
}

bool RunLuaString(const std::string& code, const std::string& chunkName) {
  lua_State* L = GetLuaState();
  if (L == nullptr) return false;
  if (chunkName.empty()) {
    // A failed load skips the call. Either failure leaves one error value on top, so a single
    // PopErrorText serves both.
    bool ok = luaL_loadstring(L, code.c_str()) == LUA_OK && LuaPCallFromEngine(L, 0, LUA_MULTRET, 0) == LUA_OK;
    if (!ok) LogStringFailure(PopErrorText(L), code.c_str());
    ProfilerStopLuaTimer();
    return ok;
  }
  TProfilerScope section(TProfilerKind::Lua, chunkName.c_str());
  const int handler = PushLuaMessageHandler(L);
  if (luaL_loadbufferx(L, code.data(), code.size(), chunkName.c_str(), nullptr) != LUA_OK) {
    LogStringFailure(PopErrorText(L), code.c_str());
    lua_remove(L, handler);
    return false;
  }
  // Zero results are requested, so whatever the chunk returns is dropped.
  if (LuaPCallFromEngine(L, 0, 0, handler) != LUA_OK) LogStringFailure(PopErrorText(L), code.c_str());
  lua_remove(L, handler);
  return true;
}

bool RunLuaStringKeepResults(const std::string& code) {
  lua_State* L = GetLuaState();
  if (L == nullptr) return false;
  const int handler = PushLuaMessageHandler(L);
  TProfilerScope section(TProfilerKind::Lua, "");
  if (luaL_loadstring(L, code.c_str()) != LUA_OK || LuaPCallFromEngine(L, 0, LUA_MULTRET, handler) != LUA_OK) {
    LogStringFailure(PopErrorText(L), code.c_str());
    lua_remove(L, handler);
    return false;
  }
  // The handler lies below the results, so removing it moves them down one slot: results in 4 and
  // 5 end in 3 and 4.
  lua_remove(L, handler);
  return true;
}

void RunLuaChunkForResult(const char* code, size_t length, const std::string& chunkName) {
  lua_State* L = GetLuaState();
  if (L == nullptr) return;
  TProfilerScope section(TProfilerKind::Lua, chunkName.c_str());
  const int handler = PushLuaMessageHandler(L);
  // The buffer comes with a length and need not end in a zero byte, but the failure log takes a C
  // string.
  const std::string text(code, length);
  if (luaL_loadbufferx(L, code, length, chunkName.c_str(), nullptr) != LUA_OK) {
    LogStringFailure(PopErrorText(L), text.c_str());
    lua_remove(L, handler);
    return;
  }
  // Asking for one result makes Lua push nil when the chunk returns nothing and drop extra values.
  const bool ok = LuaPCallFromEngine(L, 0, 1, handler) == LUA_OK;
  // Either the result or the error value lies above the handler and moves into its slot; only the
  // error is then popped.
  lua_remove(L, handler);
  if (!ok) LogStringFailure(PopErrorText(L), text.c_str());
}
