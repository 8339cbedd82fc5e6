// The Steam wrapper: loads the platform library when it is present beside the
// player. The Steam layer comes with the store platforms; until then the
// library is never loaded.
#pragma once

class TSteamSDK {
 public:
  TSteamSDK() = default;
  virtual ~TSteamSDK() = default;
  TSteamSDK(const TSteamSDK&) = delete;
  TSteamSDK& operator=(const TSteamSDK&) = delete;

  // The library is loaded and the client runs.
  bool IsActive() const { return false; }
};
