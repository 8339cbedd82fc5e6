// package.preload of the engine's state: LuaSocket (C cores and Lua texts),
// the empty "mobdebug", rex-pcre2 as "rex_pcre" and LuaSQL's SQLite driver,
// and the opener of LuaFileSystem as the global "lfs".
#include <lua.hpp>

#include "lua/host/LuaLibraries.h"
#include "lua/host/LuaSocketTexts.h"

namespace {

// The module texts compile under their chunk names as written, so Lua
// shows them as string chunks. Upvalue 1: the text's index, or -1 for the
// empty "mobdebug".
int LoadEmbeddedModule(lua_State* L) {
  const int index = static_cast<int>(lua_tointeger(L, lua_upvalueindex(1)));
  const int argCount = lua_gettop(L);
  int status;
  if (index < 0) {
    status = luaL_loadbufferx(L, "", 0, "mobdebug.lua", nullptr);
  } else {
    const TEmbeddedLuaText& text = g_luaSocketTexts[index];
    status = luaL_loadbufferx(L, text.text, text.length, text.chunkName, nullptr);
  }
  if (status != LUA_OK) return lua_error(L);
  lua_rotate(L, 1, 1);
  lua_call(L, argCount, 1);
  return 1;
}

void Preload(lua_State* L, int preload, const char* name, lua_CFunction opener) {
  lua_pushcfunction(L, opener);
  lua_setfield(L, preload, name);
}

void PreloadText(lua_State* L, int preload, const char* name, int index) {
  lua_pushinteger(L, index);
  lua_pushcclosure(L, LoadEmbeddedModule, 1);
  lua_setfield(L, preload, name);
}

}  // namespace

void RegisterLuaPreloads(lua_State* L) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "preload");
  const int preload = lua_gettop(L);
  Preload(L, preload, "socket.core", luaopen_socket_core);
  Preload(L, preload, "mime.core", luaopen_mime_core);
  for (int i = 0; i < g_luaSocketTextCount; ++i) PreloadText(L, preload, g_luaSocketTexts[i].module, i);
  PreloadText(L, preload, "mobdebug", -1);
  Preload(L, preload, "rex_pcre", luaopen_rex_pcre2);
  Preload(L, preload, "luasql.sqlite3", luaopen_luasql_sqlite3);
  lua_pop(L, 2);
}

int OpenLuaFileSystem(lua_State* L) {
  luaopen_lfs(L);
  lua_pushvalue(L, -1);
  lua_setglobal(L, "lfs");
  return 1;
}
