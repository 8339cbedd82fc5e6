// The shutdown sequence.

#include "entry/Shutdown.h"

#include <SDL.h>

#include "commands/framework/CommandFramework.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/DeveloperToolHooks.h"
#include "entry/ConfigIni.h"
#include "game/GameControl.h"
#include "game/PlayerState.h"
#include "entry/platform/DisplayLoss.h"
#include "graphicslib/subsystemGL/GLProgramCache.h"
#include "nemra/runtime/NemraApi.h"
#include "render/TRenderer.h"
#include "sound/manager/AudioDevice.h"
#include "sound/manager/TSoundInterface.h"

void Shutdown(bool writeBackVolumes) {
  // The debugging link sends its last profiling data and closes first.
  GetDeveloperToolHooks().ShutdownDebugLink();
  std::unique_ptr<TCorvantineGame> registry;
  if (TGameControl* control = g_gameControl) {
    TSoundInterface* sound = control->GetSoundManager();
    if (sound != nullptr && writeBackVolumes) {
      WriteConfigVolumes(sound->GetMusicVolume(), sound->GetSoundVolume(), sound->GetSpeechVolume(),
                         sound->GetMovieVolume(), sound->GetGlobalVolume());
    }
    registry = control->TakeGameRegistry();
    delete control;
    g_gameControl = nullptr;
  }
  // The shared audio device closes once the sound manager is gone and
  // before SDL_Quit (run at exit), not in whatever order static objects go.
  CloseOpenAL();
  ShutdownCommands();
  // The data objects' script wrappers go while their classes' code exists
  // (each holds a count of its object, so neither would go otherwise).
  ReleaseNemraWrappers();
  registry.reset();

  // The developer window's skin and fonts hold textures of the device.
  GetDeveloperToolHooks().ReleaseGraphics();
  if (g_renderer != nullptr) {
    g_renderer->ClearSpriteCache();
    delete g_renderer;
    g_renderer = nullptr;
  }
  // The device, with the context it owns, goes with the renderer; one the
  // renderer never took is deleted here, before its window.
  delete gGraphicsSubSystem;
  gGraphicsSubSystem = nullptr;
  SetGLProgramCacheFolder(std::string());

  CloseLogFile();
  // SDL's destroy of an X window waits for the server's word that it is
  // unmapped, which a display that went away never sends.
  if (g_window != nullptr) {
    if (!IsDisplayLost()) SDL_DestroyWindow(g_window);
    g_window = nullptr;
  }
  ReleaseNemraRuntime();
}
