// The movie player as scene objects and buttons hold it: a player with its
// two completion callbacks, set up, opened on a movie file and drawn into
// the caller's frame. Decoding and drawing come with the movie player
// itself; until then a player opens nothing, draws nothing (its movie has
// ended at once) and closing it frees nothing.
#pragma once

#include <cstdint>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"

class TFontManager;
class TPictureIO;
class TSoundInterface;

class TMoviePlayer {
 public:
  TMoviePlayer() = default;
  TMoviePlayer(const TMoviePlayer&) = delete;
  TMoviePlayer& operator=(const TMoviePlayer&) = delete;
  ~TMoviePlayer();

  // Makes the playback state; external marks it as drawn by its caller.
  bool CreateState(bool external);
  // Starts reading the movie (a name the game's containers or the disk
  // resolve). The subtitle position (-1, -1) is the default one; an empty
  // subtitle language shows no subtitles, an empty audio language takes the
  // best audio stream; audioObject names the audio bus object (empty: the
  // game's movie bus).
  bool Open(const WString& fileName, TSoundInterface* soundInterface, TFontManager* fontManager,
            const TPoint& subtitlePosition, const WString& subtitleLanguage, const WString& audioLanguage,
            bool encrypted, const TPoint& initialSize, bool blackScreenAfterClose, TPictureIO* pausePicture,
            int32_t subtitleFont, const TCorObjRef& audioObject);
  // Ends playback and frees the streams, textures and temporary files.
  void Close();
  // Draws the picture into the caller's frame; false when the movie has
  // ended or failed.
  bool DrawFrame(float x, float y, float width, float height);
  int GetWidth() const;
  int GetHeight() const;
  // 0 copies the picture, 1 adds it, 2 multiplies by its colour.
  void SetBlend(int blend);
  void SetLoop(bool loop);

  // The Nemra completion callback (a script object, one reference held) and
  // the Lua completion function's registry reference (-1 for none).
  void* m_nemraCallback = nullptr;
  int m_luaCallbackRef = -1;
};
