// Movies on scene objects as scripts start them: a player for the object's
// entity (RMovie), opened with the game's subtitle and audio settings. The
// scene objects' movies come with the scene objects; until then no object
// has an entity to play on.
#pragma once

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"

class TMoviePlayer;

// Plays a movie on the entity of a scene object (the script's
// "playObjectMovie" and "StartMovie"): any movie of the entity is closed
// and replaced. Nothing for an empty path or an object without an entity.
void PlayObjectMovie(const TCorObjRef& object, const WString& path, bool blend, float scale, const TPoint& offset,
                     bool loop);
// The player of the object's entity; null without an entity or a movie.
TMoviePlayer* ObjectMovieNative(const TCorObjRef& object);
