// EXEC: the rest of the line as a Lua chunk in the engine's Lua state, with
// everything the game's scripts can call. The chunk is named by its own
// text; what it returns stays on the stack until the main loop's next pass
// empties it.
#include <lua.hpp>

#include "data/hooks/LuaState.h"
#include "devtools/console/DevConsole.h"

void TDevConsole::ExecuteScript() {
  lua_State* state = GetLuaState();
  if (state == nullptr) return AddOutputLine(u"Script Execution Failed:");
  const std::string chunk = WStringToUtf8(m_valueText);
  int status = luaL_loadstring(state, chunk.c_str());
  if (status == LUA_OK) status = lua_pcall(state, 0, LUA_MULTRET, 0);
  if (status == LUA_OK) return AddOutputLine(u"Success Executing Script");
  WString message;
  if (const char* text = lua_tostring(state, -1)) Utf8ToWString(message, text);
  lua_settop(state, -2);
  AddOutputLine(u"Script Execution Failed:" + message);
}
