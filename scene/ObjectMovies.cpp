// Scene objects' movies before scene objects have entities: none plays.

#include "scene/ObjectMovies.h"

void PlayObjectMovie(const TCorObjRef&, const WString&, bool, float, const TPoint&, bool) {}
TMoviePlayer* ObjectMovieNative(const TCorObjRef&) { return nullptr; }
