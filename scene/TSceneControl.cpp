// The scene control: the queue of scene changes, the fade-out, the switch
// to the new runtime scene, the fade-in and the end of a change, and the
// drawing of the scenes during a transition.

#include "scene/TSceneControl.h"

#include "base/Clock.h"
#include "base/NumberCast.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "render/TRenderer.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/CommandState.h"
#include "scene/EntityDrawing.h"
#include "scene/SceneScroll.h"
#include "scene/TCursorControl.h"
#include "scene/TGScene.h"
#include "sound/manager/TSoundInterface.h"
#include "world/WorldCommands.h"
#include "world/WorldDevices.h"
#include "world/WorldPointer.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"

namespace F = SchemaId;

// [SECTION] Queueing
// [SECTION] A change
// [SECTION] Fades and drawing

namespace {

// GameFadeEffect values the rules name.
constexpr int kFadeNone = 0;
// The only effect besides kFadeNone and the two through black that does not keep the old scene:
// the switch comes at once and only the fade-in is drawn.
constexpr int kFadeFromBlack = 1;
// Has a fade-out but no fade-in: SwitchScene finishes such a change itself.
constexpr int kFadeThroughBlack = 2;
// Splits GameFadeDelay over both halves: a delay of 1000 gives 500 ms to black and 500 ms back.
constexpr int kFadeHalvedThroughBlack = 3;
constexpr int kFadeTunnel = 7;
// The sound fade of a change without a fade effect.
constexpr int kQuickSoundFadeMs = 20;

// Looked up anew on each call, so no reference outlives the registry; the result is empty while
// there is no world registry or game registry.
TCorObjRef GameObject() {
  TCorvantineGame* registry = GetWorldRegistry() != nullptr ? GetWorldRegistry()->GetGameRegistry() : nullptr;
  return registry != nullptr ? registry->GetGameObjectRef() : TCorObjRef();
}

TSoundInterface* Sound() { return GetWorldDevices() != nullptr ? GetWorldDevices()->GetSoundManager() : nullptr; }

TCursorControl* Cursors() { return GetWorldDevices() != nullptr ? GetWorldDevices()->GetCursorControl() : nullptr; }

// The scroll lives in a component of the scene's entity, so the scene must still exist here;
// without a scene or component the result is a default point.
TPoint ScrollOf(const TGScene* scene) {
  if (scene == nullptr) return TPoint();
  const RSceneScroll* scroll = GetEntityRegistry().TryGet<RSceneScroll>(scene->GetEntity());
  if (scroll == nullptr) return TPoint();
  // A script's scroll position of any number stays there until the frame
  // update brings it into the scene: saturated, NaN 0.
  return TPoint(SaturatingFloatToInt(scroll->scrollX), SaturatingFloatToInt(scroll->scrollY));
}

// The sound fade of a change with the effect: -1 for none.
int SoundFadeMs(int effect, int delay) {
  // With a delay of 1000, effect 5 gives 1000, effect 3 gives 500 and effect 1 gives -1, for which
  // ProcessSceneChange starts no sound fade.
  switch (effect) {
    case 2:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10: return delay;
    case 3:
    case 7: return delay / 2;
    default: return -1;
  }
}

}  // namespace

TSceneControl::TSceneControl() = default;

TSceneControl::~TSceneControl() {
  // Both owned scenes stop listening before the unique_ptrs delete them. A scene passed to
  // SetCurrentScene is not touched, as it belongs to its maker.
  if (m_oldScene) m_oldScene->DetachEventHandler();
  if (m_ownedScene) m_ownedScene->DetachEventHandler();
}

// ---------------------------------------------------------------------------
// [SECTION] Queueing

void TSceneControl::ChangeScene(const TCorObjRef& scene, TSceneChange change) {
  if (scene.IsEmpty()) return;
  TSceneChangeRequest request;
  request.fade = HasFlag(change, TSceneChange::Fade);
  request.scene = scene;
  request.keepMusic = HasFlag(change, TSceneChange::KeepMusic);
  EnqueueSceneChange(request);
}

void TSceneControl::QueueCharacterToObject(const TCorObjRef& character, const TCorObjRef& object, bool fade,
                                           int direction) {
  const TCorObjRef scene = object.GetParent();
  if (scene.IsEmpty()) return;
  // Turns the object's direction by half a circle and stays within 0 to 359 for input in that
  // range: 270 becomes 90, 90 becomes 270 and 180 becomes 0.
  if (direction == -1) {
    const int d = object.GetInt(F::ObjectDirection);
    direction = d >= 180 ? d - 180 : d + 180;
  }
  QueueCharacterToScene(character, scene, fade, object.GetPoint(F::ObjectPosition), direction);
}

void TSceneControl::QueueCharacterToScene(const TCorObjRef& character, const TCorObjRef& scene, bool fade,
                                          const TPoint& position, int direction) {
  if (scene.IsEmpty()) return;
  TSceneChangeRequest request;
  request.fade = fade;
  request.scene = scene;
  // The current character is resolved now, at queueing, so a later change of GameCurrentCharacter
  // does not alter who is placed.
  request.character = character.IsEmpty() ? GameObject().GetLink(F::GameCurrentCharacter) : character;
  request.position = position;
  request.direction = direction;
  EnqueueSceneChange(request);
}

void TSceneControl::QueueCharacterToPosition(const TCorObjRef& character, const TCorObjRef& scene,
                                             const TPoint& position, int direction) {
  const bool fade = true;
  QueueCharacterToScene(character, scene, fade, position, direction);
}

void TSceneControl::EnqueueSceneChange(const TSceneChangeRequest& request) {
  m_queue.push_back(request);
  RunQueue();
}

void TSceneControl::RunQueue() {
  // A change that a scene's entry asks for waits for the loop below.
  if (m_runningQueue) return;
  // A change without a fade is finished inside ProcessSceneChange, so the loop goes straight on to
  // the next request. One with a fade leaves m_changing set and ends the loop; UpdateFade or
  // CompleteSceneChange calls RunQueue again once it is done.
  m_runningQueue = true;
  while (!m_changing && !m_queue.empty()) ProcessSceneChange();
  m_runningQueue = false;
}

TCorObjRef TSceneControl::GetPendingScene() const { return m_queue.empty() ? TCorObjRef() : m_queue.front().scene; }

void TSceneControl::ClearPendingPlacement() {
  // The front request stays in the queue until its change finishes, so during a change index 0 is
  // the running one and is skipped.
  const size_t first = m_changing ? 1 : 0;
  for (size_t i = first; i < m_queue.size(); ++i) m_queue[i].character.Reset();
}

// ---------------------------------------------------------------------------
// [SECTION] A change

void TSceneControl::ProcessSceneChange() {
  const TCorObjRef game = GameObject();
  const int effect = game.GetInt(F::GameFadeEffect);
  const int delay = game.GetInt(F::GameFadeDelay);
  m_changing = true;
  if (TCursorControl* cursors = Cursors()) cursors->SetInteractive(false);
  // This reference must not be used after SwitchScene: entering a scene can append to the queue,
  // which may move its elements, and finishing the change erases this one.
  TSceneChangeRequest& request = m_queue.front();
  TGScene* drawn = GetCurrentScene();
  // The playing scene's music path is written over the target's before the switch, because
  // SwitchScene reads the music to play from the target's row.
  if (!request.keepMusic && request.scene.GetBool(F::SceneContinueMusic) && drawn != nullptr) {
    request.scene.SetPath(F::SceneBackgroundMusic, drawn->GetPath(F::SceneBackgroundMusic), kSetQuiet);
  }
  // Must come before the switch, while the scene being left is still the current one. Going from
  // one menu to another takes no screenshot.
  if ((drawn == nullptr || !drawn->IsMenu()) && request.scene.GetBool(F::SceneIsMenu) && g_renderer != nullptr) {
    const bool keep = false;
    g_renderer->TakeScreenshot(keep);
  }
  TSoundInterface* sound = Sound();
  if (effect != kFadeNone && request.fade) {
    const int soundFade = SoundFadeMs(effect, delay);
    if (sound != nullptr && soundFade >= 0) sound->FadeAllSounds(soundFade, 0);
    m_fadePhase = 0;
    // The first UpdateFade step sets the start time again, so time spent before it, such as in
    // entering the new scene, does not use up the fade.
    m_restartFadeClock = true;
    m_fadeStart = FrameMs();
    m_fadeDuration = delay;
    // Both effects through black return with the old scene still current; UpdateFade calls
    // SwitchScene when phase 0 has run its time.
    if (effect == kFadeThroughBlack) return;
    if (effect == kFadeHalvedThroughBlack) {
      m_fadeDuration = delay / 2;
      return;
    }
    // The remaining effects blend two pictures, so the old scene has to live on beside the new one
    // until FinishSceneChange.
    if (effect != kFadeFromBlack) m_keepOldScene = true;
    SwitchScene();
    return;
  }
  if (sound != nullptr) sound->FadeAllSounds(kQuickSoundFadeMs, 0);
  SwitchScene();
}

void TSceneControl::DropOldScene() {
  if (!m_oldScene) return;
  // Both values are read from the old scene, so they have to be taken before the reset deletes it.
  m_viewState.previousWasMenu = m_oldScene->IsMenu();
  m_viewState.previousScroll = ScrollOf(m_oldScene.get());
  m_oldScene.reset();
}

void TSceneControl::SwitchScene() {
  if (m_queue.empty()) return;
  // A copy, since Enter below may queue another change and so move the queue's elements while the
  // request is still needed.
  const TSceneChangeRequest request = m_queue.front();
  const TCorObjRef game = GameObject();
  const int effect = game.GetInt(F::GameFadeEffect);
  const int delay = game.GetInt(F::GameFadeDelay);

  // A scene shown from outside is not the control's to delete.
  if (m_ownedScene && m_ownedScene.get() == m_currentScene) {
    m_oldScene = std::move(m_ownedScene);
  } else if (m_currentScene != nullptr) {
    // A scene from outside never becomes m_oldScene, so DropOldScene would not record these
    // values; they are taken here instead.
    m_viewState.previousWasMenu = m_currentScene->IsMenu();
    m_viewState.previousScroll = ScrollOf(m_currentScene);
  }
  m_ownedScene = std::make_unique<THScene>();
  // Set before Enter, so code run by the scene's entry already gets the new scene from
  // GetCurrentScene.
  m_currentScene = m_ownedScene.get();
  m_currentScene->SetDataObject(request.scene);
  m_currentScene->AttachEventHandler(request.scene);
  m_sceneObject = request.scene;
  TCorObjRef gameObject = game;
  gameObject.SetLink(F::GameCurrentScene, request.scene, false);

  // The character gets its scene and position before Enter, so the new scene is entered with it in
  // place. A character without a runtime object is not placed.
  if (!request.character.IsEmpty() && GetWorldScene() != nullptr) {
    if (TGCharacter* character = GetWorldScene()->FindCharacter(request.character)) {
      const int direction = request.direction == -1 ? character->GetInt(F::CharacterDirection) : request.direction;
      character->SetScenePosition(request.scene, request.position, direction);
    }
  }
  // Without a blended transition the old scene leaves and is deleted before the new one is
  // entered, which also puts its menu flag and scroll into m_viewState in time. With one, leaving
  // waits for FinishSceneChange.
  if (m_oldScene && !m_keepOldScene) {
    m_oldScene->DetachEventHandler();
    m_oldScene->Leave();
    DropOldScene();
  } else if (m_keepOldScene) {
    m_currentScene->RefreshCharacters();
  }
  m_currentScene->Enter();

  if (TSoundInterface* sound = Sound()) {
    std::vector<TCorObjRef> buses;
    request.scene.GetSortedLinks(F::SceneAudioBusses, buses);
    sound->SyncAudioBusses(buses);
    const WString music = request.scene.GetPath(F::SceneBackgroundMusic);
    if (music.empty()) {
      sound->StopBackgroundMusic(effect != kFadeThroughBlack);
    } else {
      const bool loop = true;
      sound->PlaySound(music, TCorObjRef(), request.scene.GetInt(F::SceneMusicVolume),
                       request.scene.GetInt(F::SceneMusicBalance), loop, kSoundKindMusic,
                       effect == kFadeHalvedThroughBlack ? delay / 2 : delay, 0);
    }
  }

  // Starts the fade-in, and the change stays open until UpdateFade ends it. Changes without a
  // fade, and kFadeThroughBlack, fall through and finish at once.
  if (effect != kFadeNone && effect != kFadeThroughBlack && request.fade) {
    m_fadePhase = 1;
    m_restartFadeClock = true;
    m_fadeStart = FrameMs();
    if (effect == kFadeHalvedThroughBlack) m_fadeDuration = delay / 2;
    return;
  }
  FinishSceneChange();
}

void TSceneControl::FinishSceneChange() {
  if (m_queue.empty()) return;
  // Only a scene kept for the transition still has to leave here; otherwise SwitchScene has done
  // it already.
  if (m_keepOldScene && m_oldScene) {
    m_oldScene->Leave();
    m_oldScene->DetachEventHandler();
  }
  DropOldScene();
  // Cleared before RefreshCharacters, so that IsTransitionRunning is already false when the new
  // scene takes its characters.
  m_keepOldScene = false;
  if (m_currentScene != nullptr) m_currentScene->RefreshCharacters();
  const TCorObjRef game = GameObject();
  if (TCursorControl* cursors = Cursors()) cursors->SetInteractive(!game.GetBool(F::GameHideCursor));
  m_changing = false;
  // Mouse input that came in during the change is dropped, so it does not act on the new scene.
  if (TWorldPointer* input = GetWorldPointer()) input->DiscardPendingMouseInput();
  if (TSceneScroll* scroll = GetSceneScroll()) scroll->ResetScrollFollow(game.GetLink(F::GameScrollCharacter));
  // Copied out first, because the erase destroys the request. Until that erase the request also
  // counts as the pending scene.
  const TCorObjRef savedObject = m_queue.front().savedObject;
  m_queue.erase(m_queue.begin());
  // The scene left behind took the saved object with its objects.
  if (!savedObject.IsEmpty() && GetWorldCommands() != nullptr) {
    const bool notify = false;
    TCorObjRef gameObject = game;
    gameObject.SetLink(F::GameSavedObject, savedObject, notify);
    RestoreSavedObject(*GetWorldCommands()->GetCommandState());
  }
}

void TSceneControl::ForgetCharacters() {
  // The current and the owned scene are often the same one; clearing its list twice does no harm,
  // and a scene from outside is covered too.
  for (TGScene* scene : {m_currentScene, m_ownedScene.get(), m_oldScene.get()}) {
    if (scene != nullptr) scene->GetCharactersOnScene().clear();
  }
}

void TSceneControl::CompleteSceneChange() {
  if (!m_changing) return;
  // SwitchScene may finish the change itself, as with kFadeThroughBlack. The second test of
  // m_changing then keeps FinishSceneChange from removing the next request, which has not run.
  if (m_fadePhase == 0) SwitchScene();
  if (m_changing) FinishSceneChange();
  RunQueue();
}

// ---------------------------------------------------------------------------
// [SECTION] Fades and drawing

void TSceneControl::UpdateFade() {
  const TCorObjRef game = GameObject();
  const int effect = game.GetInt(F::GameFadeEffect);
  const uint64_t now = FrameMs();
  if (m_restartFadeClock) {
    m_fadeStart = now;
    m_restartFadeClock = false;
  }
  float progress = 1.0f;
  // With a duration of 500, 125 ms after the start give 0.25. A duration of 0 leaves progress at
  // 1, so the phase ends on its first step.
  if (m_fadeDuration > 0) progress = std::min(1.0f, float(now - m_fadeStart) / float(m_fadeDuration));
  using T = TSceneTransition;
  T kind = T::None;
  switch (effect) {
    case kFadeFromBlack: kind = m_fadePhase == 0 ? T::None : T::FromBlack; break;
    case kFadeThroughBlack: kind = T::ToBlack; break;
    case kFadeHalvedThroughBlack: kind = m_fadePhase == 0 ? T::ToBlack : T::FromBlack; break;
    case kFadeTunnel: kind = m_fadePhase == 0 ? T::TunnelOut : T::TunnelIn; break;
    // The other effects are the renderer's transitions of the same number.
    default: kind = m_fadePhase == 0 ? T::None : static_cast<T>(effect); break;
  }
  if (g_renderer != nullptr) {
    // One of the two calls is made for each step, so the frame's scene pass is ended even when no
    // transition is drawn.
    if (kind == T::None) {
      g_renderer->EndFrame(TEndFrame::ApplyPasses);
    } else {
      g_renderer->DrawSceneTransition(kind, progress);
    }
  }
  if (progress < 1.0f) return;
  // After phase 0 SwitchScene normally sets phase 1 and restarts the clock, so the fade-in begins
  // with the next step. RunQueue below then does nothing, as m_changing is still set.
  if (m_fadePhase == 0) {
    SwitchScene();
  } else {
    FinishSceneChange();
  }
  RunQueue();
}

void TSceneControl::DrawScenes() {
  const bool clear = true;
  if (m_keepOldScene && m_oldScene && g_renderer != nullptr) {
    g_renderer->BeginFrame(clear, kRenderTargetOld);
    // While this is set GetCurrentScene returns the old scene, so drawing code that asks for the
    // current scene gets the one being drawn. It must be reset before the new scene is drawn.
    m_drawingOldScene = true;
    DrawEntity(m_oldScene->GetEntity());
    m_drawingOldScene = false;
    g_renderer->BeginFrame(clear, kRenderTargetNew);
  }
  if (m_currentScene != nullptr) {
    DrawEntity(m_currentScene->GetEntity());
    // The object highlight's marks lie over the scene's own drawing.
    DrawSnoopAnimations();
  }
  if (m_keepOldScene && m_oldScene && g_renderer != nullptr) g_renderer->BeginFrame(clear, kRenderTargetMain);
}

bool TSceneControl::GetSaveState(TCorObjRef& scene, TPoint& scroll) const {
  const TGScene* drawn = GetCurrentScene();
  if (drawn == nullptr) return false;
  // Before any non-menu scene has been recorded, the drawn scene's own row is used, even if it is
  // a menu. The scroll is read live for a game scene and from the record for a menu.
  scene = m_viewState.lastNonMenuScene.IsEmpty() ? drawn->GetDataObject() : m_viewState.lastNonMenuScene;
  scroll = drawn->IsMenu() ? m_viewState.lastNonMenuScroll : ScrollOf(drawn);
  return true;
}
