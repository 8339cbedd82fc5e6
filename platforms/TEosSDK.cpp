// The Epic Online Services wrapper over the EOS library: loading and the SDK's
// start with its log, the platform and the login (Epic account, product user),
// the three queries into the caches, unlocks and stat ingestions.
//
//   Init -> EOS_Platform_Create -> EOS_Auth_Login --(Tick)--> OnAuthLoginComplete
//     -> EOS_Connect_Login --(Tick)--> OnConnectLoginComplete [-> EOS_Connect_CreateUser]
//     -> OnConnectLoggedIn -> definitions, player achievements, statistics
//        --(Tick)--> the copies into the caches
//   Unlock / ingest --(Tick)--> OnConnectLoggedIn again: the caches refresh.
//
// Secrets (the client secret, the exchange code, the encryption key, access
// tokens) are passed to EOS only and never logged.
//
// [SECTION] Start and end
// [SECTION] Platform and login
// [SECTION] Queries and caches
// [SECTION] Operations
#include "platforms/TEosSDK.h"

#include <cstring>

#include "base/Log.h"
#include "base/Paths.h"
#include "platforms/platform/PrivateFolder.h"

namespace {

constexpr size_t kEncryptionKeyDigits = 64;
// EOS takes cache folders of at most this many bytes.
constexpr size_t kMaxCacheFolderBytes = 1024;

// The requests here hand EOS "this" as client data, so the cast back is valid only for a pointer
// that started as a TEosSDK*. The wrapper has to be alive when a completion arrives.
TEosSDK* WrapperOf(void* clientData) { return static_cast<TEosSDK*>(clientData); }

// EOS may leave a text field null, and building a std::string from a null pointer is undefined, so
// null is turned into the empty text first.
std::string TextOrEmpty(const char* text) { return text != nullptr ? text : std::string(); }

WString Wide(const char* text) { return MakeWideString(text); }

// True for exactly count characters from '0' to '9'. With a count of 64, a text of 63 digits fails
// on its length, and one of 64 with a letter or a space in it fails in the loop.
bool IsDigits(const std::string& text, size_t count) {
  if (text.size() != count) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// Turns a decorated 32-bit Windows name into the plain exported one: the first character is
// dropped and the text is cut at '@', so "_EOS_Platform_Create@4" becomes "EOS_Platform_Create".
// The first character goes whatever it is, so a name passed without the leading underscore would
// lose a letter.
WString EosEntryPointName(const char* decorated) {
  if (decorated == nullptr || *decorated == 0) return WString();
  std::string name(decorated + 1);
  const size_t at = name.find('@');
  // A name without '@' is kept whole after its first character.
  if (at != std::string::npos) name.resize(at);
  return Utf8StdStringToWString(name);
}

// ---------------------------------------------------------------------------
// [SECTION] Start and end
// ---------------------------------------------------------------------------

TEosSDK::TEosSDK() {
  // When the library does not load, the constructor ends before it looks up a single entry point,
  // and the operations then fall out at their null checks.
  if (!m_library.Load(u"EOSSDK-Win64-Shipping", u"libEOSSDK-Linux-Shipping.so", u"Loaded eos library.")) return;
  // The one entry point the wrapper insists on. Resolve writes null when the name is missing, and
  // the destructor reads that null as "nothing of EOS ran" and simply unloads.
  if (!m_library.Resolve(m_api.platformCreate, EosEntryPointName("_EOS_Platform_Create@4"))) {
    LOG_ERR(u"EosClient not found in: %s", m_library.GetPath());
    return;
  }
  // The table has to be filled before InitializeSdk, which calls EOS through it.
  ResolveEntryPoints();
  InitializeSdk();
}

// The results of the look-ups are dropped on purpose of the null rule: Resolve stores null for a
// missing name, and callers test the pointer before they call. A new entry point needs both a line
// here and such a test where it is used.
void TEosSDK::ResolveEntryPoints() {
  // In the order of the entry-point table; missing ones count as returning
  // null or doing nothing.
  auto resolve = [this](auto& function, const char* decorated) {
    // The lambda is generic because each table member has its own function type; Resolve casts the
    // symbol to the type of the member it is given.
    m_library.Resolve(function, EosEntryPointName(decorated));
  };
  // This pointer also serves as a state: IsLoaded reports it, and the destructor chooses its way
  // of shutting down by it.
  resolve(m_api.platformTick, "_EOS_Platform_Tick@4");
  resolve(m_api.initialize, "_EOS_Initialize@4");
  resolve(m_api.loggingSetCallback, "_EOS_Logging_SetCallback@4");
  resolve(m_api.loggingSetLogLevel, "_EOS_Logging_SetLogLevel@8");
  resolve(m_api.resultToString, "_EOS_EResult_ToString@4");
  resolve(m_api.resultIsOperationComplete, "_EOS_EResult_IsOperationComplete@4");
  resolve(m_api.epicAccountIdToString, "_EOS_EpicAccountId_ToString@12");
  resolve(m_api.productUserIdToString, "_EOS_ProductUserId_ToString@12");
  resolve(m_api.getAuthInterface, "_EOS_Platform_GetAuthInterface@4");
  resolve(m_api.getConnectInterface, "_EOS_Platform_GetConnectInterface@4");
  resolve(m_api.authLogin, "_EOS_Auth_Login@16");
  resolve(m_api.authLoggedInAccountsCount, "_EOS_Auth_GetLoggedInAccountsCount@4");
  resolve(m_api.authLoggedInAccountByIndex, "_EOS_Auth_GetLoggedInAccountByIndex@8");
  resolve(m_api.authGetLoginStatus, "_EOS_Auth_GetLoginStatus@8");
  resolve(m_api.authTokenRelease, "_EOS_Auth_Token_Release@4");
  resolve(m_api.connectLogin, "_EOS_Connect_Login@16");
  resolve(m_api.connectCreateUser, "_EOS_Connect_CreateUser@16");
  resolve(m_api.definitionRelease, "_EOS_Achievements_DefinitionV2_Release@4");
  resolve(m_api.playerAchievementRelease, "_EOS_Achievements_PlayerAchievement_Release@4");
  resolve(m_api.statRelease, "_EOS_Stats_Stat_Release@4");
  resolve(m_api.getAchievementsInterface, "_EOS_Platform_GetAchievementsInterface@4");
  resolve(m_api.getStatsInterface, "_EOS_Platform_GetStatsInterface@4");
  resolve(m_api.queryDefinitions, "_EOS_Achievements_QueryDefinitions@16");
  resolve(m_api.definitionCount, "_EOS_Achievements_GetAchievementDefinitionCount@8");
  resolve(m_api.copyDefinition, "_EOS_Achievements_CopyAchievementDefinitionV2ByIndex@12");
  resolve(m_api.queryPlayerAchievements, "_EOS_Achievements_QueryPlayerAchievements@16");
  resolve(m_api.playerAchievementCount, "_EOS_Achievements_GetPlayerAchievementCount@8");
  resolve(m_api.copyPlayerAchievement, "_EOS_Achievements_CopyPlayerAchievementByIndex@12");
  resolve(m_api.queryStats, "_EOS_Stats_QueryStats@16");
  resolve(m_api.statsCount, "_EOS_Stats_GetStatsCount@8");
  resolve(m_api.copyStat, "_EOS_Stats_CopyStatByIndex@12");
  resolve(m_api.authCopyUserAuthToken, "_EOS_Auth_CopyUserAuthToken@16");
  resolve(m_api.unlockAchievements, "_EOS_Achievements_UnlockAchievements@16");
  resolve(m_api.ingestStat, "_EOS_Stats_IngestStat@16");
  resolve(m_api.shutdown, "_EOS_Shutdown@0");
  resolve(m_api.platformRelease, "_EOS_Platform_Release@4");
}

// Runs once, from the constructor, before a platform can be created. The order matters: EOS takes
// a logging callback only after it has been initialised. A missing entry point is treated like a
// failed call and logged the same way.
void TEosSDK::InitializeSdk() {
  EOS_InitializeOptions options{};
  options.ApiVersion = kEosInitializeApi;
  options.ProductName = "Corvantine Engine";
  options.ProductVersion = "1.0";
  // The null test comes first, so a missing function is never called and still ends in the error
  // message.
  if (m_api.initialize == nullptr || m_api.initialize(&options) != kEosSuccess) {
    LOG_ERR(u"[EOS SDK] Init Failed!");
    return;
  }
  if (m_api.loggingSetCallback == nullptr || m_api.loggingSetCallback(&TEosSDK::OnLogMessage) != kEosSuccess) {
    LOG_ERR(u"[EOS SDK] Set Logging Callback Failed!");
    return;
  }
  // Fatal, error and warning messages.
  if (m_api.loggingSetLogLevel != nullptr) m_api.loggingSetLogLevel(kEosLogCategoryAll, kEosLogWarning);
}

// Two table pointers decide what is undone. With platformTick present the platform is released,
// EOS is shut down and the library unloaded. With platformCreate missing there is at most a loaded
// library to free, and Unload does nothing when there is no handle.
TEosSDK::~TEosSDK() {
  if (m_api.platformTick != nullptr) {
    // The platform is null when Init did not run or could not create it. The release has to come
    // before the shutdown, and both before the unload, because their code lives in the library.
    if (m_platform != nullptr && m_api.platformRelease != nullptr) m_api.platformRelease(m_platform);
    m_platform = nullptr;
    if (m_api.shutdown != nullptr) m_api.shutdown();
    m_library.Unload();
  } else if (m_api.platformCreate == nullptr) {
    m_library.Unload();  // nothing of EOS ran
  } else {
    m_library.Keep();  // initialised but never usable: not shut down
  }
}

// EOS passes no client data with a log message, so this works without a wrapper and writes
// straight to the game's log. Fatal and error messages become errors; the other levels, warnings
// included, become info lines.
void TEosSDK::OnLogMessage(const EOS_LogMessage* message) {
  if (message == nullptr || message->Level == kEosLogOff) return;
  const WString category = Wide(message->Category);
  const WString text = Wide(message->Message);
  if (message->Level == kEosLogFatal || message->Level == kEosLogError) {
    LOG_ERR(u"[EOS SDK] %ls: %ls", category, text);
  } else {
    LOG_INF(u"[EOS SDK] %ls: %ls", category, text);
  }
}

// The text of an Epic account id for the log, or the empty string when EOS cannot convert it, so
// callers need no error path of their own.
std::string TEosSDK::AccountText(EOS_EpicAccountId account) const {
  char text[kEosIdTextBytes] = {};
  // Goes in as the size of the buffer; EOS writes the used length back, which is not needed
  // because the text ends with a zero.
  int32_t length = kEosIdTextBytes;
  if (m_api.epicAccountIdToString == nullptr || m_api.epicAccountIdToString(account, text, &length) != kEosSuccess) {
    return std::string();
  }
  // Forces an end inside the buffer, so that the conversion to std::string cannot run past it even
  // if the text filled every byte.
  text[kEosIdTextBytes - 1] = 0;
  return text;
}

// Works like AccountText for the other kind of id. An Epic account comes from the Auth login and a
// product user from the Connect login, and the two handles cannot stand in for each other.
std::string TEosSDK::ProductUserText(EOS_ProductUserId user) const {
  char text[kEosIdTextBytes] = {};
  int32_t length = kEosIdTextBytes;
  if (m_api.productUserIdToString == nullptr || m_api.productUserIdToString(user, text, &length) != kEosSuccess) {
    return std::string();
  }
  text[kEosIdTextBytes - 1] = 0;
  return text;
}

// Without the entry point the text is empty, so an error line is still written, only without its
// reason.
WString TEosSDK::ResultText(EOS_EResult result) const {
  return m_api.resultToString != nullptr ? Wide(m_api.resultToString(result)) : WString();
}

// ---------------------------------------------------------------------------
// [SECTION] Platform and login
// ---------------------------------------------------------------------------

bool TEosSDK::Init(const WString& clientId, const WString& clientSecret, const WString& productId,
                   const WString& sandboxId, const WString& deploymentId) {
  // One platform per wrapper: a second call leaves the existing platform and its login untouched.
  if (m_api.platformCreate == nullptr || m_platform != nullptr) return false;

  const std::string tempFolder = WStringToUtf8(GetTempDir());
  // The folder is derived from the temporary directory, which other users of the machine may
  // share, hence a folder private to this user.
  std::string cacheFolder = platform::MakeUserPrivateFolder(tempFolder, "corvantine-eos");
  // The limit is in bytes, so it is checked on the UTF-8 text and not on the wide one: 1024 bytes
  // pass, 1025 do not. Failing here does not stop the start; the path is cleared and the platform
  // gets a null cache directory below.
  if (cacheFolder.empty() || cacheFolder.size() > kMaxCacheFolderBytes) {
    LOG_ERR(u"[EOS SDK] No private cache folder in %s", Utf8StdStringToWString(tempFolder));
    cacheFolder.clear();
  }
  const std::string zeros(kEncryptionKeyDigits, '0');
  // A reference to one of two strings that both outlive the create call, so the pointer put into
  // the options stays valid.
  const std::string& key = IsDigits(m_settings.encryptionKey, kEncryptionKeyDigits) ? m_settings.encryptionKey : zeros;
  // The UTF-8 copies are named locals because the options hold bare pointers into them. Calling
  // c_str() on a temporary inside the options would leave dangling pointers by the time
  // platformCreate reads them.
  const std::string client = WStringToUtf8(clientId);
  const std::string secret = WStringToUtf8(clientSecret);
  const std::string product = WStringToUtf8(productId);
  const std::string sandbox = WStringToUtf8(sandboxId);
  const std::string deployment = WStringToUtf8(deploymentId);

  // The braces zero the structure, so a field not set below reaches EOS as null or 0. ApiVersion
  // tells the library which layout of the structure it is given and must match the declaration.
  EOS_Platform_Options options{};
  options.ApiVersion = kEosPlatformOptionsApi;
  options.ProductId = product.c_str();
  options.SandboxId = sandbox.c_str();
  options.ClientCredentials = {client.c_str(), secret.c_str()};
  options.bIsServer = 0;
  options.EncryptionKey = key.c_str();
  options.DeploymentId = deployment.c_str();
  options.Flags = kEosPlatformOverlayFlags;
  options.CacheDirectory = cacheFolder.empty() ? nullptr : cacheFolder.c_str();
  // Zero sets no time limit, so one tick does all the work that is waiting.
  options.TickBudgetInMilliseconds = 0;
  m_platform = m_api.platformCreate(&options);
  if (m_platform == nullptr) {
    LOG_ERR(u"[EOS SDK] Create Platform Failed!");
    return false;
  }
  // These handles belong to the platform and are valid only as long as it is; Login and the
  // Connect calls use them.
  m_authInterface = m_api.getAuthInterface != nullptr ? m_api.getAuthInterface(m_platform) : nullptr;
  m_connectInterface = m_api.getConnectInterface != nullptr ? m_api.getConnectInterface(m_platform) : nullptr;

  // The launch arguments choose the login. The comparison is exact and case-sensitive:
  // "exchangecode" takes the first branch, while "ExchangeCode" or a missing AUTH_TYPE takes the
  // second.
  const std::map<std::string, std::string>& arguments = m_settings.extraArguments;
  const auto type = arguments.find("AUTH_TYPE");
  const uint64_t scopes = kEosScopeBasicProfile | kEosScopeFriendsList | kEosScopePresence;
  if (type != arguments.end() && type->second == "exchangecode") {
    LOG_INF(u"[EOS SDK] Logging In with Exchange Code");
    // A missing AUTH_PASSWORD is not caught here: the login goes out with an empty code, and its
    // result is handled in AuthLoginComplete like that of another login.
    const auto password = arguments.find("AUTH_PASSWORD");
    const std::string code = password != arguments.end() ? password->second : std::string();
    Login(kEosCredentialExchangeCode, code.c_str(), scopes);
  } else {
    LOG_INF(u"[EOS SDK] Logging In with Account Portal");
    // Despite the log line, the credentials stored by an earlier login are tried first. The
    // account portal follows from AuthLoginComplete when EOS answers that they are invalid.
    Login(kEosCredentialPersistentAuth, nullptr, scopes);
  }
  // The login has only been requested at this point, so success is not reported even though the
  // platform exists. IsInitialized tells later how far it got.
  return false;
}

// Starts a login and returns at once; the outcome reaches AuthLoginComplete during a later Tick.
// Init calls it first, and AuthLoginComplete may call it once more for the portal. The token is
// null for the types that need none.
void TEosSDK::Login(EOS_ELoginCredentialType type, const char* token, uint64_t scopes) {
  if (m_api.authLogin == nullptr) return;
  EOS_Auth_Credentials credentials{};
  credentials.ApiVersion = kEosAuthCredentialsApi;
  credentials.Token = token;
  credentials.Type = type;
  EOS_Auth_LoginOptions options{};
  options.ApiVersion = kEosAuthLoginApi;
  options.Credentials = &credentials;
  options.ScopeFlags = scopes;
  m_api.authLogin(m_authInterface, &options, this, &TEosSDK::OnAuthLoginComplete);
}

// EOS delivers its completions from inside this call, on the calling thread. Without regular ticks
// no login finishes and no cache is filled; the caches change within a tick, so a caller on the
// same thread does not see them half copied.
void TEosSDK::Tick() {
  if (m_platform != nullptr && m_api.platformTick != nullptr) m_api.platformTick(m_platform);
}

// The wrapper a completion reports to, when its result is success; another
// result logs the format with the result's text and gives null.
template <class TInfo>
TEosSDK* TEosSDK::Succeeded(const TInfo* info, const char16_t* errorFormat) {
  // Without client data there is no wrapper to report to, and nothing is logged.
  if (info == nullptr || info->ClientData == nullptr) return nullptr;
  // The wrapper is found before the result is looked at, because the error line needs its table to
  // turn the result into text.
  TEosSDK* eos = WrapperOf(info->ClientData);
  if (info->ResultCode == kEosSuccess) return eos;
  // The format must have exactly one placeholder, for a text.
  LOG_ERR(errorFormat, eos->ResultText(info->ResultCode));
  return nullptr;
}

// Passes failures on too, unlike the completions that go through Succeeded, since several of them
// have their own handling.
void TEosSDK::OnAuthLoginComplete(const EOS_Auth_LoginCallbackInfo* info) {
  if (info != nullptr && info->ClientData != nullptr) WrapperOf(info->ClientData)->AuthLoginComplete(*info);
}

// Success leads to the Connect login with the access token of the account; refused stored
// credentials lead to one more login; the other results end in the log. Until the Connect login
// succeeds m_statsInterface is not set, and the achievement and statistic operations refuse.
void TEosSDK::AuthLoginComplete(const EOS_Auth_LoginCallbackInfo& info) {
  // Written before the result is examined, so the line appears for a failed login as well and then
  // may have no id.
  LOG_INF(u"[EOS SDK] Login Complete - User ID: %s", Utf8StdStringToWString(AccountText(info.LocalUserId)));
  const EOS_HAuth auth = m_api.getAuthInterface != nullptr ? m_api.getAuthInterface(m_platform) : nullptr;
  switch (info.ResultCode) {
    case kEosSuccess: {
      const int32_t accounts = m_api.authLoggedInAccountsCount != nullptr ? m_api.authLoggedInAccountsCount(auth) : 0;
      // The loop only logs the accounts. The login goes on with the account of the completion, not
      // with one from this list.
      for (int32_t i = 0; i < accounts; ++i) {
        const EOS_EpicAccountId account =
            m_api.authLoggedInAccountByIndex != nullptr ? m_api.authLoggedInAccountByIndex(auth, i) : nullptr;
        const int32_t status = m_api.authGetLoginStatus != nullptr ? m_api.authGetLoginStatus(auth, account) : 0;
        LOG_INF(u"[EOS SDK] [%d] - Account ID: %s, Status: %d", i, Utf8StdStringToWString(AccountText(account)),
                status);
      }
      if (m_api.authCopyUserAuthToken == nullptr) return;
      EOS_Auth_CopyUserAuthTokenOptions tokenOptions{};
      tokenOptions.ApiVersion = kEosCopyUserAuthTokenApi;
      EOS_Auth_Token* token = nullptr;
      // Without a token there can be no Connect login, so the chain stops here.
      if (m_api.authCopyUserAuthToken(auth, &tokenOptions, info.LocalUserId, &token) != kEosSuccess) return;
      if (token != nullptr && m_api.connectLogin != nullptr) {
        EOS_Connect_Credentials credentials{};
        credentials.ApiVersion = kEosConnectCredentialsApi;
        // Points into the token EOS allocated, which is why the token may be released only after
        // the connectLogin call below.
        credentials.Token = token->AccessToken;
        // Tells Connect that the token comes from an Epic account and not from another identity
        // provider.
        credentials.Type = kEosExternalEpic;
        EOS_Connect_LoginOptions options{};
        options.ApiVersion = kEosConnectLoginApi;
        options.Credentials = &credentials;
        options.UserLoginInfo = nullptr;
        m_api.connectLogin(m_connectInterface, &options, this, &TEosSDK::OnConnectLoginComplete);
      }
      // The token is ours to release once it was copied, also when connectLogin is missing and it
      // went unused.
      if (token != nullptr && m_api.authTokenRelease != nullptr) m_api.authTokenRelease(token);
      return;
    }
    case kEosPinGrantCode: {
      // The code is meant for the user to type in elsewhere.
      const EOS_Auth_PinGrantInfo* pin = info.PinGrantInfo;
      LOG_INF(u"[EOS SDK] Waiting for PIN grant Code:%s URI:%s Expires:%d", Wide(pin ? pin->UserCode : nullptr),
              Wide(pin ? pin->VerificationURI : nullptr), pin ? pin->ExpiresIn : 0);
      return;
    }
    case kEosMfaRequired: LOG_INF(u"[EOS SDK] MFA Code needs to be entered before logging in"); return;
    // The continuance token only decides which message is logged; no account is linked or created
    // at this step.
    case kEosInvalidUser:
      if (info.ContinuanceToken != nullptr) {
        LOG_INF(u"[EOS SDK] Login failed, external account not found");
      } else {
        LOG_ERR(u"[EOS SDK] Continuation Token is Invalid!");
      }
      return;
    case kEosAccountFeatureRestricted:
      if (info.AccountFeatureRestrictedInfo != nullptr) {
        LOG_ERR(u"[EOS SDK] Login failed, account is restricted. User must visit URI: %ls",
                Wide(info.AccountFeatureRestrictedInfo->VerificationURI));
      } else {
        LOG_ERR(u"[EOS SDK] Login failed, account is restricted. VerificationURI is invalid!");
      }
      return;
    case kEosInvalidAuth:
      // The stored credentials were refused: the account portal, once.
      if (!m_portalLoginTried) {
        // Set before the new login goes out, because its completion comes back to this same
        // switch. A second refusal finds the flag set, leaves the switch and is logged, instead of
        // opening the portal over and over.
        m_portalLoginTried = true;
        // The portal login asks for the basic profile alone, not for the friends list and presence
        // that Init requests.
        Login(kEosCredentialAccountPortal, nullptr, kEosScopeBasicProfile);
        return;
      }
      break;
    default: break;
  }
  // Some results only say that the operation is still going on; those are not failures and stay
  // out of the log.
  if (m_api.resultIsOperationComplete != nullptr && m_api.resultIsOperationComplete(info.ResultCode)) {
    LOG_ERR(u"[EOS SDK] Login Failed - Error Code: %ls", ResultText(info.ResultCode));
  }
}

// An unknown user is a normal outcome here, so the result is passed on unfiltered instead of going
// through Succeeded.
void TEosSDK::OnConnectLoginComplete(const EOS_Connect_LoginCallbackInfo* info) {
  if (info != nullptr && info->ClientData != nullptr) WrapperOf(info->ClientData)->ConnectLoginComplete(*info);
}

// A returning player goes straight to OnConnectLoggedIn. A new one gets kEosInvalidUser, which
// leads to the creation of a user and from there to OnConnectLoggedIn through
// OnCreateUserComplete.
void TEosSDK::ConnectLoginComplete(const EOS_Connect_LoginCallbackInfo& info) {
  if (info.ResultCode == kEosSuccess) {
    LOG_INF(u"[EOS SDK] Connect Login Complete - ProductUserId: %s",
            Utf8StdStringToWString(ProductUserText(info.LocalUserId)));
    OnConnectLoggedIn(info.LocalUserId);
  } else if (info.ResultCode == kEosInvalidUser) {
    // No product user yet: create it.
    if (m_api.connectCreateUser == nullptr) return;
    EOS_Connect_CreateUserOptions options{};
    options.ApiVersion = kEosCreateUserApi;
    // The token of the refused login tells EOS which external account the new user belongs to, so
    // nobody has to log in again.
    options.ContinuanceToken = info.ContinuanceToken;
    m_api.connectCreateUser(m_connectInterface, &options, this, &TEosSDK::OnCreateUserComplete);
  } else {
    LOG_INF(u"[EOS SDK] Connect Login Complete failed with %s", ResultText(info.ResultCode));
  }
}

// A failed creation reports no usable user: it stops there.
void TEosSDK::OnCreateUserComplete(const EOS_Connect_CreateUserCallbackInfo* info) {
  if (TEosSDK* eos = Succeeded(info, u"[EOS SDK] Create User failed with %ls")) {
    eos->OnConnectLoggedIn(info->LocalUserId);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Queries and caches
// ---------------------------------------------------------------------------

void TEosSDK::OnConnectLoggedIn(EOS_ProductUserId user) {
  // Remembered for the unlocks and ingestions and for the refresh after them, which calls this
  // function again with the same user. It therefore has to stay harmless when repeated.
  m_productUser = user;
  m_achievementsInterface =
      m_api.getAchievementsInterface != nullptr ? m_api.getAchievementsInterface(m_platform) : nullptr;
  // From here on the operations are open: they take a non-null statistics interface as the sign
  // that a product user is logged in.
  m_statsInterface = m_api.getStatsInterface != nullptr ? m_api.getStatsInterface(m_platform) : nullptr;

  // The three queries are independent and may complete in any order, and a missing entry point
  // skips just its own. Each completion fills its own cache, so one may be ready while another is
  // still empty.
  if (m_api.queryDefinitions != nullptr) {
    EOS_Achievements_QueryDefinitionsOptions options{};
    options.ApiVersion = kEosQueryDefinitionsApi;
    options.LocalUserId = user;
    m_api.queryDefinitions(m_achievementsInterface, &options, this, &TEosSDK::OnQueryDefinitionsComplete);
  }
  if (m_api.queryPlayerAchievements != nullptr) {
    EOS_Achievements_QueryPlayerAchievementsOptions options{};
    options.ApiVersion = kEosQueryPlayerAchievementsApi;
    // The target is the player whose data is wanted, the local user the one who asks. Here they
    // are the same.
    options.TargetUserId = user;
    options.LocalUserId = user;
    m_api.queryPlayerAchievements(m_achievementsInterface, &options, this,
                                  &TEosSDK::OnQueryPlayerAchievementsComplete);
  }
  if (m_api.queryStats != nullptr) {
    EOS_Stats_QueryStatsOptions options{};
    options.ApiVersion = kEosQueryStatsApi;
    options.LocalUserId = user;
    // An undefined start and end put no time window on the query.
    options.StartTime = kEosTimeUndefined;
    options.EndTime = kEosTimeUndefined;
    options.StatNames = nullptr;  // all statistics
    options.StatNamesCount = 0;
    options.TargetUserId = user;
    m_api.queryStats(m_statsInterface, &options, this, &TEosSDK::OnQueryStatsComplete);
  }
}

void TEosSDK::OnQueryDefinitionsComplete(const EOS_Achievements_OnQueryDefinitionsCompleteCallbackInfo* info) {
  if (TEosSDK* eos = Succeeded(info, u"[EOS SDK] Achievements - Get Definitions Error: %ls")) {
    // The query has only brought the data into the library; the copy functions then read it entry
    // by entry.
    eos->CopyAchievementDefinitions();
  }
}

void TEosSDK::OnQueryPlayerAchievementsComplete(
    const EOS_Achievements_OnQueryPlayerAchievementsCompleteCallbackInfo* info) {
  if (TEosSDK* eos = Succeeded(info, u"[EOS SDK] Achievements - Get Player Achievements Error: %ls")) {
    // The completion's target user becomes the key of the caches, so the lists are filed under the
    // player they belong to.
    eos->CopyPlayerAchievements(info->TargetUserId);
  }
}

void TEosSDK::OnQueryStatsComplete(const EOS_Stats_OnQueryStatsCompleteCallbackInfo* info) {
  if (TEosSDK* eos = Succeeded(info, u"[EOS SDK] Achievements - Query Stats Error: %ls")) {
    eos->CopyStats(info->TargetUserId);
  }
}

// A confirmed write: all three queries again.
void TEosSDK::OnUnlockAchievementsComplete(const EOS_Achievements_OnUnlockAchievementsCompleteCallbackInfo* info) {
  if (TEosSDK* eos = Succeeded(info, u"[EOS SDK] Achievements - Unlock Achievements Error: %ls")) {
    // The unlock itself does not touch the caches. GetAchievement keeps answering false until the
    // query started here has completed in a later tick.
    eos->OnConnectLoggedIn(eos->m_productUser);
  }
}

void TEosSDK::OnIngestStatComplete(const EOS_Stats_IngestStatCompleteCallbackInfo* info) {
  if (TEosSDK* eos = Succeeded(info, u"[EOS SDK] Achievements - Ingest Stats Error: %ls")) {
    // The new value is read back from EOS rather than computed here, as EOS decides how the
    // ingested amount changes the statistic.
    eos->OnConnectLoggedIn(eos->m_productUser);
  }
}

// Replaces the list of definitions with the ones EOS now holds. The objects are shared pointers,
// so a holder of an old entry keeps it after the list is cleared.
void TEosSDK::CopyAchievementDefinitions() {
  const EOS_HAchievements achievements =
      m_api.getAchievementsInterface != nullptr ? m_api.getAchievementsInterface(m_platform) : nullptr;
  EOS_Achievements_GetAchievementDefinitionCountOptions countOptions{};
  countOptions.ApiVersion = kEosDefinitionCountApi;
  const uint32_t count = m_api.definitionCount != nullptr ? m_api.definitionCount(achievements, &countOptions) : 0;
  // Cleared before the copying, so a refresh does not append duplicates. If the entry at index 3
  // fails, the list keeps the three before it.
  m_definitions.clear();
  for (uint32_t index = 0; index < count && m_api.copyDefinition != nullptr; ++index) {
    EOS_Achievements_CopyAchievementDefinitionV2ByIndexOptions options{};
    options.ApiVersion = kEosCopyDefinitionV2Api;
    options.AchievementIndex = index;
    // EOS allocates the definition and we release it, so each text has to be copied into our own
    // data first.
    EOS_Achievements_DefinitionV2* definition = nullptr;
    if (m_api.copyDefinition(achievements, &options, &definition) != kEosSuccess || definition == nullptr) {
      LOG_ERR(u"CopyAchievementDefinitions Failure!");
      return;
    }
    auto data = std::make_shared<FAchievementsDefinitionData>();
    data->achievement_id = TextOrEmpty(definition->AchievementId);
    data->unlocked_display_name = TextOrEmpty(definition->UnlockedDisplayName);
    data->unlocked_description = TextOrEmpty(definition->UnlockedDescription);
    data->locked_display_name = TextOrEmpty(definition->LockedDisplayName);
    data->locked_description = TextOrEmpty(definition->LockedDescription);
    data->flavor_text = TextOrEmpty(definition->FlavorText);
    data->unlocked_icon_url = TextOrEmpty(definition->UnlockedIconURL);
    data->locked_icon_url = TextOrEmpty(definition->LockedIconURL);
    data->is_hidden = definition->bIsHidden;
    for (uint32_t i = 0; i < definition->StatThresholdsCount && definition->StatThresholds != nullptr; ++i) {
      const EOS_Achievements_StatThresholds& threshold = definition->StatThresholds[i];
      data->stat_thresholds.push_back({TextOrEmpty(threshold.Name), threshold.Threshold});
    }
    m_definitions.push_back(std::move(data));
    // Comes after the last read of the definition, the thresholds included, since its texts and
    // arrays go with it.
    if (m_api.definitionRelease != nullptr) m_api.definitionRelease(definition);
  }
}

// Builds two lists for one user: every achievement copied, and the unlocked ones among them. Both
// share the same data objects, so an unlocked achievement is not stored twice.
void TEosSDK::CopyPlayerAchievements(EOS_ProductUserId user) {
  const EOS_HAchievements achievements =
      m_api.getAchievementsInterface != nullptr ? m_api.getAchievementsInterface(m_platform) : nullptr;
  EOS_Achievements_GetPlayerAchievementCountOptions countOptions{};
  countOptions.ApiVersion = kEosPlayerAchievementCountApi;
  countOptions.UserId = user;
  const uint32_t count =
      m_api.playerAchievementCount != nullptr ? m_api.playerAchievementCount(achievements, &countOptions) : 0;
  // The handle's pointer value is the key. It is compared as a number and never followed.
  const TEosUserKey key = reinterpret_cast<TEosUserKey>(user);
  m_playerAchievements.erase(key);
  m_unlockedAchievements.erase(key);
  std::vector<std::shared_ptr<FPlayerAchievementData>> all;
  std::vector<std::shared_ptr<FPlayerAchievementData>> unlocked;
  for (uint32_t index = 0; index < count && m_api.copyPlayerAchievement != nullptr; ++index) {
    EOS_Achievements_CopyPlayerAchievementByIndexOptions options{};
    options.ApiVersion = kEosCopyPlayerAchievementApi;
    options.TargetUserId = user;
    options.AchievementIndex = index;
    options.LocalUserId = user;
    EOS_Achievements_PlayerAchievement* achievement = nullptr;
    if (m_api.copyPlayerAchievement(achievements, &options, &achievement) != kEosSuccess || achievement == nullptr) {
      LOG_ERR(u"CopyPlayerAchievement Failure!");
      // Leaves the loop rather than the function, so the entries copied before the failure are
      // still stored below.
      break;
    }
    auto data = std::make_shared<FPlayerAchievementData>();
    data->achievement_id = TextOrEmpty(achievement->AchievementId);
    data->unlock_time = achievement->UnlockTime;
    int reached = 0;
    // A null array counts as no entries, whatever its count says.
    const int32_t infos = achievement->StatInfo != nullptr ? achievement->StatInfoCount : 0;
    for (int32_t i = 0; i < infos; ++i) {
      const EOS_Achievements_PlayerStatInfo& info = achievement->StatInfo[i];
      data->stat_info.emplace(TextOrEmpty(info.Name),
                              FPlayerAchievementData::TStatInfo{info.CurrentValue, info.ThresholdValue});
      if (info.CurrentValue >= info.ThresholdValue) ++reached;
    }
    // The share of thresholds reached, not the average of the values: with 4 statistics of which 2
    // have reached theirs it is 0.5, and a statistic at 9 of 10 adds nothing. The cast keeps the
    // division from being done in integers. Without statistics the progress EOS reports is used.
    data->progress = infos > 0 ? static_cast<double>(reached) / infos : achievement->Progress;
    all.push_back(data);
    // -1 is EOS's undefined time and marks an achievement that is still locked.
    if (data->unlock_time != -1) unlocked.push_back(data);
    if (m_api.playerAchievementRelease != nullptr) m_api.playerAchievementRelease(achievement);
  }
  // Stored even when empty, so the user has an entry after a query without results.
  m_playerAchievements[key] = std::move(all);
  m_unlockedAchievements[key] = std::move(unlocked);
}

void TEosSDK::CopyStats(EOS_ProductUserId user) {
  const EOS_HStats stats = m_api.getStatsInterface != nullptr ? m_api.getStatsInterface(m_platform) : nullptr;
  EOS_Stats_GetStatCountOptions countOptions{};
  countOptions.ApiVersion = kEosStatsCountApi;
  countOptions.TargetUserId = user;
  const uint32_t count = m_api.statsCount != nullptr ? m_api.statsCount(stats, &countOptions) : 0;
  const TEosUserKey key = reinterpret_cast<TEosUserKey>(user);
  // The old list goes and the new one comes within this one call, so a refresh leaves no tick in
  // which the user has no statistics entry.
  m_cachedStats.erase(key);
  std::vector<std::shared_ptr<FStatData>> list;
  for (uint32_t index = 0; index < count && m_api.copyStat != nullptr; ++index) {
    EOS_Stats_CopyStatByIndexOptions options{};
    options.ApiVersion = kEosCopyStatApi;
    options.TargetUserId = user;
    options.StatIndex = index;
    EOS_Stats_Stat* stat = nullptr;
    if (m_api.copyStat(stats, &options, &stat) != kEosSuccess || stat == nullptr) {
      LOG_ERR(u"Copy Stat failure");
      break;
    }
    auto data = std::make_shared<FStatData>();
    data->name = TextOrEmpty(stat->Name);
    data->start_time = stat->StartTime;
    data->end_time = stat->EndTime;
    data->value = stat->Value;
    list.push_back(std::move(data));
    if (m_api.statRelease != nullptr) m_api.statRelease(stat);
  }
  // An empty list is stored too. IsInitialized(true) asks whether this map has an entry, so it
  // turns true after the first successful query even for a player without statistics.
  m_cachedStats[key] = std::move(list);
}

// ---------------------------------------------------------------------------
// [SECTION] Operations
// ---------------------------------------------------------------------------

bool TEosSDK::IsLoaded() { return m_api.platformTick != nullptr; }

// With wantReady false an existing platform is enough, whether or not the login got through. With
// true the statistics must have been copied once; the achievements may still be on their way.
bool TEosSDK::IsInitialized(bool wantReady) {
  if (m_platform == nullptr) return false;
  return !wantReady || !m_cachedStats.empty();
}

// Answers from the cache without asking EOS. False therefore means locked, unknown or not yet
// queried, and the caller cannot tell these apart.
bool TEosSDK::GetAchievement(const WString& apiName) {
  if (m_statsInterface == nullptr) return false;
  const std::string name = WStringToUtf8(apiName);
  for (const auto& [user, list] : m_unlockedAchievements) {
    for (const std::shared_ptr<FPlayerAchievementData>& achievement : list) {
      if (achievement->achievement_id == name) return true;
    }
  }
  return false;
}

// Reads the cache like GetAchievement. -1 means no login yet or no statistic of that name, while 0
// is a real value.
int32_t TEosSDK::GetStat(const WString& apiName) {
  if (m_statsInterface == nullptr) return -1;
  const std::string name = WStringToUtf8(apiName);
  for (const auto& [user, list] : m_cachedStats) {
    for (const std::shared_ptr<FStatData>& stat : list) {
      if (stat->name == name) return stat->value;
    }
  }
  return -1;
}

bool TEosSDK::SetAchievement(const WString& apiName) {
  if (m_statsInterface == nullptr || m_api.unlockAchievements == nullptr) return false;
  const std::string name = WStringToUtf8(apiName);
  // EOS takes an array of names, here with one entry that points into the local string above.
  const char* ids[1] = {name.c_str()};
  EOS_Achievements_UnlockAchievementsOptions options{};
  options.ApiVersion = kEosUnlockAchievementsApi;
  options.UserId = m_productUser;
  options.AchievementIds = ids;
  options.AchievementsCount = 1;
  m_api.unlockAchievements(m_achievementsInterface, &options, this, &TEosSDK::OnUnlockAchievementsComplete);
  // The unlock is only requested here, so it is not reported as done; its completion refreshes the
  // caches.
  return false;
}

bool TEosSDK::SetStat(const WString& apiName, int32_t value) {
  if (m_statsInterface == nullptr || m_api.ingestStat == nullptr) return false;
  const std::string name = WStringToUtf8(apiName);
  EOS_Stats_IngestData ingest{};
  ingest.ApiVersion = kEosIngestDataApi;
  ingest.StatName = name.c_str();
  // The value is an amount to ingest, and the aggregation set for the statistic in EOS decides the
  // outcome: for a sum, 3 on top of 5 gives 8, for a latest value it gives 3.
  ingest.IngestAmount = value;
  EOS_Stats_IngestStatOptions options{};
  options.ApiVersion = kEosIngestStatApi;
  options.LocalUserId = m_productUser;
  options.Stats = &ingest;
  options.StatsCount = 1;
  options.TargetUserId = m_productUser;
  m_api.ingestStat(m_statsInterface, &options, this, &TEosSDK::OnIngestStatComplete);
  // Requested, not yet confirmed, as with SetAchievement; GetStat gives the old value until the
  // refresh has completed.
  return false;
}

// This operation and the two after it call nothing in EOS and leave the caches as they are; false
// tells the caller that nothing happened.
bool TEosSDK::ClearAchievement(const WString&) { return false; }

bool TEosSDK::ResetStats() { return false; }

bool TEosSDK::OpenOverlayWebPage(const WString&) { return false; }
