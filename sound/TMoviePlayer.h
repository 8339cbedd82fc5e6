// The movie player as scene objects hold it: a player with its two completion
// callbacks. Decoding and drawing come with the movie player itself; until
// then a player is empty and closing it frees nothing.
#pragma once

class TMoviePlayer {
 public:
  TMoviePlayer() = default;
  TMoviePlayer(const TMoviePlayer&) = delete;
  TMoviePlayer& operator=(const TMoviePlayer&) = delete;
  ~TMoviePlayer();
  // Ends playback and frees the streams, textures and temporary files.
  void Close();

  // The Nemra completion callback (a script object, one reference held) and
  // the Lua completion function's registry reference (-1 for none).
  void* m_nemraCallback = nullptr;
  int m_luaCallbackRef = -1;
};
