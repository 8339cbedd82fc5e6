// Registry references before the Lua host exists: there are none to free.

#include "lua/host/LuaReferences.h"

void FreeLuaRegistryRef(int) {}

void ReleaseParticlesLuaObject(int) {}
