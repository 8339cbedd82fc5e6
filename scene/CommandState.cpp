// The command state's operations: forgetting, storing and restoring the
// current and saved objects and clearing the used item; the others before
// object interaction exists.

#include "scene/CommandState.h"

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "game/GameControl.h"
#include "scene/TEntityRegistry.h"

namespace F = SchemaId;

namespace {
TCorObjRef GameObject() {
  TCorvantineGame* registry = g_gameControl ? g_gameControl->GetGameRegistry() : nullptr;
  return registry ? registry->GetGameObjectRef() : TCorObjRef();
}
}  // namespace

void SaveCurrentObject(TCommandState&) {}
void MakeSavedObjectCurrent(TCommandState&) {}
void ClearCurrentObject(TCommandState& state) {
  state.currentObject = kNoEntity;
  GameObject().ClearLink(F::GameCurrentObject, true);
}

void SetUsedItem(const TCorObjRef&, bool) {}

void ClearUsedItem() {
  TCorObjRef game = GameObject();
  game.ClearLink(F::GameUsedItem, true);
  game.SetBool(F::GameUsedItemPicked, false);
}
void ReleaseUsedItem(bool) {}
void ReleaseUsedItemIf(const TCorObjRef&) {}

void ResetCurrentObject(TCommandState& state, uint32_t) {
  TCorObjRef game = GameObject();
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

void SetCurrentObject(TCommandState& state, uint32_t entity) { state.currentObject = entity; }

bool IsObjectIdUsable(const TCommandState& state) {
  if (state.currentObject == kNoEntity) return false;
  TCorvantineObject* const* object = GetEntityRegistry().TryGet<TCorvantineObject*>(state.currentObject);
  if (object == nullptr || *object == nullptr) return true;
  const TCorObjRef row(*object);
  return !(row.GetKey().tableIndex == SchemaTable::Buttons && row.GetInt(F::ButtonType) == 0);
}

void RestoreSavedObject(TCommandState& state) {
  const TCorObjRef saved = GameObject().GetLink(F::GameSavedObject);
  state.savedObject = saved.IsEmpty() || g_gameControl == nullptr ? kNoEntity : g_gameControl->FindEntityId(saved);
}
