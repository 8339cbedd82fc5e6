// The sprite value type: registration, push, argument check and collection.
#include "lua/api/LuaSpriteValue.h"

#include <lua.hpp>

#include "data/TSprite.h"

namespace {

// Keeps a heap copy of a sprite behind a userdata pointer, created by PushSpriteValue, reached
// through CheckSpriteArg and deleted by the finaliser.
int SpriteGc(lua_State* L) {
  auto** block = static_cast<TSprite**>(luaL_checkudata(L, 1, kSpriteTypeName));
  delete *block;
  *block = nullptr;
  return 0;
}

}  // namespace

void RegisterSpriteType(lua_State* L) {
  lua_newtable(L);  // the method table
  const int methods = lua_gettop(L);
  luaL_newmetatable(L, kSpriteTypeName);
  lua_pushvalue(L, methods);
  lua_setfield(L, -2, "__metatable");
  lua_pushvalue(L, methods);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, SpriteGc);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, SpriteGc);
  // Also lets scripts call the finaliser by name, since __index leads to this table.
  lua_setfield(L, methods, "__gc");
  lua_pop(L, 2);
}

void PushSpriteValue(lua_State* L, const TSprite& sprite) {
  auto** block = static_cast<TSprite**>(lua_newuserdatauv(L, sizeof(TSprite*), 1));
  *block = nullptr;
  // The slot is already null here, so a finaliser running before the copy exists deletes nothing.
  luaL_setmetatable(L, kSpriteTypeName);
  *block = new TSprite(sprite);
}

// Returns null for a value whose finaliser a script has already called.
TSprite* CheckSpriteArg(lua_State* L, int index) {
  auto** block = static_cast<TSprite**>(luaL_checkudata(L, index, kSpriteTypeName));
  return *block;
}
