// The tables of registered action parts, the plug-in action-part map, and
// "registerActionPart" before the script-facing services exist.

#include "game/PluginActionParts.h"

TBucketHashMap<int32_t, int> g_luaActionPartFunctions(64);
TBucketHashMap<int32_t, void*> g_nemraActionPartFunctions(64);
std::map<std::string, int> g_pluginActionPartKinds;

int LuaRegisterActionPart(lua_State*) { return 0; }
