// Painting a frame, in layer order:
//
//    Lua and script draw code of stage -1
//    the scenes; the game's behaviours; the physics debug picture
//    draw code of stage 0                      split here with GameShaderExclude 1
//    interfaces; text scroll panes of their own  split here with 2
//    texts; the dialog choices or the action text
//    draw code of stage 1                      split here with 3
//    the cursor (or the wait cursor); the overlay; the console's debug areas
//    the frame ends (the scene pass with the scene shader, or a transition)
//    the console and the developer window over it; the frame is shown
//
// Everything before the split goes through the scene shader (the script
// render passes); a split ends that pass and begins a plain one for what
// follows. While a full-screen movie plays, its step paints the frame.
#include "game/GameControl.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Mutex.h"
#include "data/hooks/ScriptHooks.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/DeveloperToolHooks.h"
#include "devtools/profiler/Profiler.h"
#include "game/LoopState.h"
#include "lua/api/LuaDrawFunctions.h"
#include "lua/host/LuaRun.h"
#include "media/fonts/TFontManager.h"
#include "media/fonts/TextSettings.h"
#include "media/pictures/TPictureIO.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/ScriptDrawFunctions.h"
#include "render/TRenderer.h"
#include "runtime/FullScreenMovies.h"
#include "runtime/TGInterface.h"
#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/EPhysicsSystem.h"
#include "scene/TCursorControl.h"
#include "scene/TGScene.h"
#include "sound/manager/TSoundInterface.h"
#include "ui/widgets/TextScrollPane.h"

namespace F = SchemaId;

namespace {

// GameShaderExclude: after which layer the scene shader stops applying.
constexpr int kShaderExcludeNothing = 0;
constexpr int kShaderExcludeInterfaces = 1;
constexpr int kShaderExcludeTextsAndCursor = 2;
constexpr int kShaderExcludeCursor = 3;
// GameDrawActionText.
constexpr int kDrawNoActionText = 0;
constexpr int kDrawActionTextAtCursor = 1;
constexpr int kDrawActionTextAtRect = 2;

constexpr int kAlignLeft = 0;

// GameShaderExclude as the frame takes it: a value outside 0 to 3 (from a
// savegame, the game data or a script) is its nearest bound, with one
// warning per value. Read as it stands, no stage would split the frame or
// step a scene change's fade, and every later change would wait behind it.
int ShaderExcludeMode(int stored) {
  const int mode = std::clamp(stored, kShaderExcludeNothing, kShaderExcludeCursor);
  if (mode != stored && IsFirstLogOf("GameShaderExclude " + std::to_string(stored))) {
    LOG_WARN(u"GameShaderExclude %d lies outside 0 to 3; it is taken as %d", stored, mode);
  }
  return mode;
}

// The first frame of the game has been shown and logged (once a process).
bool g_firstFrameLogged = false;

// Holds g_renderLock for a presented frame only.
class TFrameLock {
 public:
  explicit TFrameLock(bool lock) : m_locked(lock) {
    if (m_locked) g_renderLock.Lock();
  }
  ~TFrameLock() {
    if (m_locked) g_renderLock.Unlock();
  }
  TFrameLock(const TFrameLock&) = delete;
  TFrameLock& operator=(const TFrameLock&) = delete;

 private:
  bool m_locked;
};

}  // namespace

void TGameControl::Paint(bool present) {
  if (m_fullScreenMovie->IsMoviePlaying() && present) {
    m_fullScreenMovie->UpdateFullScreenMovie();
    return;
  }
  m_holdUpdate = false;

  TFrameLock lock(present);
  TRenderer* renderer = g_renderer;
  bool actionTextDrawn = false;
  g_sceneDrawing = true;
  const bool clear = true;
  if (present && renderer != nullptr) renderer->BeginFrame(clear, kRenderTargetMain);

  RunDrawStage(TDrawStage::BeforeScene);
  m_sceneControl.DrawScenes();
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  const std::vector<TScriptRef> behaviours = m_gameBehaviours;
  for (const TScriptRef& behaviour : behaviours) {
    RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, kGameBehaviourRender, 0.0f); });
  }
  if (g_physicsDebugDraw) GetPhysicsSystem().GetWorld().DebugDraw();
  RunDrawStage(TDrawStage::AfterScene);

  const TCorObjRef game = m_gameRegistry != nullptr ? m_gameRegistry->GetGameObjectRef() : TCorObjRef();
  const int mode = ShaderExcludeMode(game.GetInt(F::GameShaderExclude));
  if (mode == kShaderExcludeInterfaces) SplitShader(present);
  DrawInterfaces();
  // A pane may be taken out while another draws: by index.
  for (size_t i = 0; i < m_textScrollPanes.size(); ++i) {
    TextScrollPane* pane = m_textScrollPanes[i];
    if (pane != nullptr && pane->GetOwner().IsEmpty()) pane->Draw();
  }
  if (mode == kShaderExcludeTextsAndCursor) SplitShader(present);

  if (!m_texts->DrawTexts()) {
    if (TDialogBox& dialogBox = m_texts->GetDialogBox(); dialogBox.IsShown()) {
      if (m_cursorControl != nullptr) m_cursorControl->SetInteractive(true);
      dialogBox.Draw();
    } else if (game.GetInt(F::GameDrawActionText) != kDrawNoActionText && m_cursorControl != nullptr &&
               m_cursorControl->IsInteractive()) {
      DrawActionText();
      actionTextDrawn = true;
    }
  }
  RunDrawStage(TDrawStage::AfterInterfaces);
  if (mode == kShaderExcludeCursor) SplitShader(present);
  if (!actionTextDrawn && m_cursorControl != nullptr) {
    if (m_cursorControl->IsInteractive()) {
      m_cursorControl->Draw();
    } else {
      m_cursorControl->DrawWaitCursor();
    }
  }
  g_sceneDrawing = false;

  const int visibility = game.GetInt(F::GameOverlayVisibility);
  if (visibility != 0 && renderer != nullptr) {
    const TRect whole(0, 0, renderer->GetRenderWidth(), renderer->GetRenderHeight());
    renderer->FillRect(whole, static_cast<uint32_t>(game.GetInt(F::GameOverlayColor)),
                       static_cast<float>(visibility) * 0.01f);
  }
  TDeveloperToolHooks& tools = GetDeveloperToolHooks();
  tools.DrawDebugAreas();

  // A paint into the caller's target leaves the frame's end and the
  // transition's step to the frame that is shown.
  if (present) {
    if (m_sceneControl.IsChanging() && mode == kShaderExcludeNothing) {
      m_sceneControl.UpdateFade();
    } else if (renderer != nullptr) {
      renderer->EndFrame(mode == kShaderExcludeNothing ? TEndFrame::ApplyPasses : TEndFrame::None);
    }
  }
  if (renderer != nullptr) renderer->UpdateProjection(0, 0);
  tools.DrawConsole();
  tools.BuildDeveloperWindow();

  if (present) {
    ProfilerEnd(TProfilerKind::Paint, kMainThreadLane);
    if (renderer != nullptr) renderer->Present();
    g_lastPresentTicks = FrameMs();
    // Once a process: how long the player took to show the game (the
    // loading screen's frames do not count). The start-up benchmark waits
    // for this line.
    if (!g_firstFrameLogged && renderer != nullptr) {
      g_firstFrameLogged = true;
      g_firstGameFrameMs = MonotonicMs();
      LOG_INF(u"First frame of the game shown %ld msec after the start", static_cast<int32_t>(SDL_GetTicks64()));
    }
    if (g_firstFrameLogged) ++g_gameFramesShown;
  }
}

// Lua draw code first, then the scripts' draw functions: those listed when
// the stage begins, each while it is still listed (a call may remove
// itself or others; one removing itself makes no other wait a frame), and
// functions added meanwhile from the next frame on.
void TGameControl::RunDrawStage(TDrawStage stage) {
  RunLuaDrawFunctions(stage);
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  // Copies hold their own references: a call may release a listed one.
  const std::vector<TScriptRef> functions = GetScriptDrawFunctions(stage);
  for (const TScriptRef& function : functions) {
    const std::vector<TScriptRef>& listed = GetScriptDrawFunctions(stage);
    if (std::find(listed.begin(), listed.end(), function) == listed.end()) continue;
    SetCurrentScriptDrawFunction(function);
    RunInNemraFailureGuard([&] { hooks.InvokeCallable(function); });
    SetCurrentScriptDrawFunction(TScriptRef());
  }
}

// Into the caller's target (present false) nothing is ended or begun: what
// follows is drawn into the same target, only without the text matrix.
void TGameControl::SplitShader(bool present) {
  g_sceneDrawing = false;
  if (!present) return;
  if (m_sceneControl.IsChanging()) {
    m_sceneControl.UpdateFade();
  } else if (g_renderer != nullptr) {
    g_renderer->EndFrame(TEndFrame::ApplyPasses);
  }
  const bool clear = false;
  if (g_renderer != nullptr) g_renderer->BeginFrame(clear, kRenderTargetMain);
}

void TGameControl::DrawActionText() {
  if (m_fontManager == nullptr || m_gameRegistry == nullptr) return;
  const TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  const bool createMissing = false;
  m_fontManager->SelectFont(game.GetLink(F::GameActionTextFont), createMissing);
  // The cursor lies under the action text.
  if (m_cursorControl != nullptr) m_cursorControl->Draw();
  WString text;
  BuildActionText(m_commandState, text);
  TTextSize measured;
  m_fontManager->MeasureText(text, measured);
  const TPoint size(measured.width, measured.height);
  TPoint position;
  const int where = game.GetInt(F::GameDrawActionText);
  if (where == kDrawActionTextAtCursor && m_cursorControl != nullptr) {
    const TPoint gameSize = GetGameSize();
    position = m_cursorControl->GetTextAnchor();
    if (position.x + size.x > gameSize.x) position.x = gameSize.x - size.x;
    if (position.y + size.y > gameSize.y) position.y = gameSize.y - size.y;
  } else if (where == kDrawActionTextAtRect) {
    const TRect rect = game.GetRect(F::GameActionTextRect);
    position = TPoint(rect.x + (rect.width >> 1) - (size.x >> 1), rect.y);
  }
  TMatrix3 identity;
  const bool transformInFont = false;
  m_fontManager->DrawText(identity, text, kAlignLeft, position, 1.0f, transformInFont);
}

void TGameControl::DrawInterfaces() {
  if (m_gameRegistry == nullptr) return;
  const TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  TGScene* scene = GetCurrentScene();
  const bool menu = scene != nullptr && scene->GetDataObject().GetBool(F::SceneIsMenu);
  const bool moviePlaying = m_fullScreenMovie->IsMoviePlaying();
  if (game.GetBool(F::GameAutoHideInterfacesInMenu) && !moviePlaying && menu) return;
  const bool hidden = game.GetBool(F::GameHideInterfaces) || moviePlaying;
  const std::vector<TGInterface*> shown = m_shownInterfaces;
  for (TGInterface* interfaceObject : shown) {
    if (interfaceObject->GetBool(F::InterfaceShowAlways) || !hidden) interfaceObject->Draw();
  }
}
