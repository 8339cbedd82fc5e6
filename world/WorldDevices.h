// The devices of the running game: the cursor, the fonts, the game
// controllers, the store clients and the sound manager. Each getter is null
// while the game has none of them.
#pragma once

class TCursorControl;
class TFontManager;
class TGameClientSDK;
class TGameController;
class TSoundInterface;

class TWorldDevices {
 public:
  virtual TCursorControl* GetCursorControl() const = 0;
  virtual TFontManager* GetFontManager() const = 0;
  virtual TGameController* GetGameController() const = 0;
  virtual TGameClientSDK* GetGameClientSDK() const = 0;
  virtual TSoundInterface* GetSoundManager() const = 0;

 protected:
  ~TWorldDevices() = default;
};

// Null while no game is running.
TWorldDevices* GetWorldDevices();
// The running game installs its own (not owned), null takes it out; returns
// the one installed before.
TWorldDevices* InstallWorldDevices(TWorldDevices* devices);
// Takes the interface out when it is the one installed.
void UninstallWorldDevices(const TWorldDevices* devices);
