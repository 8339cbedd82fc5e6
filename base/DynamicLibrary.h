// Optional libraries loaded at run time (the store platforms' libraries
// beside the player, libraries that must already be in the process). The
// handle is the system loader's, owned by the caller; null is "not loaded".
// Modules built into the player register under a library name and answer
// for it as if that library were loaded.
#pragma once

#include <vector>

#include "base/WString.h"

using TLibraryHandle = void*;
using TLibraryFunction = void (*)();

// Only looks among the libraries already in the process; loads nothing.
constexpr int kLibraryAlreadyLoaded = 0x40;

// "steam_api64" -> "libsteam_api64.so".
WString MakeLibraryFileName(const WString& baseName);
// A path with a separator is loaded from there (engine form accepted); a
// bare file name goes through the loader's search (LD_LIBRARY_PATH, the
// cache, the system folders). False and a null handle when it fails, which
// logs nothing: a library that is not there is usual (another platform's, a
// store's that was not shipped), and callers that care say so themselves.
bool LoadDynamicLibrary(TLibraryHandle& handle, const WString& path, int flags = 2);
// Why the calling thread's last LoadDynamicLibrary failed (the loader's
// text); empty after one that loaded.
WString LastDynamicLibraryError();
// Null when the library has no such symbol; found, when given, says which.
TLibraryFunction GetLibrarySymbol(TLibraryHandle handle, const WString& name, bool* found);
TLibraryFunction GetLibrarySymbol(TLibraryHandle handle, const WString& name);
// 0 on success (the loader's result).
int FreeDynamicLibrary(TLibraryHandle handle);

// [SECTION] In-process modules
// A name registered here (compared without regard to ASCII case, as library
// names are on the platforms that ship them) counts as loaded and as already
// loaded: LoadDynamicLibrary gives a handle of the module, GetLibrarySymbol
// answers from its symbols, FreeDynamicLibrary keeps it. Other names take the
// loader's path. Handles stay valid after the module is unregistered; they
// then find no symbols.
struct TInProcessSymbol {
  WString name;
  TLibraryFunction function;
};
// Registering a name again replaces its symbols.
void RegisterInProcessLibrary(const WString& name, const std::vector<TInProcessSymbol>& symbols);
void UnregisterInProcessLibrary(const WString& name);
