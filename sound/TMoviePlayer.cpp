// The movie player's life before decoding exists: nothing is open.

#include "sound/TMoviePlayer.h"

TMoviePlayer::~TMoviePlayer() = default;

void TMoviePlayer::Close() {}

bool TMoviePlayer::Open(const WString& path, const TMovieOpenSettings&) {
  m_path = path;
  return false;
}
