// The scripts' draw functions ("Graphics.AddDrawFunc"): three lists of
// script callables, one per paint stage (render/DrawStage.h), which the
// frame painter calls after the Lua draw
// code of the same stage, and the function it is calling
// ("Graphics.RemoveDrawFunc" without an argument takes that one). Each
// listed function holds one script reference. Main thread only.
#pragma once

#include <vector>

#include "data/hooks/ScriptRef.h"
#include "render/DrawStage.h"

// The functions of a stage; an empty list for a number that names none.
const std::vector<TScriptRef>& GetScriptDrawFunctions(TDrawStage stage);
// Appends the function to the stage's list unless it is listed there
// already; a number that names no stage and no function are ignored.
void AddScriptDrawFunction(const TScriptRef& function, TDrawStage stage);
// Takes the function out of the stage's list; false when it was not there.
bool RemoveScriptDrawFunction(const TScriptRef& function, TDrawStage stage);
// Every list emptied, every reference released.
void ClearScriptDrawFunctions();

// The function being called (empty between calls).
void SetCurrentScriptDrawFunction(const TScriptRef& function);
const TScriptRef& GetCurrentScriptDrawFunction();
