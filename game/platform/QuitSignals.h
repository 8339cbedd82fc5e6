// What asks the player to quit from outside its event queue: SIGINT and
// SIGTERM (our own handlers, installed first thing in main, in place of
// SDL's, which come only with SDL_Init), and for a script that runs long,
// a closed window. A pending quit also interrupts the running Lua script
// (lua/host/LuaLimits.h). The main loop takes the quit at its next pass and
// shuts down as on any quit.
#pragma once

// SIGINT and SIGTERM set the pending quit. A second one while the first is
// still pending (the player stuck where nothing looks) ends the process as
// the signal would without a handler.
void InstallQuitSignalHandlers();
bool IsQuitSignalPending();
// True once for a pending quit, which it clears.
bool TakeQuitSignal();

// Lets a script that runs long be interrupted by a closed window: the Lua
// host asks now and then, and the probe looks for SDL's quit event (left in
// the queue for the main loop).
void InstallLuaWindowQuitProbe();
