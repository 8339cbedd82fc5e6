// The scripts' draw functions ("Graphics.AddDrawFunc"): three lists of
// script callables, one per paint stage (-1 before the scene, 0 after it,
// 1 after the interfaces), which the frame painter calls after the Lua draw
// code of the same stage, and the function it is calling
// ("Graphics.RemoveDrawFunc" without an argument takes that one). Each
// listed function holds one script reference. Main thread only.
#pragma once

#include <vector>

// The functions of a stage; an empty list for any other stage.
const std::vector<void*>& GetScriptDrawFunctions(int stage);
// Appends the function to the stage's list, taking a reference, unless it
// is listed there already; other stages are ignored.
void AddScriptDrawFunction(void* function, int stage);
// Takes the function out of the stage's list, releasing its reference;
// false when it was not there.
bool RemoveScriptDrawFunction(void* function, int stage);
// Every list emptied, every reference released.
void ClearScriptDrawFunctions();

void SetCurrentScriptDrawFunction(void* function);
void* GetCurrentScriptDrawFunction();
