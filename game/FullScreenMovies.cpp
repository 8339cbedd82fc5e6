// The game control's full-screen movies: starting one with the game's
// subtitle, language, pause-screen and sound settings over the picture of
// the game as it stands, and pausing and resuming it.

#include "base/Paths.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/DeveloperToolHooks.h"
#include "game/GameControl.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"
#include "sound/manager/TSoundInterface.h"

namespace F = SchemaId;

TCorObjRef TGameControl::GetMovieSubtitleFont() const {
  if (m_gameRegistry == nullptr) return TCorObjRef();
  const TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  const TCorObjRef font = game.GetLink(F::GameVideoSubtitleFont);
  return font.IsEmpty() ? game.GetLink(F::GameActionTextFont) : font;
}

bool TGameControl::PlayMovie(const WString& path, int soundMode) {
  if (!m_moviesEnabled || path.empty() || m_gameRegistry == nullptr) return false;
  const TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  m_sceneControl.CompleteSceneChange();
  const bool external = false;
  m_moviePlayer.CreateState(external);
  if (g_renderer != nullptr) {
    const bool clear = true;
    g_renderer->BeginFrame(clear, kRenderTargetMain);
    m_sceneControl.DrawScenes();
    DrawInterfaces();
  }
  const TCorObjRef font = GetMovieSubtitleFont();
  if (m_soundManager != nullptr) {
    if (soundMode == kMovieSoundPause || soundMode == kMovieSoundPauseAndResume) {
      const bool bySystem = false;
      m_soundManager->PauseAll(bySystem);
    } else if (soundMode == kMovieSoundStop) {
      m_soundManager->StopAllSounds();
    }
  }
  delete m_moviePauseScreen;
  m_moviePauseScreen = nullptr;
  const WString pauseScreen = game.GetPath(F::GameVideoPauseScreen);
  if (!GetFileTitle(pauseScreen).empty()) {
    m_moviePauseScreen = new TPictureIO();
    m_moviePauseScreen->LoadFile(MakeCanonicalPath(pauseScreen), TPictureLoadMode::kCachedTexture);
  }
  const bool opened = m_moviePlayer.Open(
      path, m_soundManager, m_fontManager, game.GetPoint(F::GameVideoSubtitlePosition),
      game.GetStringW(F::GameVideoSubtitleLanguage), game.GetStringW(F::GameVideoAudioLanguage),
      FlagIf(game.GetBool(F::GameVideosEncrypted), TMovieOpenFlags::Encrypted) |
          FlagIf(game.GetBool(F::GameShowBlackScreenAfterVideo), TMovieOpenFlags::BlackScreenAfterClose),
      game.GetPoint(F::GameWindowResolution), m_moviePauseScreen, font.GetKey().objectId, TCorObjRef());
  // The player draws the interfaces, then the developer window, over
  // every movie picture.
  m_moviePlayer.m_earlyPictureCallback = [this] { DrawInterfaces(); };
  m_moviePlayer.m_pictureCallback = [] { GetDeveloperToolHooks().BuildDeveloperWindow(); };
  // Also when the open failed: the next frame ends the movie.
  m_moviePlaying = true;
  m_movieSoundMode = soundMode;
  return opened;
}

void TGameControl::PauseMovie() {
  if (m_moviePlaying) m_moviePlayer.Pause();
}

void TGameControl::ResumeMovie() {
  if (m_moviePlaying) m_moviePlayer.Resume();
}
