// Starting other programs without a shell: the program is found on PATH
// (posix_spawnp) and every argument reaches it as one argv entry, so text
// from outside (paths, addresses) can never become shell syntax.
#pragma once

#include <string>
#include <vector>

#include "base/WString.h"

// Starts argv[0] with the arguments, the caller's environment and folder,
// no descriptors beyond 0..2, in its own session. Does not wait; the child
// is reaped in the background. 0 when started, else the errno value
// (ENOENT, 2, when no such program exists).
int SpawnDetached(const std::vector<std::string>& argv);

// Starts the program, collects its standard output and waits for it.
// Returns false when it could not be started; exitCode gets its exit
// status (-1 when it did not exit normally).
bool SpawnAndCapture(const std::vector<std::string>& argv, std::string& output, int& exitCode);

// Splits a Windows-style command line the way the Windows C runtime does:
// the program name ends at the first blank or at its closing quote;
// arguments are separated by blanks and tabs, quotes group, 2n backslashes
// before a quote give n backslashes and a quote, 2n+1 give n backslashes
// and a literal quote, "" inside quotes is a literal quote.
std::vector<WString> SplitCommandLine(const WString& commandLine);

// Whether a program of that name is on PATH (and executable).
bool ProgramOnPath(const std::string& name);
