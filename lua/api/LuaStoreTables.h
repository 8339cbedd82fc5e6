// The steam and galaxy tables: their registration (part of the system
// tables') and the parser of the Steam handles that scripts pass as text.
#pragma once

#include <cstdint>
#include <string_view>

struct lua_State;

// The globals steam and galaxy with their metatables "Corvantine.TSteam"
// and "Corvantine.TGalaxy".
void RegisterStoreLuaTables(lua_State* L);

// Decimal digits into an unsigned 64-bit handle that wraps; any other
// character makes the whole handle 0, as does an empty text.
uint64_t ParseSteamHandle(std::string_view text);
