// The test mode's input in a window of SDL's X11 driver: pointer moves,
// clicks, keys and the window's close go to the X server through its XTEST
// extension, on a connection of their own, and come back to the game as the
// events of a user's hand would, through SDL's own X11 event handling.
// libX11 is SDL's (already loaded), libXtst is loaded here; the player links
// neither.
#pragma once

#include <SDL.h>

#include <string>

// Starts the input for the window: true when it is an X11 window and the
// server has XTEST. The pointer then rests over the window's centre and the
// window has the keyboard focus, as a window manager would give it. Logs
// why it cannot start.
bool StartX11TestInput(SDL_Window* window);
bool IsX11TestInputOn();
void StopX11TestInput();

// A window pixel; a click is the left button's press and release there.
enum class TX11Pointer { Move, Click };
void SendX11Pointer(int windowX, int windowY, TX11Pointer what);
// The key's press, release or both; false for a key the server's keyboard
// map lacks.
enum class TX11Key { PressAndRelease, Press, Release };
bool SendX11Key(SDL_Keycode key, TX11Key what);
// Each character typed as its key (Shift for a capital): letters, digits and
// the space; false, typing nothing, for a text with another character.
bool SendX11Text(const std::string& text);
// The window manager's close (WM_DELETE_WINDOW), which SDL makes a quit.
void SendX11Close();
