// The command state: the entities of the object under the cursor and of the
// saved object, with the used item of the game object. Interactions and the
// used item on the cursor come with the object interaction; until then
// clearing forgets the current object and the used item is left alone.
#pragma once

#include <cstdint>

#include "base/WString.h"
#include "scene/TSparseSet.h"

struct TCommandState {
  uint32_t currentObject = kNoEntity;
  uint32_t savedObject = kNoEntity;
  WString actionTextHook;  // the Lua "getActionText" hook, empty for none
};

// No object under the cursor; GameCurrentObject cleared.
void ClearCurrentObject(TCommandState& state);
// GameUsedItem cleared and the cursor back to the command cursor.
void ClearUsedItem();
// Drops the used item (only when it is held on the cursor with onlyIfPicked).
void ReleaseUsedItem(bool onlyIfPicked);
