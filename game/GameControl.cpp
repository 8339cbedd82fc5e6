// The game control's construction and destruction (so far: its tween
// lists and the global pointer).
#include "game/GameControl.h"

TGameControl* g_gameControl = nullptr;

TGameControl::TGameControl() { g_gameControl = this; }

TGameControl::~TGameControl() {
  if (g_gameControl == this) g_gameControl = nullptr;
}
