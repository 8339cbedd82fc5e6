// The upgrade of savegame data of an older data-format version: runtime
// fields that were added since get the values a newer savegame would hold.
// Runs on the registry the savegame was read into, while its schema is
// still that of the savegame's version.
#pragma once

class TCorvantine;

// Every rule whose bound lies above version runs, in ascending order. Never
// fails: always true.
bool UpgradeOldVersionData(TCorvantine& registry, int version);
