// The game's side of the graphics table (lua/api/GraphicsRuntimeHooks.h):
// the game control's font manager and scroll position, the running
// animations, the characters and the particle systems of the current
// scene's objects. The game control installs it while it lives.
#pragma once

class TGameControl;
class TGraphicsRuntimeHooks;

// A new graphics runtime over the game control (owned by the caller).
TGraphicsRuntimeHooks* NewGraphicsLuaRuntime(TGameControl& control);
