// The Steam wrapper: loads "libsteam_api.so" from the program's folder,
// starts the Steam API at once and obtains the interfaces the engine uses;
// then achievements, int statistics, the overlay's web page, deleting
// savegames from remote storage, Steam Input's frame and the interfaces the
// steam script table asks. Usable while IsActive (the user statistics
// interface was obtained); otherwise every call answers as a failed one.
#pragma once

#include <cstdint>
#include <memory>

#include "base/WString.h"
#include "platforms/SteamInterfaces.h"
#include "platforms/StoreLibrary.h"
#include "platforms/abi/steam.h"

class TSteamAdapters;

class TSteamSDK {
 public:
  TSteamSDK();
  // Shuts the API down when active; the library stays loaded.
  virtual ~TSteamSDK();
  TSteamSDK(const TSteamSDK&) = delete;
  TSteamSDK& operator=(const TSteamSDK&) = delete;

  // The user statistics interface was obtained.
  virtual bool IsActive();
  // Steam Input's frame, once per frame while active.
  virtual void RunFrame();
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
  // Shows the page in the Steam overlay: true whenever the friends interface
  // exists (the overlay may still be off), false without it.
  virtual bool OpenOverlayWebPage(const WString& url);
  // Deletes the file from Steam remote storage by its path with single
  // backslashes; logs "Delete savegame from steam cloud failed" (a warning)
  // when Steam refuses.
  virtual bool DeleteRemoteFile(const WString& path);

  // The interfaces the steam script table asks (not owned); all null until
  // the API started. Tests put their own in place.
  const TSteamInterfaces& GetInterfaces() const { return m_interfaces; }
  void SetInterfaces(const TSteamInterfaces& interfaces) { m_interfaces = interfaces; }

 private:
  bool ResolveEntryPoints();
  bool InitApi();
  void DropInterfaces();
  // The change's answer, then StoreStats when it was accepted.
  bool StoreAfter(bool accepted);

  TStoreLibrary m_library;
  struct TEntryPoints {
    decltype(&SteamAPI_Init) init = nullptr;
    decltype(&SteamAPI_Shutdown) shutdown = nullptr;
    decltype(&SteamInternal_ContextInit) contextInit = nullptr;
    decltype(&SteamInternal_CreateInterface) createInterface = nullptr;
    decltype(&SteamAPI_GetHSteamPipe) getPipe = nullptr;
    decltype(&SteamAPI_GetHSteamUser) getUser = nullptr;
    decltype(&SteamAPI_RunCallbacks) runCallbacks = nullptr;
  } m_api;
  // The client's context-init record; a fresh one per wrapper, so each
  // library instance fills its own slot.
  steam_abi::ContextInitRecord m_clientContext{};
  steam_abi::HSteamPipe m_pipe = -1;
  steam_abi::HSteamUser m_userHandle = -1;

  steam_abi::ISteamClient* m_client = nullptr;
  steam_abi::ISteamUser* m_user = nullptr;
  steam_abi::ISteamUserStats* m_userStats = nullptr;
  steam_abi::ISteamRemoteStorage* m_remoteStorage = nullptr;
  steam_abi::ISteamFriends* m_friends = nullptr;
  steam_abi::ISteamRemotePlay* m_remotePlay = nullptr;
  steam_abi::ISteamInput* m_input = nullptr;
  steam_abi::ISteamUtils* m_utils = nullptr;
  steam_abi::ISteamApps* m_apps = nullptr;

  // The script table's view over the interfaces above.
  std::unique_ptr<TSteamAdapters> m_adapters;
  TSteamInterfaces m_interfaces;
};
