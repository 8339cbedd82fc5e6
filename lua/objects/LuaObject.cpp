// Object values: creation and caching, argument checks, object arrays, and
// the copy and removal of object trees that the methods duplicate and
// remove use.
#include "lua/objects/LuaObject.h"

#include <algorithm>
#include <set>

#include "data/TCorvantine.h"
#include "data/hooks/LuaState.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/objects/ObjectText.h"

namespace {

// Null until SetObjectToFunction installs a function.
lua_CFunction g_objectTo = nullptr;

// Prefers the empty object of the object's own registry, but only while that registry is live;
// otherwise the current game data supplies it. Null when there is no game data either.
TCorvantineObject* EmptyObjectOf(TCorvantineObject* object) {
  if (object != nullptr && object->GetOwner() != nullptr && TCorvantine::IsLiveRegistry(object->GetOwner())) {
    return object->GetOwner()->GetEmptyObject();
  }
  TCorvantine* registry = GetGameData();
  return registry ? registry->GetEmptyObject() : nullptr;
}

// The userdata holds one counted reference, or null. The block is filled before the metatable is
// attached, so no metamethod can meet an unset pointer.
void PushUncached(lua_State* L, TCorvantineObject* object) {
  auto** block = static_cast<TCorvantineObject**>(lua_newuserdatauv(L, sizeof(TCorvantineObject*), 1));
  *block = object;
  if (object != nullptr) object->AddRef();
  luaL_setmetatable(L, kObjectTypeName);
}

void RemoveTree(const TCorObjRef& object, std::set<const TCorvantineObject*>& visiting) {
  // An object already in the set is being removed further up or is done, so a cycle of owning
  // links ends here.
  if (object.IsEmpty() || !visiting.insert(object.Get()).second) return;
  std::vector<TCorObjRef> children;
  object.GetChildren(children);
  for (const TCorObjRef& child : children) RemoveTree(child, visiting);
  TCorObjRef keep = object;
  // Tested again because the removal of the children ran since the first test.
  if (!keep.IsEmpty()) keep.Get()->Remove(TRemoveFlags::FromTable | TRemoveFlags::Notify);
}

}  // namespace

void PushObject(lua_State* L, TCorvantineObject* object) {
  if (object == nullptr) object = EmptyObjectOf(nullptr);
  if (object == nullptr) {
    PushUncached(L, nullptr);
    return;
  }
  // 0 means that no value is cached yet. The registry entry is a strong reference, so the cached
  // userdata is not collected while the entry stands.
  if (object->GetLuaRef() != 0) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, object->GetLuaRef());
    return;
  }
  PushUncached(L, object);
  // luaL_ref pops the value that it stores, so it is fetched again below to leave one value on the
  // stack.
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  object->SetLuaRef(ref);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
}

void PushObjectRef(lua_State* L, const TCorObjRef& ref) { PushObject(L, ref.Get()); }

TCorvantineObject** CheckObjectArg(lua_State* L, int index, bool remove) {
  auto** block = static_cast<TCorvantineObject**>(luaL_checkudata(L, index, kObjectTypeName));
  // The later arguments move down by one, so a method's argument 2 becomes 1. The removed userdata
  // may no longer be anchored by the stack: read the block at once.
  if (remove) lua_remove(L, index);
  return block;
}

bool ToObjectRef(lua_State* L, TCorObjRef& out, int index) {
  TCorvantineObject* object = *CheckObjectArg(L, index, false);
  out.Assign(object);
  return true;
}

bool ToObjectRef(TCorObjRef& out, int index) { return ToObjectRef(GetLuaState(), out, index); }

bool TestObjectValue(lua_State* L, int index, TCorObjRef& out) {
  auto** block = static_cast<TCorvantineObject**>(luaL_testudata(L, index, kObjectTypeName));
  if (block == nullptr) return false;
  out.Assign(*block);
  return true;
}

void PushObjectList(lua_State* L, const std::vector<TCorObjRef>& objects) {
  // The size is only a hint, capped at 1048576; longer lists are still stored in full.
  lua_createtable(L, 0, static_cast<int>(std::min<size_t>(objects.size(), 1 << 20)));
  luaL_setmetatable(L, kTableTypeName);
  lua_Integer key = 1;
  for (const TCorObjRef& object : objects) {
    PushObjectRef(L, object);
    lua_rawseti(L, -2, key++);
  }
}

bool ReadObjectList(lua_State* L, std::vector<TCorObjRef>& out, int index) {
  // The elements pushed below would shift the meaning of a negative index.
  index = lua_absindex(L, index);
  if (lua_type(L, index) != LUA_TTABLE) return false;
  const lua_Unsigned length = lua_rawlen(L, index);
  for (lua_Unsigned i = 1; i <= length; ++i) {
    const int type = lua_rawgeti(L, index, static_cast<lua_Integer>(i));
    bool ok = true;
    TCorObjRef ref;
    if (type == LUA_TNIL) {
      lua_pop(L, 1);
      continue;
    }
    if (type == LUA_TUSERDATA) {
      ok = TestObjectValue(L, -1, ref);
    } else if (type == LUA_TSTRING) {
      size_t size = 0;
      const char* text = lua_tolstring(L, -1, &size);
      ok = ResolveObjectText(Utf8StdStringToWString(std::string(text, size)), ref, true);
    } else {
      ok = false;
    }
    // Popped before the result is tested, so that a refused element leaves the stack balanced too.
    lua_pop(L, 1);
    if (!ok) return false;
    ObjRefVectorPushRef(out, ref, false);
  }
  return true;
}

// Works in two passes: it collects all descendants, then copies them one by one. MarkTableEnds has
// to run before the first copy and RemapCopiedLinks after the last, when every copy exists.
bool DuplicateObject(const TCorObjRef& source, const WString& name, TCorObjRef& out, TCorObjRef parent,
                     int fieldId) {
  out.Reset();
  TCorvantine* registry = source.GetOwner();
  if (source.IsEmpty() || registry == nullptr) return false;
  // The descendants, breadth first; a set keeps a cycle of owning links from
  // growing the list for ever.
  std::vector<TCorObjRef> descendants{source};
  std::set<const TCorvantineObject*> seen{source.Get()};
  for (size_t i = 0; i < descendants.size(); ++i) {
    std::vector<TCorObjRef> children;
    descendants[i].GetChildren(children);
    for (const TCorObjRef& child : children) {
      if (!child.IsEmpty() && seen.insert(child.Get()).second) descendants.push_back(child);
    }
  }
  // The source leaves the list because it is copied separately, with a chosen parent and field.
  // The descendants are copied with a default parent key and field -1.
  descendants.erase(descendants.begin());
  registry->MarkTableEnds();
  if (parent.IsEmpty()) parent = source.GetParent();
  if (fieldId == -1) fieldId = source.GetParentField();
  out = registry->CopyObject(source, parent.GetKey(), fieldId);
  out.SetTemporary(true);
  for (const TCorObjRef& descendant : descendants) {
    TCorObjRef copy = registry->CopyObject(descendant, TObjectKey(), -1);
    copy.SetTemporary(true);
  }
  registry->RemapCopiedLinks(true);
  if (!out.IsEmpty()) out.SetName(TUtf8Buffer(name));
  return !out.IsEmpty();
}

void RemoveObjectTree(const TCorObjRef& object) {
  std::set<const TCorvantineObject*> visiting;
  RemoveTree(object, visiting);
}

void SetObjectToFunction(lua_CFunction to) { g_objectTo = to; }
lua_CFunction GetObjectToFunction() { return g_objectTo; }
