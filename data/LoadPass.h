// The passes of a registry load and the kinds of registry file. A game loads
// in two passes over the same read data (the loading screens can show after
// the first); a savegame, a tool or a test loads in one.
#pragma once

#include <cstdint>

enum class TLoadPass : uint8_t {
  First = 0,  // empties the tables; reads the file, the header, the game object and the loading screens
  Rest = 1,   // every other table from the kept data, then the parents and the back-link order
  All = 2,    // both at once
};

enum class TDataFileKind : uint8_t { Project = 0, Savegame = 1 };
