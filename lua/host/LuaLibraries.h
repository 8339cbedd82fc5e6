// The C openers of the Lua libraries the engine links in (Debian's LuaSocket,
// LuaFileSystem, rex-pcre2 and LuaSQL, and our own "utf8"). The Lua host
// preloads the modules; InitLuaState (commands/) runs the openers that set
// globals or register types, in the engine's order.
#pragma once

struct lua_State;

extern "C" {
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
int luaopen_rex_pcre2(lua_State* L);
int luaopen_lfs(lua_State* L);
int luaopen_luasql_sqlite3(lua_State* L);
}

// Our "utf8" library (lua/host/LuaUtf8.cpp): the luautf8 interface on
// libutf8proc. Leaves the library table on the stack.
int OpenLuaUtf8Library(lua_State* L);
// LuaFileSystem as the global "lfs"; leaves the table on the stack.
int OpenLuaFileSystem(lua_State* L);

// Fills package.preload: LuaSocket's C cores and Lua modules (with
// "socket.headers"), an empty "mobdebug", "rex_pcre" and "luasql.sqlite3".
void RegisterLuaPreloads(lua_State* L);
