#include "devtools/profiler/LuaValueText.h"

WString SerializeLuaValue(lua_State* L, bool expandTables) {
  (void)L;
  (void)expandTables;
  return WString();
}
