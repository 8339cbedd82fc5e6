// The object and timer commands "getObject" and "getTime". They come with
// the command framework; until then registering them does nothing.
#pragma once

struct lua_State;

void RegisterObjectCommands(lua_State* L);
