// The one list of running actions, in start order, with an index from the
// data action's object id to the position in the list. Actions are added
// by clicks, scene entry, frame actions, key actions and action parts; once
// per frame ExecuteRunningActions hands every entry to the action-part
// interpreter and RemoveFinishedActions deletes the finished ones. The
// index is rebuilt only by the removal pass, so until then it also finds
// entries that have finished.
//
// Messages of this list are written only while the actions trace bit is on.
// Main thread only.
#pragma once

#include <vector>

#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/schema/SchemaValues.h"
#include "runtime/TGAction.h"

class TCorvantine;

// The entry that runs the action: a new one, or the one in the list (also a
// finished one until the removal pass). Null for an empty reference.
TGAction* AddRunningAction(const TCorObjRef& action);
// Stops the first entry that is not finished and whose data action
// (byData) or active copy has the object's key.
void StopRunningAction(const TCorObjRef& object, bool byData);
// Runs every entry through the interpreter, entries added meanwhile too.
// skipMode is false for every caller but the cutscene skip.
void ExecuteRunningActions(int elapsedMs, bool skipMode);
// Deletes every finished entry that is not executing and rebuilds the index.
void RemoveFinishedActions();
// Deletes every entry; one that is executing is only marked finished and
// left to the removal pass.
void ClearRunningActions();
void SuspendActionsForMenu();
void ContinueActionsAfterMenu();
void FinishAllRunningActions();

bool IsActionRunning(const TCorObjRef& action);
// The entry of the data action through the index, null when none.
TGAction* FindRunningEntry(const TCorObjRef& action);
// The active copy; empty when the action does not run.
TCorObjRef FindRunningAction(const TCorObjRef& action);
TCorObjRef FindRunningActionByActiveId(int objectId);
TCorObjRef FindRunningActionByName(const WString& name);
void GetRunningActiveObjects(std::vector<TCorObjRef>& out);
const std::vector<TGAction*>& GetRunningActionList();

// Before a savegame is written: only the active copies of entries that go
// on are saved.
void PrepareRunningActionsForSave();
// After a savegame's tables were loaded: the present entries are marked
// finished and the saved active copies of the registry become the running
// actions. The first form works on the game control's registry.
void LoadRunningAction();
void LoadRunningAction(TCorvantine& registry);
// The console report.
void DumpRunningActions(std::vector<WString>& out);

// A running animation, or a character playing a script animation
// (CharacterAnimState 4). False for anything else.
bool IsObjectBusy(const TCorObjRef& object);
// The interaction kind for a pending mouse kind of the game control; 0 for
// a kind that runs no interaction. The one crossing from mouse kinds to
// interaction kinds.
TInteractionKind MouseKindToInteraction(TMouseKind mouseKind);
