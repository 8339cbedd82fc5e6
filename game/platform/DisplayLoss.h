// A player whose X display goes away (the X server ended, the session was
// logged out) ends at once. Xlib reports the lost connection to its I/O error
// handler, whose default ends the process with exit(1); the exit handlers
// would then run SDL's video shutdown, which waits for ever on the dead
// connection with a core busy. The player's own handler logs the loss and
// ends the process without them.
#pragma once

// After SDL's video has started; does nothing unless its driver is X11.
void InstallDisplayLossHandler();
