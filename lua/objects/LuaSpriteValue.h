// The sprite value type "Corvantine.TSprite": a userdata owning a copy of a
// TSprite (the value of sprite fields). The object methods push such values
// and accept them for sprite fields; scripts make them with the global
// createSprite and use the methods setPath, getPath, getSize, getInnerRect,
// setPosition and getPosition (getmetatable gives the method table).
#pragma once

struct lua_State;
class TSprite;

inline constexpr char kSpriteTypeName[] = "Corvantine.TSprite";

// The metatable (its __metatable and __index are the type's method table)
// and the global createSprite.
void RegisterSpriteType(lua_State* L);
// A new value holding a copy of sprite (TSprite's copy: the size stays 0).
void PushSpriteValue(lua_State* L, const TSprite& sprite);
// Raises Lua's argument type error when the value is no sprite value; null
// for a value already collected.
TSprite* CheckSpriteArg(lua_State* L, int index);
