// The GOG Galaxy wrapper: its start with the game's client credentials,
// achievements, int statistics and the overlay's web page, usable while
// IsLoaded. Loading the Galaxy library comes with the store platforms; until
// then the wrapper is never loaded and every call answers as a failed one.
#pragma once

#include <cstdint>

#include "base/WString.h"
#include "platforms/GalaxyInterfaces.h"

class TGalaxySDK {
 public:
  TGalaxySDK() = default;
  virtual ~TGalaxySDK() = default;
  TGalaxySDK(const TGalaxySDK&) = delete;
  TGalaxySDK& operator=(const TGalaxySDK&) = delete;

  // The library's entry points were resolved.
  virtual bool IsLoaded();
  // Galaxy's data processing, once per frame while loaded.
  virtual void ProcessData();
  // False while not loaded; with wantReady, whether the user's statistics
  // and achievements have arrived.
  virtual bool IsInitialized(bool wantReady);
  // Starts Galaxy and the user's sign-in; true when its interfaces exist.
  virtual bool Init(const WString& clientId, const WString& clientSecret);
  // False (-1 for statistics) until the user's statistics have arrived and
  // whenever Galaxy reports an error.
  virtual bool GetAchievement(const WString& apiName);
  virtual int32_t GetStat(const WString& apiName);
  virtual bool SetAchievement(const WString& apiName);
  virtual bool ClearAchievement(const WString& apiName);
  virtual bool SetStat(const WString& apiName, int32_t value);
  // Resets the statistics and the achievements.
  virtual bool ResetStats();
  // Shows the page in the Galaxy overlay once it is initialised.
  virtual bool OpenOverlayWebPage(const WString& url);

  // The apps interface from the library's Apps entry point (not owned); null
  // while that entry point is not resolved. Tests put their own in place.
  TGalaxyApps* GetApps() const { return m_apps; }
  void SetApps(TGalaxyApps* apps) { m_apps = apps; }

 private:
  TGalaxyApps* m_apps = nullptr;
};
