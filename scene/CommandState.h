// The command state (the entities of the object under the cursor and of the
// saved object, and the action-text hook) and the used item, as the action
// parts reach them. Interactions and the used item on the cursor come with
// the object interaction; until then these operations do nothing.
#pragma once

#include <cstdint>

#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "scene/TSparseSet.h"

struct TCommandState {
  uint32_t currentObject = kNoEntity;
  uint32_t savedObject = kNoEntity;
  WString actionTextHook;  // the Lua "getActionText" hook, empty for none
};

// saved := current; GameSavedObject := the current entity's data object.
void SaveCurrentObject(TCommandState& state);
// Makes the saved object the object under the cursor again.
void MakeSavedObjectCurrent(TCommandState& state);
// GameUsedItem := item; picked puts it on the cursor.
void SetUsedItem(const TCorObjRef& item, bool picked);
// Drops the used item (only when it is held on the cursor with onlyIfPicked).
void ReleaseUsedItem(bool onlyIfPicked);
// ReleaseUsedItem(false) when the used item is that item.
void ReleaseUsedItemIf(const TCorObjRef& item);
