// The per-frame draw code of scripts: three lists of Lua code strings, one
// per paint stage, that "graphics.addDrawFunc" fills and "removeDrawFunc"
// empties. The frame painter runs each stage's list at its place in the
// frame. The lists live for the program (scene changes and savegame loads
// keep them); main thread only.
#pragma once

#include <string>
#include <vector>

#include "render/DrawStage.h"

// The strings of the stage in the order added; an empty list for any other
// stage.
const std::vector<std::string>& GetLuaDrawFunctions(TDrawStage stage);
// Appends the code unless the stage's list holds it already; false (nothing
// added) for a number that names no stage, or a repeated code.
bool AddLuaDrawFunction(const std::string& code, TDrawStage stage);
// Removes every copy of the code from every stage's list, the latest stage
// first.
void RemoveLuaDrawFunction(const std::string& code);
// Empties all three lists.
void ClearLuaDrawFunctions();
// Runs every string of the stage's list in order as its own chunk
// (RunLuaString, failures logged); code that changes the lists while they
// run is seen at once: the next string is the one now after it.
void RunLuaDrawFunctions(TDrawStage stage);
