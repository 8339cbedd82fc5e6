// The object model's calls into the Lua host. The host owns the Lua state and
// the cache of Lua values of engine objects; the object model only tells it
// when an object or one of its link lists goes away. Until a host installs
// its hooks there is no Lua state, and every call does nothing.
#pragma once

struct TObjectKey;

class TLuaHooks {
 public:
  virtual ~TLuaHooks() = default;
  // Releases the registry reference of the object's cached Lua value and drops
  // the object's whole cache entry.
  virtual void ReleaseLuaRef(const TObjectKey& key, int luaRef);
  // Key (-1, -1): clear the whole cache; index -1: the object's whole entry;
  // any other index is a field id whose cached value is dropped.
  virtual void ReleaseCachedLuaObject(const TObjectKey& key, int index);
};

// Installs the host's hooks (not owned; they must outlive every registry).
// Null puts back the do-nothing hooks. Returns the previous hooks.
TLuaHooks* InstallLuaHooks(TLuaHooks* hooks);
TLuaHooks& GetLuaHooks();

inline void ReleaseLuaRef(const TObjectKey& key, int luaRef) { GetLuaHooks().ReleaseLuaRef(key, luaRef); }
inline void ReleaseCachedLuaObject(const TObjectKey& key, int index) {
  GetLuaHooks().ReleaseCachedLuaObject(key, index);
}
