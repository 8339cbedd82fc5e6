// The object method "to" (field tweens arrive with the game control's tween
// step).
#include "commands/TweenCommands.h"

int CorObjTo(lua_State*) { return 0; }
