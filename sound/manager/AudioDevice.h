// The shared audio device of the engine's OpenAL layer: one device and one
// context for the sound manager and the movie players, opened on first use
// by whoever needs it first and closed by the shutdown.
#pragma once

// Opens the shared device on first use, in one attempt. Safe from several
// threads: the first caller opens, the others wait for it. When it fails, one
// warning says that the game plays without sound and why; the engine then
// runs without sound output and later calls return at once, until
// CloseOpenAL.
void EnsureOpenAL();
// True when the shared device has a context; opens nothing.
bool IsAudioDeviceOpen();
// Closes the shared device; nothing when it is not open. The shutdown calls
// it after the sound manager is gone and before SDL_Quit. A later
// EnsureOpenAL opens it again (tests switch the layer's output between).
void CloseOpenAL();

// Logs a pending OpenAL error with where it was noticed. The engine's own
// layer keeps no error state, so this logs only errors a layer reports.
void CheckAlError(const char* location, int line);
// The log line of one OpenAL error code ("An internal OpenAL call failed in
// ..."); nothing for 0.
void ReportAlError(int error, const char* location, int line);
