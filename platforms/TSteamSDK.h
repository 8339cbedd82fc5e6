// The Steam wrapper: loads the platform library when it is present beside the
// player. The Steam layer comes with the store platforms; until then the
// library is never loaded, so Steam is never active and deletes nothing.
#pragma once

#include "base/WString.h"

class TSteamSDK {
 public:
  TSteamSDK() = default;
  virtual ~TSteamSDK() = default;
  TSteamSDK(const TSteamSDK&) = delete;
  TSteamSDK& operator=(const TSteamSDK&) = delete;

  // The library is loaded and the client runs.
  bool IsActive() const { return false; }
  // Deletes the file from Steam remote storage; logs "Delete savegame from
  // steam cloud failed" (a warning) when Steam refuses.
  bool DeleteRemoteFile(const WString& path);
};
