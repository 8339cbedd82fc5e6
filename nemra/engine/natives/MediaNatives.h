// The Movie and Network natives of scripts and the movies of scene objects:
// Movie.Open opens a player with the game's subtitle and language settings
// and owns it; an object's "Movie" views the player of its entity; HTTP
// downloads into memory or a file call their script callback once they
// end. Strings arrive by address, the path of StartMovie as a path value.
#pragma once

#include <cstdint>

extern "C" {
// [SECTION] Movie
// A new owning Movie object ("corpath:" removed, separators normalised).
void* MovieOpen(const void* file);
// The current frame at its own size, or at (x, y, w, h); false when the
// movie has ended or failed (or there is no player).
uint8_t MovieDraw(void* self);
uint8_t MovieDrawAt(void* self, float x, float y, float w, float h);
void MoviePause(void* self);
void MovieResume(void* self);
// Closes the player; an owning object deletes it when it goes.
void MovieFinish(void* self);
float MovieGetTime(void* self);
void MovieSetTime(void* self, float seconds);
float MovieGetDuration(void* self);

// [SECTION] Object movies
// Replaces the movie of the object's entity (nothing without one).
void ObjectStartMovie(void* self, const void* path, uint8_t additive, float scale, const void* offset, uint8_t loop);
// A Movie object viewing the player of the object's entity; null when none.
void* ObjectGetMovie(void* self);

// [SECTION] Network
// The callback (Func<string, void>) receives the bytes received.
void NetworkDownloadMemory(const void* url, void* callback);
// Into the file (created or emptied); the callback (Func<void>) is called at
// the end. Nothing when the file cannot be made.
void NetworkDownloadFile(const void* url, const void* file, void* callback);
}
