// The command state's operations before object interaction exists: only the
// current object is forgotten.

#include "scene/CommandState.h"

void SaveCurrentObject(TCommandState&) {}
void MakeSavedObjectCurrent(TCommandState&) {}
void ClearCurrentObject(TCommandState& state) { state.currentObject = kNoEntity; }
void SetUsedItem(const TCorObjRef&, bool) {}
void ClearUsedItem() {}
void ReleaseUsedItem(bool) {}
void ReleaseUsedItemIf(const TCorObjRef&) {}
