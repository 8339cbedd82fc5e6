// Movies on scene objects: how a player is set up for an object (the game's
// subtitle and audio settings, the "corpath:" prefix cut off, separators
// normalised), the script's PlayObjectMovie and the script property that
// reaches an object's player. The component movie itself is
// TObject::CreateMovie. The entity owns the player through RMovie, whose
// destroy callback closes and deletes it.
#pragma once

#include <cstdint>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"

class TMoviePlayer;
enum class TMoviePlayFlags : uint8_t;  // sound/movie/TMoviePlayer.h

// What a player is opened with.
struct TObjectMovieSettings {
  WString path;  // prefix cut, separators normalised
  TPoint subtitlePosition;
  WString subtitleLanguage;
  WString audioLanguage;
  int32_t subtitleFont = -1;  // the object id of the subtitle font
  TCorObjRef audioLink;       // the audio bus object; empty for none
  bool blend = false;
  bool loop = false;
};

// Opens the player for the settings. The default makes the player's state
// (drawn by its caller), opens the movie with the game control's font
// manager and the published sound interface, then sets blend and loop.
using TObjectMovieOpener = void (*)(TMoviePlayer& player, const TObjectMovieSettings& settings);
// Null puts back the default; returns the opener installed before (null for
// the default).
TObjectMovieOpener SetObjectMovieOpener(TObjectMovieOpener opener);

// A new player for the object's entity, set up from the game object of the
// object's registry: GameVideoSubtitlePosition, GameVideoSubtitleLanguage,
// GameVideoAudioLanguage and GameVideoSubtitleFont (GameActionTextFont when
// that is empty).
TMoviePlayer* OpenObjectMoviePlayer(const TCorObjRef& object, const WString& path, TMoviePlayFlags flags,
                                    const TCorObjRef& audioLink);

// Plays a movie on the entity of a scene object (the script's
// "playObjectMovie" and "StartMovie"): any movie of the entity is closed
// and replaced; the movie switch is not consulted. Nothing for an empty
// path or an object without an entity.
void PlayObjectMovie(const TCorObjRef& object, const WString& path, float scale, const TPoint& offset,
                     TMoviePlayFlags flags);
// The player of the object's entity (the script property "Movie", which
// wraps it without owning it); null without an entity or a movie.
TMoviePlayer* ObjectMovieNative(const TCorObjRef& object);
