// The game control's full-screen movie (TFullScreenMovie, reached through
// GetFullScreenMovie): starting one with the game's subtitle, language,
// pause-screen and sound settings over the picture of the game as it
// stands, its frame step, pausing and resuming it, and the SDL events it
// takes first.
#pragma once

#include <memory>

#include "base/WString.h"
#include "data/TCorObjRef.h"

class TMoviePlayer;
class TPictureIO;
class TWorldDevices;
class TWorldInterfaces;
class TWorldRegistry;
class TWorldScene;
class TWorldState;
union SDL_Event;

// PlayMovie's sound modes: sounds paused (and resumed after the movie),
// left alone, or stopped.
inline constexpr int kMovieSoundPause = 0;
inline constexpr int kMovieSoundPauseAndResume = 1;
inline constexpr int kMovieSoundKeep = 2;
inline constexpr int kMovieSoundStop = 3;

class TFullScreenMovie {
 public:
  // The movie of the game whose registry, state, scenes, interfaces and
  // devices these are (not owned: the owner keeps them while the movie is
  // used).
  TFullScreenMovie(TWorldRegistry& registry, TWorldState& state, TWorldScene& scenes, TWorldInterfaces& interfaces,
                   TWorldDevices& devices);
  // Closes the player, then frees it and the pause screen.
  ~TFullScreenMovie();
  TFullScreenMovie(const TFullScreenMovie&) = delete;
  TFullScreenMovie& operator=(const TFullScreenMovie&) = delete;

  // Plays a full-screen movie; soundMode 0 and 1 pause every sound (1
  // resumes them after the movie), 2 leaves them, 3 stops them. True when it
  // opened.
  bool PlayMovie(const WString& path, int soundMode);
  // The full-screen movie pauses or goes on; nothing without one.
  void PauseMovie();
  void ResumeMovie();
  // GameVideoSubtitleFont, else GameActionTextFont.
  TCorObjRef GetMovieSubtitleFont() const;
  bool IsMoviePlaying() const { return m_moviePlaying; }
  // Closes a playing full-screen movie; the next frame's movie step ends it.
  void StopFullScreenMovie();
  // The full-screen movie's frame step; true while it goes on.
  bool UpdateFullScreenMovie();
  // An SDL event a playing full-screen movie may take (true when it did).
  bool OfferEventToMovie(const SDL_Event& event);
  // Full-screen and intro movies play in this player.
  TMoviePlayer* GetMoviePlayer() { return m_moviePlayer.get(); }

 private:
  TWorldRegistry& m_registry;
  TWorldState& m_state;
  TWorldScene& m_scenes;
  TWorldInterfaces& m_interfaces;
  TWorldDevices& m_devices;
  int m_movieSoundMode = 0;  // of the movie playing (PlayMovie)
  std::unique_ptr<TMoviePlayer> m_moviePlayer;
  bool m_moviePlaying = false;
  std::unique_ptr<TPictureIO> m_moviePauseScreen;  // while the movie plays
};

// The game control's full-screen movie; null while there is no game control.
TFullScreenMovie* GetFullScreenMovie();
// The game control installs its own while it is the game control (null
// takes it out).
void InstallFullScreenMovie(TFullScreenMovie* movie);
