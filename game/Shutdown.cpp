// The shutdown sequence of what exists in this build: the log file and the
// window.
#include "game/Shutdown.h"

#include <SDL.h>

#include "game/PlayerState.h"

// Of the objects shutdown releases, only those that exist in this build are
// here: the remote debugging link, the game control with its sound manager
// (whose volumes are written back), the script commands, the game registry,
// the renderer and the Nemra runtime arrive with their own subsystems, and
// their steps join this sequence at their places then.
void Shutdown(bool writeBackVolumes) {
  (void)writeBackVolumes;  // the volumes come from the sound manager
  CloseLogFile();
  if (g_window) {
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
  }
}
