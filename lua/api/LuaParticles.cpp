// The particle-system Lua type: registration, values, ownership.
#include "lua/api/LuaParticles.h"

#include <lua.hpp>

#include <cstring>
#include <new>

#include "render/TParticles.h"

namespace {

// Wraps a particle system in a userdata that records whether Lua owns it. Values come from the
// script's new or from engine code through PushParticlesValue, and the collector deletes the
// system only when it is owned. Engine code can empty a value, after which the methods and the
// finaliser find null and leave the system alone.
TLuaParticlesValue* CheckParticles(lua_State* L, int index) {
  return static_cast<TLuaParticlesValue*>(luaL_checkudata(L, index, kParticlesTypeName));
}

int ParticlesNew(lua_State* L) {
  PushParticlesValue(L, new TParticles(), TParticlesOwnership::Owned);
  return 1;
}

// A value whose system was taken or forgotten is skipped without an error.
int ParticlesUpdate(lua_State* L) {
  TLuaParticlesValue* value = CheckParticles(L, 1);
  if (value->particles != nullptr) value->particles->Update();
  return 0;
}

int ParticlesDraw(lua_State* L) {
  CheckParticles(L, 1);
  return 0;
}

// Both calls read the receiver from index 1 of the same stack, which works because ParticlesUpdate
// pushes nothing.
int ParticlesUpdateDraw(lua_State* L) {
  ParticlesUpdate(L);
  return ParticlesDraw(L);
}

// Assignments are dropped, but a key that is neither a string nor a number still raises an error.
int ParticlesNewIndex(lua_State* L) {
  CheckParticles(L, 1);
  luaL_checklstring(L, 2, nullptr);
  return 0;
}

// The pointer is cleared for borrowed systems too, so running the finaliser again finds null;
// scripts can reach it by name through ParticlesIndex.
int ParticlesGc(lua_State* L) {
  TLuaParticlesValue* value = CheckParticles(L, 1);
  if (value->ownership == TParticlesOwnership::Owned) delete value->particles;
  value->particles = nullptr;
  return 0;
}

int ParticlesIndex(lua_State* L);

const luaL_Reg kParticleFunctions[] = {
    {"new", ParticlesNew},           {"draw", ParticlesDraw},         {"update", ParticlesUpdate},
    {"updateDraw", ParticlesUpdateDraw}, {"__index", ParticlesIndex}, {"__newindex", ParticlesNewIndex},
    {"__gc", ParticlesGc},           {nullptr, nullptr},
};

// Does not check the receiver, because the plain global table uses this metamethod as well; a type
// check here would break the lookup of new on it.
int ParticlesIndex(lua_State* L) {
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  const char* key = lua_tostring(L, 2);
  for (const luaL_Reg* entry = kParticleFunctions; entry->name != nullptr; ++entry) {
    if (std::strcmp(entry->name, key) == 0) {
      lua_pushcfunction(L, entry->func);
      return 1;
    }
  }
  return 0;
}

}  // namespace

void RegisterParticleLuaType(lua_State* L) {
  luaL_newmetatable(L, kParticlesTypeName);
  luaL_setfuncs(L, kParticleFunctions, 0);
  // The global is an ordinary empty table sharing the values' metatable. The stack holds the
  // metatable below the new table, hence the copy from -2, and the last pop leaves the stack as it
  // was found.
  lua_newtable(L);
  lua_pushvalue(L, -2);
  lua_setmetatable(L, -2);
  lua_setglobal(L, "particleSystem");
  lua_pop(L, 1);
}

TLuaParticlesValue* PushParticlesValue(lua_State* L, TParticles* particles, TParticlesOwnership ownership) {
  auto* value = static_cast<TLuaParticlesValue*>(lua_newuserdatauv(L, sizeof(TLuaParticlesValue), 1));
  // Userdata memory is raw, so the block is constructed before the metatable brings in the
  // finaliser. With Owned, the caller gives the system up to Lua.
  new (value) TLuaParticlesValue();
  luaL_setmetatable(L, kParticlesTypeName);
  value->particles = particles;
  value->ownership = ownership;
  return value;
}

// Moves ownership to the caller, who must then delete the system. The value keeps its Owned mark
// but holds null, so a second take returns null. Borrowed systems are refused.
TParticles* TakeLuaParticleSystem(lua_State* L, int index) {
  if (L == nullptr) return nullptr;
  auto* value = static_cast<TLuaParticlesValue*>(luaL_testudata(L, index, kParticlesTypeName));
  if (value == nullptr || value->ownership != TParticlesOwnership::Owned) return nullptr;
  TParticles* particles = value->particles;
  value->particles = nullptr;
  return particles;
}

// Clears the pointer whatever the ownership and deletes nothing, so the system must be owned
// elsewhere by then.
void ForgetLuaParticleSystem(lua_State* L, int index) {
  if (L == nullptr) return;
  auto* value = static_cast<TLuaParticlesValue*>(luaL_testudata(L, index, kParticlesTypeName));
  if (value != nullptr) value->particles = nullptr;
}
