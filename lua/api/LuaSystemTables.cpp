// The system tables' registration steps and graphics entries before the
// system tables exist: nothing is registered and nothing is returned.

#include "lua/api/LuaSystemTables.h"

void InstallNetLuaIo(lua_State*) {}
void RegisterChecksumFunctions(lua_State*) {}
void RegisterCallbackTweenFunction(lua_State*) {}
void RegisterSystemTables(lua_State*) {}
void RegisterDelayFunction(lua_State*) {}
void FillMovieMetatable(lua_State*) {}
void FillTextScrollPaneMetatable(lua_State*) {}
int GraphicsMovieOpen(lua_State*) { return 0; }
int GraphicsPlayObjectMovie(lua_State*) { return 0; }
int GraphicsOpenedVideos(lua_State*) { return 0; }
int GraphicsCreateTextScrollPane(lua_State*) { return 0; }
