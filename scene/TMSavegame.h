// One savegame or bookmark file of the per-user savegame folder, by slot
// number: "savegame" or "bookmark", the number with at least two digits,
// ".dat". Reading and writing the file come with the savegames; until then
// a savegame knows only its file.
#pragma once

#include "base/WString.h"

class TCorObjRef;
class TCorvantine;

// Re-reads the per-user savegame folder from the standard paths (once the
// game's names are known).
void InitSavegameFolder();

// The title a savegame gets: the scene's name, a blank and the local date
// and time ("Hall 5.3.2024, 9:05h").
WString SavegameNameForScene(const TCorObjRef& scene);

class TMSavegame {
 public:
  // The two ints after the number are the menu slot's values (-1 for none).
  TMSavegame(bool bookmark, int number, int slotX, int slotY, TCorvantine* registry);
  virtual ~TMSavegame() = default;
  TMSavegame(const TMSavegame&) = delete;
  TMSavegame& operator=(const TMSavegame&) = delete;

  int GetNumber() const { return m_number; }
  bool IsBookmark() const { return m_bookmark; }
  const WString& GetFilePath() const { return m_filePath; }
  TCorvantine* GetRegistry() const { return m_registry; }

 private:
  bool m_bookmark;
  int m_number;
  WString m_filePath;
  TCorvantine* m_registry;
};
