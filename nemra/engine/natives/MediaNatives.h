// The Movie and Network natives of scripts and the movies of scene objects:
// Movie.Open opens a player with the game's subtitle and language settings
// and owns it; an object's "Movie" views the player of its entity; HTTP
// downloads into memory or a file call their script callback once they
// end. Strings arrive by address, the path of StartMovie as a path value.
#pragma once

#include <cstdint>

#include "base/CompilerWarnings.h"
#include "nemra/runtime/bindings/ScriptTypes.h"

CORV_IGNORE_C_LINKAGE_RETURN_BEGIN  // wrapper returns (base/CompilerWarnings.h)
extern "C" {
// [SECTION] Movie
// A new owning Movie object ("corpath:" removed, separators normalised).
ScriptArg<kTypeMovie> MovieOpen(ScriptArg<kTypeString> file);
// The current frame at its own size, or at (x, y, w, h); false when the
// movie has ended or failed (or there is no player).
bool MovieDraw(ScriptArg<kTypeMovie> self);
bool MovieDrawAt(ScriptArg<kTypeMovie> self, float x, float y, float w, float h);
void MoviePause(ScriptArg<kTypeMovie> self);
void MovieResume(ScriptArg<kTypeMovie> self);
// Closes the player; an owning object deletes it when it goes.
void MovieFinish(ScriptArg<kTypeMovie> self);
float MovieGetTime(void* self);
void MovieSetTime(void* self, float seconds);
float MovieGetDuration(void* self);

// [SECTION] Object movies
// Replaces the movie of the object's entity (nothing without one).
void ObjectStartMovie(ScriptArg<kTypeObject> self, ScriptArg<kTypePath> path, bool additive, float scale,
                      ScriptArg<kTypePoint> offset, bool loop);
// A Movie object viewing the player of the object's entity; null when none.
ScriptArg<kTypeMovie> ObjectGetMovie(void* self);

// [SECTION] Network
// The callback (Func<string, void>) receives the bytes received.
void NetworkDownloadMemory(ScriptArg<kTypeString> url, ScriptArg<kTypeTextCallback> callback);
// Into the file (created or emptied); the callback (Func<void>) is called at
// the end. Nothing when the file cannot be made.
void NetworkDownloadFile(ScriptArg<kTypeString> url, ScriptArg<kTypeString> file, ScriptArg<kTypeCallback> callback);
}
CORV_IGNORE_C_LINKAGE_RETURN_END
