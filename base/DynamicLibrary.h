// Optional libraries loaded at run time (the store platforms' libraries
// beside the player, libraries that must already be in the process). The
// handle is the system loader's, owned by the caller; null is "not loaded".
#pragma once

#include "base/WString.h"

using TLibraryHandle = void*;
using TLibraryFunction = void (*)();

// Only looks among the libraries already in the process; loads nothing.
constexpr int kLibraryAlreadyLoaded = 0x40;

// "steam_api64" -> "libsteam_api64.so".
WString MakeLibraryFileName(const WString& baseName);
// A path with a separator is loaded from there (engine form accepted); a
// bare file name goes through the loader's search (LD_LIBRARY_PATH, the
// cache, the system folders). False and a null handle when it fails.
bool LoadDynamicLibrary(TLibraryHandle& handle, const WString& path, int flags = 2);
// Null when the library has no such symbol; found, when given, says which.
TLibraryFunction GetLibrarySymbol(TLibraryHandle handle, const WString& name, bool* found);
TLibraryFunction GetLibrarySymbol(TLibraryHandle handle, const WString& name);
// 0 on success (the loader's result).
int FreeDynamicLibrary(TLibraryHandle handle);
