// The tables of registered action parts, the plug-in action-part map,
// "registerActionPart" and RegisterActionPart, and the Nemra natives that
// wait (Delay, NextFrame) and write a wide string to the log.

#include "runtime/PluginActionParts.h"

#include <utility>

#include "base/Log.h"
#include "data/hooks/LuaState.h"
#include "data/hooks/ScriptRef.h"
#include "runtime/Tweens.h"

TBucketHashMap<int32_t, int> g_luaActionPartFunctions(64);
TBucketHashMap<int32_t, TScriptRef> g_nemraActionPartFunctions(64);
std::map<std::string, int> g_pluginActionPartKinds;

int LuaRegisterActionPart(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  auto kind = g_pluginActionPartKinds.find(name);
  if (kind == g_pluginActionPartKinds.end() || !lua_isfunction(L, 2)) {
    LOG_ERR(u"%s id not found or wrong arg typ", Utf8StdStringToWString(name));
    return 0;
  }
  lua_pushvalue(L, 2);
  const int reference = luaL_ref(L, LUA_REGISTRYINDEX);
  int& stored = g_luaActionPartFunctions.GetOrAdd(kind->second);
  // GetOrAdd gives a new entry 0, which is no reference of ours.
  if (stored > 0) luaL_unref(L, LUA_REGISTRYINDEX, stored);
  stored = reference;
  return 0;
}

void RegisterActionPart(const std::string& name, const TScriptRef& function) {
  auto kind = g_pluginActionPartKinds.find(name);
  if (kind == g_pluginActionPartKinds.end()) {
    LOG_ERR(u"%s id not found", Utf8StdStringToWString(name));
    return;
  }
  TScriptRef& stored = g_nemraActionPartFunctions.GetOrAdd(kind->second);
  // The one replaced goes once the table holds the new one.
  const TScriptRef replaced = std::exchange(stored, function);
}

void ReleaseRegisteredActionParts() {
  // Without a Lua state its references went with it.
  if (lua_State* L = GetLuaState()) {
    for (const auto& entry : g_luaActionPartFunctions) {
      if (entry.value > 0) luaL_unref(L, LUA_REGISTRYINDEX, entry.value);
    }
  }
  g_luaActionPartFunctions.Clear();
  // Out of the table first: a finaliser may register again.
  TBucketHashMap<int32_t, TScriptRef> released = std::move(g_nemraActionPartFunctions);
  g_nemraActionPartFunctions.Init(64);
}

void DelayCoroutine(const TScriptRef& coroutine, int milliseconds) {
  if (TTweenScheduler* tweens = GetTweenScheduler(); tweens != nullptr && coroutine) {
    tweens->AddNemraTimer(milliseconds, coroutine);
  }
}

void NextFrame(const TScriptRef& coroutine) { DelayCoroutine(coroutine, 0); }

void LogWString(int level, const WString& text) {
  if (!LogEnabled(level)) return;
  // The text is the message: a "%" in it is no format.
  LogMessage(level, u"%s", text);
}
