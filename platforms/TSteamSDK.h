// The Steam wrapper: achievements, int statistics, the overlay's web page,
// savegames in remote storage and the interfaces the steam script table
// asks, usable while IsActive. Loading the Steam library comes with the
// store platforms; until then the wrapper is never active, holds no
// interface and every call answers as a failed one.
#pragma once

#include <cstdint>

#include "base/WString.h"
#include "platforms/SteamInterfaces.h"

class TSteamSDK {
 public:
  TSteamSDK() = default;
  virtual ~TSteamSDK() = default;
  TSteamSDK(const TSteamSDK&) = delete;
  TSteamSDK& operator=(const TSteamSDK&) = delete;

  // The library is loaded and its user statistics were obtained.
  virtual bool IsActive();
  // Steam's callback processing, once per frame while active.
  virtual void RunCallbacks();
  // The achieved flag; false when it cannot be read.
  virtual bool GetAchievement(const WString& apiName);
  // The int statistic; -1 when it cannot be read.
  virtual int32_t GetStat(const WString& apiName);
  // Each stores the statistics after a successful change and gives the
  // store's answer; false when the change failed.
  virtual bool SetAchievement(const WString& apiName);
  virtual bool ClearAchievement(const WString& apiName);
  virtual bool SetStat(const WString& apiName, int32_t value);
  virtual bool ResetStats(bool achievementsToo);
  // Shows the page in the Steam overlay; false without the overlay.
  virtual bool OpenOverlayWebPage(const WString& url);
  // Deletes the file from Steam remote storage; logs "Delete savegame from
  // steam cloud failed" (a warning) when Steam refuses.
  virtual bool DeleteRemoteFile(const WString& path);

  // The interfaces the set-up obtained (not owned); all null until the
  // library is loaded. Tests put their own in place.
  const TSteamInterfaces& GetInterfaces() const { return m_interfaces; }
  void SetInterfaces(const TSteamInterfaces& interfaces) { m_interfaces = interfaces; }

 private:
  TSteamInterfaces m_interfaces;
};
