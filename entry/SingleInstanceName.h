// The name under which only one player runs per executable and user:
// "Corvantine Player-<user>-<executable path>", the path's separators and
// colons turned into "-" so the name is one plain word of the lock folder.
#pragma once

#include "base/WString.h"

WString MakeSingleInstanceName(const WString& userName, const WString& executablePath);
// The running executable's full path (/proc/self/exe), else argv0 as given.
WString GetExecutablePathOr(const char* argv0);
