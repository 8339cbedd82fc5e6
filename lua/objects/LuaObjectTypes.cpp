// The object and table metatables, field access by Lua name, the table
// globals and the link-table cache.
//
// [SECTION] Method map and field names
// [SECTION] Object metamethods
// [SECTION] Engine tables and link tables
// [SECTION] Link-table cache
// [SECTION] Registration
// [SECTION] Helpers
#include "lua/objects/LuaObjectTypes.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/HashMap.h"
#include "base/Log.h"
#include "base/NumberCast.h"
#include "data/TCorvantine.h"
#include "data/TFieldKind.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"
#include "data/hooks/LuaState.h"
#include "devtools/profiler/LuaReports.h"
#include "files/XmlNames.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaProtected.h"
#include "lua/objects/LuaObject.h"
#include "lua/objects/ObjectText.h"

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Method map and field names

TNameHashMap<lua_CFunction>& MethodMap() {
  // Allocated once and never deleted, so the map stays usable while other statics are destroyed.
  // It lies outside any Lua state, so its methods outlast the state that registered them.
  static TNameHashMap<lua_CFunction>* map = new TNameHashMap<lua_CFunction>(1024);
  return *map;
}

// Accepts the -1 of a failed name lookup and a null object, so callers can chain it straight after
// FieldIdForLuaName and test only the result.
const TFieldDescriptor* FindDescriptor(const TCorvantineObject* object, int fieldId) {
  if (object == nullptr || fieldId < 0 || object->GetStructure() == nullptr) return nullptr;
  return object->GetStructure()->FindField(fieldId);
}

// ---------------------------------------------------------------------------
// [SECTION] Object metamethods

TCorvantineObject* ObjectOfBlock(TCorvantineObject** block) { return block ? *block : nullptr; }

// Null counts as empty, so callers need no null check of their own before this one.
bool IsEmptyObject(const TCorvantineObject* object) { return object == nullptr || object->IsEmpty(); }

// The object must not be null: its key and name go into the message. The level is tested first, so
// nothing is formatted when errors are not logged.
void LogUnknownField(const TCorvantineObject* object, const char* name) {
  if (!LogEnabled(LOG_ERROR)) return;
  LogUnknownDataField(LOG_ERROR, u"Unknown data-field \"%s\" for object %s %s.", name,
                      FormatObjectKeyW(object->GetKey()), object->GetNameBuffer().ToWString());
}

// Resolves a read in a fixed order: methods, then the key parts, then the built-in properties,
// then data fields. A field that shares a name with an earlier group cannot be read this way; its
// getter has to be called with the field id.
int ObjectIndex(lua_State* L) {
  if (lua_type(L, 2) == LUA_TSTRING) {
    size_t length = 0;
    const char* key = lua_tolstring(L, 2, &length);
    if (lua_CFunction method = FindObjectMethod(key, length)) {
      lua_pushcfunction(L, method);
      return 1;
    }
  }
  // After this call the key is read at index 1, no longer at 2: the code below relies on the
  // object having left the stack.
  TCorvantineObject* object = ObjectOfBlock(CheckObjectArg(L, 1, true));
  if (lua_type(L, 1) != LUA_TSTRING) return 0;
  const char* key = lua_tostring(L, 1);
  // "id", "tableId" and "empty" are answered from the key alone, so they work on an empty object
  // too. They must stay above the emptiness check, which raises an error for the other properties.
  const TObjectKey objectKey = object ? object->GetKey() : TObjectKey();
  if (std::strcmp(key, "id") == 0) {
    lua_pushinteger(L, objectKey.objectId);
    return 1;
  }
  if (std::strcmp(key, "tableId") == 0) {
    lua_pushinteger(L, objectKey.tableIndex);
    return 1;
  }
  if (std::strcmp(key, "empty") == 0) {
    lua_pushboolean(L, objectKey.objectId == -1);
    return 1;
  }
  if (IsEmptyObject(object)) {
    lua_pushliteral(L, "error: object is empty");
    return lua_error(L);
  }
  if (std::strcmp(key, "name") == 0) {
    lua_pushstring(L, object->GetNameBuffer().CStr());
    return 1;
  }
  if (std::strcmp(key, "order") == 0) {
    lua_pushinteger(L, object->GetOrder());
    return 1;
  }
  if (std::strcmp(key, "parent") == 0) {
    PushObject(L, object->GetParent());
    return 1;
  }
  if (std::strcmp(key, "parentField") == 0) {
    lua_pushinteger(L, object->GetParentFieldId());
    return 1;
  }
  // A data field is read through its typed getter: name to id, id to descriptor, descriptor kind
  // to method name. An int field, for example, ends as a call of getInt(object, fieldId).
  const int fieldId = FieldIdForLuaName(object, key);
  const TFieldDescriptor* field = FindDescriptor(object, fieldId);
  const char* getter = field ? GetterForKind(field->kind) : nullptr;
  if (getter == nullptr) {
    LogUnknownField(object, key);
    ReportLuaError(L);
    // No result is pushed, so the script reads nil.
    return 0;
  }
  // Clears the key, leaving just the function and its two arguments for lua_call, which replaces
  // them with the one result. The key pointer must not be used past this point.
  lua_settop(L, 0);
  lua_pushcfunction(L, FindObjectMethod(getter, std::strlen(getter)));
  PushObject(L, object);
  lua_pushinteger(L, fieldId);
  lua_call(L, 2, 1);
  return 1;
}

// Once the object is off the stack, the key is at index 1 and the new value at index 2. Only data
// fields can be assigned; built-in names such as "order" get no special treatment here.
int ObjectNewIndex(lua_State* L) {
  TCorvantineObject* object = ObjectOfBlock(CheckObjectArg(L, 1, true));
  if (lua_type(L, 1) != LUA_TSTRING) return 0;
  const char* key = lua_tostring(L, 1);
  const int fieldId = IsEmptyObject(object) ? -1 : FieldIdForLuaName(object, key);
  if (FindDescriptor(object, fieldId) == nullptr) {
    // An empty object is reported without the log line, since LogUnknownField reads the object's
    // key and name and the object may be null here.
    if (!IsEmptyObject(object)) LogUnknownField(object, key);
    ReportLuaError(L);
    return 0;
  }
  // setValue(object, id, value), with all its rules and errors.
  lua_pushcfunction(L, FindObjectMethod("setValue", 8));
  PushObject(L, object);
  lua_pushinteger(L, fieldId);
  lua_pushvalue(L, 2);
  lua_call(L, 3, 0);
  return 0;
}

// Gives the name, a space and the key as a pair of numbers, or a fixed text for an empty object,
// so printing never raises the error that reading its name would.
int ObjectToString(lua_State* L) {
  TCorvantineObject* object = ObjectOfBlock(CheckObjectArg(L, 1, false));
  if (IsEmptyObject(object)) {
    lua_pushliteral(L, "---Empty---");
    return 1;
  }
  const std::string text = std::string(object->GetNameBuffer().CStr()) + " " + FormatIntPair(object->GetKey());
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// Finalizer of the userdata. The block is cleared before the release, so a second run finds null
// and does not release the object twice.
int ObjectGc(lua_State* L) {
  auto** block = static_cast<TCorvantineObject**>(luaL_checkudata(L, 1, kObjectTypeName));
  TCorvantineObject* object = *block;
  *block = nullptr;
  if (object == nullptr) return 0;
  // While the state closes, the reference that the object keeps names a
  // value that is going away; a later state must not find it.
  if (IsLuaStateClosing()) object->SetLuaRef(0);
  object->Release();
  return 0;
}

// Compares keys, not pointers, so two userdata for the same object are equal. A block without an
// object equals no other value. Lua calls this only for two distinct userdata; a value compared
// with itself is equal without it.
int ObjectEquals(lua_State* L) {
  TCorvantineObject* a = ObjectOfBlock(CheckObjectArg(L, 1, false));
  TCorvantineObject* b = ObjectOfBlock(CheckObjectArg(L, 2, false));
  lua_pushboolean(L, a != nullptr && b != nullptr && a->GetKey() == b->GetKey());
  return 1;
}

int NewObjectValue(lua_State* L) {
  // Lua does not initialise this memory. The block must be null before the metatable is set,
  // because from then on the finalizer may read it.
  auto** block = static_cast<TCorvantineObject**>(lua_newuserdatauv(L, sizeof(TCorvantineObject*), 1));
  *block = nullptr;
  luaL_setmetatable(L, kObjectTypeName);
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Engine tables and link tables

struct TNameIndex {
  TNameIdMap names{128};
};

// Name indexes of link tables, by the table's address (lua_topointer). An
// index lives exactly as long as its array is cached, and a cached array
// cannot be collected, so an address never names another table's index.
TBucketHashMap<const void*, TNameIndex*>& NameIndexes() {
  static auto* map = new TBucketHashMap<const void*, TNameIndex*>(4096);
  return *map;
}

// Deletes the index before erasing its slot, since the slot pointer ends with the entry. Does
// nothing for a table that has no index.
void DropNameIndex(const void* table) {
  if (TNameIndex** slot = NameIndexes().Find(table)) {
    delete *slot;
    NameIndexes().Erase(table);
  }
}

// Serves two kinds of table. One with a numeric "tableId" stands for an engine table and is
// answered from the game data; one without it is a link table that holds its objects itself. Lua
// comes here only for keys absent from the table, and a return of 0 reads as nil.
int TableIndex(lua_State* L) {
  const int keyType = lua_type(L, 2);
  if (keyType != LUA_TNUMBER && keyType != LUA_TSTRING) return 0;
  if (!lua_istable(L, 1)) return 0;
  lua_pushliteral(L, "tableId");
  // The raw read is needed: an ordinary one would call this function again for a table without the
  // key.
  if (lua_rawget(L, 1) == LUA_TNUMBER) {
    const int tableIndex = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    TCorvantine* registry = GetGameData();
    TTable* table = registry ? registry->GetTable(tableIndex) : nullptr;
    if (table == nullptr) return 0;
    // The type of the key decides, not its text: t[5] is a position, while t["5"] looks for an
    // object named 5.
    if (keyType == LUA_TNUMBER) {
      const lua_Number n = lua_tonumber(L, 2);
      // NaN fails both comparisons: it is out of bounds too.
      if (!(n >= 1 && n <= table->GetObjectCount())) {
        LOG_ERR(u"Index out of bounds %d", SaturatingFloatToInt(n));
        return 0;
      }
      TCorvantineObject* object = nullptr;
      // Lua positions start at 1, engine positions at 0. With 10 objects, 1 becomes 0 and 10
      // becomes 9; 2.7 is cut to 2 and becomes 1, while 0.5 and 10.5 were refused above.
      table->GetObjectAt(static_cast<int>(n) - 1, object);
      PushObject(L, object);
      return 1;
    }
    size_t length = 0;
    const char* name = lua_tolstring(L, 2, &length);
    // Reading the key "__len" gives the object count, so an object of that name cannot be reached
    // by name.
    if (length == 5 && std::memcmp(name, "__len", 5) == 0) {
      lua_pushinteger(L, table->GetObjectCount());
      return 1;
    }
    TCorvantineObject* found = nullptr;
    {
      TCorObjRef ref;
      if (table->FindObjectByName(Utf8StdStringToWString(std::string(name, length)), ref)) found = ref.Get();
      // A name that is not found yields the registry's empty object instead of null. The push
      // stays inside the scope of ref, from which the found pointer comes.
      if (found == nullptr) found = registry->GetEmptyObject();
      PushObject(L, found);
    }
    return 1;
  }
  // Removes whatever the raw read left, so the stack is again just the table and the key.
  lua_pop(L, 1);
  // A link table: the array holds 1..n itself.
  if (keyType == LUA_TNUMBER) return 0;
  size_t length = 0;
  const char* name = lua_tolstring(L, 2, &length);
  // The index gives the position directly. It holds the names as they were at the last
  // PushLinkTable, so a name missing from it is still looked for in the array below.
  if (TNameIndex** index = NameIndexes().Find(lua_topointer(L, 1))) {
    int position = 0;
    if ((*index)->names.Find(std::string_view(name, length), position)) {
      lua_rawgeti(L, 1, position);
      return 1;
    }
  }
  // lua_next replaces the key on top with the next key and value. On a match the value is on top
  // and is returned; otherwise only the value is popped, as the key drives the next step. An entry
  // without an object compares as an empty name.
  lua_pushnil(L);
  while (lua_next(L, 1) != 0) {
    TCorvantineObject* object = *CheckObjectArg(L, -1, false);
    const char* objectName = object ? object->GetNameBuffer().CStr() : "";
    if (std::strlen(objectName) == length && std::memcmp(objectName, name, length) == 0) return 1;
    lua_pop(L, 1);
  }
  return 0;
}

// The new table has no "tableId", so TableIndex treats it as a link table.
int NewTableValue(lua_State* L) {
  lua_newtable(L);
  luaL_setmetatable(L, kTableTypeName);
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Link-table cache

struct TCachedLinkTable {
  // One cached array, for one field of the object whose key holds the vector. luaRef is a
  // reference in the Lua registry and keeps the array from being collected; 0 stands for none.
  int fieldId;
  int luaRef;
};

using TLinkTableCache = TBucketHashMap<TObjectKey, std::vector<TCachedLinkTable>, TObjectKeyBucket>;

TLinkTableCache& LinkTableCache() {
  static auto* cache = new TLinkTableCache(4096);
  return *cache;
}

// Releases the array's registry reference and its name index.
void ReleaseArray(lua_State* L, int luaRef) {
  // While the state closes, its registry is going away as a whole, so single references are left
  // alone.
  if (L == nullptr || IsLuaStateClosing() || luaRef == 0) return;
  RunProtected(L, u"Releasing a link table", 0, [luaRef](lua_State* state) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, luaRef);
    // The index has to go before the reference does. Once unreferenced, the array may be collected
    // and its address reused, and another table would then find these names.
    DropNameIndex(lua_topointer(state, -1));
    lua_pop(state, 1);
    luaL_unref(state, LUA_REGISTRYINDEX, luaRef);
  });
}

}  // namespace

// The names must exist in g_objectMethods, because ObjectIndex looks them up and pushes the result
// as a function. A kind without a getter gives null, which ObjectIndex reports as an unknown
// field.
const char* GetterForKind(int kind) {
  switch (kind) {
    case FK_BOOL: return "getBool";
    case FK_INT: return "getInt";
    case FK_STRING: return "getStr";
    case FK_PATH: return "getPath";
    case FK_FLOAT: return "getFloat";
    case FK_RECTLIST: return "getRects";
    case FK_SPRITELIST: return "getSprites";
    case FK_POINTLIST: return "getPoints";
    case FK_INTLIST: return "getInts";
    case FK_PATHLIST: return "getPaths";
    case FK_FLOATLIST: return "getFloats";
    case FK_POINT: return "getPoint";
    case FK_RECT: return "getRect";
    case FK_SPRITE: return "getSprite";
    case FK_LINK: return "getLink";
    case FK_LINKLIST: return "getLinks";
    case FK_TEXTLIST: return "getTexts";
    case FK_BOOLLIST: return "getBools";
    // String lists have no getter of their own; their texts read like a
    // path list's.
    case FK_STRINGLIST: return "getPaths";
    default: return nullptr;
  }
}

// Does not look for an existing entry. Callers check with FindCachedLinkTable first, as
// PushLinkTable does; of two entries for one field, only the first would ever be found.
void AddCachedLinkTable(const TObjectKey& key, int fieldId, int luaRef) {
  LinkTableCache().GetOrAdd(key).push_back(TCachedLinkTable{fieldId, luaRef});
}

// Returns 0 when nothing is cached, which works as a marker because luaL_ref gives positive
// references for values other than nil.
int FindCachedLinkTable(const TObjectKey& key, int fieldId) {
  const std::vector<TCachedLinkTable>* entries = LinkTableCache().Find(key);
  if (entries == nullptr) return 0;
  for (const TCachedLinkTable& entry : *entries) {
    if (entry.fieldId == fieldId) return entry.luaRef;
  }
  return 0;
}

// The arguments set the scope: an empty key releases the whole cache, whatever the field; a key
// with field -1 releases all arrays of that object; a key with another field releases that one
// array. An empty key is therefore not a harmless call without effect.
void ReleaseCachedLinkTables(const TObjectKey& key, int fieldId) {
  lua_State* L = GetLuaState();
  TLinkTableCache& cache = LinkTableCache();
  if (key.IsEmpty()) {
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      for (const TCachedLinkTable& entry : it->value) ReleaseArray(L, entry.luaRef);
    }
    cache.Clear();
    return;
  }
  std::vector<TCachedLinkTable>* entries = cache.Find(key);
  if (entries == nullptr) return;
  if (fieldId == -1) {
    for (const TCachedLinkTable& entry : *entries) ReleaseArray(L, entry.luaRef);
    cache.Erase(key);
    return;
  }
  for (size_t i = 0; i < entries->size(); ++i) {
    if ((*entries)[i].fieldId != fieldId) continue;
    // Copied out first, because erasing the entry moves the later ones into its place.
    const int luaRef = (*entries)[i].luaRef;
    entries->erase(entries->begin() + static_cast<std::ptrdiff_t>(i));
    ReleaseArray(L, luaRef);
    return;
  }
}

// Gives up the object's own registry reference and then its cached link arrays for all fields.
void ReleaseObjectLuaRef(const TObjectKey& key, int luaRef) {
  lua_State* L = GetLuaState();
  if (L == nullptr || IsLuaStateClosing()) return;
  luaL_unref(L, LUA_REGISTRYINDEX, luaRef);
  ReleaseCachedLinkTables(key, -1);
}

// Leaves the array on top of the stack. The array is built only when not cached, but its name
// index is rebuilt on each call, so names changed since the last push are picked up.
void PushLinkTable(lua_State* L, const TCorObjRef& object, int fieldId) {
  const TObjectKey key = object.GetKey();
  int ref = FindCachedLinkTable(key, fieldId);
  if (ref == 0) {
    {
      std::vector<TCorObjRef> targets;
      object.GetLinks(fieldId, TLinkOrder::Stored, targets);
      PushObjectList(L, targets);
    }
    // luaL_ref pops the new array. The read below pushes it again, so cached and new arrays go on
    // in the same way.
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
    AddCachedLinkTable(key, fieldId, ref);
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  const void* address = lua_topointer(L, -1);
  // The old index must be deleted before its slot is overwritten, or its memory would be lost.
  DropNameIndex(address);
  auto* index = new TNameIndex();
  NameIndexes().GetOrAdd(address) = index;
  // From the last position down, so that the first of equal names wins.
  for (lua_Integer position = static_cast<lua_Integer>(lua_rawlen(L, -1)); position >= 1; --position) {
    // Index -1 is the array each time round, because the element is popped at the end of the step.
    // For the names A, B, A the writes are A=3, B=2, A=1, so A ends at 1.
    lua_rawgeti(L, -1, position);
    auto** block = static_cast<TCorvantineObject**>(luaL_testudata(L, -1, kObjectTypeName));
    if (block != nullptr && *block != nullptr) {
      index->names.GetOrAdd(std::string_view((*block)->GetNameBuffer().CStr())) = static_cast<int>(position);
    }
    lua_pop(L, 1);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Registration

lua_CFunction FindObjectMethod(const char* name, size_t length) {
  // Starts as null, so an unknown name returns null and ObjectIndex can go on to properties and
  // fields.
  lua_CFunction function = nullptr;
  MethodMap().Find(std::string_view(name, length), function);
  return function;
}

// Sets up the object metatable, fills the method map and then registers the table type. The stack
// is left as it was found.
void RegisterObjectTypes(lua_State* L) {
  lua_newtable(L);  // the public table
  const int publicTable = lua_gettop(L);
  luaL_newmetatable(L, kObjectTypeName);
  lua_pushvalue(L, publicTable);
  // With this field, getmetatable in a script returns the public table instead of the real
  // metatable, and setmetatable refuses to replace it.
  lua_setfield(L, -2, "__metatable");
  lua_pushcfunction(L, ObjectToString);
  lua_setfield(L, -2, "__tostring");
  lua_pushcfunction(L, ObjectIndex);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, ObjectNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, ObjectGc);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, ObjectEquals);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, NewObjectValue);
  lua_setfield(L, publicTable, "__call");
  // The list ends at the entry whose name is null.
  for (const luaL_Reg* method = g_objectMethods; method->name != nullptr; ++method) {
    MethodMap().Set(method->name, method->func);
  }
  lua_pop(L, 2);
  RegisterTableType(L);
}

void RegisterTableType(lua_State* L) {
  lua_newtable(L);
  const int publicTable = lua_gettop(L);
  luaL_newmetatable(L, kTableTypeName);
  lua_pushvalue(L, publicTable);
  lua_setfield(L, -2, "__metatable");
  lua_pushcfunction(L, TableIndex);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, NewTableValue);
  lua_setfield(L, publicTable, "__call");
  lua_pop(L, 2);
  TCorvantine* registry = GetGameData();
  // Without game data the metatable exists but no globals are made, so the data has to be there
  // before registration for scripts to see the tables.
  if (registry == nullptr) return;
  for (int index = 0; index <= 43; ++index) {
    const std::string name = registry->GetTablePluralName(index, false);
    // An index without a plural name gets no global. The others get a small table holding only
    // "tableId"; its contents are looked up in TableIndex at each read.
    if (name.empty()) continue;
    lua_createtable(L, 0, 1);
    lua_pushinteger(L, index);
    lua_setfield(L, -2, "tableId");
    luaL_setmetatable(L, kTableTypeName);
    lua_setglobal(L, name.c_str());
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Helpers

int FieldIdForLuaName(const TCorvantineObject* object, const char* name) {
  if (object == nullptr || name == nullptr) return -1;
  // Drops a leading C only before another capital: "CName" becomes "Name", while "Cost" stays
  // whole. For the name "C" alone, the second character is the terminator and fails the test.
  if (name[0] == 'C' && name[1] >= 'A' && name[1] <= 'Z') ++name;
  const TTableStructure* structure = object->GetStructure();
  TCorvantine* registry = object->GetOwner();
  if (structure == nullptr || registry == nullptr) return -1;
  const int tableIndex = object->GetKey().tableIndex;
  int id = XmlNameToId((registry->GetTableSingularName(tableIndex, false) + name).c_str());
  if (id != -1 && structure->GetFieldKind(id, false) != -1) return id;
  id = XmlNameToId(name);
  if (id != -1 && structure->GetFieldKind(id, false) != -1) return id;
  // Running texts, actions and animations answer to their data table's names.
  int dataTable = -1;
  if (tableIndex == 24) dataTable = 14;
  if (tableIndex == 25) dataTable = 7;
  if (tableIndex == 26) dataTable = 9;
  if (dataTable == -1) return -1;
  // This id is not checked against the structure, unlike the two above. Callers must still pass it
  // through FindDescriptor, as both metamethods do.
  return XmlNameToId((registry->GetTableSingularName(dataTable, false) + name).c_str());
}

// Lists the slots from the bottom up. Each is read by its actual type, so lua_tostring is used
// only on real strings and never converts a number in place.
void DumpLuaStack(lua_State* L) {
  if (!LogEnabled(LOG_INFO)) return;
  const int top = lua_gettop(L);
  if (top == 0) {
    LOG_INF(u"stack is emtpy");
    return;
  }
  for (int i = 1; i <= top; ++i) {
    switch (lua_type(L, i)) {
      case LUA_TBOOLEAN: LOG_INF(u"%d %s", i, lua_toboolean(L, i) ? u"true" : u"false"); break;
      case LUA_TNUMBER: LOG_INF(u"%d %g", i, lua_tonumber(L, i)); break;
      case LUA_TSTRING: LOG_INF(u"%d '%s'", i, Utf8StdStringToWString(lua_tostring(L, i))); break;
      case LUA_TTABLE: LOG_INF(u"%d %s", i, u"table"); break;
      default: LOG_INF(u"%d %s", i, Utf8StdStringToWString(luaL_typename(L, i))); break;
    }
  }
}

// Only a real boolean counts. Nil, a missing argument, 0 or "false" all give the default instead
// of being converted.
bool OptBoolean(lua_State* L, int index, bool defaultValue) {
  return lua_type(L, index) == LUA_TBOOLEAN ? lua_toboolean(L, index) != 0 : defaultValue;
}

void LogUnknownDataField(int level, const WString& format, const char* utf8Name, const char16_t* keyText,
                         const WString& objectName) {
  // A null name is logged as empty text.
  LogMessage(level, format.c_str(), Utf8StdStringToWString(utf8Name ? utf8Name : ""), WString(keyText),
             objectName);
}
