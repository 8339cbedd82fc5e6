// The map of Lua action-part hooks.

#include "runtime/ActionPartHookMap.h"

#include "base/Seams.h"

// Keeps one function-local static map that the setter, the finder and the seam's entry counter all
// go through; it is built on first use, so a caller that runs during static initialisation already
// finds it ready.
TBucketHashMap<uint32_t, std::string>& GetLuaActionPartHookMap() {
  static TBucketHashMap<uint32_t, std::string> map(128);
  return map;
}

namespace {
const bool g_actionPartHooksSeam = RegisterSeam("SetLuaActionPartHook", [] {
  return static_cast<uint64_t>(GetLuaActionPartHookMap().Count());
});
}  // namespace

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
