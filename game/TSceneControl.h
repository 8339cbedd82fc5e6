// The scene control embedded in the game control: the current scene's data
// object, the queue of scene changes, the runtime scene shown and what a
// scene's view set-up reads of the change before it. The queue and the
// change itself (creating, entering, leaving and deleting runtime scenes)
// come with the scene control; until then it keeps the current scene's data
// object and the runtime scene its owner sets, a change queues nothing and
// none is ever in progress.
#pragma once

#include "base/Geometry.h"
#include "data/TCorObjRef.h"

class TGScene;

// What TGScene::SetUpView reads and writes of the scene change.
struct TSceneViewState {
  bool previousWasMenu = false;    // the scene left was a menu
  TPoint previousScroll;           // its scroll position
  TPoint lastNonMenuScroll;        // the scroll position of the last non-menu scene
  TPoint requestedScroll{-1, -1};  // for the next scene; (-1, -1) for none
  TCorObjRef lastNonMenuScene;     // the data object of the last non-menu scene
};

class TSceneControl {
 public:
  TSceneControl() = default;
  TSceneControl(const TSceneControl&) = delete;
  TSceneControl& operator=(const TSceneControl&) = delete;

  // Makes the Scenes row the current scene without changing to it.
  void SetSceneObject(const TCorObjRef& scene) { m_sceneObject = scene; }
  const TCorObjRef& GetSceneObject() const { return m_sceneObject; }
  // The runtime scene shown; null for none.
  TGScene* GetCurrentScene() const { return m_currentScene; }
  void SetCurrentScene(TGScene* scene) { m_currentScene = scene; }
  TSceneViewState& GetViewState() { return m_viewState; }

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
  TGScene* m_currentScene = nullptr;  // not owned
  TSceneViewState m_viewState;
};
