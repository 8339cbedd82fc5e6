// Savegame and bookmark files: "savegame" or "bookmark", the number with at
// least two digits and ".dat", in the per-user folder "Savegames". Each is a
// composed container (kind 4, letter "g", part -1) protected by the
// savegame password: member 0 holds the saved game registry, member 1
// (savegames only) a WebP snapshot of exactly the slot's size.
//
// TMSavegame is the runtime object of one file: it names it, writes it,
// reads back what a menu shows (caption, game file name, scene), loads and
// draws the snapshot, tests whether the file exists and deletes it. A write
// builds the container in a temporary file beside the target (".savegame05
// .dat.tmp", which the listings never match) and renames it over the target
// only when everything succeeded, so a failed save keeps the old file.
// Main thread only.
#pragma once

#include <ctime>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TObjectKey.h"
#include "media/pictures/TPictureIO.h"

class TBufferedProjectFileWriter;
class TCorObjRef;
class TCorvantine;
struct TMatrix3;

// Who reads a savegame's data, which decides how a failure is said: a slot
// once per file ("its slot shows no caption"), a load each time ("the game
// goes on as it was").
enum class TSavegameRead { Slot, Load };

class TMSavegame {
 public:
  // Loads nothing; the snapshot's path becomes member 1's key. Bookmarks
  // are made with the size 0 x 0.
  TMSavegame(bool bookmark, int number, int snapshotWidth, int snapshotHeight, TCorvantine* registry);
  // Drops the snapshot's texture-cache entry.
  virtual ~TMSavegame();
  TMSavegame(const TMSavegame&) = delete;
  TMSavegame& operator=(const TMSavegame&) = delete;

  // The folder, "/savegame" or "/bookmark", "0" below 10, the number, ".dat".
  WString GetFilePath() const;
  int GetNumber() const { return m_number; }
  bool IsBookmark() const { return m_bookmark; }
  TCorvantine* GetRegistry() const { return m_registry; }
  // The file-name part of the saved GameComposedFile.
  WString GetGameFileName() const { return m_gameFileName; }
  const WString& GetCaption() const { return m_caption; }
  // The saved GameCurrentScene; (-1, -1) before it was read.
  const TObjectKey& GetScene() const { return m_scene; }
  bool IsLoaded() const { return m_loaded; }
  bool HasSnapshotLoadFailed() const { return m_snapshotLoadFailed; }
  TPictureIO& GetSnapshot() { return m_snapshot; }
  const TPoint& GetCaptionPosition() const { return m_captionPosition; }
  int GetCaptionOffsetX() const { return m_captionOffsetX; }

  // Writes the file: the writer's buffer (the registry written in its
  // savegame form) as member 0 under the writer's name, and for savegames
  // the renderer's kept screenshot scaled to the slot size as member 1.
  // False, with "SaveGame: Saving snapshot failed" or "SaveGame: Write to
  // disk failed", keeping any older file.
  bool Write(TBufferedProjectFileWriter& writer);
  // Caption and game file name from the file; nothing changes when it does
  // not open.
  void ReadInfo();
  // The same from the savegame container opened already
  // (OpenSavegameContainer); false, with a warning, when its data is
  // missing or cannot be read.
  bool ReadInfoFromOpenContainer(TSavegameRead use);
  // Loads (caption, game file name, scene, the snapshot's texture) or
  // unloads (texture) what a shown slot displays; savegames only.
  void SetLoaded(bool loaded);
  // Draws the snapshot, loading it on first use (one more try with an empty
  // password, then no further attempts).
  void DrawSnapshot(const TMatrix3& transform);
  // The caption in the current scene's SceneSavegameFont.
  void DrawName(const TMatrix3& transform);
  // The snapshot at the area's top-left corner; the caption below the area
  // (GameSaveNameOffsetY) and centred by the caption offset.
  void SetLayout(const TRect& area);
  bool Exists() const;
  // Removes the file (and its copy in Steam remote storage while Steam is
  // active); false when the local file was not removed.
  bool DeleteFile();

 private:
  // Reads the saved data of the open container into a temporary registry.
  bool ReadSavedData(bool withScene, TSavegameRead use = TSavegameRead::Slot);
  bool OpenContainer(const WString& password) const;
  WString SnapshotKey() const;
  WString DataKey() const;
  void DropSnapshotCacheEntry();

  TPictureIO m_snapshot;
  bool m_snapshotLoadFailed = false;
  WString m_caption;
  WString m_gameFileName;
  TPoint m_captionPosition;
  TObjectKey m_scene;
  int m_captionOffsetX = 0;
  int m_number = 0;
  int m_snapshotWidth = 0;
  int m_snapshotHeight = 0;
  TCorvantine* m_registry = nullptr;  // not owned
  bool m_loaded = false;
  bool m_bookmark = false;
};

// The savegame folder: the per-user configuration folder (with the game's
// company and game names) followed by "Savegames". The game load calls it
// once, right after it has read the names from the game file.
void InitSavegameFolder();
const WString& GetSavegameFolder();
// The numbers of the existing files, ascending, duplicates kept (both
// savegame1.dat and savegame01.dat give 1); the text behind the prefix up to
// the first "." read as strtol reads it (no digits give 0). False when none.
bool ListSavegameNumbers(std::vector<int>& numbers);
bool ListBookmarkNumbers(std::vector<int>& numbers);
// The folder holds an entry matching "savegame*.*".
bool AnySavegameExists();
// The caption: the scene's SceneName text, " ", then day.month.year, ", ",
// hour:minute (two digits) and "h" of the local time; the scene text alone
// when the local time is not available.
WString MakeSavegameName(const TCorObjRef& scene);
// The same for the given time.
WString MakeSavegameName(const TCorObjRef& scene, std::time_t when);

// Member keys of the savegame container.
inline constexpr const char16_t* kSavegameDataKey = u"ctp_savedata.xml#g#-01#00000#";
// Whether the mounted savegame container has the member the data key names
// (its table may list none: a file written without it, or damaged).
bool SavegameHasDataMember(const WString& dataKey);
