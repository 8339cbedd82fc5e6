// The process-wide player-active flag: set by the game load once the game
// control exists and kept while the game runs. While it is set, fonts make
// no system-font fallback for characters their face lacks.
#pragma once

void SetPlayerActive(bool active);
bool IsPlayerActive();
