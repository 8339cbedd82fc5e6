// The scene control as the action parts reach it: queued scene changes,
// whether one is in progress, and the pending placement of a character.
// The queue and the change itself come with the scene control; until then
// nothing is queued and no change is ever in progress.
#pragma once

#include "base/Geometry.h"
#include "data/TCorObjRef.h"

class TGScene;

class TSceneControl {
 public:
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
};
