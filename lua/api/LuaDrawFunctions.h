// The per-frame draw code of scripts: three lists of Lua code strings, one
// per paint stage, that "graphics.addDrawFunc" fills and "removeDrawFunc"
// empties. The frame painter runs each stage's list at its place in the
// frame. The lists live for the program (scene changes and savegame loads
// keep them); main thread only.
#pragma once

#include <string>
#include <vector>

// The paint stages.
inline constexpr int kDrawStageBeforeScene = -1;     // the frame has begun, the scene is not drawn yet
inline constexpr int kDrawStageAfterScene = 0;       // after the scene, its objects and the physics debug view
inline constexpr int kDrawStageAfterInterfaces = 1;  // after the interfaces and the action text, before the cursor

// The strings of the stage in the order added; an empty list for any other
// stage.
const std::vector<std::string>& GetLuaDrawFunctions(int stage);
// Appends the code unless the stage's list holds it already; false (nothing
// added) for a stage other than -1, 0 and 1, or a repeated code.
bool AddLuaDrawFunction(const std::string& code, int stage);
// Removes every copy of the code from the lists of stages 1, 0 and -1.
void RemoveLuaDrawFunction(const std::string& code);
// Empties all three lists.
void ClearLuaDrawFunctions();
// Runs every string of the stage's list in order as its own chunk
// (RunLuaString, failures logged); code that changes the lists while they
// run is seen at once: the next string is the one now after it.
void RunLuaDrawFunctions(int stage);
