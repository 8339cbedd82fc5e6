// What asks the player to quit from outside its event queue: SIGINT and
// SIGTERM (our own handlers, installed first thing in main, in place of
// SDL's, which come only with SDL_Init), and for a script that runs long,
// a closed window. A pending quit also ends a runaway Lua script, one still
// running a second after it (lua/host/LuaLimits.h); the frame's other
// scripts finish. The main loop takes the quit at its next pass and shuts
// down as on any quit.
#pragma once

#include <cstdint>

// A signal that comes within this time of the request before it is that
// request again (Ctrl-C pressed twice, `timeout` signalling the process and
// then its group); one that comes later is a request of its own.
inline constexpr int64_t kQuitSignalRepeatMs = 1000;
// The request that ends the process at once, as the signal would without
// a handler: the usual escape from a shutdown that hangs.
inline constexpr int kQuitRequestsEndingAtOnce = 3;

// SIGINT and SIGTERM set the pending quit, as often as they come; only the
// kQuitRequestsEndingAtOnce-th request in a row ends the process at once.
void InstallQuitSignalHandlers();
bool IsQuitSignalPending();
// True once for a pending quit, which it clears. The requests counted so far
// stay counted: the shutdown that follows is still that quit.
bool TakeQuitSignal();

// Lets a script that runs long be interrupted by a closed window: the Lua
// host asks now and then, and the probe looks for SDL's quit event (left in
// the queue for the main loop).
void InstallLuaWindowQuitProbe();
