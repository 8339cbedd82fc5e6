// The scene control before scene changes exist.

#include "game/TSceneControl.h"

void TSceneControl::ChangeScene(const TCorObjRef&, bool, bool) {}
void TSceneControl::QueueCharacterToObject(const TCorObjRef&, const TCorObjRef&, bool, int) {}
bool TSceneControl::IsChanging() const { return false; }
void TSceneControl::ClearPendingPlacement() {}
