// The command state: the entities of the object under the cursor and of the
// saved object, and the action-text hook. The interactions that set them and
// the action text come with the object interaction; until then the action
// text is empty.
#pragma once

#include <cstdint>

#include "base/WString.h"
#include "scene/TSparseSet.h"

struct TCommandState {
  uint32_t currentObject = kNoEntity;
  uint32_t savedObject = kNoEntity;
  WString actionTextHook;  // the Lua "getActionText" hook, empty for none
};

// Forgets the saved and the current object (GameSavedObject and
// GameCurrentObject emptied, told) whatever the entity: called whenever a
// scene object, button or item is destroyed.
void ResetCurrentObject(TCommandState& state, uint32_t entity);
// The current action text (a registered Lua hook may replace it).
void BuildActionText(TCommandState& state, WString& text);
