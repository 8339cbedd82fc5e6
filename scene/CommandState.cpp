// The command state before the object interaction exists: the current object
// is forgotten, the used item has nothing on the cursor to drop.

#include "scene/CommandState.h"

void ClearCurrentObject(TCommandState& state) { state.currentObject = kNoEntity; }
void ClearUsedItem() {}
void ReleaseUsedItem(bool) {}
