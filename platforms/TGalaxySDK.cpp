// The GOG Galaxy wrapper over the Galaxy library: loading and the look-up of
// galaxy::api by name, the start with its listeners, the error check and the
// statistics and achievements.
//
// [SECTION] Listeners
// [SECTION] Start and end
// [SECTION] Operations
#include "platforms/TGalaxySDK.h"

#include "base/Log.h"

namespace ga = galaxy::api;

namespace {

// The signed-in user.
constexpr ga::GalaxyID kDefaultUser{};

// The Itanium names g++ gives the declarations of platforms/abi/galaxy.h,
// then the library's Windows decorations (64-bit, then 32-bit; Init the
// other way round).
struct TGalaxyNames {
  const char16_t* itanium;
  const char16_t* first;
  // Null where one decoration serves both Windows builds. Shutdown and ProcessData take and return
  // no pointer, so nothing in their names depends on pointer size, unlike PEAV (64-bit) against
  // PAV (32-bit) in the accessors.
  const char16_t* second;
};
constexpr TGalaxyNames kInitNames = {u"_ZN6galaxy3api4InitERKNS0_11InitOptionsE",
                                     u"?Init@api@galaxy@@YAXABUInitOptions@12@@Z",
                                     u"?Init@api@galaxy@@YAXAEBUInitOptions@12@@Z"};
constexpr TGalaxyNames kShutdownNames = {u"_ZN6galaxy3api8ShutdownEv", u"?Shutdown@api@galaxy@@YAXXZ", nullptr};
constexpr TGalaxyNames kProcessDataNames = {u"_ZN6galaxy3api11ProcessDataEv", u"?ProcessData@api@galaxy@@YAXXZ",
                                            nullptr};
constexpr TGalaxyNames kRegistrarNames = {u"_ZN6galaxy3api17ListenerRegistrarEv",
                                          u"?ListenerRegistrar@api@galaxy@@YAPEAVIListenerRegistrar@12@XZ",
                                          u"?ListenerRegistrar@api@galaxy@@YAPAVIListenerRegistrar@12@XZ"};
constexpr TGalaxyNames kUserNames = {u"_ZN6galaxy3api4UserEv", u"?User@api@galaxy@@YAPEAVIUser@12@XZ",
                                     u"?User@api@galaxy@@YAPAVIUser@12@XZ"};
constexpr TGalaxyNames kStatsNames = {u"_ZN6galaxy3api5StatsEv", u"?Stats@api@galaxy@@YAPEAVIStats@12@XZ",
                                      u"?Stats@api@galaxy@@YAPAVIStats@12@XZ"};
constexpr TGalaxyNames kUtilsNames = {u"_ZN6galaxy3api5UtilsEv", u"?Utils@api@galaxy@@YAPEAVIUtils@12@XZ",
                                      u"?Utils@api@galaxy@@YAPAVIUtils@12@XZ"};
constexpr TGalaxyNames kAppsNames = {u"_ZN6galaxy3api4AppsEv", u"?Apps@api@galaxy@@YAPEAVIApps@12@XZ",
                                     u"?Apps@api@galaxy@@YAPAVIApps@12@XZ"};
constexpr TGalaxyNames kGetErrorNames = {u"_ZN6galaxy3api8GetErrorEv", u"?GetError@api@galaxy@@YAPEBVIError@12@XZ",
                                         u"?GetError@api@galaxy@@YAPBVIError@12@XZ"};

// Tries the names in field order and stops at the first the library exports. F is deduced from the
// m_api field passed in, so the pointer gets its type without a cast. False means none of the
// names matched; only the constructor's look-up of init acts on that, the other entry points are
// tested for null where they are used.
template <class F>
bool ResolveGalaxy(const TStoreLibrary& library, F& function, const TGalaxyNames& names) {
  for (const char16_t* name : {names.itanium, names.first, names.second}) {
    if (name != nullptr && library.Resolve(function, name)) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Listeners
// ---------------------------------------------------------------------------

class TGalaxySDKAuthListener : public ga::IAuthListener {
 public:
  // The statistics interface is borrowed and used unchecked later, so Init builds this listener
  // only after finding it non-null.
  explicit TGalaxySDKAuthListener(ga::IStats* stats) : m_stats(stats) {}
  // Second link of the start-up chain: sign-in succeeds, this requests the statistics, and the
  // retrieve listener's flag then opens the reads and writes.
  void OnAuthSuccess() override {
    LOG_INF(u"Galaxy client: Auth successfully");
    // The answer reaches the registered statistics listener.
    m_stats->RequestUserStatsAndAchievements(kDefaultUser, nullptr);
  }
  // Only logs. No statistics are requested on this path, so the retrieved flag keeps its value.
  void OnAuthFailure(ga::AuthFailureReason reason) override {
    switch (reason) {
      case ga::AuthFailureReason::Undefined: LOG_WARN(u"Galaxy Client: Auth (Undefined error)"); break;
      case ga::AuthFailureReason::GalaxyServiceNotAvailable:
        LOG_WARN(u"Galaxy Client: Auth (Galaxy Service is not installed properly or fails to start)");
        break;
      case ga::AuthFailureReason::GalaxyServiceNotSignedIn:
        LOG_WARN(u"Galaxy Client: Auth (Galaxy Service is not signed in properly)");
        break;
      case ga::AuthFailureReason::ConnectionFailure:
        LOG_WARN(u"Galaxy Client: Auth (Unable to communicate with backend services)");
        break;
      case ga::AuthFailureReason::InvalidCredentials:
        LOG_WARN(u"Galaxy Client: Auth (Username or password is invalid)");
        break;
      default: break;  // other reasons are not reported
    }
  }
  void OnAuthLost() override { LOG_WARN(u"Galaxy Client: Auth (Lost)"); }

 private:
  ga::IStats* m_stats;
};

// Holds the flag that ReadyForStats and IsInitialized consult; the statistics and achievement
// operations refuse to work while it is false.
class TGalaxySDKUserStatsAndAchievementsRetrieveListener : public ga::IUserStatsAndAchievementsRetrieveListener {
 public:
  void OnUserStatsAndAchievementsRetrieveSuccess(ga::GalaxyID) override {
    LOG_INF(u"Galaxy client: Achievements and Stats retrieved");
    retrieved = true;
  }
  void OnUserStatsAndAchievementsRetrieveFailure(ga::GalaxyID, int32_t) override {
    LOG_WARN(u"Galaxy client: Achievements and Stats not retrieved");
    // A failed retrieval closes the gate again, even after an earlier one succeeded.
    retrieved = false;
  }

  bool retrieved = false;
};

class TGalaxySDKOverlayInitListener : public ga::IOverlayInitializationStateChangeListener {
 public:
  void OnOverlayStateChanged(int32_t overlayState) override { LOG_INF(u"GalaxyOverlay state: %d", overlayState); }
};

// Puts the library's apps interface behind the TGalaxyApps type, so that GetApps can return either
// this or the test object.
class TGalaxyAppsAdapter : public TGalaxyApps {
 public:
  const char* GetCurrentGameLanguage(uint64_t productId) override { return apps->GetCurrentGameLanguage(productId); }
  // Must be set before a call, as the method above dereferences it unchecked; GetApps fills it
  // before handing the adapter out.
  ga::IApps* apps = nullptr;
};

// ---------------------------------------------------------------------------
// [SECTION] Start and end
// ---------------------------------------------------------------------------

TGalaxySDK::TGalaxySDK() {
  if (!m_library.Load(u"Galaxy64", u"libGalaxy.so", u"Loaded galaxy library.")) return;
  // The init pointer doubles as the mark of a usable library: IsLoaded, Init, IsInitialized and
  // the destructor all test it. Without it the remaining look-ups are skipped.
  if (!ResolveGalaxy(m_library, m_api.init, kInitNames)) {
    LOG_ERR(u"GalaxyClient not found in: %s", m_library.GetPath());
    return;
  }
  // The others count as doing nothing when they are missing.
  ResolveGalaxy(m_library, m_api.shutdown, kShutdownNames);
  ResolveGalaxy(m_library, m_api.processData, kProcessDataNames);
  ResolveGalaxy(m_library, m_api.listenerRegistrar, kRegistrarNames);
  ResolveGalaxy(m_library, m_api.user, kUserNames);
  ResolveGalaxy(m_library, m_api.stats, kStatsNames);
  ResolveGalaxy(m_library, m_api.utils, kUtilsNames);
  ResolveGalaxy(m_library, m_api.apps, kAppsNames);
  ResolveGalaxy(m_library, m_api.getError, kGetErrorNames);
}

TGalaxySDK::~TGalaxySDK() {
  if (m_api.init == nullptr) {
    // Nothing of Galaxy ran.
    m_library.Unload();
    return;
  }
  // The teardown order matters: the listeners are unregistered while the library still runs, then
  // it is shut down, and only then are the objects freed, so Galaxy never holds a pointer to a
  // destroyed listener.
  if (m_registrar != nullptr) {
    if (m_statsListener) m_registrar->Unregister(ga::kUserStatsAndAchievementsRetrieveListener, m_statsListener.get());
    if (m_authListener) m_registrar->Unregister(ga::kAuthListener, m_authListener.get());
    if (m_overlayListener) {
      m_registrar->Unregister(ga::kOverlayInitializationStateChangeListener, m_overlayListener.get());
    }
  }
  if (m_api.shutdown != nullptr) m_api.shutdown();
  m_statsListener.reset();
  m_authListener.reset();
  m_overlayListener.reset();
  // Unlike the early return above, this path does not call Unload, since Galaxy code may have run
  // by now.
  m_library.Keep();
}

// True means that the start went through, not that the user is signed in. That outcome arrives
// later through the listeners, so callers ask IsInitialized(true) for the statistics.
bool TGalaxySDK::Init(const WString& clientId, const WString& clientSecret) {
  if (m_api.init == nullptr) return false;
  // Galaxy starts once a run.
  if (m_user != nullptr || m_stats != nullptr) return false;
  // These strings must outlive the call to init, because the options hold only pointers into them.
  const std::string id = WStringToUtf8(clientId);
  const std::string secret = WStringToUtf8(clientSecret);
  ga::InitOptions options;
  options.clientID = id.c_str();
  options.clientSecret = secret.c_str();
  options.configFilePath = ".";
  m_api.init(options);
  // Leaving here keeps m_user and m_stats null, so the guard at the top lets a later Init try
  // again.
  if (CheckError()) return false;

  m_user = m_api.user != nullptr ? m_api.user() : nullptr;
  m_stats = m_api.stats != nullptr ? m_api.stats() : nullptr;
  m_utils = m_api.utils != nullptr ? m_api.utils() : nullptr;
  // All three interfaces are required. Stopping here leaves the listeners uncreated, and
  // ReadyForStats therefore stays false.
  if (m_user == nullptr || m_stats == nullptr || m_utils == nullptr) return false;

  m_statsListener = std::make_unique<TGalaxySDKUserStatsAndAchievementsRetrieveListener>();
  m_authListener = std::make_unique<TGalaxySDKAuthListener>(m_stats);
  m_registrar = m_api.listenerRegistrar != nullptr ? m_api.listenerRegistrar() : nullptr;
  // Registration precedes the sign-in so that its answer, and the statistics answer that follows,
  // find their listeners in place.
  if (m_registrar != nullptr) {
    m_registrar->Register(ga::kUserStatsAndAchievementsRetrieveListener, m_statsListener.get());
    m_registrar->Register(ga::kAuthListener, m_authListener.get());
  }
  m_overlayListener = std::make_unique<TGalaxySDKOverlayInitListener>();
  if (m_registrar != nullptr) {
    m_registrar->Register(ga::kOverlayInitializationStateChangeListener, m_overlayListener.get());
  }
  if (!m_user->SignedIn()) m_user->SignInGalaxy(false, m_authListener.get());
  return true;
}

// True only for an error whose text differs from the last one logged, which keeps a lasting error
// from filling the log on each ProcessData. The remembered text survives error-free calls: the
// sequence A, none, A logs once, while A, B, A logs three times.
bool TGalaxySDK::CheckError() {
  const ga::IError* error = m_api.getError != nullptr ? m_api.getError() : nullptr;
  if (error == nullptr) return false;
  const char* message = error->GetMsg();
  // A null message is compared as empty text, since a std::string cannot be built from null.
  const std::string text = message != nullptr ? message : "";
  if (text == m_lastErrorMessage) return false;
  m_lastErrorMessage = text;
  LOG_ERR(u"Galaxy client: (%s) %s", MakeWideString(error->GetName()), MakeWideString(message));
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Operations
// ---------------------------------------------------------------------------

bool TGalaxySDK::IsLoaded() { return m_api.init != nullptr; }

// Galaxy delivers its listener calls from inside processData, so the sign-in and the statistics
// make no progress unless this is called regularly. An error raised during the processing is
// picked up by the next CheckError.
void TGalaxySDK::ProcessData() {
  CheckError();
  if (m_api.processData != nullptr) m_api.processData();
}

bool TGalaxySDK::IsInitialized(bool wantReady) {
  if (m_api.init == nullptr) return false;
  // Once Init has created the listener, readiness is the result of the latest retrieval.
  if (wantReady && m_statsListener) return m_statsListener->retrieved;
  return true;
}

// Also guarantees a non-null m_stats, which the operations below rely on when they dereference it.
bool TGalaxySDK::ReadyForStats() const { return m_stats != nullptr && m_statsListener && m_statsListener->retrieved; }

// Shared ending of the four writing operations, which must have passed ReadyForStats first. The
// first check stops a refused change from being stored; the second covers the store request
// itself. True means that no new error was reported, not that the service has confirmed the store.
bool TGalaxySDK::StoreAfterChange() {
  if (CheckError()) return false;
  m_stats->StoreStatsAndAchievements(nullptr);
  return !CheckError();
}

bool TGalaxySDK::GetAchievement(const WString& apiName) {
  if (!ReadyForStats()) return false;
  bool unlocked = false;
  uint32_t unlockTime = 0;
  m_stats->GetAchievement(WStringToUtf8(apiName).c_str(), unlocked, unlockTime, kDefaultUser);
  // CheckError stands first so that it runs for a locked achievement too; the other way round, the
  // error would be left for a later, unrelated call to report.
  return !CheckError() && unlocked;
}

int32_t TGalaxySDK::GetStat(const WString& apiName) {
  if (!ReadyForStats()) return -1;
  const int32_t value = m_stats->GetStatInt(WStringToUtf8(apiName).c_str(), kDefaultUser);
  // The answer -1 stands for both "not ready" and "error", so a statistic whose real value is -1
  // cannot be told apart from them.
  return CheckError() ? -1 : value;
}

bool TGalaxySDK::SetAchievement(const WString& apiName) {
  if (!ReadyForStats()) return false;
  m_stats->SetAchievement(WStringToUtf8(apiName).c_str());
  return StoreAfterChange();
}

bool TGalaxySDK::ClearAchievement(const WString& apiName) {
  if (!ReadyForStats()) return false;
  m_stats->ClearAchievement(WStringToUtf8(apiName).c_str());
  return StoreAfterChange();
}

bool TGalaxySDK::SetStat(const WString& apiName, int32_t value) {
  if (!ReadyForStats()) return false;
  m_stats->SetStatInt(WStringToUtf8(apiName).c_str(), value);
  return StoreAfterChange();
}

bool TGalaxySDK::ResetStats() {
  if (!ReadyForStats()) return false;
  m_stats->ResetStatsAndAchievements(nullptr);
  return StoreAfterChange();
}

bool TGalaxySDK::OpenOverlayWebPage(const WString& url) {
  // The null test covers calls made before Init obtained the interface; the overlay must also have
  // finished its own start. True then means that the page was requested.
  if (m_utils == nullptr || m_utils->GetOverlayState() != ga::kOverlayStateInitialized) return false;
  m_utils->ShowOverlayWithWebPage(WStringToUtf8(url).c_str());
  return true;
}

TGalaxyApps* TGalaxySDK::GetApps() {
  // A test object takes precedence and works without a loaded library.
  if (m_testApps != nullptr) return m_testApps;
  ga::IApps* apps = m_api.apps != nullptr ? m_api.apps() : nullptr;
  if (apps == nullptr) return nullptr;
  // The adapter is created once and stays owned by this object, so callers must not delete the
  // result or use it after the SDK object is gone. Its inner pointer is renewed on each call.
  if (!m_appsAdapter) m_appsAdapter = std::make_unique<TGalaxyAppsAdapter>();
  m_appsAdapter->apps = apps;
  return m_appsAdapter.get();
}
