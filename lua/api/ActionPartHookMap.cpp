// The map of Lua action-part hooks.

#include "lua/api/ActionPartHookMap.h"

// Holds one Lua hook name per action-part kind in a map built on first use. Setting an empty name
// erases the kind, so lookup then returns null.
TBucketHashMap<uint32_t, std::string>& GetLuaActionPartHookMap() {
  static TBucketHashMap<uint32_t, std::string> map(128);
  return map;
}

void SetLuaActionPartHook(uint32_t kind, const std::string& name) {
  if (name.empty()) {
    GetLuaActionPartHookMap().Erase(kind);
  } else {
    GetLuaActionPartHookMap().GetOrAdd(kind) = name;
  }
}

const std::string* FindLuaActionPartHook(uint32_t kind) {
  TBucketHashMap<uint32_t, std::string>& map = GetLuaActionPartHookMap();
  return map.Empty() ? nullptr : map.Find(kind);
}
