// The movie player before decoding exists: nothing opens, is drawn or is
// freed.

#include "sound/movie/TMoviePlayer.h"

TMoviePlayer::~TMoviePlayer() = default;

bool TMoviePlayer::CreateState(bool) { return true; }
bool TMoviePlayer::Open(const WString&, TSoundInterface*, TFontManager*, const TPoint&, const WString&,
                        const WString&, bool, const TPoint&, bool, TPictureIO*, int32_t, const TCorObjRef&) {
  return true;
}
void TMoviePlayer::Close() {}
bool TMoviePlayer::DrawFrame(float, float, float, float) { return false; }
int TMoviePlayer::GetWidth() const { return 0; }
int TMoviePlayer::GetHeight() const { return 0; }
void TMoviePlayer::SetBlend(int) {}
void TMoviePlayer::SetLoop(bool) {}
