// The Epic Online Services wrapper: loads "libEOSSDK-Linux-Shipping.so" from
// the program's folder and initialises the SDK at once, with its log routed
// into ours. Init creates the platform and starts the login (Epic account,
// then product user, created when new); once the product user is known the
// achievement definitions, the player's achievements and the statistics are
// queried into caches, which the reads answer from. Unlocks and stat
// ingestions complete later through the platform's callbacks (inside Tick),
// so they answer false and refresh the caches when EOS confirms. Usable
// while IsLoaded (EOS_Platform_Tick was found).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/WString.h"
#include "platforms/StoreLibrary.h"
#include "platforms/abi/eos.h"

// [SECTION] Cached records

struct FAchievementsDefinitionData {
  std::string achievement_id;
  std::string unlocked_display_name;
  std::string unlocked_description;
  std::string locked_display_name;
  std::string locked_description;
  std::string flavor_text;
  std::string unlocked_icon_url;
  std::string locked_icon_url;
  int32_t is_hidden = 0;
  struct TThreshold {
    std::string name;
    int32_t threshold = 0;
  };
  std::vector<TThreshold> stat_thresholds;
};

struct FPlayerAchievementData {
  std::string achievement_id;
  // The share of stat infos that reached their thresholds; EOS's own
  // progress when there are none.
  double progress = 0;
  int64_t unlock_time = -1;  // -1: not unlocked
  struct TStatInfo {
    int32_t current = 0;
    int32_t threshold = 0;
  };
  std::map<std::string, TStatInfo> stat_info;  // a repeated name keeps its first entry
};

struct FStatData {
  std::string name;
  int64_t start_time = -1;
  int64_t end_time = -1;
  int32_t value = 0;
};

// By the product user handle's value.
using TEosUserKey = uintptr_t;
using TEosPlayerAchievements = std::map<TEosUserKey, std::vector<std::shared_ptr<FPlayerAchievementData>>>;
using TEosCachedStats = std::map<TEosUserKey, std::vector<std::shared_ptr<FStatData>>>;

// What the game load hands over before a game script can call Init: the
// platform encryption key of "config.ini" and the command line's key/value
// arguments ("-AUTH_TYPE=exchangecode", "-AUTH_PASSWORD=..."). Secrets: never
// logged.
struct TEosLoginSettings {
  std::string encryptionKey;  // 64 decimal digits
  std::map<std::string, std::string> extraArguments;
};

// The name an entry point is looked up by: its 32-bit stdcall decoration
// without the first character and without everything from the first "@"
// ("_EOS_Platform_Create@4" -> "EOS_Platform_Create").
WString EosEntryPointName(const char* decorated);

class TEosSDK {
 public:
  TEosSDK();
  // When loaded: releases the platform, shuts the SDK down, unloads the
  // library.
  virtual ~TEosSDK();
  TEosSDK(const TEosSDK&) = delete;
  TEosSDK& operator=(const TEosSDK&) = delete;

  // EOS_Platform_Tick was found.
  virtual bool IsLoaded();
  // The platform's tick, once per frame while loaded; every completion runs
  // inside it.
  virtual void Tick();
  // False without a platform; with wantReady, whether the first statistics
  // query completed.
  virtual bool IsInitialized(bool wantReady);
  // Creates the platform once and starts the login; always false (the
  // outcome is logged, IsInitialized tells when the statistics arrived).
  virtual bool Init(const WString& clientId, const WString& clientSecret, const WString& productId,
                    const WString& sandboxId, const WString& deploymentId);
  // From the caches of the last completed queries: an unlocked achievement
  // of any user, the first statistic of that name; false and -1 before.
  virtual bool GetAchievement(const WString& apiName);
  virtual int32_t GetStat(const WString& apiName);
  // Requests sent to EOS: always false.
  virtual bool SetAchievement(const WString& apiName);
  virtual bool SetStat(const WString& apiName, int32_t value);
  // Not offered by the platform: false.
  virtual bool ClearAchievement(const WString& apiName);
  virtual bool ResetStats();
  // The platform has no web overlay here: false.
  virtual bool OpenOverlayWebPage(const WString& url);

  void SetLoginSettings(const TEosLoginSettings& settings) { m_settings = settings; }

  // The caches (for inspection).
  const std::vector<std::shared_ptr<FAchievementsDefinitionData>>& GetDefinitions() const { return m_definitions; }
  const TEosPlayerAchievements& GetPlayerAchievements() const { return m_playerAchievements; }
  const TEosPlayerAchievements& GetUnlockedAchievements() const { return m_unlockedAchievements; }
  const TEosCachedStats& GetCachedStats() const { return m_cachedStats; }

 private:
  void ResolveEntryPoints();
  void InitializeSdk();
  void Login(EOS_ELoginCredentialType type, const char* token, uint64_t scopes);
  std::string AccountText(EOS_EpicAccountId account) const;
  std::string ProductUserText(EOS_ProductUserId user) const;
  WString ResultText(EOS_EResult result) const;

  template <class TInfo>
  static TEosSDK* Succeeded(const TInfo* info, const char16_t* errorFormat);
  static void OnLogMessage(const EOS_LogMessage* message);
  static void OnAuthLoginComplete(const EOS_Auth_LoginCallbackInfo* info);
  static void OnConnectLoginComplete(const EOS_Connect_LoginCallbackInfo* info);
  static void OnCreateUserComplete(const EOS_Connect_CreateUserCallbackInfo* info);
  static void OnQueryDefinitionsComplete(const EOS_Achievements_OnQueryDefinitionsCompleteCallbackInfo* info);
  static void OnQueryPlayerAchievementsComplete(
      const EOS_Achievements_OnQueryPlayerAchievementsCompleteCallbackInfo* info);
  static void OnQueryStatsComplete(const EOS_Stats_OnQueryStatsCompleteCallbackInfo* info);
  static void OnUnlockAchievementsComplete(const EOS_Achievements_OnUnlockAchievementsCompleteCallbackInfo* info);
  static void OnIngestStatComplete(const EOS_Stats_IngestStatCompleteCallbackInfo* info);

  void AuthLoginComplete(const EOS_Auth_LoginCallbackInfo& info);
  void ConnectLoginComplete(const EOS_Connect_LoginCallbackInfo& info);
  // The product user is known: its interfaces and the three queries.
  void OnConnectLoggedIn(EOS_ProductUserId user);
  void CopyAchievementDefinitions();
  void CopyPlayerAchievements(EOS_ProductUserId user);
  void CopyStats(EOS_ProductUserId user);

  TStoreLibrary m_library;
  struct TEntryPoints {
    decltype(&EOS_Platform_Create) platformCreate = nullptr;
    decltype(&EOS_Platform_Tick) platformTick = nullptr;
    decltype(&EOS_Initialize) initialize = nullptr;
    decltype(&EOS_Logging_SetCallback) loggingSetCallback = nullptr;
    decltype(&EOS_Logging_SetLogLevel) loggingSetLogLevel = nullptr;
    decltype(&EOS_EResult_ToString) resultToString = nullptr;
    decltype(&EOS_EResult_IsOperationComplete) resultIsOperationComplete = nullptr;
    decltype(&EOS_EpicAccountId_ToString) epicAccountIdToString = nullptr;
    decltype(&EOS_ProductUserId_ToString) productUserIdToString = nullptr;
    decltype(&EOS_Platform_GetAuthInterface) getAuthInterface = nullptr;
    decltype(&EOS_Platform_GetConnectInterface) getConnectInterface = nullptr;
    decltype(&EOS_Auth_Login) authLogin = nullptr;
    decltype(&EOS_Auth_GetLoggedInAccountsCount) authLoggedInAccountsCount = nullptr;
    decltype(&EOS_Auth_GetLoggedInAccountByIndex) authLoggedInAccountByIndex = nullptr;
    decltype(&EOS_Auth_GetLoginStatus) authGetLoginStatus = nullptr;
    decltype(&EOS_Auth_Token_Release) authTokenRelease = nullptr;
    decltype(&EOS_Connect_Login) connectLogin = nullptr;
    decltype(&EOS_Connect_CreateUser) connectCreateUser = nullptr;
    decltype(&EOS_Achievements_DefinitionV2_Release) definitionRelease = nullptr;
    decltype(&EOS_Achievements_PlayerAchievement_Release) playerAchievementRelease = nullptr;
    decltype(&EOS_Stats_Stat_Release) statRelease = nullptr;
    decltype(&EOS_Platform_GetAchievementsInterface) getAchievementsInterface = nullptr;
    decltype(&EOS_Platform_GetStatsInterface) getStatsInterface = nullptr;
    decltype(&EOS_Achievements_QueryDefinitions) queryDefinitions = nullptr;
    decltype(&EOS_Achievements_GetAchievementDefinitionCount) definitionCount = nullptr;
    decltype(&EOS_Achievements_CopyAchievementDefinitionV2ByIndex) copyDefinition = nullptr;
    decltype(&EOS_Achievements_QueryPlayerAchievements) queryPlayerAchievements = nullptr;
    decltype(&EOS_Achievements_GetPlayerAchievementCount) playerAchievementCount = nullptr;
    decltype(&EOS_Achievements_CopyPlayerAchievementByIndex) copyPlayerAchievement = nullptr;
    decltype(&EOS_Stats_QueryStats) queryStats = nullptr;
    decltype(&EOS_Stats_GetStatsCount) statsCount = nullptr;
    decltype(&EOS_Stats_CopyStatByIndex) copyStat = nullptr;
    decltype(&EOS_Auth_CopyUserAuthToken) authCopyUserAuthToken = nullptr;
    decltype(&EOS_Achievements_UnlockAchievements) unlockAchievements = nullptr;
    decltype(&EOS_Stats_IngestStat) ingestStat = nullptr;
    decltype(&EOS_Shutdown) shutdown = nullptr;
    decltype(&EOS_Platform_Release) platformRelease = nullptr;
  } m_api;

  TEosLoginSettings m_settings;
  EOS_HPlatform m_platform = nullptr;
  EOS_HAuth m_authInterface = nullptr;
  EOS_HConnect m_connectInterface = nullptr;
  EOS_HAchievements m_achievementsInterface = nullptr;
  EOS_HStats m_statsInterface = nullptr;
  EOS_ProductUserId m_productUser = nullptr;
  // The one account-portal login after the stored credentials were refused.
  bool m_portalLoginTried = false;

  std::vector<std::shared_ptr<FAchievementsDefinitionData>> m_definitions;
  TEosPlayerAchievements m_playerAchievements;
  TEosPlayerAchievements m_unlockedAchievements;
  TEosCachedStats m_cachedStats;
};
