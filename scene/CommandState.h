// The command state (the entities of the object under the cursor and of the
// saved object, and the action-text hook) and the used item, as the action
// parts, the runtime objects and the game control reach them. Forgetting the
// current and saved objects, restoring the saved one, storing the current
// one and clearing the used item work; the
// interactions that set them, the used item on the cursor and the action
// text come with the object interaction, and until then those operations do
// nothing (the action text is empty).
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
// No object under the cursor; GameCurrentObject cleared (told).
void ClearCurrentObject(TCommandState& state);
// GameUsedItem := item; picked puts it on the cursor.
void SetUsedItem(const TCorObjRef& item, bool picked);
// GameUsedItem and GameUsedItemPicked cleared (told); the command cursor
// comes back with the cursor control.
void ClearUsedItem();
// Drops the used item (only when it is held on the cursor with onlyIfPicked).
void ReleaseUsedItem(bool onlyIfPicked);
// ReleaseUsedItem(false) when the used item is that item.
void ReleaseUsedItemIf(const TCorObjRef& item);
// Forgets the saved and the current object (GameSavedObject and
// GameCurrentObject emptied, told) whatever the entity: called whenever a
// scene object, button or item is destroyed.
void ResetCurrentObject(TCommandState& state, uint32_t entity);
// The current action text (a registered Lua hook may replace it).
void BuildActionText(TCommandState& state, WString& text);
// Makes the entity the object under the cursor (kNoEntity: none). The leave
// and enter interactions of the old and the new object come with the object
// interaction.
void SetCurrentObject(TCommandState& state, uint32_t entity);
// False for no object and for a button whose ButtonType is 0.
bool IsObjectIdUsable(const TCommandState& state);
// saved := the entity of GameSavedObject's object (kNoEntity when empty or
// not found); the current object stays.
void RestoreSavedObject(TCommandState& state);
