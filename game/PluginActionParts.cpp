// The tables of registered action parts, the plug-in action-part map,
// "registerActionPart" and RegisterActionPart, and the Nemra natives that
// wait (Delay, NextFrame) and write a wide string to the log.

#include "game/PluginActionParts.h"

#include "base/Log.h"
#include "data/hooks/LuaState.h"
#include "data/hooks/ScriptHooks.h"
#include "game/GameControl.h"

TBucketHashMap<int32_t, int> g_luaActionPartFunctions(64);
TBucketHashMap<int32_t, void*> g_nemraActionPartFunctions(64);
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

void RegisterActionPart(const std::string& name, void* function) {
  auto kind = g_pluginActionPartKinds.find(name);
  if (kind == g_pluginActionPartKinds.end()) {
    LOG_ERR(u"%s id not found", Utf8StdStringToWString(name));
    return;
  }
  ScriptObjectIncRef(function);
  void*& stored = g_nemraActionPartFunctions.GetOrAdd(kind->second);
  ScriptObjectDecRef(stored);
  stored = function;
}

void ReleaseRegisteredActionParts() {
  // Without a Lua state its references went with it.
  if (lua_State* L = GetLuaState()) {
    for (const auto& entry : g_luaActionPartFunctions) {
      if (entry.value > 0) luaL_unref(L, LUA_REGISTRYINDEX, entry.value);
    }
  }
  g_luaActionPartFunctions.Clear();
  for (const auto& entry : g_nemraActionPartFunctions) ScriptObjectDecRef(entry.value);
  g_nemraActionPartFunctions.Clear();
}

void DelayCoroutine(void* coroutine, int milliseconds) {
  if (g_gameControl != nullptr && coroutine != nullptr) g_gameControl->AddNemraTimer(milliseconds, coroutine);
}

void NextFrame(void* coroutine) { DelayCoroutine(coroutine, 0); }

void LogWString(int level, const WString& text) {
  if (!LogEnabled(level)) return;
  // The text is the message: a "%" in it is no format.
  LogMessage(level, u"%s", text);
}
