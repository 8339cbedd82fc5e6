// The list of running actions as dialogs and buttons reach it: starting an
// action. The list itself and the action-part interpreter come with the
// running actions; until then starting an action does nothing.
#pragma once

#include "data/TCorObjRef.h"

class TGAction;

// The entry that runs the action (its ActionActionParts in order), or null
// for an empty reference.
TGAction* AddRunningAction(const TCorObjRef& action);
