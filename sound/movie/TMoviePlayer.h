// The movie player: one object per playing movie (the game control's full-
// screen movies, object and button movies, script movies). FFmpeg demuxes
// and decodes on threads of the movie's own ("ffmpeg Read", one "ffmpeg
// Decoder" per stream, "ffmpeg AL" for the sound); the main thread drives
// the player once per painted frame, either painting whole frames itself
// (Update) or drawing the picture into the caller's frame (DrawFrame).
//
// Every operation runs on the main thread. Without an open movie (no state)
// every operation does nothing and answers 0, false or 0.0.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Flags.h"
#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/hooks/ScriptRef.h"

union SDL_Event;

// How Open plays a movie: a numbered protected movie, and one cleared frame
// presented when it is closed.
enum class TMovieOpenFlags : uint8_t { None = 0, Encrypted = 1, BlackScreenAfterClose = 2 };
CORV_FLAGS(TMovieOpenFlags)

// How a movie shown on a scene object plays: added to the frame it is drawn
// into (kMovieBlendAdd, else copied), and looped.
enum class TMoviePlayFlags : uint8_t { None = 0, Blend = 1, Loop = 2 };
CORV_FLAGS(TMoviePlayFlags)

// How the picture meets the frame it is drawn into: replacing it, added to
// it, or added to it multiplied by the picture (the values scripts store).
constexpr int kMovieBlendCopy = 0;
constexpr int kMovieBlendAdd = 1;
constexpr int kMovieBlendMultiply = 2;
class TFontManager;
class TPictureIO;
class TSoundInterface;
struct TMovieState;

class TMoviePlayer {
 public:
  // An empty player, appended to the list of open players.
  TMoviePlayer();
  // Frees what the player holds; owners call Close first.
  ~TMoviePlayer();
  TMoviePlayer(const TMoviePlayer&) = delete;
  TMoviePlayer& operator=(const TMoviePlayer&) = delete;

  // Makes the playback state; `external` marks it as drawn by its caller
  // (Open resets the mark). True when the state exists.
  bool CreateState(bool external);
  // Nothing to prepare; openers call it between CreateState and Open.
  void PrepareOpen() {}
  // Starts the read thread on the movie (a name the game's containers or
  // the disk resolve, or a numbered protected movie when Encrypted). A
  // null sound interface plays through the published one
  // (GetSoundInterface). The subtitle position (-1, -1) is the default one;
  // an empty subtitle language shows no subtitles, an empty audio language
  // takes the best audio stream; `initialSize` is the size GetWidth and
  // GetHeight report until the first picture; `audioObject` names the audio
  // bus object for the sound (empty: the game's movie bus). Always true: a
  // movie that cannot be read ends at the next Update or DrawFrame.
  bool Open(const WString& fileName, TSoundInterface* soundInterface, TFontManager* fontManager,
            const TPoint& subtitlePosition, const WString& subtitleLanguage, const WString& audioLanguage,
            TMovieOpenFlags flags, const TPoint& initialSize, TPictureIO* pausePicture, int32_t subtitleFont,
            const TCorObjRef& audioObject);
  // Ends playback, joins every thread of the movie and frees its pictures
  // and texture; with BlackScreenAfterClose presents one cleared frame.
  // Harmless on a closed player.
  void Close();

  // Paints and presents the next picture of a full-screen movie (waiting
  // for it in 2 ms steps). False when the movie has ended or failed; the
  // player is then closed.
  bool Update();
  // Draws the picture into the caller's frame at the rectangle (x -1: the
  // default position; width -1: the video's size, -2: fitted to the render
  // target): the next picture when one is due, else the last one. False
  // when the movie has ended or failed; the player is then closed.
  bool DrawFrame(float x, float y, float width, float height);

  // Pause on a playing movie and Resume on a paused one; nothing while the
  // pause is locked.
  void Pause();
  void Resume();
  // Requests a seek (ignored while one is pending); the target is the time
  // in whole milliseconds.
  void Seek(float seconds);
  bool IsPaused() const;
  int GetWidth() const;
  int GetHeight() const;
  // Seconds; 0 without a known duration and once the input has ended.
  float GetDuration() const;
  // The audio clock in seconds while a video stream is open, else 0.
  float GetTime() const;
  // kMovieBlendCopy, kMovieBlendAdd or kMovieBlendMultiply (any other
  // value copies); GetBlend is true for all but copying.
  bool GetBlend() const;
  void SetBlend(int blend);
  TColor GetColor() const;
  void SetColor(const TColor& color);
  bool GetLoop() const;
  void SetLoop(bool loop);

  // The full-screen movie's input: focus gained and lost resume and pause
  // (false); Escape ends the movie at the next Update, Space toggles the
  // pause when pausing is allowed (true either way); a drag with the left
  // button seeks through the movie when it is drawn by its caller (true).
  // False for everything else.
  bool HandleEvent(const SDL_Event& event);

  // The stand-alone preview: an 854 x 510 window with a device from the
  // OpenGL entry of the list of back ends and a renderer of its own, the
  // process's while it is open. Refused, with a log line and nothing
  // changed, while the process has a renderer or a device (a game's) or the
  // preview is open already. Closing frees what the preview made, puts back
  // the window the process had and ends what its opening started of SDL.
  static bool OpenPreviewWindow();
  static void ClosePreviewWindow();

  // After every displayed picture the player calls the second, then the
  // first (each when set); the third is kept for the owner.
  std::function<void()> m_pictureCallback;
  std::function<void()> m_earlyPictureCallback;
  std::function<void()> m_ownerCallback;
  // Owner fields the player does not use: the Nemra completion callback
  // (empty for none) and the Lua completion function's registry reference
  // (-1 for none).
  TScriptRef m_nemraCallback;
  int m_luaCallbackRef = -1;
  // The script traceback of the Lua call that opened the movie.
  WString m_callStack;
  // Set by the game control when it paused this movie with the others.
  bool m_pausedByGame = false;
  // While set, Pause and Resume do nothing.
  bool m_pauseLocked = false;

  const WString& GetFileName() const { return m_fileName; }
  const WString& GetOpenedFileName() const { return m_openedFileName; }
  TMovieState* GetState() const { return m_state; }

 private:
  bool Step(bool draw);

  bool m_blackScreenAfterClose = false;
  WString m_openedFileName;
  WString m_fileName;
  TMovieState* m_state = nullptr;
};

// The players opened (by a script, a scene or the game) and not yet closed,
// in the order they were first opened since their last close; a player that
// is only constructed is not among them.
const std::vector<TMoviePlayer*>& GetOpenMoviePlayers();
// The Lua system field "moviePauseAllowed" (true at start).
void SetMoviePauseAllowed(bool allowed);
bool IsMoviePauseAllowed();
