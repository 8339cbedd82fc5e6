// The state of the running game as a whole: its size, whether it is being
// torn down or restored from a savegame, whether movies play, and the
// requests to quit (and whether one was made) or to replace the game.
#pragma once

#include "base/Geometry.h"
#include "base/WString.h"

class TWorldState {
 public:
  // The game's size: the game data's (the window's while the widescreen
  // mode widens it), before the game data is loaded the registry's
  // GameWindowResolution.
  virtual TPoint GetGameSize() const = 0;
  // While the game is being destroyed.
  virtual bool IsTearingDown() const = 0;
  // While a savegame is read over the game and the runtime rebuilt from it.
  virtual bool IsRestoringSavegame() const = 0;
  // Movies of buttons and scene objects play only while this is on.
  virtual bool AreMoviesEnabled() const = 0;
  // The main loop ends after the frame.
  virtual void RequestQuit() = 0;
  // Since RequestQuit.
  virtual bool IsQuitRequested() const = 0;
  // Throws the running game away and loads the file (relative to the
  // current game's folder) in its place; start enters its first scene.
  virtual bool ReplaceGame(const WString& path, bool start) = 0;
  // The running game's file (empty for a game that was not read from one).
  virtual const WString& GetGamePath() const = 0;

 protected:
  ~TWorldState() = default;
};

// Null while no game is running.
TWorldState* GetWorldState();
inline bool IsGameRunning() { return GetWorldState() != nullptr; }
// The running game installs its own (not owned), null takes it out; returns
// the one installed before.
TWorldState* InstallWorldState(TWorldState* state);
// Takes the interface out when it is the one installed.
void UninstallWorldState(const TWorldState* state);
