// The scene control before scene changes exist: painting draws the runtime
// scene that its owner set.

#include "game/TSceneControl.h"

#include "scene/EntityDrawing.h"
#include "scene/TGScene.h"

void TSceneControl::ChangeScene(const TCorObjRef&, bool, bool) {}
void TSceneControl::QueueCharacterToObject(const TCorObjRef&, const TCorObjRef&, bool, int) {}
bool TSceneControl::IsChanging() const { return false; }
void TSceneControl::ClearPendingPlacement() {}
void TSceneControl::QueueCharacterToPosition(const TCorObjRef&, const TCorObjRef&, const TPoint&, int) {}
TCorObjRef TSceneControl::GetPendingScene() const { return TCorObjRef(); }
bool TSceneControl::IsTransitionRunning() const { return false; }
TGScene* TSceneControl::GetPreviousScene() const { return nullptr; }

void TSceneControl::DrawScenes() {
  if (m_currentScene != nullptr) DrawEntity(m_currentScene->GetEntity());
}

void TSceneControl::UpdateFade() {}
bool TSceneControl::GetSaveState(TCorObjRef&, TPoint&) const { return false; }
