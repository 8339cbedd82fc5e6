// A player whose X display goes away (the X server ended, the session was
// logged out) ends through its shutdown, as on a quit: the volumes go back
// into config.ini and the log closes. Writes to the dead connection raise
// no SIGPIPE (ignored from main on). Xlib reports the lost connection to
// its I/O error handler and then to the display's exit handler, whose
// default ends the process with exit(1); the player's exit handler returns
// instead, so the failed call returns, every later call on that display
// fails at once, and the main loop takes the loss at its next pass. A loss
// on a connection without that handler (before the window exists, or one
// the player did not see) ends the process at once, without the exit
// handlers: SDL's video shutdown, run by them from inside Xlib's report,
// would wait on the dead connection for ever.
#pragma once

#include <SDL.h>

// SIGPIPE ignored, for every connection the process writes to; first thing
// in main.
void IgnoreBrokenPipes();
// After SDL's video has started; does nothing unless its driver is X11.
void InstallDisplayLossHandler();
// Once the window exists: its display's loss becomes a quit.
void WatchDisplayOfWindow(SDL_Window* window);
// Set once the watched display was lost; the main loop quits on it.
bool IsDisplayLost();
