// The tween commands and the body of the object method "to". The field
// tweens come with the game control's tween step; until then obj:to(...)
// starts nothing.
#pragma once

struct lua_State;

// obj:to(duration, targets [, easing [, loop [, pingPong]]]): the object
// value first. Returns no values.
int CorObjTo(lua_State* L);
