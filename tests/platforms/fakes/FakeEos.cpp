// The fake Epic Online Services library: the 37 entry points of
// platforms/abi/eos.h over TFakeEosState. Every completion waits for
// EOS_Platform_Tick; releasing the platform drops those still waiting.
#include <cstring>
#include <memory>
#include <string>

#include "platforms/abi/eos.h"
#include "platforms/fakes/FakeStores.h"

namespace {

// Answers the EOS calls out of one g_state, which a test reaches through CorvFakeEosState to set
// results beforehand and to read the recorded arguments and calls afterwards. Calls with a
// completion record themselves at once, fix their result and queue a closure; EOS_Platform_Tick
// later runs it with the caller's client data. The count and copy functions read the lists in
// g_state at the moment they are called, so they show what earlier completions changed. Nothing is
// locked, so the test and the wrapper are expected to use the library from one thread at a time.
TFakeEosState g_state;

void Record(const std::string& line) { g_state.log.Add(line); }

// Null becomes a dash, because a std::string must not be built from null and a test can then tell
// a null argument from an empty one.
std::string Text(const char* text) { return text != nullptr ? text : "-"; }

// Distinct addresses stand for the handles.
char g_platform, g_auth, g_connect, g_achievements, g_stats, g_account, g_productUser, g_continuance;

// The handles are only passed around and compared, never dereferenced, so the address of a single
// char is enough for each.
EOS_HPlatform Platform() { return reinterpret_cast<EOS_HPlatform>(&g_platform); }
EOS_EpicAccountId Account() { return reinterpret_cast<EOS_EpicAccountId>(&g_account); }
EOS_ProductUserId ProductUser() { return reinterpret_cast<EOS_ProductUserId>(&g_productUser); }

// The closure runs after the entry point has returned, so it must hold copies of what it needs and
// no pointer to the caller's options.
void Later(std::function<void()> completion) { g_state.pending.push_back(std::move(completion)); }

// Counts the logins that took a result from the list; it lives outside g_state, so a test that
// replaces authResults midway continues at the old position.
size_t g_authCalls = 0;

// Hands out the results one per login and then repeats the last one: with the list 7, 0 the first
// login gets 7 and the second and all later ones get 0. An empty list means 0 each time.
int32_t NextAuthResult() {
  const std::vector<int32_t>& results = g_state.authResults;
  if (results.empty()) return 0;
  const size_t index = g_authCalls < results.size() ? g_authCalls : results.size() - 1;
  ++g_authCalls;
  return results[index];
}

// With copyFailsAt at 2, records 0 and 1 can be copied and everything from 2 on fails; a negative
// value turns this off. The achievement definitions, the player's achievements and the statistics
// share the setting.
bool CopyFails(uint32_t index) { return g_state.copyFailsAt >= 0 && index >= uint32_t(g_state.copyFailsAt); }

// Records handed out by the copy functions, freed by the release functions.
struct TCopiedAchievement {
  EOS_Achievements_PlayerAchievement record{};
  // Owns the array that record.StatInfo points into, so both live until the release function
  // deletes the holder.
  std::vector<EOS_Achievements_PlayerStatInfo> infos;
};

// Static storage, so the pointer placed in the login's completion record does not depend on the
// closure that delivers it.
const EOS_Auth_PinGrantInfo kPinGrant = {1, "USER-CODE", "https://example.com/activate", 600};
const EOS_Auth_AccountFeatureRestrictedInfo kRestriction = {1, "https://example.com/restricted"};

}  // namespace

extern "C" {

// The pointer leads into the library's own data and is dead once the library is unloaded.
TFakeEosState* CorvFakeEosState() { return &g_state; }

// Lets a test send a message down the path the wrapper registered. Without a callback nothing
// happens, and the record exists only for the length of the call.
void CorvFakeEosLog(const char* category, const char* message, int32_t level) {
  const EOS_LogMessage record = {category, message, level};
  if (g_state.logCallback != nullptr) g_state.logCallback(&record);
}

EOS_HPlatform EOS_Platform_Create(const EOS_Platform_Options* options) {
  Record("EOS_Platform_Create");
  // The options are copied, since the caller may free them after the call, and this happens even
  // when creation is set to fail, so a test can inspect a refused attempt as well.
  g_state.platformApi = options->ApiVersion;
  g_state.productId = Text(options->ProductId);
  g_state.sandboxId = Text(options->SandboxId);
  g_state.clientId = Text(options->ClientCredentials.ClientId);
  g_state.clientSecret = Text(options->ClientCredentials.ClientSecret);
  g_state.encryptionKey = Text(options->EncryptionKey);
  g_state.deploymentId = Text(options->DeploymentId);
  g_state.cacheDirectory = Text(options->CacheDirectory);
  g_state.flags = options->Flags;
  return g_state.platformCreated ? Platform() : nullptr;
}

void EOS_Platform_Tick(EOS_HPlatform) {
  std::vector<std::function<void()>> due;
  // The queue is emptied before anything runs, because a completion may start another operation.
  // That one lands in the fresh queue and waits for the next tick, so a Connect login begun inside
  // the Auth completion is answered one tick later; running the shared vector directly would break
  // the loop when it grows.
  due.swap(g_state.pending);
  for (const std::function<void()>& completion : due) completion();
}

EOS_EResult EOS_Initialize(const EOS_InitializeOptions* options) {
  Record("EOS_Initialize");
  g_state.initializeApi = options->ApiVersion;
  g_state.productName = Text(options->ProductName);
  g_state.productVersion = Text(options->ProductVersion);
  return g_state.initializeResult;
}

EOS_EResult EOS_Logging_SetCallback(EOS_LogMessageFunc callback) {
  Record("EOS_Logging_SetCallback");
  // The callback is kept whatever result is returned, so messages can still be sent after a
  // registration reported as failed.
  g_state.logCallback = callback;
  return g_state.setCallbackResult;
}

EOS_EResult EOS_Logging_SetLogLevel(EOS_ELogCategory category, EOS_ELogLevel level) {
  Record("EOS_Logging_SetLogLevel");
  g_state.logCategory = category;
  g_state.logLevel = level;
  return 0;
}

const char* EOS_EResult_ToString(EOS_EResult result) {
  // Static, so the returned pointer outlives the call, but the next call overwrites the text:
  // result 5 reads EOS_Result_5 until another code is converted.
  static std::string text;
  text = "EOS_Result_" + std::to_string(result);
  return text.c_str();
}

// Only 10 counts as unfinished, so a test can simulate an operation that goes on by putting 10
// among its results.
EOS_Bool EOS_EResult_IsOperationComplete(EOS_EResult result) { return result != 10; }

EOS_EResult EOS_EpicAccountId_ToString(EOS_EpicAccountId, char* out, int32_t* inOutLength) {
  // The caller's length is the limit: a shorter buffer receives a cut but still terminated text.
  std::snprintf(out, size_t(*inOutLength), "%s", "epic-account-1");
  return 0;
}

EOS_EResult EOS_ProductUserId_ToString(EOS_ProductUserId, char* out, int32_t* inOutLength) {
  std::snprintf(out, size_t(*inOutLength), "%s", "product-user-1");
  return 0;
}

EOS_HAuth EOS_Platform_GetAuthInterface(EOS_HPlatform) { return reinterpret_cast<EOS_HAuth>(&g_auth); }

EOS_HConnect EOS_Platform_GetConnectInterface(EOS_HPlatform) { return reinterpret_cast<EOS_HConnect>(&g_connect); }

void EOS_Auth_Login(EOS_HAuth, const EOS_Auth_LoginOptions* options, void* clientData,
                    EOS_Auth_OnLoginCallback completion) {
  TFakeEosLogin login;
  login.api = options->ApiVersion;
  login.scopes = options->ScopeFlags;
  // Without credentials the entry keeps the defaults of TFakeEosLogin, and it is added to the list
  // all the same.
  if (options->Credentials != nullptr) {
    login.credentialsApi = options->Credentials->ApiVersion;
    login.type = options->Credentials->Type;
    // Kept separately because the text alone cannot tell a null token from one that is really a
    // dash.
    login.hasToken = options->Credentials->Token != nullptr;
    login.token = Text(options->Credentials->Token);
  }
  g_state.logins.push_back(login);
  Record("EOS_Auth_Login " + std::to_string(login.type));
  // Taken now and not at the tick, so the list of results is used up in the order of the login
  // calls.
  const int32_t result = NextAuthResult();
  Later([clientData, completion, result] {
    EOS_Auth_LoginCallbackInfo info{};
    info.ResultCode = result;
    info.ClientData = clientData;
    // The account is filled in for failures too, so a caller has to judge the login by ResultCode.
    info.LocalUserId = Account();
    if (result == kEosPinGrantCode) info.PinGrantInfo = &kPinGrant;
    // The flag lets a test produce this result with or without the token needed to go on; it is
    // read when the completion runs, unlike the result. The restriction details below work the
    // same way.
    if (result == kEosInvalidUser && g_state.continuanceToken) {
      info.ContinuanceToken = reinterpret_cast<EOS_ContinuanceToken>(&g_continuance);
    }
    if (result == kEosAccountFeatureRestricted && g_state.restrictionInfo) info.AccountFeatureRestrictedInfo = &kRestriction;
    completion(&info);
  });
}

int32_t EOS_Auth_GetLoggedInAccountsCount(EOS_HAuth) { return g_state.loggedInAccounts; }

EOS_EpicAccountId EOS_Auth_GetLoggedInAccountByIndex(EOS_HAuth, int32_t) { return Account(); }

EOS_ELoginStatus EOS_Auth_GetLoginStatus(EOS_HAuth, EOS_EpicAccountId) { return 2; }

// Recorded so that a test can see that a copied token was given back.
void EOS_Auth_Token_Release(EOS_Auth_Token* token) {
  Record("EOS_Auth_Token_Release");
  delete token;
}

EOS_EResult EOS_Auth_CopyUserAuthToken(EOS_HAuth, const EOS_Auth_CopyUserAuthTokenOptions* options,
                                       EOS_EpicAccountId account, EOS_Auth_Token** out) {
  Record("EOS_Auth_CopyUserAuthToken " + std::to_string(options->ApiVersion));
  // The caller owns the token and returns it through EOS_Auth_Token_Release; its access token is a
  // literal, so deleting the struct frees everything.
  auto* token = new EOS_Auth_Token{};
  token->ApiVersion = 2;
  token->AccountId = account;
  token->AccessToken = "ACCESS-TOKEN-SECRET";
  *out = token;
  return 0;
}

void EOS_Connect_Login(EOS_HConnect, const EOS_Connect_LoginOptions* options, void* clientData,
                       EOS_Connect_OnLoginCallback completion) {
  Record("EOS_Connect_Login " + std::to_string(options->ApiVersion));
  // A login without credentials leaves the token and type of the previous one in the state.
  if (options->Credentials != nullptr) {
    g_state.connectToken = Text(options->Credentials->Token);
    g_state.connectType = options->Credentials->Type;
  }
  const int32_t result = g_state.connectResult;
  Later([clientData, completion, result] {
    EOS_Connect_LoginCallbackInfo info{};
    info.ResultCode = result;
    info.ClientData = clientData;
    // The user comes only with success and the continuance token only with the invalid-user
    // result, so for any other result both are null.
    info.LocalUserId = result == kEosSuccess ? ProductUser() : nullptr;
    info.ContinuanceToken = result == kEosInvalidUser ? reinterpret_cast<EOS_ContinuanceToken>(&g_continuance) : nullptr;
    completion(&info);
  });
}

void EOS_Connect_CreateUser(EOS_HConnect, const EOS_Connect_CreateUserOptions* options, void* clientData,
                            EOS_Connect_OnCreateUserCallback completion) {
  // Logs whether the caller passed back the very token handed out by a login; null or any other
  // pointer is logged as none.
  Record(std::string("EOS_Connect_CreateUser ") +
         (options->ContinuanceToken == reinterpret_cast<EOS_ContinuanceToken>(&g_continuance) ? "token" : "none"));
  const int32_t result = g_state.createUserResult;
  Later([clientData, completion, result] {
    EOS_Connect_CreateUserCallbackInfo info{};
    info.ResultCode = result;
    info.ClientData = clientData;
    info.LocalUserId = result == kEosSuccess ? ProductUser() : nullptr;
    completion(&info);
  });
}

// Deletes the struct alone, since its strings belong to g_state or are literals.
void EOS_Achievements_DefinitionV2_Release(EOS_Achievements_DefinitionV2* definition) { delete definition; }

void EOS_Achievements_PlayerAchievement_Release(EOS_Achievements_PlayerAchievement* achievement) {
  // The record is the first member of its holder.
  delete reinterpret_cast<TCopiedAchievement*>(achievement);
}

void EOS_Stats_Stat_Release(EOS_Stats_Stat* stat) { delete stat; }

EOS_HAchievements EOS_Platform_GetAchievementsInterface(EOS_HPlatform) {
  return reinterpret_cast<EOS_HAchievements>(&g_achievements);
}

EOS_HStats EOS_Platform_GetStatsInterface(EOS_HPlatform) { return reinterpret_cast<EOS_HStats>(&g_stats); }

void EOS_Achievements_QueryDefinitions(EOS_HAchievements, const EOS_Achievements_QueryDefinitionsOptions* options,
                                       void* clientData, EOS_Achievements_OnQueryDefinitionsCompleteCallback completion) {
  // The suffix shows whether the query was made for the user from the Connect login: other stands
  // for null or a different id.
  Record("EOS_Achievements_QueryDefinitions " + std::to_string(options->ApiVersion) +
         (options->LocalUserId == ProductUser() ? " user" : " other"));
  const int32_t result = g_state.definitionsResult;
  Later([clientData, completion, result] {
    EOS_Achievements_OnQueryDefinitionsCompleteCallbackInfo info{result, clientData};
    completion(&info);
  });
}

uint32_t EOS_Achievements_GetAchievementDefinitionCount(EOS_HAchievements,
                                                        const EOS_Achievements_GetAchievementDefinitionCountOptions*) {
  // Reports the full number even when copyFailsAt is set, so a caller that loops up to it meets
  // the failing copies.
  return uint32_t(g_state.definitions.size());
}

EOS_EResult EOS_Achievements_CopyAchievementDefinitionV2ByIndex(
    EOS_HAchievements, const EOS_Achievements_CopyAchievementDefinitionV2ByIndexOptions* options,
    EOS_Achievements_DefinitionV2** out) {
  // On failure the output pointer is left untouched, so the caller must look at the result before
  // using it.
  if (CopyFails(options->AchievementIndex) || options->AchievementIndex >= g_state.definitions.size()) return 1;
  auto* definition = new EOS_Achievements_DefinitionV2{};
  definition->ApiVersion = 2;
  // Points into g_state without copying, so the list must not be changed while the wrapper holds
  // the record.
  definition->AchievementId = g_state.definitions[options->AchievementIndex].c_str();
  definition->UnlockedDisplayName = "Unlocked";
  *out = definition;
  return 0;
}

void EOS_Achievements_QueryPlayerAchievements(EOS_HAchievements,
                                              const EOS_Achievements_QueryPlayerAchievementsOptions* options,
                                              void* clientData,
                                              EOS_Achievements_OnQueryPlayerAchievementsCompleteCallback completion) {
  Record("EOS_Achievements_QueryPlayerAchievements " + std::to_string(options->ApiVersion));
  const int32_t result = g_state.playerAchievementsResult;
  // Read from the options now, while they are valid; the completion then reports this id in both
  // of its user fields.
  const EOS_ProductUserId target = options->TargetUserId;
  Later([clientData, completion, result, target] {
    EOS_Achievements_OnQueryPlayerAchievementsCompleteCallbackInfo info{result, clientData, target, target};
    completion(&info);
  });
}

uint32_t EOS_Achievements_GetPlayerAchievementCount(EOS_HAchievements,
                                                    const EOS_Achievements_GetPlayerAchievementCountOptions*) {
  return uint32_t(g_state.achievements.size());
}

EOS_EResult EOS_Achievements_CopyPlayerAchievementByIndex(
    EOS_HAchievements, const EOS_Achievements_CopyPlayerAchievementByIndexOptions* options,
    EOS_Achievements_PlayerAchievement** out) {
  if (CopyFails(options->AchievementIndex) || options->AchievementIndex >= g_state.achievements.size()) return 1;
  const TFakeEosAchievement& source = g_state.achievements[options->AchievementIndex];
  auto* copy = new TCopiedAchievement;
  for (const TFakeEosAchievement::TStatInfo& info : source.statInfo) {
    // The names are borrowed from g_state, while the entries themselves belong to the copy.
    copy->infos.push_back({1, info.name.c_str(), info.current, info.threshold});
  }
  copy->record.ApiVersion = 2;
  copy->record.AchievementId = source.id.c_str();
  copy->record.Progress = source.progress;
  copy->record.UnlockTime = source.unlockTime;
  copy->record.StatInfoCount = int32_t(copy->infos.size());
  // Taken after the last push_back, because a growing vector moves its array and would leave an
  // earlier pointer dangling. No entries gives null along with a count of 0.
  copy->record.StatInfo = copy->infos.empty() ? nullptr : copy->infos.data();
  *out = &copy->record;
  return 0;
}

void EOS_Stats_QueryStats(EOS_HStats, const EOS_Stats_QueryStatsOptions* options, void* clientData,
                          EOS_Stats_OnQueryStatsCompleteCallback completion) {
  // The line holds the version, start time, end time and number of names: version 3 with both
  // times at -1 and two names ends in 3 -1 -1 2.
  Record("EOS_Stats_QueryStats " + std::to_string(options->ApiVersion) + " " + std::to_string(options->StartTime) +
         " " + std::to_string(options->EndTime) + " " + std::to_string(options->StatNamesCount));
  const int32_t result = g_state.statsResult;
  const EOS_ProductUserId target = options->TargetUserId;
  Later([clientData, completion, result, target] {
    EOS_Stats_OnQueryStatsCompleteCallbackInfo info{result, clientData, target, target};
    completion(&info);
  });
}

uint32_t EOS_Stats_GetStatsCount(EOS_HStats, const EOS_Stats_GetStatCountOptions*) {
  return uint32_t(g_state.stats.size());
}

EOS_EResult EOS_Stats_CopyStatByIndex(EOS_HStats, const EOS_Stats_CopyStatByIndexOptions* options,
                                      EOS_Stats_Stat** out) {
  if (CopyFails(options->StatIndex) || options->StatIndex >= g_state.stats.size()) return 1;
  auto entry = g_state.stats.begin();
  // The index follows the container's iteration order, so it stays meaningful only while no entry
  // is added or removed between copies. The bounds check above keeps the iterator from running
  // past the end.
  std::advance(entry, options->StatIndex);
  auto* stat = new EOS_Stats_Stat{};
  stat->ApiVersion = 1;
  stat->Name = entry->first.c_str();
  stat->StartTime = -1;
  stat->EndTime = -1;
  stat->Value = entry->second;
  *out = stat;
  return 0;
}

void EOS_Achievements_UnlockAchievements(EOS_HAchievements, const EOS_Achievements_UnlockAchievementsOptions* options,
                                         void* clientData,
                                         EOS_Achievements_OnUnlockAchievementsCompleteCallback completion) {
  std::string ids;
  // Every requested id goes into the log line after the version, each with a space before it.
  for (uint32_t i = 0; i < options->AchievementsCount; ++i) ids += std::string(" ") + options->AchievementIds[i];
  Record("EOS_Achievements_UnlockAchievements " + std::to_string(options->ApiVersion) + ids);
  const int32_t result = g_state.unlockResult;
  // Copied into a string because the caller's array need not outlive the call; the count is tested
  // first so that an empty request does not read element 0.
  const std::string id = options->AchievementsCount > 0 ? options->AchievementIds[0] : "";
  const EOS_ProductUserId user = options->UserId;
  Later([clientData, completion, result, id, user] {
    // The unlock shows only after the tick and only on success, so achievements copied before then
    // still have their old time. An id that is not in the list changes nothing, yet success is
    // still reported.
    if (result == kEosSuccess) {
      for (TFakeEosAchievement& achievement : g_state.achievements) {
        if (achievement.id == id) achievement.unlockTime = 1700000000;
      }
    }
    EOS_Achievements_OnUnlockAchievementsCompleteCallbackInfo info{result, clientData, user, 1};
    completion(&info);
  });
}

void EOS_Stats_IngestStat(EOS_HStats, const EOS_Stats_IngestStatOptions* options, void* clientData,
                          EOS_Stats_OnIngestStatCompleteCallback completion) {
  // The request must contain at least one statistic, since element 0 is read here.
  const EOS_Stats_IngestData& data = options->Stats[0];
  // The numbers are the version of the options, that of the entry, the name, the amount and the
  // count: NumWins with amount 5 gives 1 1 NumWins 5 1 when both versions are 1.
  Record("EOS_Stats_IngestStat " + std::to_string(options->ApiVersion) + " " + std::to_string(data.ApiVersion) + " " +
         Text(data.StatName) + " " + std::to_string(data.IngestAmount) + " " + std::to_string(options->StatsCount));
  // Noted at the call, so a test can check the amount even when the ingest is set to fail or is
  // never completed.
  g_state.ingestAmount = data.IngestAmount;
  const int32_t result = g_state.ingestResult;
  const std::string name = Text(data.StatName);
  const int32_t amount = data.IngestAmount;
  const EOS_ProductUserId user = options->LocalUserId;
  Later([clientData, completion, result, name, amount, user] {
    // The amount replaces the stored value and is not added to it: 4 followed by an ingest of 6
    // gives 6. An unknown name is created, and a failed ingest leaves the statistics as they were.
    if (result == kEosSuccess) g_state.stats[name] = amount;
    EOS_Stats_IngestStatCompleteCallbackInfo info{result, clientData, user, user};
    completion(&info);
  });
}

EOS_EResult EOS_Shutdown() {
  Record("EOS_Shutdown");
  // Only a flag is set; the state stays readable for the test until the library is unloaded.
  g_state.shutDown = true;
  return 0;
}

void EOS_Platform_Release(EOS_HPlatform) {
  Record("EOS_Platform_Release");
  g_state.released = true;
  // Dropped closures never run, so their callers get no answer at all, and nothing reaches client
  // data that may be gone by then. A caller must not wait for a completion after releasing the
  // platform.
  g_state.pending.clear();
}

}  // extern "C"
