// The library's named imports (see the header).

#include "nemra/runtime/library/LibraryImports.h"

#include "nemra/codegen/ImportAddressMap.h"
#include "nemra/runtime/library/ScriptArrays.h"

void RegisterLibraryImports() { RegisterNativeImport("ArrayRange", reinterpret_cast<void*>(&ArrayRange)); }
