// Our own declarations of the parts of the Epic Online Services library that
// the EOS wrapper uses: its 37 entry points, the option and callback records
// they take with the API versions the wrapper passes, and the handle types.
// Written from what the wrapper needs, not from the EOS headers; only the
// fields used are declared, so agreement with the real library (record
// layouts in particular) cannot be checked here.
#pragma once

#include <cstdint>

extern "C" {

// [SECTION] Handles and numbers

typedef struct EOS_PlatformHandle* EOS_HPlatform;
// The handles are pointers to structs that are never defined here, so they can be passed on and
// compared with null but not looked into. Each has its own struct, which makes the compiler reject
// an EOS_HAuth where an EOS_HConnect is expected.
typedef struct EOS_AuthHandle* EOS_HAuth;
typedef struct EOS_ConnectHandle* EOS_HConnect;
typedef struct EOS_AchievementsHandle* EOS_HAchievements;
typedef struct EOS_StatsHandle* EOS_HStats;
// Names the Epic account and is used by the auth calls. Achievements and statistics go by
// EOS_ProductUserId instead, and the two cannot be exchanged.
typedef struct EOS_EpicAccountIdDetails* EOS_EpicAccountId;
typedef struct EOS_ProductUserIdDetails* EOS_ProductUserId;
// Handed out by a login callback when no user is linked yet, and passed on to
// EOS_Connect_CreateUser to make one.
typedef struct EOS_ContinuanceTokenDetails* EOS_ContinuanceToken;
// A 32-bit integer and not a C++ bool: a one-byte type would change the layout of the records that
// contain it.
typedef int32_t EOS_Bool;
// The library's enums are declared as plain int32_t, so a value without a constant below can still
// be held and passed to EOS_EResult_ToString.
typedef int32_t EOS_EResult;
typedef int32_t EOS_ELogLevel;
typedef int32_t EOS_ELogCategory;
typedef int32_t EOS_ELoginCredentialType;
typedef int32_t EOS_EExternalCredentialType;
typedef int32_t EOS_ELoginStatus;

}  // extern "C"

// Result codes the wrapper tells apart.
inline constexpr EOS_EResult kEosSuccess = 0;
// From EOS_Connect_Login this means the Epic account has no product user yet; the callback then
// carries the continuance token for creating one.
inline constexpr EOS_EResult kEosInvalidUser = 3;
inline constexpr EOS_EResult kEosInvalidAuth = 4;
// Goes with AccountFeatureRestrictedInfo in the login callback.
inline constexpr EOS_EResult kEosAccountFeatureRestricted = 1017;
// Goes with PinGrantInfo in the login callback. It is an intermediate result: the user still has
// to enter the code, and the callback runs again afterwards.
inline constexpr EOS_EResult kEosPinGrantCode = 1020;
inline constexpr EOS_EResult kEosMfaRequired = 1060;

// Log levels and the category that stands for all of them.
inline constexpr EOS_ELogLevel kEosLogOff = 0;
// A higher number lets more through: the level kEosLogWarning (300) also passes errors (200) and
// fatal messages (100).
inline constexpr EOS_ELogLevel kEosLogFatal = 100;
inline constexpr EOS_ELogLevel kEosLogError = 200;
inline constexpr EOS_ELogLevel kEosLogWarning = 300;
inline constexpr EOS_ELogCategory kEosLogCategoryAll = 0x7FFFFFFF;

// Credential types of the Epic account login and of the product-user login.
inline constexpr EOS_ELoginCredentialType kEosCredentialExchangeCode = 1;
// Uses the refresh token that the library itself kept from an earlier login, so it can succeed
// without asking the user.
inline constexpr EOS_ELoginCredentialType kEosCredentialPersistentAuth = 2;
// Sends the user to Epic's login page, so the completion may take as long as the user does.
inline constexpr EOS_ELoginCredentialType kEosCredentialAccountPortal = 6;
inline constexpr EOS_EExternalCredentialType kEosExternalEpic = 0;

// Auth scopes: basic profile, friends list, presence.
inline constexpr uint64_t kEosScopeBasicProfile = 0x1;
// The scopes are single bits to be joined with OR: all three give 0x1 | 0x2 | 0x4 = 0x7.
inline constexpr uint64_t kEosScopeFriendsList = 0x2;
inline constexpr uint64_t kEosScopePresence = 0x4;

// Platform flags: the overlay for Direct3D 9, Direct3D 10 and OpenGL.
inline constexpr uint64_t kEosPlatformOverlayFlags = 0x70;

// Times of statistics: undefined.
inline constexpr int64_t kEosTimeUndefined = -1;

// An account or product user ID as text: at most 32 characters and a zero.
inline constexpr int32_t kEosIdTextBytes = 33;

// The API versions of the records the wrapper fills.
inline constexpr int32_t kEosInitializeApi = 4;
// Each of these numbers goes into the ApiVersion of its record and tells the library which fields
// to expect. A number must therefore be changed together with the fields of its struct, never
// alone.
inline constexpr int32_t kEosPlatformOptionsApi = 12;
inline constexpr int32_t kEosAuthLoginApi = 2;
// The nested record has a version of its own: a login passes 2 in EOS_Auth_LoginOptions and 3 in
// the credentials it points to.
inline constexpr int32_t kEosAuthCredentialsApi = 3;
inline constexpr int32_t kEosCopyUserAuthTokenApi = 1;
inline constexpr int32_t kEosConnectLoginApi = 2;
inline constexpr int32_t kEosConnectCredentialsApi = 1;
inline constexpr int32_t kEosCreateUserApi = 1;
inline constexpr int32_t kEosQueryDefinitionsApi = 3;
inline constexpr int32_t kEosDefinitionCountApi = 1;
inline constexpr int32_t kEosCopyDefinitionV2Api = 2;
inline constexpr int32_t kEosQueryPlayerAchievementsApi = 2;
inline constexpr int32_t kEosPlayerAchievementCountApi = 1;
inline constexpr int32_t kEosCopyPlayerAchievementApi = 2;
inline constexpr int32_t kEosQueryStatsApi = 3;
inline constexpr int32_t kEosStatsCountApi = 1;
inline constexpr int32_t kEosCopyStatApi = 1;
inline constexpr int32_t kEosUnlockAchievementsApi = 1;
inline constexpr int32_t kEosIngestStatApi = 3;
// For each EOS_Stats_IngestData element; the options record around them takes kEosIngestStatApi.
inline constexpr int32_t kEosIngestDataApi = 1;

extern "C" {

// [SECTION] SDK and platform

struct EOS_InitializeOptions {
  // Comes first in the versioned records, so that the library can read it before it knows the rest
  // of the layout.
  int32_t ApiVersion;
  // The three memory functions belong together: either all are given or all are null, which leaves
  // the library its default allocator.
  void* AllocateMemoryFunction;
  void* ReallocateMemoryFunction;
  void* ReleaseMemoryFunction;
  const char* ProductName;
  const char* ProductVersion;
  void* Reserved;
  void* SystemInitializeOptions;
  void* OverrideThreadAffinity;
};

struct EOS_LogMessage {
  const char* Category;
  const char* Message;
  EOS_ELogLevel Level;
};
// Unlike the completions, this callback gets no client data, so it can reach the program's state
// only through globals or statics.
typedef void (*EOS_LogMessageFunc)(const EOS_LogMessage* message);

struct EOS_Platform_ClientCredentials {
  const char* ClientId;
  const char* ClientSecret;
};

struct EOS_Platform_Options {
  int32_t ApiVersion;
  void* Reserved;
  const char* ProductId;
  const char* SandboxId;
  // Held by value, not through a pointer: its two strings lie inside this record, and changing
  // that would shift the fields after it.
  EOS_Platform_ClientCredentials ClientCredentials;
  EOS_Bool bIsServer;
  const char* EncryptionKey;
  const char* OverrideCountryCode;
  const char* OverrideLocaleCode;
  const char* DeploymentId;
  uint64_t Flags;
  const char* CacheDirectory;
  // Limits the work of one EOS_Platform_Tick; 0 means no limit, so a tick then does all the work
  // that is waiting.
  uint32_t TickBudgetInMilliseconds;
  const void* RTCOptions;
  const void* IntegratedPlatformOptionsContainerHandle;
};

// [SECTION] Epic account login

struct EOS_Auth_Credentials {
  int32_t ApiVersion;
  // What Id and Token hold depends on Type: an exchange code goes into Token, while the account
  // portal needs neither.
  const char* Id;
  const char* Token;
  EOS_ELoginCredentialType Type;
};

struct EOS_Auth_LoginOptions {
  int32_t ApiVersion;
  // Points to a separate record, which must stay alive at least until EOS_Auth_Login returns.
  const EOS_Auth_Credentials* Credentials;
  uint64_t ScopeFlags;
};

struct EOS_Auth_PinGrantInfo {
  int32_t ApiVersion;
  const char* UserCode;
  const char* VerificationURI;
  // The time left to enter the code, in seconds.
  int32_t ExpiresIn;
};

struct EOS_Auth_AccountFeatureRestrictedInfo {
  int32_t ApiVersion;
  const char* VerificationURI;
};

// ResultCode decides which of the other fields mean anything, so it is read first; the pointers
// that do not belong to the result may be null.
struct EOS_Auth_LoginCallbackInfo {
  EOS_EResult ResultCode;
  // The same pointer that was given as clientData when the call was made. The object behind it
  // must still exist when a later tick runs the completion.
  void* ClientData;
  EOS_EpicAccountId LocalUserId;
  const EOS_Auth_PinGrantInfo* PinGrantInfo;
  EOS_ContinuanceToken ContinuanceToken;
  const EOS_Auth_AccountFeatureRestrictedInfo* AccountFeatureRestrictedInfo;
};
typedef void (*EOS_Auth_OnLoginCallback)(const EOS_Auth_LoginCallbackInfo* data);

struct EOS_Auth_CopyUserAuthTokenOptions {
  int32_t ApiVersion;
};

// Allocated by the library for EOS_Auth_CopyUserAuthToken and given back with
// EOS_Auth_Token_Release. AccessToken ends with it, so it has to be used or copied before the
// release.
struct EOS_Auth_Token {
  int32_t ApiVersion;
  EOS_EpicAccountId AccountId;
  const char* AccessToken;
};

// [SECTION] Product-user login

struct EOS_Connect_Credentials {
  int32_t ApiVersion;
  // For kEosExternalEpic this is the AccessToken of an EOS_Auth_Token, which is how the Epic login
  // leads on to the product user.
  const char* Token;
  EOS_EExternalCredentialType Type;
};

struct EOS_Connect_LoginOptions {
  int32_t ApiVersion;
  const EOS_Connect_Credentials* Credentials;
  // Null for an Epic account; other kinds of credentials use it to pass a display name.
  const void* UserLoginInfo;
};

// On success LocalUserId is the user for achievements and statistics. On kEosInvalidUser it is the
// ContinuanceToken that counts.
struct EOS_Connect_LoginCallbackInfo {
  EOS_EResult ResultCode;
  void* ClientData;
  EOS_ProductUserId LocalUserId;
  EOS_ContinuanceToken ContinuanceToken;
};
typedef void (*EOS_Connect_OnLoginCallback)(const EOS_Connect_LoginCallbackInfo* data);

struct EOS_Connect_CreateUserOptions {
  int32_t ApiVersion;
  EOS_ContinuanceToken ContinuanceToken;
};

// A successful creation gives the product user directly, so no second EOS_Connect_Login is needed
// to learn the ID.
struct EOS_Connect_CreateUserCallbackInfo {
  EOS_EResult ResultCode;
  void* ClientData;
  EOS_ProductUserId LocalUserId;
};
typedef void (*EOS_Connect_OnCreateUserCallback)(const EOS_Connect_CreateUserCallbackInfo* data);

// [SECTION] Achievements

struct EOS_Achievements_QueryDefinitionsOptions {
  int32_t ApiVersion;
  EOS_ProductUserId LocalUserId;
  // The deprecated fields are left null and zero by the caller but stay declared, since they are
  // part of the record that the library reads.
  EOS_EpicAccountId EpicUserId_DEPRECATED;
  const char** HiddenAchievementIds_DEPRECATED;
  uint32_t HiddenAchievementsCount_DEPRECATED;
};

// Carries no definitions: success means they are now in the library's cache, to be counted and
// then copied one by one.
struct EOS_Achievements_OnQueryDefinitionsCompleteCallbackInfo {
  EOS_EResult ResultCode;
  void* ClientData;
};
typedef void (*EOS_Achievements_OnQueryDefinitionsCompleteCallback)(
    const EOS_Achievements_OnQueryDefinitionsCompleteCallbackInfo* data);

struct EOS_Achievements_GetAchievementDefinitionCountOptions {
  int32_t ApiVersion;
};

struct EOS_Achievements_CopyAchievementDefinitionV2ByIndexOptions {
  int32_t ApiVersion;
  // Runs from 0 to the definition count minus 1; with a count of 3 the valid indices are 0, 1 and
  // 2.
  uint32_t AchievementIndex;
};

// The value a statistic must reach for the achievement: with Threshold 100, a value of 99 does not
// meet it yet.
struct EOS_Achievements_StatThresholds {
  int32_t ApiVersion;
  const char* Name;
  int32_t Threshold;
};

// A copy made by the library and owned by the caller until EOS_Achievements_DefinitionV2_Release.
// Its strings and thresholds go with it, so what is needed longer has to be copied out.
struct EOS_Achievements_DefinitionV2 {
  int32_t ApiVersion;
  const char* AchievementId;
  const char* UnlockedDisplayName;
  const char* UnlockedDescription;
  const char* LockedDisplayName;
  const char* LockedDescription;
  const char* FlavorText;
  const char* UnlockedIconURL;
  const char* LockedIconURL;
  EOS_Bool bIsHidden;
  uint32_t StatThresholdsCount;
  // An array of StatThresholdsCount elements; with a count of 0 it must not be read.
  const EOS_Achievements_StatThresholds* StatThresholds;
};

struct EOS_Achievements_QueryPlayerAchievementsOptions {
  int32_t ApiVersion;
  // The target comes before the local user here, while the statistics records begin with the local
  // user. Both have the same type, so filling the fields by position in the wrong order would
  // still compile.
  EOS_ProductUserId TargetUserId;
  EOS_ProductUserId LocalUserId;
};

struct EOS_Achievements_OnQueryPlayerAchievementsCompleteCallbackInfo {
  EOS_EResult ResultCode;
  void* ClientData;
  EOS_ProductUserId TargetUserId;
  EOS_ProductUserId LocalUserId;
};
typedef void (*EOS_Achievements_OnQueryPlayerAchievementsCompleteCallback)(
    const EOS_Achievements_OnQueryPlayerAchievementsCompleteCallbackInfo* data);

struct EOS_Achievements_GetPlayerAchievementCountOptions {
  int32_t ApiVersion;
  EOS_ProductUserId UserId;
};

struct EOS_Achievements_CopyPlayerAchievementByIndexOptions {
  int32_t ApiVersion;
  EOS_ProductUserId TargetUserId;
  // Lies between the two users and counts from 0 within the target user's cached achievements.
  uint32_t AchievementIndex;
  EOS_ProductUserId LocalUserId;
};

struct EOS_Achievements_PlayerStatInfo {
  int32_t ApiVersion;
  const char* Name;
  int32_t CurrentValue;
  int32_t ThresholdValue;
};

// Owned by the caller after a successful copy and given back with
// EOS_Achievements_PlayerAchievement_Release, which also ends AchievementId and StatInfo.
struct EOS_Achievements_PlayerAchievement {
  int32_t ApiVersion;
  const char* AchievementId;
  double Progress;
  int64_t UnlockTime;  // -1: not unlocked
  // Signed, unlike StatThresholdsCount, which matters when it is compared with an unsigned loop
  // index.
  int32_t StatInfoCount;
  const EOS_Achievements_PlayerStatInfo* StatInfo;
};

struct EOS_Achievements_UnlockAchievementsOptions {
  int32_t ApiVersion;
  EOS_ProductUserId UserId;
  // An array of AchievementsCount IDs, so one call can unlock several. The array's elements are
  // not const, so a const array of names does not convert to it.
  const char** AchievementIds;
  uint32_t AchievementsCount;
};

struct EOS_Achievements_OnUnlockAchievementsCompleteCallbackInfo {
  EOS_EResult ResultCode;
  void* ClientData;
  EOS_ProductUserId UserId;
  uint32_t AchievementsCount;
};
typedef void (*EOS_Achievements_OnUnlockAchievementsCompleteCallback)(
    const EOS_Achievements_OnUnlockAchievementsCompleteCallbackInfo* data);

// [SECTION] Statistics

struct EOS_Stats_QueryStatsOptions {
  int32_t ApiVersion;
  EOS_ProductUserId LocalUserId;
  // kEosTimeUndefined here and in EndTime leaves the query without limits in time.
  int64_t StartTime;
  int64_t EndTime;
  const char** StatNames;
  uint32_t StatNamesCount;
  EOS_ProductUserId TargetUserId;
};

struct EOS_Stats_OnQueryStatsCompleteCallbackInfo {
  EOS_EResult ResultCode;
  void* ClientData;
  EOS_ProductUserId LocalUserId;
  EOS_ProductUserId TargetUserId;
};
typedef void (*EOS_Stats_OnQueryStatsCompleteCallback)(const EOS_Stats_OnQueryStatsCompleteCallbackInfo* data);

struct EOS_Stats_GetStatCountOptions {
  int32_t ApiVersion;
  EOS_ProductUserId TargetUserId;
};

struct EOS_Stats_CopyStatByIndexOptions {
  int32_t ApiVersion;
  EOS_ProductUserId TargetUserId;
  // Must be below EOS_Stats_GetStatsCount for the same TargetUserId, asked after the query has
  // completed.
  uint32_t StatIndex;
};

// A copy that the caller gives back with EOS_Stats_Stat_Release; Name is not valid after that.
struct EOS_Stats_Stat {
  int32_t ApiVersion;
  const char* Name;
  int64_t StartTime;
  int64_t EndTime;
  int32_t Value;
};

struct EOS_Stats_IngestData {
  int32_t ApiVersion;
  const char* StatName;
  // Not necessarily the new value: the service combines it with the stored one as the statistic is
  // set up. Ingesting 3 over a stored 5 gives 8 for a sum, 3 for a latest value and 5 for a
  // maximum.
  int32_t IngestAmount;
};

struct EOS_Stats_IngestStatOptions {
  int32_t ApiVersion;
  EOS_ProductUserId LocalUserId;
  // Points to StatsCount elements, each with its own ApiVersion.
  const EOS_Stats_IngestData* Stats;
  uint32_t StatsCount;
  EOS_ProductUserId TargetUserId;
};

struct EOS_Stats_IngestStatCompleteCallbackInfo {
  EOS_EResult ResultCode;
  void* ClientData;
  EOS_ProductUserId LocalUserId;
  EOS_ProductUserId TargetUserId;
};
typedef void (*EOS_Stats_OnIngestStatCompleteCallback)(const EOS_Stats_IngestStatCompleteCallbackInfo* data);

// [SECTION] Entry points
// The player never links them: the wrapper looks them up in the loaded
// library and calls them through pointers. Completions run inside
// EOS_Platform_Tick.

EOS_HPlatform EOS_Platform_Create(const EOS_Platform_Options* options);
// Must be called regularly: without it no login, query or unlock ever completes.
void EOS_Platform_Tick(EOS_HPlatform platform);
// Comes before EOS_Platform_Create and the logging calls, once per process.
EOS_EResult EOS_Initialize(const EOS_InitializeOptions* options);
EOS_EResult EOS_Logging_SetCallback(EOS_LogMessageFunc callback);
EOS_EResult EOS_Logging_SetLogLevel(EOS_ELogCategory category, EOS_ELogLevel level);
const char* EOS_EResult_ToString(EOS_EResult result);
// False for an intermediate result such as the pin grant. The completion will then run again, so
// its client data must not be freed yet.
EOS_Bool EOS_EResult_IsOperationComplete(EOS_EResult result);
// Writes the ID as text into out (inOutLength bytes, 33 suffice).
EOS_EResult EOS_EpicAccountId_ToString(EOS_EpicAccountId id, char* out, int32_t* inOutLength);
// The length works both ways: it goes in as the size of out, such as kEosIdTextBytes (33), and
// comes back as the characters written, with the closing zero counted. It must be set again before
// each call.
EOS_EResult EOS_ProductUserId_ToString(EOS_ProductUserId id, char* out, int32_t* inOutLength);
// The interface handles belong to the platform: they are not released one by one and end with
// EOS_Platform_Release.
EOS_HAuth EOS_Platform_GetAuthInterface(EOS_HPlatform platform);
EOS_HConnect EOS_Platform_GetConnectInterface(EOS_HPlatform platform);
void EOS_Auth_Login(EOS_HAuth auth, const EOS_Auth_LoginOptions* options, void* clientData,
                    EOS_Auth_OnLoginCallback completion);
int32_t EOS_Auth_GetLoggedInAccountsCount(EOS_HAuth auth);
// The index counts from 0 and stays below EOS_Auth_GetLoggedInAccountsCount.
EOS_EpicAccountId EOS_Auth_GetLoggedInAccountByIndex(EOS_HAuth auth, int32_t index);
EOS_ELoginStatus EOS_Auth_GetLoginStatus(EOS_HAuth auth, EOS_EpicAccountId account);
void EOS_Auth_Token_Release(EOS_Auth_Token* token);
void EOS_Connect_Login(EOS_HConnect connect, const EOS_Connect_LoginOptions* options, void* clientData,
                       EOS_Connect_OnLoginCallback completion);
void EOS_Connect_CreateUser(EOS_HConnect connect, const EOS_Connect_CreateUserOptions* options, void* clientData,
                            EOS_Connect_OnCreateUserCallback completion);
// Each copied record has its own release function, to be called once for each successful copy.
void EOS_Achievements_DefinitionV2_Release(EOS_Achievements_DefinitionV2* definition);
void EOS_Achievements_PlayerAchievement_Release(EOS_Achievements_PlayerAchievement* achievement);
void EOS_Stats_Stat_Release(EOS_Stats_Stat* stat);
EOS_HAchievements EOS_Platform_GetAchievementsInterface(EOS_HPlatform platform);
EOS_HStats EOS_Platform_GetStatsInterface(EOS_HPlatform platform);
void EOS_Achievements_QueryDefinitions(EOS_HAchievements achievements,
                                       const EOS_Achievements_QueryDefinitionsOptions* options, void* clientData,
                                       EOS_Achievements_OnQueryDefinitionsCompleteCallback completion);
// Reads the cache, so it is meaningful once EOS_Achievements_QueryDefinitions has completed with
// success.
uint32_t EOS_Achievements_GetAchievementDefinitionCount(
    EOS_HAchievements achievements, const EOS_Achievements_GetAchievementDefinitionCountOptions* options);
EOS_EResult EOS_Achievements_CopyAchievementDefinitionV2ByIndex(
    EOS_HAchievements achievements, const EOS_Achievements_CopyAchievementDefinitionV2ByIndexOptions* options,
    EOS_Achievements_DefinitionV2** out);
void EOS_Achievements_QueryPlayerAchievements(EOS_HAchievements achievements,
                                              const EOS_Achievements_QueryPlayerAchievementsOptions* options,
                                              void* clientData,
                                              EOS_Achievements_OnQueryPlayerAchievementsCompleteCallback completion);
uint32_t EOS_Achievements_GetPlayerAchievementCount(EOS_HAchievements achievements,
                                                    const EOS_Achievements_GetPlayerAchievementCountOptions* options);
EOS_EResult EOS_Achievements_CopyPlayerAchievementByIndex(
    EOS_HAchievements achievements, const EOS_Achievements_CopyPlayerAchievementByIndexOptions* options,
    EOS_Achievements_PlayerAchievement** out);
void EOS_Stats_QueryStats(EOS_HStats stats, const EOS_Stats_QueryStatsOptions* options, void* clientData,
                          EOS_Stats_OnQueryStatsCompleteCallback completion);
uint32_t EOS_Stats_GetStatsCount(EOS_HStats stats, const EOS_Stats_GetStatCountOptions* options);
EOS_EResult EOS_Stats_CopyStatByIndex(EOS_HStats stats, const EOS_Stats_CopyStatByIndexOptions* options,
                                      EOS_Stats_Stat** out);
// Gives its result at once, without a completion. Unless it returns kEosSuccess there is no token
// to read or release.
EOS_EResult EOS_Auth_CopyUserAuthToken(EOS_HAuth auth, const EOS_Auth_CopyUserAuthTokenOptions* options,
                                       EOS_EpicAccountId account, EOS_Auth_Token** out);
void EOS_Achievements_UnlockAchievements(EOS_HAchievements achievements,
                                         const EOS_Achievements_UnlockAchievementsOptions* options, void* clientData,
                                         EOS_Achievements_OnUnlockAchievementsCompleteCallback completion);
void EOS_Stats_IngestStat(EOS_HStats stats, const EOS_Stats_IngestStatOptions* options, void* clientData,
                          EOS_Stats_OnIngestStatCompleteCallback completion);
// The last call of all, after EOS_Platform_Release; the library cannot be initialised again in the
// same process.
EOS_EResult EOS_Shutdown();
void EOS_Platform_Release(EOS_HPlatform platform);

}  // extern "C"
