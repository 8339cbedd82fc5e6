// The metatables of the object values and engine tables, the 44 table
// globals ("Characters", "Scenes", ...), reading and writing fields by Lua
// name, and the cache of the arrays that obj:getLinks gives (one per object
// and link-list field, with a name index for name access).
#pragma once

#include <lua.hpp>

#include "base/WString.h"
#include "data/TCorObjRef.h"

// Registers both types and the table globals (the game registry's tables).
void RegisterObjectTypes(lua_State* L);
void RegisterTableType(lua_State* L);

// The field id that a Lua key names for the object (a leading "C" before a
// capital is dropped; the table's singular name may be left out; "T" + id;
// running texts, actions and animations also take their data table's
// names); -1 when none. The caller checks that the object's structure has
// the id.
int FieldIdForLuaName(const TCorvantineObject* object, const char* name);

// The name of the object method that reads a field of the kind (a string
// list reads like a path list, through "getPaths"); null for a kind that
// has none.
const char* GetterForKind(int kind);

// The object method table (38 entries and a null end) and the lookup of a
// method by name.
extern const luaL_Reg g_objectMethods[];
lua_CFunction FindObjectMethod(const char* name, size_t length);

// getLinks: pushes the cached array of the link-list field, building and
// caching it first when needed.
void PushLinkTable(lua_State* L, const TCorObjRef& object, int fieldId);

// The body of the object model's ReleaseCachedLuaObject: key (-1,-1) drops
// the whole cache, fieldId -1 the object's entry, any other id that field's
// array. Arrays dropped from the cache are released in the Lua registry
// and lose their name index (a script that kept one keeps a stale copy).
void ReleaseCachedLinkTables(const TObjectKey& key, int fieldId);
// The body of the object model's ReleaseLuaRef: the object value's registry
// reference is given up and the object's arrays are dropped.
void ReleaseObjectLuaRef(const TObjectKey& key, int luaRef);
void AddCachedLinkTable(const TObjectKey& key, int fieldId, int luaRef);
// The reference of the field's cached array, 0 when none.
int FindCachedLinkTable(const TObjectKey& key, int fieldId);

// Logs every value of the stack at info level.
void DumpLuaStack(lua_State* L);
// The boolean at index, or the default for any other value.
bool OptBoolean(lua_State* L, int index, bool defaultValue);
// Logs format with the name (widened), the key text and the object name.
void LogUnknownDataField(int level, const WString& format, const char* utf8Name, const char16_t* keyText,
                         const WString& objectName);
