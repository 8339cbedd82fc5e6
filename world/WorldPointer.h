// The pointer of the running game as scenes, runtime objects, commands and
// the bindings see it: the cursor's game position, the hover (where it
// looked last, where a held-back look waits, looking again, forgetting the
// interfaces it is over), and dropping the mouse kind the main loop would
// dispatch next. The game control's input router is the one installed.
#pragma once

#include "base/Geometry.h"

class TWorldPointer {
 public:
  // The cursor's game position of the last mouse kind.
  virtual const TPoint& GetCursorGamePosition() const = 0;
  // The position the hover last looked at.
  virtual const TPoint& GetLastHoverPosition() const = 0;
  // The position a look held back while the player could not interact
  // waits at; (-1, -1) while none waits.
  virtual const TPoint& GetPendingHoverPosition() const = 0;
  // What lies under the position becomes the current object (the
  // interfaces under it first, else the scene's object), and the
  // interfaces the cursor left start their leave actions. The position is
  // kept even while the player may not interact; false then, and nothing
  // else changes.
  virtual bool UpdateHover(const TPoint& position) = 0;
  // Re-evaluates what lies under the last cursor position; false when that
  // position is not valid.
  virtual bool RefreshHover() = 0;
  // The hovered interfaces are forgotten (without their leave actions).
  virtual void ClearHoverList() = 0;
  // The next mouse kind the main loop would dispatch is dropped (a scene
  // change that finished).
  virtual void DiscardPendingMouseInput() = 0;

 protected:
  ~TWorldPointer() = default;
};

// Null while there is no game control.
TWorldPointer* GetWorldPointer();
// The game control installs its own while it is the game control (null
// takes it out).
void InstallWorldPointer(TWorldPointer* pointer);
