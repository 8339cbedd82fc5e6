// The scene control embedded in the game control: the current scene's data
// object, the queue of scene changes, the painting of the scenes and the
// transition that ends a frame during a change. The queue, the runtime
// scenes, their painting and the change itself come with the scene control;
// until then it keeps the current scene's data object, no runtime scene
// exists, a change queues nothing, none is ever in progress and nothing is
// painted.
#pragma once

#include "base/Geometry.h"
#include "data/TCorObjRef.h"

class TGScene;

class TSceneControl {
 public:
  TSceneControl() = default;
  TSceneControl(const TSceneControl&) = delete;
  TSceneControl& operator=(const TSceneControl&) = delete;

  // Makes the Scenes row the current scene without changing to it.
  void SetSceneObject(const TCorObjRef& scene) { m_sceneObject = scene; }
  const TCorObjRef& GetSceneObject() const { return m_sceneObject; }
  // The runtime scene shown; null for none.
  TGScene* GetCurrentScene() const;

  // Nothing for an empty scene.
  void ChangeScene(const TCorObjRef& scene, bool fade, bool keepMusic);
  // A change to the object's scene that places the character (empty: the
  // current one) at the object; direction -1 faces away from the object's
  // ObjectDirection.
  void QueueCharacterToObject(const TCorObjRef& character, const TCorObjRef& object, bool fade, int direction);
  bool IsChanging() const;
  void ClearPendingPlacement();

  // The current scene (and, during a transition, the other one).
  void DrawScenes();
  // The transition's step, which ends the frame's scene pass.
  void UpdateFade();
  // What a savegame keeps of the scenes: the scene and its scroll position
  // (while a menu is shown, the last game scene's). False when there is no
  // runtime scene to take them from.
  bool GetSaveState(TCorObjRef& scene, TPoint& scroll) const;

 private:
  TCorObjRef m_sceneObject;
};
