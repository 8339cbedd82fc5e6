// The engine-wide script services that the graphics registration sets up in
// its fixed order: io and package over the engine's file layer (the "net"
// switch), the checksum functions, callback tweens and delays, the system,
// steam and galaxy tables, the movie and text-pane types and their entries
// of the graphics table. They come with the system tables; until then each
// registration step adds nothing and each graphics entry returns nothing.
#pragma once

struct lua_State;

// With the "net" switch: io and package read the game's files through the
// debug link.
void InstallNetLuaIo(lua_State* L);
// The globals sha1 and md5.
void RegisterChecksumFunctions(lua_State* L);
// The global startCallbackTween.
void RegisterCallbackTweenFunction(lua_State* L);
// The globals system, steam and galaxy.
void RegisterSystemTables(lua_State* L);
// The global setDelay.
void RegisterDelayFunction(lua_State* L);

// Fill the metatable on top of the stack ("Corvantine.TMovie",
// "Corvantine.TextScrollPane") with the type's function list.
void FillMovieMetatable(lua_State* L);
void FillTextScrollPaneMetatable(lua_State* L);

// The graphics entries movieOpen, playObjectMovie, openedVideos and
// createTextScrollPane.
int GraphicsMovieOpen(lua_State* L);
int GraphicsPlayObjectMovie(lua_State* L);
int GraphicsOpenedVideos(lua_State* L);
int GraphicsCreateTextScrollPane(lua_State* L);
