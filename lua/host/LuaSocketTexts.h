// LuaSocket's Lua modules, compiled into the player at build time from the
// texts of the installed LuaSocket (the version of its C core).
#pragma once

#include <cstddef>

struct TEmbeddedLuaText {
  const char* module;     // the require name, "socket.http"
  const char* chunkName;  // the chunk name, "socket/http.lua"
  const char* text;
  size_t length;
};

extern const TEmbeddedLuaText g_luaSocketTexts[];
extern const int g_luaSocketTextCount;
