// The engine-wide script services that the graphics registration
// (RegisterGraphicsLuaTypes) sets up in its fixed order: io and package over
// the engine's file layer (the "net" switch), the digest functions, callback
// tweens and delays, the system, steam and galaxy tables, and the movie and
// text-pane types with their entries of the graphics table.
#pragma once

struct lua_State;

// With the "net" switch only: io.open, io.lines, the file methods, dofile and
// the first module searcher read the game's files through the engine's file
// layer (LuaFileLayer.cpp).
void InstallLuaFileLayer(lua_State* L);
// The globals sha1 and md5 (ScriptCallbacks.cpp).
void RegisterChecksumFunctions(lua_State* L);
// The global startCallbackTween (ScriptCallbacks.cpp).
void RegisterCallbackTweenFunction(lua_State* L);
// The globals system, steam and galaxy with their metatables
// "Corvantine.TSystem", "Corvantine.TSteam" and "Corvantine.TGalaxy"
// (LuaSystemTable.cpp, LuaStoreTables.cpp).
void RegisterSystemLuaTables(lua_State* L);
// The global setDelay (ScriptCallbacks.cpp).
void RegisterDelayFunction(lua_State* L);

// Fill the metatable on top of the stack ("Corvantine.TMovie",
// "Corvantine.TextScrollPane") with the type's function list.
void FillMovieMetatable(lua_State* L);
void FillTextScrollPaneMetatable(lua_State* L);

// The graphics entries movieOpen, playObjectMovie, openedVideos
// (LuaMovies.cpp) and createTextScrollPane (LuaTextScrollPane.cpp).
int GraphicsMovieOpen(lua_State* L);
int GraphicsPlayObjectMovie(lua_State* L);
int GraphicsOpenedVideos(lua_State* L);
int GraphicsCreateTextScrollPane(lua_State* L);
