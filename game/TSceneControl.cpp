// The scene control before scene changes exist.

#include "game/TSceneControl.h"

// Answers as if no scene change were ever queued or running: requests drop their arguments, and
// queries return false, an empty reference or null, so IsChanging is false even straight after
// ChangeScene.
void TSceneControl::ChangeScene(const TCorObjRef&, bool, bool) {}
void TSceneControl::QueueCharacterToObject(const TCorObjRef&, const TCorObjRef&, bool, int) {}
bool TSceneControl::IsChanging() const { return false; }
void TSceneControl::ClearPendingPlacement() {}
void TSceneControl::QueueCharacterToPosition(const TCorObjRef&, const TCorObjRef&, const TPoint&, int) {}
TCorObjRef TSceneControl::GetPendingScene() const { return TCorObjRef(); }
bool TSceneControl::IsTransitionRunning() const { return false; }
TGScene* TSceneControl::GetPreviousScene() const { return nullptr; }
