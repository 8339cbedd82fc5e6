// The two ways data enters a game registry as a whole: a game file read with
// progress events and upgraded to the current data-format version, and a
// savegame read over the game's data with its runtime fields upgraded.
#pragma once

#include "base/WString.h"
#include "data/LoadPass.h"

class EventHandler;
class TCorvantine;
class TPaintControl;

// The texts of the three progress events, sent in this order, each once.
inline constexpr const char16_t* kProgressLoad = u"ProgressLoad";
inline constexpr const char16_t* kProgressUpdateVersion = u"ProgressUpdateVersion";
inline constexpr const char16_t* kProgressLoadFinalizing = u"ProgressLoadFinalizing";

// Reads the game file into registry and upgrades it (see UpgradeLoadedGame)
// with the pass's share of the load (TCorvantine::LoadFile); All also skips
// the validation. The file is opened by its bare name: with changeDirectory
// the folder of path becomes the current one first (false at once when no
// file is there), else the name is resolved in the mounted containers or the
// current folder, which were opened with the game's password when they were
// mounted. progressReceiver gets the reader's progress, eventTarget (when
// given) the three progress events. True only when the file was read and
// upgraded; afterwards the schema is that of kDataFormatVersion again, legacy
// values are gone and the registry counts as not modified, whatever the
// result.
bool LoadGameWithProgress(TCorvantine& registry, const WString& path, TLoadPass pass, bool changeDirectory,
                          TPaintControl* progressReceiver, EventHandler* eventTarget);

// Reads savegame data (a savegame in one pass: only the savegame-only tables
// are emptied first) and gives the fields that older savegames lack their
// values (UpgradeOldVersionData). No events, no schema rebuild, the
// modified flag is left alone. The savegame container, opened with its
// password, serves path.
bool LoadAndUpgrade(TCorvantine& registry, const WString& path);
