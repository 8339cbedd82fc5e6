// The scene control embedded in the game control: the current scene's data
// object, the queue of scene changes, the runtime scene shown and what a
// scene's view set-up reads of the change before it. Every change is a
// queued request, carried out one at a time with the game's fade effect
// (GameFadeEffect, GameFadeDelay), the sound fades and the music rules of
// the target scene, an optional character placed in it, and the wait cursor
// shown for the whole change. The next request is started by a loop, never
// by the end of the one before, so scene entries that change scene again
// cannot nest.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Flags.h"
#include "base/Geometry.h"
#include "data/TCorObjRef.h"

class TGScene;

// How ChangeScene changes scene: with the game's fade effect, and keeping
// the music that plays.
enum class TSceneChange : uint8_t { None = 0, Fade = 1, KeepMusic = 2 };
CORV_FLAGS(TSceneChange)

// What TGScene::SetUpView reads and writes of the scene change.
struct TSceneViewState {
  bool previousWasMenu = false;    // the scene left was a menu
  TPoint previousScroll;           // its scroll position
  TPoint lastNonMenuScroll;        // the scroll position of the last non-menu scene
  TPoint requestedScroll{-1, -1};  // for the next scene; (-1, -1) for none
  TCorObjRef lastNonMenuScene;     // the data object of the last non-menu scene
};

// One queued scene change.
struct TSceneChangeRequest {
  bool fade = false;
  TCorObjRef scene;
  TCorObjRef character;  // placed in the scene; empty for none
  TPoint position;
  int direction = -1;  // degrees; -1 keeps the character's
  // The target's own music is used even when it has SceneContinueMusic.
  bool keepMusic = false;
  // Made the saved object of the command state (GameSavedObject) once the
  // change is finished, the scene left behind and its objects gone (the
  // change of a savegame load); empty for none.
  TCorObjRef savedObject;
};

class TSceneControl {
 public:
  TSceneControl();
  ~TSceneControl();
  TSceneControl(const TSceneControl&) = delete;
  TSceneControl& operator=(const TSceneControl&) = delete;

  // Makes the Scenes row the current scene without changing to it.
  void SetSceneObject(const TCorObjRef& scene) { m_sceneObject = scene; }
  const TCorObjRef& GetSceneObject() const { return m_sceneObject; }
  // The runtime scene drawn: the old one while it is being drawn during a
  // transition, else the current one; null for none.
  TGScene* GetCurrentScene() const { return m_drawingOldScene && m_oldScene ? m_oldScene.get() : m_currentScene; }
  // Shows a scene made elsewhere (not owned; tests and benchmarks).
  void SetCurrentScene(TGScene* scene) { m_currentScene = scene; }
  TSceneViewState& GetViewState() { return m_viewState; }

  // Nothing for an empty scene.
  void ChangeScene(const TCorObjRef& scene, TSceneChange change);
  // A change to the object's scene that places the character (empty: the
  // current one) at the object; direction -1 faces away from the object's
  // ObjectDirection.
  void QueueCharacterToObject(const TCorObjRef& character, const TCorObjRef& object, bool fade, int direction);
  // A change to the scene placing the character (empty: the current one)
  // at the position.
  void QueueCharacterToScene(const TCorObjRef& character, const TCorObjRef& scene, bool fade, const TPoint& position,
                             int direction);
  // Appends the request; when no change runs, the queue is worked through.
  void EnqueueSceneChange(const TSceneChangeRequest& request);
  bool IsChanging() const { return m_changing; }
  int GetQueuedCount() const { return int(m_queue.size()); }
  // The same for a character whose CharacterScene was set: a change with
  // the game's fade.
  void QueueCharacterToPosition(const TCorObjRef& character, const TCorObjRef& scene, const TPoint& position,
                                int direction);
  // The scene of the change in progress or queued next; empty for none.
  TCorObjRef GetPendingScene() const;
  // The old scene is still drawn beside the new one: it keeps its characters.
  bool IsTransitionRunning() const { return m_keepOldScene && m_oldScene != nullptr; }
  TGScene* GetPreviousScene() const { return m_oldScene.get(); }
  // The queued changes that have not started place no character (a skipped
  // cutscene moved it already).
  void ClearPendingPlacement();
  // The scenes held let go of their characters, which are about to be
  // deleted (the game's runtime is cleared).
  void ForgetCharacters();
  // Finishes a running change at once (switching first in its fade-out).
  void CompleteSceneChange();
  // The scroll position the next entered scene takes (after a savegame load).
  void SetRestoreScroll(const TPoint& scroll) { m_viewState.requestedScroll = scroll; }
  bool PreviousWasMenu() const { return m_viewState.previousWasMenu; }

  // The current scene (and, during a transition, the old one into render
  // target 1 and the new one into target 2).
  void DrawScenes();
  // The transition's step, which ends the frame's scene pass; at the end of
  // the fade-out the scenes switch, at the end of the fade-in the change
  // finishes.
  void UpdateFade();
  // What a savegame keeps of the scenes: the last game scene and its scroll
  // position (the last game scroll while a menu is shown). False when there
  // is no runtime scene to take them from.
  bool GetSaveState(TCorObjRef& scene, TPoint& scroll) const;

 private:
  void RunQueue();
  void ProcessSceneChange();
  void SwitchScene();
  void FinishSceneChange();
  // The old scene goes: its menu flag and scroll are remembered.
  void DropOldScene();

  TCorObjRef m_sceneObject;
  TGScene* m_currentScene = nullptr;
  std::unique_ptr<TGScene> m_ownedScene;  // the current scene when the control made it
  std::unique_ptr<TGScene> m_oldScene;
  TSceneViewState m_viewState;
  std::vector<TSceneChangeRequest> m_queue;  // the front one runs
  bool m_changing = false;
  bool m_runningQueue = false;
  bool m_keepOldScene = false;
  bool m_drawingOldScene = false;
  int m_fadePhase = 0;  // 0 fade-out, 1 fade-in
  uint64_t m_fadeStart = 0;
  int m_fadeDuration = 0;
  bool m_restartFadeClock = false;
};
