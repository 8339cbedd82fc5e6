// The scene control before scene changes exist: painting draws the runtime
// scene that its owner set.

#include "game/TSceneControl.h"

#include "scene/EntityDrawing.h"
#include "scene/TGScene.h"

void TSceneControl::ChangeScene(const TCorObjRef&, bool, bool) {}
void TSceneControl::QueueCharacterToObject(const TCorObjRef&, const TCorObjRef&, bool, int) {}
bool TSceneControl::IsChanging() const { return false; }
void TSceneControl::ClearPendingPlacement() {}

void TSceneControl::DrawScenes() {
  if (m_currentScene != nullptr) DrawEntity(m_currentScene->GetEntity());
}

void TSceneControl::UpdateFade() {}
bool TSceneControl::GetSaveState(TCorObjRef&, TPoint&) const { return false; }
