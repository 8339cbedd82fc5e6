// The savegames of the running game: loading and saving the numbered slots
// and bookmarks, and savegame data over the game.
#pragma once

class TMSavegame;

class TWorldSavegames {
 public:
  // Loads savegame or bookmark data over the game.
  virtual bool LoadSavegame(TMSavegame& savegame) = 0;
  // Writes the runtime state into the game data and the game data into the
  // savegame's file.
  virtual void SaveSavegame(TMSavegame& savegame) = 0;
  // n >= 0: a bookmark number; -1 the selected slot of the menu scene;
  // SavegameExists also takes -2 (the slot under the cursor) and -3 (any).
  virtual bool LoadSavegameNumber(int n) = 0;
  virtual void SaveSavegameNumber(int n) = 0;
  virtual void DeleteSavegameSlot(int n) = 0;
  virtual bool SavegameExists(int n) = 0;

 protected:
  ~TWorldSavegames() = default;
};

// Null while no game is running.
TWorldSavegames* GetWorldSavegames();
// The running game installs its own (not owned), null takes it out; returns
// the one installed before.
TWorldSavegames* InstallWorldSavegames(TWorldSavegames* savegames);
// Takes the interface out when it is the one installed.
void UninstallWorldSavegames(const TWorldSavegames* savegames);
