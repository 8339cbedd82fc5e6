// Crash reports. A fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT)
// writes a text dump (signal, fault address, backtrace) to
// <dump folder><base name>".dmp", reports it on standard output and in the
// log file, starts the crash reporter when one is configured, and then lets
// the signal end the process as it would have without the handler.
//
// Everything the handler needs is prepared here, outside the signal, in fixed
// buffers: the handler itself only makes async-signal-safe calls.
#pragma once

#include <cstdio>

#include "base/WString.h"

// Installs the handler for the fatal signals; the base name is "Application"
// when null. Empties the dump folder (the dump then goes to the current
// directory).
void InstallCrashHandler(const char16_t* baseName);
// The folder the dump goes to (engine form); empty for the current directory.
void SetCrashDumpFolder(const WString& folder);
// The crash reporter: a program started with the dump path as its one
// argument (an argument vector, never a shell). An empty program removes it.
void SetCrashReporter(const WString& program, const WString& dumpPath);
// The log file the handler appends its lines to (besides standard output);
// null for none. Lines are written with write(2) on the stream's descriptor.
void SetCrashLogStream(FILE* stream);
// The dump path as the handler will use it (UTF-8).
const char* GetCrashDumpPath();
