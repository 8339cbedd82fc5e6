// One pass of the player's main loop, which the entry runs while g_running
// is set:
//
//   SDL events   -> window state, key and controller calls, one pending
//                   mouse kind (a later button event of the pass wins)
//   shown only:  the mouse (move, holding, the pending kind) is dispatched,
//                TGameControl::MainLoop updates the game, TGameControl::
//                Paint paints and shows the frame, the audio buses are
//                serviced, the frame rate is paced (entry/FramePacing.h)
//   hidden:      the pass sleeps kMinimisedSleepMs instead
//   quit:        SDL's quit event or a quit signal clears g_running; the
//                pass that finds g_running cleared shuts the player
//                down (volumes written back) and ends SDL
//
// Also the state the pass keeps; what it shares with the game control's
// input and frame code is in game/LoopState.h. Main thread only.
#pragma once

#include <cstdint>

#include "base/Clock.h"
#include "base/Geometry.h"
#include "base/WString.h"
#include "data/schema/SchemaValues.h"
#include "game/LoopState.h"

union SDL_Event;
struct SDL_ControllerButtonEvent;

// A left release within this many ms of the previous one that was not a
// hold is a double click.
inline constexpr int kDoubleClickMs = 450;
// A minimised window's pass sleeps this long besides the pacing, and a
// hidden window's pass instead of the frame.
inline constexpr int kMinimisedSleepMs = 50;

extern bool g_running;
extern bool g_windowShown;
extern bool g_hasFocus;
// pauseEngineUpdate as it was when the focus was lost.
extern bool g_pausedBeforeFocusLoss;
// The mouse kind waiting for the dispatch, 0 for none.
extern TMouseKind g_pendingMouseKind;
// A left press that may become a hold.
extern bool g_leftHeld;
// Frame-clock milliseconds at the end of the last paced pass; 0 before the
// first pass.
extern uint64_t g_lastFrameTicks;

// Where a pass hands the input it read: the game control's entries, unless
// a test has put another receiver in place.
class TInputReceiver {
 public:
  virtual ~TInputReceiver() = default;
  virtual void MouseEventDispatch(TMouseKind kind, const TPoint& position);
  virtual void KeyEventHandler(TKeyKind kind, const WString& text, int keyCode, uint16_t modifiers, bool repeat,
                               int value);
  virtual void ControllerAxisEvent(int axis, int value, int instanceId);
  virtual void ControllerButtonDown(const SDL_ControllerButtonEvent& event, int instanceId);
  virtual void ControllerButtonUp(const SDL_ControllerButtonEvent& event, int instanceId);
  // The controller's joystick instance id, -1 when it could not be opened.
  virtual int AddController(int deviceIndex);
  virtual void CloseController(int instanceId);
};
// Not owned; null puts the game control's entries back.
void SetInputReceiver(TInputReceiver* receiver);

// The flags the entry sets before the first pass: shown, focused, nothing
// pending, running; the mouse state and the frame time start afresh.
void StartMainLoop();
void RunMainLoopIteration();

// Handles one SDL event as a pass does (after the developer window and a
// playing movie have declined it).
void HandleMainLoopEvent(const SDL_Event& event);
// The mouse in window pixels as game pixels: clamped into the viewport
// (warp tells whether the system mouse must be moved back, and where to);
// false for a viewport without width or height, which leaves out untouched.
bool WindowToGamePosition(int x, int y, const TRect& viewport, const TPoint& gameSize, TPoint& out, bool& warp,
                          TPoint& warpTo);
// The game's frame-rate limit: sleeps on the frame clock for what is left
// of 1000 / limit ms since g_lastFrameTicks (limit 0: none) and sets
// g_lastFrameTicks; a minimised window sleeps kMinimisedSleepMs more. Where
// the game sets no limit, the pass has paced itself before (TFramePacer).
void PaceFrame(int limit, bool minimised);
