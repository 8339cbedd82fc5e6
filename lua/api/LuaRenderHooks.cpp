// The shader draw hook on the engine's Lua state, and the renderer's hook
// that leads to it.
#include "lua/api/LuaRenderHooks.h"

#include <lua.hpp>

#include "base/Log.h"
#include "data/hooks/LuaState.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/LuaReports.h"
#include "devtools/profiler/Profiler.h"
#include "graphicslib/Shader.h"
#include "lua/host/LuaCallFrame.h"
#include "lua/host/LuaHookCalls.h"
#include "lua/host/LuaLimits.h"
#include "render/ShaderDrawCallback.h"

namespace {

TTexture* g_currentDrawTexture = nullptr;
// The registry reference of the draw callback's table, made on the first
// call; it lives as long as the state (each state's registration resets it).
int g_matrixTableRef = LUA_NOREF;

void RendererDrawCallback(TShader* shader, const float* vertices, int width, int height, TTexture* texture) {
  if (shader == nullptr || shader->m_drawCallback.empty()) return;
  ShaderDrawCallback(shader->m_drawCallback.c_str(), vertices, width, height, texture);
}

// The global's value, read raw so that a metatable on the globals cannot
// raise outside a protected call.
void PushGlobalRaw(lua_State* L, const char* name) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushstring(L, name);
  lua_rawget(L, -2);
  lua_remove(L, -2);
}

}  // namespace

void ShaderDrawCallback(const char* name, const float* values, int width, int height, TTexture* texture) {
  lua_State* L = GetLuaState();
  if (L == nullptr || name == nullptr || !lua_checkstack(L, 6)) return;
  SetCurrentHookName("ShaderDrawCallback");
  TProfilerScope section(TProfilerKind::Lua, name);
  const int handler = PushLuaMessageHandler(L);
  PushGlobalRaw(L, name);
  if (g_matrixTableRef == LUA_NOREF) {
    lua_newtable(L);
    lua_pushvalue(L, -1);
    g_matrixTableRef = luaL_ref(L, LUA_REGISTRYINDEX);
  } else {
    lua_rawgeti(L, LUA_REGISTRYINDEX, g_matrixTableRef);
  }
  for (int i = 0; i < 16; ++i) {
    lua_pushnumber(L, static_cast<lua_Number>(values != nullptr ? values[i] : 0.0f));
    lua_rawseti(L, -2, i + 1);
  }
  lua_pushinteger(L, width);
  lua_pushinteger(L, height);
  g_currentDrawTexture = texture;
  if (LuaPCallFromEngine(L, 3, 0, handler) != LUA_OK) {
    CORV_LOG(LuaFailureLogLevel(), u"Failed to execute hook function '%s': %s", Utf8StdStringToWString(name),
             lua_type(L, -1) == LUA_TSTRING ? Utf8StdStringToWString(lua_tostring(L, -1)) : WString());
    lua_pop(L, 1);
  }
  lua_remove(L, handler);
  section.End();
  g_currentDrawTexture = nullptr;
}

TTexture* GetCurrentDrawTexture() { return g_currentDrawTexture; }

void InstallLuaRenderHooks() {
  g_matrixTableRef = LUA_NOREF;
  SetShaderDrawCallbackHook(&RendererDrawCallback);
}
