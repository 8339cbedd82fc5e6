// The command state's operations: forgetting the current and saved objects
// and dropping the used item; the others before object interaction exists.

#include "scene/CommandState.h"

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "game/GameControl.h"

namespace F = SchemaId;

void SaveCurrentObject(TCommandState&) {}
void MakeSavedObjectCurrent(TCommandState&) {}
void SetUsedItem(const TCorObjRef&, bool) {}
void ReleaseUsedItem(bool) {}
void ReleaseUsedItemIf(const TCorObjRef&) {}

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

// The cursor's own item goes with the cursor control.
void ClearUsedItem() {
  TCorvantineGame* registry = g_gameControl ? g_gameControl->GetGameRegistry() : nullptr;
  if (!registry) return;
  TCorObjRef game = registry->GetGameObjectRef();
  game.ClearLink(F::GameUsedItem, true);
  game.SetBool(F::GameUsedItemPicked, false, kSetIfChanged);
}

void StoreDestinationCommand(TCommandState&, int) {}
void ExecuteDestinationCommand(TCommandState&, uint32_t) {}
void ExecuteDestinationCommandOnArrival(TCommandState&, TGCharacter*, const TCorObjRef&) {}
