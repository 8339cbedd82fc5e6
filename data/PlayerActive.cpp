// The player-active flag (one byte, main thread).
#include "data/PlayerActive.h"

namespace {
bool g_playerActive = false;
}  // namespace

void SetPlayerActive(bool active) { g_playerActive = active; }

bool IsPlayerActive() { return g_playerActive; }
