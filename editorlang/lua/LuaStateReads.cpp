// The Lua service's reads of the game's Lua state, each a bounded, quiet,
// protected region. Inside a region the code only calls Lua and the
// gathering helpers below, which call no Lua: a raise never unwinds past a
// C++ object with a destructor.
#include "editorlang/lua/LuaStateReads.h"

#include <lua.hpp>

#include <cstring>

#include "data/TCorObjRef.h"
#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"
#include "data/hooks/LuaState.h"
#include "data/schema/SchemaIds.h"
#include "files/XmlNames.h"
#include "lua/host/LuaProtected.h"
#include "lua/objects/LuaObject.h"

namespace {

constexpr char kGlobalDetail[] = "global";
constexpr char kFieldDetail[] = "field";
// The members every engine object has besides its schema fields.
constexpr const char* kObjectMembers[] = {"id", "empty", "tableId", "name", "order", "parent", "parentField"};

// [SECTION] The region
// Raises once a region has run its instructions; from then on every
// instruction raises, so a script that catches the error cannot go on.
void InstructionLimitHook(lua_State* L, lua_Debug*) {
  lua_sethook(L, InstructionLimitHook, LUA_MASKCOUNT, 1);
  luaL_error(L, "instruction limit reached");
}

// Runs f(L) on the game's state as a bounded, quiet, protected region;
// false without a state or after a raise. The stack is empty afterwards.
template <class F>
bool RunBoundedRegion(F&& f) {
  lua_State* L = GetLuaState();
  if (L == nullptr) return false;
  const lua_Hook hook = lua_gethook(L);
  const int mask = lua_gethookmask(L);
  const int count = lua_gethookcount(L);
  lua_sethook(L, InstructionLimitHook, LUA_MASKCOUNT, kLuaRegionInstructionLimit);
  const bool ok = RunProtectedQuietly(L, 0, f);
  lua_sethook(L, hook, mask, count);
  lua_settop(L, 0);
  return ok;
}

// [SECTION] Gathering (no Lua inside)
void AddCandidate(std::vector<CompletionItem>& out, const char* name, size_t length, const char* detail) {
  out.push_back(CompletionItem{std::string(name, length), detail, int32_t(TCompletionIcon::Class), nullptr, {}});
}

void AddCandidate(std::vector<CompletionItem>& out, const char* name, const char* detail) {
  AddCandidate(out, name, std::strlen(name), detail);
}

// The engine object at the stack index, when it is one, by its name.
void AddObjectValueName(lua_State* L, int index, std::vector<CompletionItem>& out) {
  TCorObjRef object;
  if (TestObjectValue(L, index, object) && object.Get() != nullptr) {
    AddCandidate(out, object.Get()->GetNameBuffer().CStr(), kFieldDetail);
  }
}

void AddTableObjectNames(TCorvantine* registry, int tableIndex, std::vector<CompletionItem>& out) {
  TTable* table = nullptr;
  if (registry == nullptr || !registry->GetTable(tableIndex, table) || table == nullptr) return;
  std::vector<TCorObjRef> objects;
  table->GetObjects(objects, false);
  for (const TCorObjRef& object : objects) {
    if (object.Get() != nullptr) AddCandidate(out, object.Get()->GetNameBuffer().CStr(), kFieldDetail);
  }
}

// The table whose singular name the engine's Lua fields of a table's
// objects leave out: running texts, actions and animations share the
// structures (and field names) of texts, actions and animations.
int PrefixTableOf(int tableIndex) {
  switch (tableIndex) {
    case SchemaTable::ActiveTexts:
      return SchemaTable::Texts;
    case SchemaTable::ActiveActions:
      return SchemaTable::Actions;
    case SchemaTable::ActiveAnimations:
      return SchemaTable::Animations;
    default:
      return tableIndex;
  }
}

void AddObjectFields(TCorvantine* registry, int tableIndex, std::vector<CompletionItem>& out) {
  for (const char* member : kObjectMembers) AddCandidate(out, member, kFieldDetail);
  if (registry == nullptr) return;
  const TTableStructure* structure = nullptr;
  if (tableIndex == SchemaTable::Game) {
    const TCorObjRef game = registry->GetGameObjectRef();
    if (game.Get() != nullptr) structure = game.Get()->GetStructure();
  } else if (TTable* table = registry->GetTable(tableIndex)) {
    structure = table->GetStructure();
  }
  if (structure == nullptr) return;
  const std::string prefix = registry->GetTableSingularName(PrefixTableOf(tableIndex), false);
  for (int i = 0; i < structure->FieldCount(); ++i) {
    const char* name = GetXmlName(structure->FieldAt(i).id);
    // A name without the prefix (none in the schema) is offered whole.
    const size_t skip = !prefix.empty() && std::strncmp(name, prefix.c_str(), prefix.size()) == 0 &&
                                name[prefix.size()] != '\0'
                            ? prefix.size()
                            : 0;
    AddCandidate(out, name + skip, kFieldDetail);
  }
}

// [SECTION] Inside the regions
// The string keys of the table at the top of the stack.
void AddStringKeys(lua_State* L, std::vector<CompletionItem>& out) {
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING) {
      size_t length = 0;
      const char* key = lua_tolstring(L, -2, &length);
      AddCandidate(out, key, length, kGlobalDetail);
    }
    lua_pop(L, 1);
  }
}

// The engine's own candidates of the value at the top of the stack, told by
// its metatable's name.
void AddEngineCandidates(lua_State* L, TCorvantine* registry, std::vector<CompletionItem>& out) {
  if (!lua_getmetatable(L, -1)) return;
  lua_getfield(L, -1, "__name");
  const bool named = lua_type(L, -1) == LUA_TSTRING;
  const bool isTable = named && std::strcmp(lua_tostring(L, -1), kTableTypeName) == 0;
  const bool isObject = named && std::strcmp(lua_tostring(L, -1), kObjectTypeName) == 0;
  lua_pop(L, 2);  // the name and the metatable
  if (isTable) {
    // A game table's "tableId" is a field of its own: read raw, since the
    // type's __index walks a list by name and raises at every element that
    // is no object.
    lua_pushliteral(L, "tableId");
    lua_rawget(L, -2);
    int isInteger = 0;
    const lua_Integer id = lua_type(L, -1) == LUA_TNUMBER ? lua_tointegerx(L, -1, &isInteger) : 0;
    lua_pop(L, 1);
    if (isInteger) {
      AddTableObjectNames(registry, int(id), out);
      return;
    }
    // A list of objects: its array part.
    const lua_Unsigned length = lua_rawlen(L, -1);
    for (lua_Unsigned k = 1; k <= length; ++k) {
      lua_geti(L, -1, lua_Integer(k));
      AddObjectValueName(L, -1, out);
      lua_pop(L, 1);
    }
  } else if (isObject) {
    // Only a real engine object: its table index through its own "tableId".
    lua_getfield(L, -1, "tableId");
    int isNumber = 0;
    const int tableId = int(lua_tointegerx(L, -1, &isNumber));
    lua_pop(L, 1);
    if (isNumber) AddObjectFields(registry, tableId, out);
  }
}

}  // namespace

bool LuaStateHasGlobal(const std::string& name) {
  bool known = false;
  const char* text = name.c_str();
  RunBoundedRegion([&known, text](lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, text);
    lua_gettable(L, -2);
    lua_remove(L, -2);
    known = lua_type(L, -1) != LUA_TNIL;
    lua_pop(L, 1);
  });
  return known;
}

void CollectChainCandidates(const std::vector<TLuaChainKey>& chain, TCorvantine* registry,
                            std::vector<CompletionItem>& out) {
  if (chain.empty()) return;
  const std::vector<TLuaChainKey>* keys = &chain;
  RunBoundedRegion([keys, registry, &out](lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    for (size_t i = keys->size(); i-- > 0;) {
      const TLuaChainKey& key = (*keys)[i];
      if (key.isNumber) {
        lua_pushinteger(L, key.number);
      } else {
        lua_pushlstring(L, key.text.data(), key.text.size());
      }
      lua_gettable(L, -2);
      lua_remove(L, -2);
      const int type = lua_type(L, -1);
      if (type != LUA_TTABLE && type != LUA_TUSERDATA && type != LUA_TLIGHTUSERDATA) {
        lua_pop(L, 1);
        return;
      }
    }
    if (lua_type(L, -1) == LUA_TTABLE) AddStringKeys(L, out);
    AddEngineCandidates(L, registry, out);
    lua_pop(L, 1);
  });
}

void CollectGlobalCandidates(std::vector<CompletionItem>& out) {
  RunBoundedRegion([&out](lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    AddStringKeys(L, out);
    lua_pop(L, 1);
  });
}
