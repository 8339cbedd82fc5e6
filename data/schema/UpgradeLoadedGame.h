// The upgrade of game data of an older data-format version to the current
// one (203), run right after the data was read while the registry's schema
// is still that of the file, so the rules can read the fields that only
// older versions had. Every rule whose bound lies above the file's version
// runs, in ascending order of the bounds; then the repairs of every load,
// the validation pass (unless skipped) and the four volume buses.
#pragma once

class TCorvantine;

inline constexpr int kOldestUpgradableVersion = 99;

// False for data older than version 99 (nothing is changed) and for a game
// the validation refuses: scenes but no first character. Logs both.
bool UpgradeLoadedGame(TCorvantine& registry, int version, bool skipValidation);
