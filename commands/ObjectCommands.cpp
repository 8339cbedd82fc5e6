// The object and timer commands (registered by the command framework once
// it exists).
#include "commands/ObjectCommands.h"

void RegisterObjectCommands(lua_State*) {}
