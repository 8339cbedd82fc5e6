// The per-frame update: one frame of the whole game, in this order:
//
//    1 the scripts' HTTP transfers                      (every call)
//    2 the frame time: ms since the last frame (0 for the control's first),
//      300 or more count as 50
//    3 a held update (the intro movie's end) stops here
//    4 the engine events go to the "engineEvent" handlers
//    5 scrolling                                        *
//    6 running animations, characters, cursor activity  *
//    7 running texts, the modal text                    *
//    8 running actions (their parts), 9 removal of the finished ones
//   10 the hover again when an action gave the cursor back
//   11 edge scrolling and the scene's highlight fade    *
//   12 the sound manager's frame step
//   13 textures of the pictures the preloaders decoded
//   14 the sprite cache trims itself when its count changed
//   15 tweens and timers                                *
//   16 the Lua "mainLoop" handlers                      (not while pauseMainLoops)
//   17 the script plug-ins, 18 the store platforms
//   19 the screen shake, 20 the entity systems, 21 the game's behaviours
//
// Steps marked * wait while pauseEngineUpdate is set.
#include "game/GameControl.h"

#include <deque>

#include "base/Clock.h"
#include "data/hooks/ScriptHooks.h"
#include "data/schema/EngineRandom.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/Profiler.h"
#include "game/EngineEvents.h"
#include "game/InputRouter.h"
#include "lua/api/ScriptTransfers.h"
#include "lua/api/SystemFlags.h"
#include "lua/host/LuaHookCalls.h"
#include "media/pictures/TPictureIO.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "platforms/TGameClientSDK.h"
#include "render/TRenderer.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/Tweens.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/EntityFrameUpdate.h"
#include "scene/SceneScroll.h"
#include "scene/TCursorControl.h"
#include "scene/TGScene.h"
#include "sound/manager/TSoundInterface.h"

namespace F = SchemaId;

namespace {

// A gap of this many milliseconds or more (a stall, a dragged window)
// counts as kStallFrameMs, so nothing jumps.
constexpr int kStallMs = 300;
constexpr int kStallFrameMs = 50;

}  // namespace

void TGameControl::MainLoop() {
  PumpScriptTransfers();

  // The first frame of each game control is 0 ms.
  const uint64_t now = FrameMs();
  if (!m_hasFrameTicks) {
    m_previousFrameTicks = now;
    m_hasFrameTicks = true;
  }
  int dt = static_cast<int>(now - m_previousFrameTicks);
  m_previousFrameTicks = now;
  if (dt >= kStallMs || dt < 0) dt = kStallFrameMs;

  if (m_holdUpdate) return;

  DrainEngineEvents(
      [this](const TEngineEventEntry& entry) { m_handlerLists->EngineEventHandler(entry.name, entry.data); });

  if (!g_pauseEngineUpdate) m_scroll->UpdateSceneScroll(dt);

  {
    TProfilerScope section(TProfilerKind::Update, "Animations");
    if (!g_pauseEngineUpdate) {
      UpdateRunningAnimations(dt);
      TGScene* scene = GetCurrentScene();
      if (!g_pauseEngineUpdate && !(scene != nullptr && scene->IsMenu())) {
        // A character's update may not change the list; walk a copy.
        const std::vector<TGCharacter*> characters = m_characters;
        for (TGCharacter* character : characters) character->Update(dt);
      }
    }
    UpdateCursorActivity();
  }

  {
    TProfilerScope section(TProfilerKind::Update, "Texts");
    if (!g_pauseEngineUpdate) m_texts->UpdateTexts(dt);
  }

  const bool wasInteractive = m_cursorControl != nullptr && m_cursorControl->IsInteractive();
  const bool skipMode = false;
  ExecuteRunningActions(dt, skipMode);
  {
    TProfilerScope section(TProfilerKind::Update, "DeleteActions");
    RemoveFinishedActions();
  }
  if (!wasInteractive && m_cursorControl != nullptr && m_cursorControl->IsInteractive()) {
    m_input->UpdateHover(m_input->GetLastHoverPosition());
    UpdateCursorActivity();
  }

  if (!g_pauseEngineUpdate) {
    m_scroll->UpdateEdgeScroll(dt);
    if (!g_pauseEngineUpdate) {
      if (TGScene* scene = GetCurrentScene()) scene->UpdateSnoopFade(dt);
    }
  }

  {
    TProfilerScope section(TProfilerKind::Update, "Sound");
    if (m_soundManager != nullptr) m_soundManager->Update();
  }

  UploadDecodedPictures();
  if (g_renderer != nullptr) {
    const int count = g_renderer->GetSpriteCacheCount();
    if (count != m_lastTextureCount) {
      m_lastTextureCount = count;
      g_renderer->TrimSpriteCache();
    }
  }

  {
    TProfilerScope section(TProfilerKind::Update, "Tweens");
    if (!g_pauseEngineUpdate) m_tweens->UpdateTweens(static_cast<float>(dt));
  }

  if (!m_handlerLists->GetMainLoopHandlers().empty() && !g_pauseMainLoops) m_handlerLists->RunMainLoopHandlers();

  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  const std::vector<TScriptRef> plugins = m_scriptPlugins;
  for (const TScriptRef& plugin : plugins) RunInNemraFailureGuard([&] { hooks.CallPluginFrame(plugin); });

  if (m_gameClientSDK != nullptr) {
    if (m_gameClientSDK->GetSteam().IsActive()) m_gameClientSDK->GetSteam().RunFrame();
    if (m_gameClientSDK->GetGalaxy().IsLoaded()) m_gameClientSDK->GetGalaxy().ProcessData();
    if (m_gameClientSDK->GetEos().IsLoaded()) m_gameClientSDK->GetEos().Tick();
  }

  UpdateScreenShake(dt);
  EntityFrameUpdate(dt, &m_quakeOffset);

  const float seconds = static_cast<float>(dt) / 1000.0f;
  const std::vector<TScriptRef> behaviours = m_gameBehaviours;
  for (const TScriptRef& behaviour : behaviours) {
    RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, kGameBehaviourUpdate, seconds); });
  }
}

void TGameControl::UpdateCursorActivity() {
  if (m_cursorControl == nullptr) return;
  const TDialogBox& dialogBox = m_texts->GetDialogBox();
  const bool dialogActive = dialogBox.IsShown() && dialogBox.HasActiveOption();
  if (dialogActive || IsObjectIdUsable(CurrentObjectEntity(m_commandState))) {
    m_cursorControl->SetActive();
  } else {
    m_cursorControl->SetInactive();
  }
}

void TGameControl::UploadDecodedPictures() {
  if (g_renderer == nullptr) return;
  std::deque<TLoadablePicture*> decoded = g_renderer->GetLoadQueue().TakeDecoded();
  for (TLoadablePicture* picture : decoded) {
    const TPictureIO* named = dynamic_cast<const TPictureIO*>(picture);
    const std::string name = "create " + (named != nullptr ? WStringToUtf8(named->GetPath()) : std::string());
    TProfilerScope section(TProfilerKind::Pictures, name.c_str());
    const bool keepPixels = false;
    picture->UploadTexture(keepPixels);
  }
}

void TGameControl::UpdateScreenShake(int elapsedMs) {
  if (m_gameRegistry == nullptr) return;
  const TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  if (!game.GetBool(F::GameQuake)) {
    m_quakeOffset = TPoint(0, 0);
    return;
  }
  m_quakeTimer += elapsedMs;
  if (m_quakeTimer <= game.GetInt(F::GameQuakeSpeed)) return;
  // An offset in -force .. force - 1, reckoned in 64 bits (2 x force does
  // not fit 32 bits for the largest forces).
  auto offset = [](int64_t force) {
    return static_cast<int>(static_cast<int64_t>(EngineRandom()) % (2 * force) - force);
  };
  m_quakeOffset = TPoint(0, 0);
  const int forceX = game.GetInt(F::GameQuakeForceX);
  const int forceY = game.GetInt(F::GameQuakeForceY);
  if (forceX > 0) m_quakeOffset.x = offset(forceX);
  if (forceY > 0) m_quakeOffset.y = offset(forceY);
  m_quakeTimer = 0;
}
