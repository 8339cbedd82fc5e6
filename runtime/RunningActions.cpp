// Running actions before the list exists: nothing runs.

#include "runtime/RunningActions.h"

TGAction* AddRunningAction(const TCorObjRef&) { return nullptr; }
