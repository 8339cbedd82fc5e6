// The savegame's file name in the savegame folder, and a savegame's title.

#include "scene/TMSavegame.h"

#include <ctime>

#include "data/TCorObjRef.h"

#include "base/Paths.h"
#include "files/TStandardPaths.h"

namespace {
// Builds the file path of a savegame slot from a per-user folder cached here, and composes the
// dated title for a scene.
WString g_savegameFolder;
}

void InitSavegameFolder() { g_savegameFolder = TStandardPaths().GetSavegameDir(); }

TMSavegame::TMSavegame(bool bookmark, int number, int, int, TCorvantine* registry)
    : m_bookmark(bookmark), m_number(number), m_registry(registry) {
  // An empty cache counts as not read yet, so the first savegame fills it.
  if (g_savegameFolder.empty()) InitSavegameFolder();
  m_filePath = MakeCanonicalPath(g_savegameFolder + (bookmark ? u"/bookmark" : u"/savegame") +
                                 FormatWString(u"%02d", number) + u".dat");
}

WString SavegameNameForScene(const TCorObjRef& scene) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0 and tm_year from 1900, so a raw 2 and 124 print as 3 and 2024.
  return scene.GetName() + FormatWString(u" %d.%d.%d, %d:%02dh", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                                         local.tm_hour, local.tm_min);
}
