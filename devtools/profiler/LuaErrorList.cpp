#include "devtools/profiler/LuaErrorList.h"

void RecordLuaError(lua_State* L) { (void)L; }
