// The game controllers before they exist: none opens.

#include "game/TGameController.h"

int TGameController::AddController(int) { return -1; }
void TGameController::CloseController(int) {}
