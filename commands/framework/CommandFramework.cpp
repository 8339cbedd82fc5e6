// InitLuaState: the Lua environment, then the libraries and commands of the
// script-command layer, in the engine's order.
#include "commands/framework/CommandFramework.h"

#include <lua.hpp>

#include "commands/ObjectCommands.h"
#include "commands/TweenCommands.h"
#include "data/hooks/LuaState.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaLibraries.h"
#include "lua/objects/LuaObject.h"

void InitLuaState(TCorvantine* registry, const WString& appDir, const WString& resourcesDir) {
  SetupLuaEnvironment(registry, appDir, resourcesDir);
  lua_State* L = GetLuaState();
  RegisterObjectCommands(L);
  SetObjectToFunction(CorObjTo);
  // The openers leave their tables on the stack; the stack is emptied below.
  OpenLuaUtf8Library(L);
  luaopen_rex_pcre2(L);
  OpenLuaFileSystem(L);
  lua_settop(L, 0);
  RecordBuiltinGlobalNames();
}
