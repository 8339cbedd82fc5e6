// What the engine asks of the system outside files and folders: starting
// programs, handing documents and addresses to the desktop, the user's
// name, the local time, the millisecond clock and sleeping.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "base/WString.h"

// Starts the program that the Windows-style command line names (split as
// the Windows C runtime splits it; no shell is involved, so no text in it
// is ever interpreted as shell syntax). Does not wait. 0 when the process
// was created, else the system's error code (2 when there is no such program).
int RunProgram(const WString& commandLine);
// The same with the arguments given one by one: each reaches the program
// as exactly one argument. Use this for text from outside (paths, addresses).
int RunProgram(const WString& program, const std::vector<WString>& arguments);

// Hands a document path or an address ("https://...") to the desktop's
// opener (SDL_OpenURL, which passes it as one argument). A local path
// becomes a file:// address. Always true: nobody can tell what opened.
bool OpenWithShell(const WString& pathOrAddress);
// The address OpenWithShell hands on (exposed for the tests).
std::string ShellOpenAddress(const WString& pathOrAddress);

// $USER, else $LOGNAME, else the password database; empty when none is known.
WString GetUserName();

// Milliseconds since SDL's timer started; wraps after 2^32.
uint32_t GetMilliseconds();
// Local broken-down time, shared with other localtime users of this thread.
struct tm* LocalTimeNow();
// 0 gives up the rest of the time slice.
void SleepMilliseconds(int milliseconds);
