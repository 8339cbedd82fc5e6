// The one list of running actions, in start order. Clicks, keys, scene entry,
// the start action and action parts add to it; once per frame every entry
// runs its action parts and the finished ones are deleted. The interpreter
// and the list come with the running actions; until then nothing is started
// and the list stays empty.
#pragma once

#include <vector>

#include "data/TCorObjRef.h"
#include "runtime/TGAction.h"

// The entry that runs the action; null for an empty reference.
TGAction* AddRunningAction(const TCorObjRef& action);
// Runs every entry's parts for one step; skipMode only for the cutscene skip.
void ExecuteRunningActions(int elapsedMs, bool skipMode);
// Deletes every finished entry.
void RemoveFinishedActions();
// Deletes every entry.
void ClearRunningActions();
const std::vector<TGAction*>& GetRunningActionList();
