// The savegame's file name in the savegame folder.

#include "scene/TMSavegame.h"

#include "base/Paths.h"
#include "files/TStandardPaths.h"

namespace {
WString g_savegameFolder;
}

void InitSavegameFolder() { g_savegameFolder = TStandardPaths().GetSavegameDir(); }

TMSavegame::TMSavegame(bool bookmark, int number, int, int, TCorvantine* registry)
    : m_bookmark(bookmark), m_number(number), m_registry(registry) {
  if (g_savegameFolder.empty()) InitSavegameFolder();
  m_filePath = MakeCanonicalPath(g_savegameFolder + (bookmark ? u"/bookmark" : u"/savegame") +
                                 FormatWString(u"%02d", number) + u".dat");
}
