// Forgetting the current and saved objects; the action text before the
// object interaction exists.

#include "scene/CommandState.h"

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "game/GameControl.h"

namespace F = SchemaId;

void ResetCurrentObject(TCommandState& state, uint32_t) {
  TCorvantineGame* registry = g_gameControl ? g_gameControl->GetGameRegistry() : nullptr;
  TCorObjRef game = registry ? registry->GetGameObjectRef() : TCorObjRef();
  if (state.savedObject != kNoEntity) {
    state.savedObject = kNoEntity;
    game.ClearLink(F::GameSavedObject, true);
  }
  if (state.currentObject != kNoEntity) {
    state.currentObject = kNoEntity;
    game.ClearLink(F::GameCurrentObject, true);
  }
}

void BuildActionText(TCommandState&, WString& text) { text.clear(); }
