// The sprite value type "Corvantine.TSprite": a userdata owning a copy of a
// TSprite (the value of sprite fields). The object methods push such values
// and accept them for sprite fields. The type's script methods and the
// global createSprite come with the graphics table; until then a sprite
// value has only its collection.
#pragma once

struct lua_State;
class TSprite;

inline constexpr char kSpriteTypeName[] = "Corvantine.TSprite";

// The metatable; its __metatable and __index are the type's method table.
void RegisterSpriteType(lua_State* L);
// A new value holding a copy of sprite (TSprite's copy: the size stays 0).
void PushSpriteValue(lua_State* L, const TSprite& sprite);
// Raises Lua's argument type error when the value is no sprite value.
TSprite* CheckSpriteArg(lua_State* L, int index);
