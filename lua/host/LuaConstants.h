// The engine's enumerated values as global Lua numbers (float subtype):
// execution types, button, animation and dialog kinds, transitions,
// alignment, volumes, event kinds, key modifiers, keys and easing curves.
#pragma once

struct lua_State;

// Defines the constants on L; the stack is left as found. 193 assignments
// (three button names twice), 190 names.
void RegisterLuaConstants(lua_State* L);
