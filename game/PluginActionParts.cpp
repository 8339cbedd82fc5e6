// The plug-in action-part map and "registerActionPart" before registered
// action parts exist.

#include "game/PluginActionParts.h"

std::map<std::string, int> g_pluginActionPartKinds;

int LuaRegisterActionPart(lua_State*) { return 0; }
