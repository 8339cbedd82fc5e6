// The scene control embedded in the game control: the current scene's data
// object and the queue of scene changes. The queue, the runtime scenes and
// the change itself come with the scene control; until then it keeps the
// current scene's data object, no runtime scene exists, a change queues
// nothing and none is ever in progress.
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
  // A change to the scene that places the character (empty: the current
  // one) at position facing direction (-1: keep it).
  void QueueCharacterToPosition(const TCorObjRef& character, const TCorObjRef& scene, const TPoint& position,
                                int direction);
  bool IsChanging() const;
  // The scene of the change in progress or queued next; empty for none.
  TCorObjRef GetPendingScene() const;
  // A scene transition is drawn: the previous scene keeps its characters.
  bool IsTransitionRunning() const;
  TGScene* GetPreviousScene() const;
  void ClearPendingPlacement();

 private:
  TCorObjRef m_sceneObject;
};
