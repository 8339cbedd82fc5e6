// The shutdown sequence of what exists in this build: the shared audio
// device, the log file and the window.
#include "game/Shutdown.h"

#include <SDL.h>

#include "game/PlayerState.h"
#include "sound/manager/AudioDevice.h"

// Of the objects shutdown releases, only those that exist in this build are
// here: the remote debugging link, the game control with its sound manager
// (whose volumes are written back), the script commands, the game registry,
// the renderer and the Nemra runtime arrive with their own subsystems, and
// their steps join this sequence at their places then.
void Shutdown(bool writeBackVolumes) {
  (void)writeBackVolumes;  // the volumes come from the sound manager
  // The shared audio device closes once the sound manager is gone and
  // before SDL_Quit (run at exit), not in whatever order static objects go.
  CloseOpenAL();
  CloseLogFile();
  if (g_window) {
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
  }
}
