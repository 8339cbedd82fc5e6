// The command state's operations before object interaction exists.

#include "scene/CommandState.h"

void SaveCurrentObject(TCommandState&) {}
void MakeSavedObjectCurrent(TCommandState&) {}
void SetUsedItem(const TCorObjRef&, bool) {}
void ReleaseUsedItem(bool) {}
void ReleaseUsedItemIf(const TCorObjRef&) {}
