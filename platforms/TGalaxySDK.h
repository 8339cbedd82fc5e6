// The GOG Galaxy wrapper: loads "libGalaxy.so" from the program's folder and
// looks up the functions of galaxy::api; Galaxy starts only when the game
// calls Init with its client credentials, which signs the user in and asks
// for the statistics and achievements. Then achievements, int statistics,
// the reset and the overlay's web page. Usable while IsLoaded (Init was
// found); every Galaxy error is reported once per distinct message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/WString.h"
#include "platforms/GalaxyInterfaces.h"
#include "platforms/StoreLibrary.h"
#include "platforms/abi/galaxy.h"

class TGalaxySDKAuthListener;
class TGalaxySDKUserStatsAndAchievementsRetrieveListener;
class TGalaxySDKOverlayInitListener;
class TGalaxyAppsAdapter;

class TGalaxySDK {
 public:
  TGalaxySDK();
  // When loaded: unregisters the listeners and shuts Galaxy down; the
  // library stays loaded.
  virtual ~TGalaxySDK();
  TGalaxySDK(const TGalaxySDK&) = delete;
  TGalaxySDK& operator=(const TGalaxySDK&) = delete;

  // The library's Init was found.
  virtual bool IsLoaded();
  // Reports a new Galaxy error, then Galaxy's data processing (its listeners
  // are called from there); once per frame while loaded.
  virtual void ProcessData();
  // False while not loaded; with wantReady, once Init ran, whether the
  // user's statistics and achievements have arrived.
  virtual bool IsInitialized(bool wantReady);
  // Starts Galaxy and the user's sign-in, once per run; true when this call
  // started it.
  virtual bool Init(const WString& clientId, const WString& clientSecret);
  // False (-1 for statistics) until the user's statistics have arrived and
  // whenever the call raised a new Galaxy error.
  virtual bool GetAchievement(const WString& apiName);
  virtual int32_t GetStat(const WString& apiName);
  // Each stores the statistics and achievements after the change.
  virtual bool SetAchievement(const WString& apiName);
  virtual bool ClearAchievement(const WString& apiName);
  virtual bool SetStat(const WString& apiName, int32_t value);
  // Resets the statistics and the achievements.
  virtual bool ResetStats();
  // Shows the page in the Galaxy overlay once the overlay is initialised.
  virtual bool OpenOverlayWebPage(const WString& url);

  // The apps interface from the library's Apps function (not owned); null
  // without it. Tests put their own in place.
  TGalaxyApps* GetApps();
  void SetApps(TGalaxyApps* apps) { m_testApps = apps; }

  // True when Galaxy reports an error whose message differs from the last
  // one reported; logs "Galaxy client: (%s) %s".
  bool CheckError();

 private:
  bool ReadyForStats() const;
  // The store after an accepted change: true when neither raised an error.
  bool StoreAfterChange();

  TStoreLibrary m_library;
  struct TEntryPoints {
    decltype(&galaxy::api::Init) init = nullptr;
    decltype(&galaxy::api::Shutdown) shutdown = nullptr;
    decltype(&galaxy::api::ProcessData) processData = nullptr;
    decltype(&galaxy::api::ListenerRegistrar) listenerRegistrar = nullptr;
    decltype(&galaxy::api::User) user = nullptr;
    decltype(&galaxy::api::Stats) stats = nullptr;
    decltype(&galaxy::api::Utils) utils = nullptr;
    decltype(&galaxy::api::Apps) apps = nullptr;
    decltype(&galaxy::api::GetError) getError = nullptr;
  } m_api;

  galaxy::api::IUser* m_user = nullptr;
  galaxy::api::IStats* m_stats = nullptr;
  galaxy::api::IUtils* m_utils = nullptr;
  galaxy::api::IListenerRegistrar* m_registrar = nullptr;
  std::unique_ptr<TGalaxySDKUserStatsAndAchievementsRetrieveListener> m_statsListener;
  std::unique_ptr<TGalaxySDKAuthListener> m_authListener;
  std::unique_ptr<TGalaxySDKOverlayInitListener> m_overlayListener;
  // The message of the last error reported; an empty one is never reported.
  std::string m_lastErrorMessage;

  std::unique_ptr<TGalaxyAppsAdapter> m_appsAdapter;
  TGalaxyApps* m_testApps = nullptr;
};
