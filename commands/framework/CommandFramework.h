// The script-command layer's start-up of the engine's Lua state. Until the
// command framework arrives it sets the state up without the 49 script
// commands and the graphics-side types.
#pragma once

#include "base/WString.h"

class TCorvantine;

// Sets up the Lua environment for the registry, registers "getObject" and
// "getTime", installs the body of the object method "to", runs the openers
// of utf8, rex-pcre2 and LuaFileSystem (global "lfs"), empties the stack
// and records the built-in global names. No game script runs before.
void InitLuaState(TCorvantine* registry, const WString& appDir, const WString& resourcesDir);
