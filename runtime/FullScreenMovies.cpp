// The full-screen movie: starting one with the game's subtitle, language,
// pause-screen and sound settings over the picture of the game as it
// stands, its frame step, pausing and resuming it, and the SDL events it
// takes first.

#include "base/Paths.h"
#include "base/Seams.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/DeveloperToolHooks.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"
#include "runtime/FullScreenMovies.h"
#include "scene/TSceneControl.h"
#include "sound/manager/TSoundInterface.h"
#include "sound/movie/TMoviePlayer.h"
#include "world/WorldDevices.h"
#include "world/WorldInterfaces.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"
#include "world/WorldState.h"

namespace F = SchemaId;

// Plays one full-screen movie at a time through a single player that lives as long as this object.
// PlayMovie prepares the screen, sounds and pause picture, opens the player and sets
// m_moviePlaying. UpdateFullScreenMovie then steps the player each frame until it reports the end,
// and clears up what PlayMovie set. Pausing, stopping and events reach the player only while that
// flag is set.
TFullScreenMovie::TFullScreenMovie(TWorldRegistry& registry, TWorldState& state, TWorldScene& scenes,
                                   TWorldInterfaces& interfaces, TWorldDevices& devices)
    : m_registry(registry),
      m_state(state),
      m_scenes(scenes),
      m_interfaces(interfaces),
      m_devices(devices),
      m_moviePlayer(std::make_unique<TMoviePlayer>()) {}

// Closed before the members go: the pause screen is declared after the player, so it is destroyed
// first, while the player was given a plain pointer to it.
TFullScreenMovie::~TFullScreenMovie() { m_moviePlayer->Close(); }

TCorObjRef TFullScreenMovie::GetMovieSubtitleFont() const {
  const TCorvantineGame* registry = m_registry.GetGameRegistry();
  if (registry == nullptr) return TCorObjRef();
  const TCorObjRef game = registry->GetGameObjectRef();
  const TCorObjRef font = game.GetLink(F::GameVideoSubtitleFont);
  return font.IsEmpty() ? game.GetLink(F::GameActionTextFont) : font;
}

bool TFullScreenMovie::PlayMovie(const WString& path, int soundMode) {
  const TCorvantineGame* registry = m_registry.GetGameRegistry();
  // Tested before anything is touched, so a refused call leaves scenes, sounds and the player as
  // they were.
  if (!m_state.AreMoviesEnabled() || path.empty() || registry == nullptr) return false;
  const TCorObjRef game = registry->GetGameObjectRef();
  TSceneControl& scenes = *m_scenes.GetSceneControl();
  scenes.CompleteSceneChange();
  const bool external = false;
  m_moviePlayer->CreateState(external);
  if (g_renderer != nullptr) {
    const bool clear = true;
    g_renderer->BeginFrame(clear, kRenderTargetMain);
    scenes.DrawScenes();
    m_interfaces.DrawInterfaces();
  }
  const TCorObjRef font = GetMovieSubtitleFont();
  TSoundInterface* sound = m_devices.GetSoundManager();
  if (sound != nullptr) {
    // Both pausing modes do the same here; they differ only at the end, in UpdateFullScreenMovie.
    // kMovieSoundKeep matches neither branch.
    if (soundMode == kMovieSoundPause || soundMode == kMovieSoundPauseAndResume) {
      const bool bySystem = false;
      sound->PauseAll(bySystem);
    } else if (soundMode == kMovieSoundStop) {
      sound->StopAllSounds();
    }
  }
  m_moviePauseScreen.reset();
  const WString pauseScreen = game.GetPath(F::GameVideoPauseScreen);
  // A setting without a file name loads no picture, and the player then gets a null pause screen.
  if (!GetFileTitle(pauseScreen).empty()) {
    m_moviePauseScreen = std::make_unique<TPictureIO>();
    m_moviePauseScreen->LoadFile(MakeCanonicalPath(pauseScreen), TPictureLoadMode::kCachedTexture);
  }
  // The sound manager may be null here. The pause screen is lent, not handed over:
  // m_moviePauseScreen has to outlive its use by the player.
  const bool opened = m_moviePlayer->Open(
      path, sound, m_devices.GetFontManager(), game.GetPoint(F::GameVideoSubtitlePosition),
      game.GetStringW(F::GameVideoSubtitleLanguage), game.GetStringW(F::GameVideoAudioLanguage),
      FlagIf(game.GetBool(F::GameVideosEncrypted), TMovieOpenFlags::Encrypted) |
          FlagIf(game.GetBool(F::GameShowBlackScreenAfterVideo), TMovieOpenFlags::BlackScreenAfterClose),
      game.GetPoint(F::GameWindowResolution), m_moviePauseScreen.get(), font.GetKey().objectId, TCorObjRef());
  // The player draws the interfaces, then the developer window, over
  // every movie picture.
  m_moviePlayer->m_earlyPictureCallback = [this] { m_interfaces.DrawInterfaces(); };
  m_moviePlayer->m_pictureCallback = [] { GetDeveloperToolHooks().BuildDeveloperWindow(); };
  // Also when the open failed: the next frame ends the movie.
  m_moviePlaying = true;
  // Kept after a failed open too: with mode 1 the sounds are already paused, so the next frame
  // step has to know that it must resume them.
  m_movieSoundMode = soundMode;
  return opened;
}

void TFullScreenMovie::PauseMovie() {
  if (m_moviePlaying) m_moviePlayer->Pause();
}

void TFullScreenMovie::ResumeMovie() {
  if (m_moviePlaying) m_moviePlayer->Resume();
}

void TFullScreenMovie::StopFullScreenMovie() {
  // Leaves m_moviePlaying set, so IsMoviePlaying stays true until UpdateFullScreenMovie has run
  // its ending steps.
  if (m_moviePlaying) m_moviePlayer->Close();
}

bool TFullScreenMovie::UpdateFullScreenMovie() {
  if (m_moviePlayer->Update()) return true;
  m_moviePlaying = false;
  // Freed only once the player has reported its end, since it held the pointer until then.
  m_moviePauseScreen.reset();
  const bool force = false;
  TSoundInterface* sound = m_devices.GetSoundManager();
  if (m_movieSoundMode == kMovieSoundPauseAndResume && sound != nullptr) sound->ResumeAll(force);
  return false;
}

bool TFullScreenMovie::OfferEventToMovie(const SDL_Event& event) {
  if (!m_moviePlaying) return false;
  return m_moviePlayer->HandleEvent(event);
}

// The one the game control installed.
namespace {
TFullScreenMovie* g_installedFullScreenMovie = nullptr;
// The lambda reads the pointer when it is called, so it reports what is installed at that moment,
// not at registration.
const bool g_installedFullScreenMovieSeam =
    RegisterSeam("InstallFullScreenMovie", [] { return PointerSeamState(g_installedFullScreenMovie); });
}  // namespace

TFullScreenMovie* GetFullScreenMovie() { return g_installedFullScreenMovie; }
// Only the pointer is stored; the movie replaced is not freed.
void InstallFullScreenMovie(TFullScreenMovie* movie) { g_installedFullScreenMovie = movie; }
