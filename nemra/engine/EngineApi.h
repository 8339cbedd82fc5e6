// The engine API of Nemra scripts: what scripts can see of the engine (the
// primitive types, the engine's enums, the native classes, a class per table
// of the game schema, the handler lists, behaviours and hooks, Debug, Ease,
// the enumerators and the library written in Nemra), built once per run
// before any game script is read.
#pragma once

#include "nemra/engine/library/LibraryModules.h"

class TCorvantine;

struct TEngineApiOptions {
  // Declares and checks the classes without compiling them to native code
  // and loads no library module: for the module builder and for tests.
  bool checkOnly = false;
  // The library's module texts; null for the ones the program carries
  // (InstalledLibraryModuleTexts).
  const TLibraryModuleTexts* libraryModules = nullptr;
};

// Installs the runtime's hooks, enters the engine's natives, then registers
// the engine's classes, fields, events and functions for scripts. Reads
// only the table names and structures of the registry (it need not hold
// game data yet). Main thread.
void RegisterEngineApi(TCorvantine* registry, const TEngineApiOptions& options = {});
