// The graphics table's per-frame draw code: three lists of Lua code strings,
// one per paint stage, that the frame painter runs in the order added.
// Scripts fill them through "addDrawFunc" (code, stage) of the graphics
// table, which comes with it. Main thread only.
#pragma once

#include <string>
#include <vector>

// The paint stages: before the scene, after the scene and its physics debug
// drawing, after the interfaces and the action text (before the cursor).
inline constexpr int kDrawStageBeforeScene = -1;
inline constexpr int kDrawStageAfterScene = 0;
inline constexpr int kDrawStageAfterInterfaces = 1;

// The code of a stage (UTF-8); an empty list for any other stage.
const std::vector<std::string>& GetLuaDrawCode(int stage);
// Appends the code to the stage's list unless it is there already; other
// stages are ignored.
void AddLuaDrawCode(const std::string& code, int stage);
// Empties the three lists.
void ClearLuaDrawCode();
