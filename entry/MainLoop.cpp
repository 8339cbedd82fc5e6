// The main-loop pass: SDL events into window state, input calls and one
// pending mouse kind; the mouse dispatch, the frame's update and painting,
// the audio-bus upkeep, the frame pacing and the shutdown after a quit.
//
// [SECTION] State
// [SECTION] The input receiver
// [SECTION] Mouse position and buttons
// [SECTION] Events
// [SECTION] The pass

#include "entry/MainLoop.h"

#include <SDL.h>

#include <climits>
#include <cmath>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "base/Seams.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/DeveloperToolHooks.h"
#include "devtools/profiler/Profiler.h"
#include "entry/FramePacing.h"
#include "entry/Shutdown.h"
#include "entry/platform/DisplayLoss.h"
#include "entry/platform/QuitSignals.h"
#include "game/GameControl.h"
#include "game/InputRouter.h"
#include "game/PlayerState.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "lua/api/SystemFlags.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaLimits.h"
#include "media/fonts/TFontManager.h"
#include "render/TRenderer.h"
#include "runtime/FullScreenMovies.h"
#include "runtime/TGameController.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/TCursorControl.h"
#include "sound/manager/TSoundInterface.h"

namespace F = SchemaId;

// ---------------------------------------------------------------------------
// [SECTION] State
// ---------------------------------------------------------------------------

bool g_running = false;
// Set by the window's shown and hidden events. While it is false a pass still drains events, but
// dispatches no mouse kind, so a pending one waits for the next shown pass.
bool g_windowShown = false;
// HandleFocusLost leaves this true when g_pauseOnFocusLost is off, so the wheel and the update
// then carry on without the focus.
bool g_hasFocus = false;
// What g_pauseEngineUpdate held at the first focus loss, so that regaining the focus can tell the
// game's own pause from the one made here.
bool g_pausedBeforeFocusLoss = false;
// One slot, not a queue: of several button or wheel events drained in one pass the last one wins.
// DispatchMouse empties it.
TMouseKind g_pendingMouseKind{};
// True from a counted left press until its release or until DispatchMouse has reported the hold,
// whichever comes first.
bool g_leftHeld = false;
// When the last limited frame ended, on the frame clock. 0 means no pass has run yet; the first
// pass replaces it with the current time.
uint64_t g_lastFrameTicks = 0;

namespace {

// The pacing where the game sets no limit.
TFramePacer g_framePacer;
// The game's frames shown and the monotonic milliseconds when the pacing
// last told its choice: the run's end tells the rate since (what the
// pacing benchmark measures; the frames before are the swap probe's).
uint32_t g_pacedFromFrame = 0;
uint64_t g_pacedFromMs = 0;

// A stopwatch on the frame clock that reads `unstarted` until its first
// restart.
class TMouseTimer {
 public:
  explicit TMouseTimer(int64_t unstarted) : m_unstarted(unstarted) {}
  void Restart() {
    m_start = FrameMs();
    m_started = true;
  }
  void Reset() { m_started = false; }
  // The unstarted value decides how a comparison falls before the first restart: 0 reads as no
  // time held, INT64_MAX as a last click endlessly long ago.
  int64_t ElapsedMs() const { return m_started ? static_cast<int64_t>(FrameMs() - m_start) : m_unstarted; }

 private:
  int64_t m_unstarted;
  uint64_t m_start = 0;
  bool m_started = false;
};

// Started at a counted left press (a release without one is no hold).
TMouseTimer g_holdTimer(0);
// Started at the last left release that was no hold (the first release of
// the run is no double click).
TMouseTimer g_clickTimer(INT64_MAX);
// The focus loss paused the game, so regaining the focus may resume it.
bool g_pausedByFocusLoss = false;

// SDL's six controller axes, two for each stick and one for each trigger. Events with a higher
// index are dropped.
constexpr int kAxisCount = 6;
// A stick vector is normalised to this length.
constexpr double kStickLength = 100.0;
// Bounds the x and the y part of a step separately, in game units per pass.
constexpr int kMaxStickStep = 30;

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The input receiver
// ---------------------------------------------------------------------------

namespace {
TInputReceiver g_gameControlReceiver;
// Not null at any time: SetInputReceiver turns null into the built-in receiver, so callers use it
// without a check.
TInputReceiver* g_receiver = &g_gameControlReceiver;
}  // namespace

// Like the other forwarders here, looks the router up at each call, so input that arrives while
// there is no router is dropped and a replaced router is picked up at once.
void TInputReceiver::MouseEventDispatch(TMouseKind kind, const TPoint& position) {
  if (TInputRouter* input = GetInputRouter()) input->MouseEventDispatch(kind, position);
}

void TInputReceiver::KeyEventHandler(TKeyKind kind, const WString& text, int keyCode, uint16_t modifiers, bool repeat,
                                     int value) {
  if (TInputRouter* input = GetInputRouter()) input->KeyEventHandler(kind, text, keyCode, modifiers, repeat, value);
}

void TInputReceiver::ControllerAxisEvent(int axis, int value, int instanceId) {
  if (TInputRouter* input = GetInputRouter()) input->ControllerAxisEvent(axis, value, instanceId);
}

void TInputReceiver::ControllerButtonDown(const SDL_ControllerButtonEvent& event, int instanceId) {
  if (TInputRouter* input = GetInputRouter()) input->ControllerButtonDown(event, instanceId);
}

void TInputReceiver::ControllerButtonUp(const SDL_ControllerButtonEvent& event, int instanceId) {
  if (TInputRouter* input = GetInputRouter()) input->ControllerButtonUp(event, instanceId);
}

// Gives the new controller's instance id, or -1 while there is no game or no game controller to
// hold it.
int TInputReceiver::AddController(int deviceIndex) {
  if (g_gameControl == nullptr || g_gameControl->GetGameController() == nullptr) return -1;
  return g_gameControl->GetGameController()->AddController(deviceIndex);
}

void TInputReceiver::CloseController(int instanceId) {
  if (g_gameControl != nullptr && g_gameControl->GetGameController() != nullptr) {
    g_gameControl->GetGameController()->CloseController(instanceId);
  }
}

namespace {
// Reads 0 while the built-in receiver is in place, so a receiver left behind by SetInputReceiver
// shows as a different state.
const bool g_inputReceiverSeam = RegisterSeam("SetInputReceiver", [] {
  return g_receiver == &g_gameControlReceiver ? 0 : PointerSeamState(g_receiver);
});
}  // namespace

// Null puts the built-in receiver back. The pointer is kept without ownership, so the receiver
// must live until it is replaced.
void SetInputReceiver(TInputReceiver* receiver) {
  g_receiver = receiver != nullptr ? receiver : &g_gameControlReceiver;
}

// Puts the loop's own state back to the start, so a second run in the same process inherits no
// held button, click time or focus pause. The window is taken as shown and focused without waiting
// for its events. It must run before the first pass, which returns early while g_running is false.
void StartMainLoop() {
  g_windowShown = true;
  g_hasFocus = true;
  g_pendingMouseKind = TMouseKind{};
  g_running = true;
  g_leftHeld = false;
  g_holdTimer.Reset();
  g_clickTimer.Reset();
  g_pausedBeforeFocusLoss = false;
  g_pausedByFocusLoss = false;
  g_lastFrameTicks = 0;
  g_framePacer.Reset();
  g_pacedFromFrame = 0;
  g_pacedFromMs = 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Mouse position and buttons
// ---------------------------------------------------------------------------

bool WindowToGamePosition(int x, int y, const TRect& viewport, const TPoint& gameSize, TPoint& out, bool& warp,
                          TPoint& warpTo) {
  // Set before the early return, so the caller gets no warp for an empty viewport; out and warpTo
  // are left untouched then.
  warp = false;
  // An empty viewport has no game picture to scale into.
  if (viewport.width <= 0 || viewport.height <= 0) return false;
  // Widened to 64 bits before subtracting, so extreme window coordinates cannot overflow.
  int64_t mx = int64_t(x) - viewport.x;
  int64_t my = int64_t(y) - viewport.y;
  bool clamped = false;
  if (mx < 0) {
    mx = 0;
    clamped = true;
  } else if (mx >= viewport.width) {
    // The viewport's width is one past its last column, so the last valid offset is width - 1.
    mx = viewport.width - 1;
    clamped = true;
  }
  if (my < 0) {
    my = 0;
    clamped = true;
  } else if (my >= viewport.height) {
    my = viewport.height - 1;
    clamped = true;
  }
  warp = clamped;
  // The clamped point in window coordinates, on the edge of the picture nearest to the pointer.
  warpTo = TPoint(static_cast<int>(viewport.x + mx), static_cast<int>(viewport.y + my));
  // With a viewport at x 100, 800 wide, and a game 1024 wide, window x 500 gives offset 400 and
  // game x 512. Window x 950 is clamped to offset 799, which gives 1022.72, cut to 1022, and a
  // warp to window x 899. As the offset stays below the width, the result stays below the game
  // size.
  out = TPoint(static_cast<int>(std::trunc(double(gameSize.x) * double(mx) / double(viewport.width))),
               static_cast<int>(std::trunc(double(gameSize.y) * double(my) / double(viewport.height))));
  return true;
}

namespace {

void HandleMouseMotion(const SDL_MouseMotionEvent& motion) {
  TPoint position;
  bool warp = false;
  TPoint warpTo;
  if (!WindowToGamePosition(motion.x, motion.y, g_viewport, TPoint(g_gameSize[0], g_gameSize[1]), position, warp,
                            warpTo)) {
    return;
  }
  // Only the position is stored here. The receiver hears of it once per pass, from DispatchMouse,
  // however many motion events came in.
  g_mousePos = position;
  // Keeps the pointer on the game picture when it strays into the borders. The target lies inside
  // the viewport, so the motion that the warp causes is not clamped again.
  if (warp && g_window != nullptr) SDL_WarpMouseInWindow(g_window, warpTo.x, warpTo.y);
}

bool IsCtrlHeld() { return (SDL_GetModState() & KMOD_CTRL) != 0; }

// Turns a button event into the pending mouse kind, with Ctrl and the left button standing for the
// right one. A left release becomes a hold, a double click or a plain release, tested in that
// order, so a long press is not taken for a double click.
void HandleMouseButton(const SDL_MouseButtonEvent& button, bool down) {
  // SDL also makes mouse events out of touches; those are ignored here.
  if (button.which == SDL_TOUCH_MOUSEID) return;
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      if (down) {
        if (IsCtrlHeld()) {
          g_pendingMouseKind = TMouseKind::RightButtonDown;
        } else if (button.clicks % 2 == 1) {
          // Only odd click counts are presses: the second press of a double click (clicks 2) sends
          // no button-down and does not restart the hold timer.
          g_leftHeld = true;
          g_holdTimer.Restart();
          g_pendingMouseKind = TMouseKind::LeftButtonDown;
        }
      } else if (IsCtrlHeld()) {
        g_pendingMouseKind = TMouseKind::RightButtonUp;
      } else if (g_holdTimer.ElapsedMs() >= g_holdTime) {
        // The click timer is left alone, so a hold does not count as the first half of a double
        // click.
        g_leftHeld = false;
        g_pendingMouseKind = TMouseKind::LeftButtonHold;
      } else {
        g_leftHeld = false;
        // Either sign is enough: the last release that was no hold lies less than kDoubleClickMs
        // back, or SDL itself counted an even click. The first release of a run has INT64_MAX
        // elapsed and clicks 1, so it is a plain release.
        const bool quick = g_clickTimer.ElapsedMs() < kDoubleClickMs;
        g_pendingMouseKind =
            quick || button.clicks % 2 == 0 ? TMouseKind::LeftButtonDoubleClick : TMouseKind::LeftButtonUp;
        // Restarted after a double click too, so a third quick release reads as a double click
        // again.
        g_clickTimer.Restart();
      }
      break;
    case SDL_BUTTON_RIGHT:
      g_pendingMouseKind = down ? TMouseKind::RightButtonDown : TMouseKind::RightButtonUp;
      break;
    case SDL_BUTTON_MIDDLE:
      g_pendingMouseKind = down ? TMouseKind::MiddleButtonDown : TMouseKind::MiddleButtonUp;
      break;
    default:
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Events
// ---------------------------------------------------------------------------

namespace {

// Brings the device, the game size and the viewport in line with the window. The order matters:
// the renderer needs the game's resolution, and the game is told last, when g_gameSize and
// g_viewport are settled.
void HandleResize() {
  if (g_window == nullptr) return;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(g_window, &width, &height);
  // Replaces the window's size in screen units by its size in pixels; at a display scale of 2, a
  // 1280 x 720 window has 2560 x 1440 pixels to draw on.
  SDL_GL_GetDrawableSize(g_window, &width, &height);
  const uint32_t flags = SDL_GetWindowFlags(g_window);
  const bool fullScreen = (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  if (gGraphicsSubSystem != nullptr) gGraphicsSubSystem->SetSurfaceSize(width, height, fullScreen);
  if (g_gameControl != nullptr && g_gameControl->GetGameRegistry() != nullptr) {
    // Read afresh from the game at each resize, because g_gameSize may hold what SetupViewport
    // made of it last time.
    const TPoint resolution = g_gameControl->GetGameRegistry()->GetGameObjectRef().GetPoint(F::GameWindowResolution);
    g_gameSize[0] = resolution.x;
    g_gameSize[1] = resolution.y;
  }
  if (g_renderer != nullptr) {
    TPoint renderSize(g_gameSize[0], g_gameSize[1]);
    g_renderer->SetupViewport(TPoint(width, height), renderSize, g_viewport);
    // SetupViewport can adjust the size it is given, so the result is taken back.
    g_gameSize[0] = renderSize.x;
    g_gameSize[1] = renderSize.y;
  }
  if (g_gameControl != nullptr) g_gameControl->UpdateGameSize();
}

void HandleFocusGained() {
  g_hasFocus = true;
  // Only a pause that the focus loss made ends here: one the game had set
  // itself stays.
  if (g_pausedByFocusLoss && !g_pausedBeforeFocusLoss) {
    g_pauseEngineUpdate = false;
    g_pauseMainLoops = false;
  }
  g_pausedByFocusLoss = false;
  if (g_gameControl != nullptr) {
    // Movies and sound are resumed on each gain, whether or not a loss had paused the game.
    g_gameControl->ResumeObjectMovies();
    const bool force = false;
    if (TSoundInterface* sound = g_gameControl->GetSoundManager()) sound->ResumeAll(force);
  }
}

void HandleFocusLost() {
  // With the setting off a loss changes nothing, not even g_hasFocus.
  if (!g_pauseOnFocusLost) return;
  g_hasFocus = false;
  if (g_gameControl != nullptr) {
    g_gameControl->PauseObjectMovies();
    const bool bySystem = false;
    if (TSoundInterface* sound = g_gameControl->GetSoundManager()) sound->PauseAll(bySystem);
  }
  // A second loss without a gain between keeps what the first one saw.
  if (!g_pausedByFocusLoss) g_pausedBeforeFocusLoss = g_pauseEngineUpdate;
  g_pauseEngineUpdate = true;
  g_pauseMainLoops = true;
  // Set last, since the test above relies on it to recognise a second loss. Otherwise that loss
  // would save the pause made here as the game's own, and the game would stay paused after the
  // focus returns.
  g_pausedByFocusLoss = true;
}

void HandleWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_SHOWN: g_windowShown = true; break;
    case SDL_WINDOWEVENT_HIDDEN: g_windowShown = false; break;
    // SDL can send both events for one resize. HandleResize rereads the current size, so the
    // second run arrives at the same result.
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: HandleResize(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: HandleFocusGained(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: HandleFocusLost(); break;
    default: break;
  }
}

}  // namespace

// Keys, text and controller events reach the receiver at once and in order, whereas mouse motion,
// buttons and the wheel only change state that DispatchMouse hands on later in the pass.
void HandleMainLoopEvent(const SDL_Event& event) {
  TInputReceiver& receiver = *g_receiver;
  const WString none;
  const bool noRepeat = false;
  switch (event.type) {
    case SDL_QUIT:
      g_running = false;
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0 && g_renderer != nullptr) {
        g_renderer->ToggleFullscreen();
      }
      // Alt+Enter is passed on as well, after the switch between window and full screen.
      receiver.KeyEventHandler(TKeyKind::KeyDown, none, event.key.keysym.sym, event.key.keysym.mod,
                               event.key.repeat != 0, 0);
      break;
    case SDL_KEYUP:
      receiver.KeyEventHandler(TKeyKind::KeyUp, none, event.key.keysym.sym, event.key.keysym.mod, noRepeat, 0);
      break;
    case SDL_TEXTINPUT:
      receiver.KeyEventHandler(TKeyKind::KeyTextInput, Utf8StdStringToWString(event.text.text), 0, 0, noRepeat, 0);
      break;
    case SDL_MOUSEMOTION:
      HandleMouseMotion(event.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleMouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL:
      if (g_hasFocus && event.wheel.which != SDL_TOUCH_MOUSEID) {
        // A purely horizontal scroll has y 0 and leaves the pending kind as it was.
        if (event.wheel.y > 0) g_pendingMouseKind = TMouseKind::WheelUp;
        if (event.wheel.y < 0) g_pendingMouseKind = TMouseKind::WheelDown;
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis < kAxisCount) receiver.ControllerAxisEvent(event.caxis.axis, event.caxis.value, event.caxis.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      receiver.ControllerButtonDown(event.cbutton, event.cbutton.which);
      break;
    case SDL_CONTROLLERBUTTONUP:
      receiver.ControllerButtonUp(event.cbutton, event.cbutton.which);
      break;
    case SDL_CONTROLLERDEVICEADDED: {
      // For an added device SDL's which is a device index, for a removed or remapped one an
      // instance id. AddController turns the one into the other, and the receiver is given the
      // instance id in all three cases, in the modifiers argument.
      const int instance = receiver.AddController(event.cdevice.which);
      receiver.KeyEventHandler(TKeyKind::ControllerConnected, none, 0, static_cast<uint16_t>(instance), noRepeat, 0);
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      // Told before the controller is closed, so the handler runs while it is still open.
      receiver.KeyEventHandler(TKeyKind::ControllerDisconnected, none, 0, static_cast<uint16_t>(event.cdevice.which),
                               noRepeat, 0);
      receiver.CloseController(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMAPPED:
      receiver.KeyEventHandler(TKeyKind::ControllerRemapped, none, 0, static_cast<uint16_t>(event.cdevice.which),
                               noRepeat, 0);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] The pass
// ---------------------------------------------------------------------------

void PaceFrame(int limit, bool minimised) {
  if (limit > 0) {
    // The rest of the frame's share in whole milliseconds: a limit of 60 gives 1000 / 60 = 16, so
    // with the last frame at 5000 and the clock at 5006 the wait is 10. A frame that took longer
    // gives a negative wait and no sleep.
    const int64_t wait = 1000 / limit + static_cast<int64_t>(g_lastFrameTicks) - static_cast<int64_t>(FrameMs());
    if (wait > 0) FrameSleep(static_cast<int>(std::min<int64_t>(wait, INT_MAX)));
    // Taken after the sleep, so the next frame counts from the real end of this one and lost time
    // is not caught up.
    g_lastFrameTicks = FrameMs();
  }
  // Comes on top of the limit's wait, and also applies where no limit is set.
  if (minimised) FrameSleep(kMinimisedSleepMs);
}

namespace {

// The stick walks the current character a step towards where it points.
void WalkByStick(TGameControl& control) {
  TCorvantineGame* registry = control.GetGameRegistry();
  // No walking by stick while the game has a cutscene action set.
  if (registry == nullptr || !registry->GetGameObjectRef().GetLink(F::GameCutsceneAction).IsEmpty()) return;
  // A centred stick is normally left alone, but the pass after a release goes on once with a zero
  // step. The target is then the character's own position, which ends the walk.
  if (g_walkStick.vector == TPoint(0, 0) && !g_walkStick.released) return;
  const double length = std::hypot(double(g_walkStick.vector.x), double(g_walkStick.vector.y));
  if (length == 0.0) {
    g_walkStick.vector = TPoint(0, 0);
  } else {
    // A vector of (30, 40) has length 50 and scale 0.5 and becomes (60, 80), so how far the stick
    // is tilted does not change the speed, only its direction counts.
    const double scale = length / kStickLength;
    g_walkStick.vector = TPoint(static_cast<int>(g_walkStick.vector.x / scale),
                                static_cast<int>(g_walkStick.vector.y / scale));
  }
  // Cleared before the character is looked up, so a release is used up even when there is no
  // current character.
  g_walkStick.released = false;
  TGCharacter* character = control.GetCurrentCharacter();
  if (character == nullptr) return;
  const double speed = character->GetLink(F::CharacterCurrentOutfit).GetInt(F::OutfitCharacterSpeed);
  const double size = character->GetFloat(F::CharacterSize);
  auto step = [&](int component) {
    // The character's size is the game's float: NaN passes std::clamp, so the
    // step is made whole first (NaN 0).
    const double raw = std::trunc(speed * component * size * 0.02 / 30.0 / 100.0);
    // With speed 100, component 100 and size 100 the raw step is 6.67, cut to 6; speed 600 would
    // give 40 and is held to 30. A raw step below 1 becomes 0.
    return std::clamp(SaturatingFloatToInt(raw), -kMaxStickStep, kMaxStickStep);
  };
  const TPoint position = character->GetPoint(F::CharacterPosition);
  TPoint target(position.x + step(g_walkStick.vector.x), position.y + step(g_walkStick.vector.y));
  character->SetStickWalking(true);
  character->WalkTo(target, TWalkFlags::NoWayPointRoute | TWalkFlags::AreaSearch);
}

void DispatchMouse(TGameControl* control) {
  TInputReceiver& receiver = *g_receiver;
  // The move goes first, so the receiver knows the position before any button kind arrives.
  receiver.MouseEventDispatch(TMouseKind::Move, g_mousePos);
  if (g_leftHeld && g_holdTimer.ElapsedMs() >= g_holdTime) {
    // Cleared so that holding is reported once per press. The hold timer runs on, so the later
    // release still becomes LeftButtonHold.
    g_leftHeld = false;
    receiver.MouseEventDispatch(TMouseKind::LeftButtonHolding, g_mousePos);
  }
  // Asked after the move and holding dispatches, so a discard that their handlers request already
  // applies to this pass's pending kind.
  const bool discard = control != nullptr && control->Input().TakeDiscardPendingMouseInput();
  if (!discard && g_pendingMouseKind != TMouseKind{}) receiver.MouseEventDispatch(g_pendingMouseKind, g_mousePos);
  // Emptied even when discarded, so the dropped click does not turn up in the next pass.
  g_pendingMouseKind = TMouseKind{};
}

bool IsInteractive(TGameControl* control) {
  return control != nullptr && control->GetCursorControl() != nullptr && control->GetCursorControl()->IsInteractive();
}

// Runs at the end of the pass that cleared g_running. The log lines come first, then the movie is
// stopped while the game still exists, then the game is shut down, and SDL goes last.
void EndRun() {
  if (g_gameFramesShown > 0) {
    LOG_INF(u"Shown %ld frames of the game in %ld msec", static_cast<int32_t>(g_gameFramesShown),
            static_cast<int32_t>(std::min<uint64_t>(MonotonicMs() - g_firstGameFrameMs, INT32_MAX)));
  }
  // Needs a pacing choice and at least one frame since, so a run that ended before either logs
  // only the total.
  if (g_framePacer.Told() != TPacingKind::NotChosen && g_gameFramesShown > g_pacedFromFrame) {
    LOG_INF(u"Shown %ld frames of the game in %ld msec since the frame pacing was chosen",
            static_cast<int32_t>(g_gameFramesShown - g_pacedFromFrame),
            static_cast<int32_t>(std::min<uint64_t>(MonotonicMs() - g_pacedFromMs, INT32_MAX)));
  }
  // The quit is acted on: the shutdown's scripts run in full.
  ClearLuaInterrupt();
  TFullScreenMovie* movie = GetFullScreenMovie();
  if (movie != nullptr && movie->IsMoviePlaying()) movie->StopFullScreenMovie();
  const bool writeBackVolumes = true;
  Shutdown(writeBackVolumes);
  // SDL's video shutdown would wait on a display that went away; main ends
  // the process without it then.
  if (!IsDisplayLost()) SDL_Quit();
}

}  // namespace

// One pass: drain the events, hand on the mouse, update, paint, service the sound, then wait for
// the next frame. A quit from an event, a signal, a lost display or the game itself only clears
// g_running, and the shutdown waits for the end of the pass.
void RunMainLoopIteration() {
  AdvanceFrameClock();
  if (g_lastFrameTicks == 0) g_lastFrameTicks = FrameMs();
  // Once a run has ended, further calls stop here, so EndRun is not repeated.
  if (!g_running) return;

  TGameControl* control = g_gameControl;
  TDeveloperToolHooks& tools = GetDeveloperToolHooks();
  SetLuaStackTop(0);
  tools.PollDebugLink();
  if (control != nullptr && control->GetFontManager() != nullptr) control->GetFontManager()->UpdateFonts();

  SDL_ShowCursor(SDL_DISABLE);
  // Pumped once per pass. SDL_PeepEvents does not pump, so system input that arrives during the
  // loop waits for the next pass and cannot keep this one from ending.
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    // The developer tools see an event first, then a full-screen movie, then the game; whoever
    // takes it keeps it from the rest.
    if (tools.FilterEvent(event)) continue;
    // Read again for each event, and once more after the loop, because handling an event may
    // replace or remove the game.
    control = g_gameControl;
    if (control != nullptr && control->FullScreenMovie().OfferEventToMovie(event)) continue;
    HandleMainLoopEvent(event);
  }
  if (TakeQuitSignal() || IsDisplayLost()) g_running = false;
  control = g_gameControl;

  if (!g_windowShown) {
    // Neither updated nor painted: the pass sleeps as a minimised one does,
    // and the next one handles what arrived meanwhile.
    if (g_running) FrameSleep(kMinimisedSleepMs);
  } else {
    // The inner std::max keeps the upper bound from falling below 0, since std::clamp is undefined
    // when its bounds are reversed.
    g_mousePos.x = std::clamp(g_mousePos.x + g_virtualMouseDelta.x, 0, std::max(g_gameSize[0], 0));
    g_mousePos.y = std::clamp(g_mousePos.y + g_virtualMouseDelta.y, 0, std::max(g_gameSize[1], 0));
    if (control != nullptr) WalkByStick(*control);

    // Noted before the mouse dispatch and the update, as either may change it; compared again
    // after the update.
    const bool wasInteractive = IsInteractive(control);
    DispatchMouse(control);

    ProfilerBegin(TProfilerKind::Update, "", kMainThreadLane);
    const bool pauseBefore = g_pauseEngineUpdate;
    // Without the focus the update and the painting run as paused, even if the flag was cleared
    // since the loss. The value saved above is put back after painting.
    if (!g_hasFocus) g_pauseEngineUpdate = true;
    if (control != nullptr) control->MainLoop();
    ProfilerEnd(TProfilerKind::Update, kMainThreadLane);
    // When the cursor has become interactive during this pass, the move is sent again so that what
    // lies under a resting mouse is noticed now and not a pass later.
    if (!wasInteractive && IsInteractive(control)) g_receiver->MouseEventDispatch(TMouseKind::Move, g_mousePos);

    // Paint closes the section.
    ProfilerBegin(TProfilerKind::Paint, "", kMainThreadLane);
    if (control != nullptr) control->Paint(true);
    g_pauseEngineUpdate = pauseBefore;

    TSoundInterface* sound = control != nullptr ? control->GetSoundManager() : nullptr;
    if (sound != nullptr) sound->UpdateAudioBusses();
    tools.SendFrameProfile();
    if (sound != nullptr) sound->RetireFinishedBusPlayers();

    // Checked after painting, so the frame in which the game asks to quit is still completed.
    if (control != nullptr && control->IsQuitRequested()) g_running = false;

    const TCorvantineGame* registry = control != nullptr ? control->GetGameRegistry() : nullptr;
    // 0 stands for no limit, which is also the answer while no game is loaded.
    const int limit = registry != nullptr ? registry->GetGameObjectRef().GetInt(F::GameLimitFramerate) : 0;
    const bool minimised = g_window != nullptr && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_MINIMIZED) != 0;
    const TSwapWait swap = gGraphicsSubSystem != nullptr ? gGraphicsSubSystem->GetSwapWait() : TSwapWait::Waits;
    const TPacingKind kind = TFramePacer::Choose(limit, swap);
    const TPacingKind toldBefore = g_framePacer.Told();
    // The display's refresh rate is looked up only for the kind of pacing that uses it.
    g_framePacer.Pace(kind, kind == TPacingKind::DisplayRefresh ? DisplayRefreshHz(g_window) : 0, limit, swap);
    if (g_framePacer.Told() != toldBefore) {
      // The pacer has just told a new choice, so the frame and time counts for EndRun's second
      // line start again here.
      g_pacedFromFrame = g_gameFramesShown;
      g_pacedFromMs = MonotonicMs();
    }
    // With no limit set this adds only the minimised window's sleep.
    PaceFrame(limit, minimised);
  }

  // Last in the pass, because the shutdown ends the game that control points to. It is reached
  // with a hidden window too.
  if (!g_running) EndRun();
}
