// The movie player as scene objects and buttons hold it: a player with its
// two completion callbacks, opened on a movie file. Decoding and drawing come
// with the movie player itself; until then a player opens nothing and
// closing it frees nothing.
#pragma once

#include <cstdint>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"

// What a movie of a button or scene object is opened with.
struct TMovieOpenSettings {
  TPoint subtitlePosition;
  WString subtitleLanguage;
  WString audioLanguage;
  int32_t subtitleFontId = -1;  // the subtitle font's object id
  TCorObjRef audioBus;          // empty: the default movie bus
};

class TMoviePlayer {
 public:
  TMoviePlayer() = default;
  TMoviePlayer(const TMoviePlayer&) = delete;
  TMoviePlayer& operator=(const TMoviePlayer&) = delete;
  ~TMoviePlayer();
  // Starts decoding the file (path with engine separators); true when the
  // movie opened.
  bool Open(const WString& path, const TMovieOpenSettings& settings);
  // Ends playback and frees the streams, textures and temporary files.
  void Close();
  // Blend: the frames are drawn added to what is below.
  void SetBlend(bool blend) { m_blend = blend; }
  void SetLooping(bool looping) { m_looping = looping; }
  bool GetBlend() const { return m_blend; }
  bool IsLooping() const { return m_looping; }
  // The path given to Open.
  const WString& GetPath() const { return m_path; }

  // The Nemra completion callback (a script object, one reference held) and
  // the Lua completion function's registry reference (-1 for none).
  void* m_nemraCallback = nullptr;
  int m_luaCallbackRef = -1;

 private:
  WString m_path;
  bool m_blend = false;
  bool m_looping = false;
};
