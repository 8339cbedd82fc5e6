// The Steam wrapper over the Steamworks library: loading, the API's start,
// the user statistics, remote storage, the overlay and the adapters that
// give the steam script table its view of the interfaces.
//
// [SECTION] The script table's adapters
// [SECTION] Start
// [SECTION] Operations
#include "platforms/TSteamSDK.h"

#include <string>

#include "base/Log.h"
#include "base/Paths.h"

// ---------------------------------------------------------------------------
// [SECTION] The script table's adapters
// ---------------------------------------------------------------------------

namespace {

// The adapters in this section turn a raw Steam interface into the abstract type that the script
// table asks. Each borrows its pointer and calls through it unchecked, so it must be built with a
// non-null one; AdapterOf sees to that.
class TUtilsAdapter : public TSteamUtils {
 public:
  explicit TUtilsAdapter(steam_abi::ISteamUtils* utils) : m_utils(utils) {}
  bool IsSteamRunningOnSteamDeck() override { return m_utils->IsSteamRunningOnSteamDeck(); }

 private:
  steam_abi::ISteamUtils* m_utils;
};

class TRemotePlayAdapter : public TSteamRemotePlay {
 public:
  explicit TRemotePlayAdapter(steam_abi::ISteamRemotePlay* remotePlay) : m_remotePlay(remotePlay) {}
  uint32_t GetSessionCount() override { return m_remotePlay->GetSessionCount(); }
  uint32_t GetSessionID(int sessionIndex) override { return m_remotePlay->GetSessionID(sessionIndex); }
  int32_t GetSessionClientFormFactor(uint32_t sessionId) override {
    return m_remotePlay->GetSessionClientFormFactor(sessionId);
  }

 private:
  steam_abi::ISteamRemotePlay* m_remotePlay;
};

// Apart from the three data getters, which convert Steam's records to the script table's own, the
// calls pass straight through. Arrays such as handles and origins are filled by Steam in the
// caller's buffer, which must be large enough for Steam's maximum; no size is passed or checked
// here.
class TInputAdapter : public TSteamInput {
 public:
  explicit TInputAdapter(steam_abi::ISteamInput* input) : m_input(input) {}
  int GetConnectedControllers(uint64_t* handles) override { return m_input->GetConnectedControllers(handles); }
  const char* GetStringForActionOrigin(int32_t origin) override { return m_input->GetStringForActionOrigin(origin); }
  const char* GetGlyphForActionOrigin(int32_t origin) override { return m_input->GetGlyphForActionOrigin(origin); }
  int GetDigitalActionOrigins(uint64_t controller, uint64_t actionSet, uint64_t action, int32_t* origins) override {
    return m_input->GetDigitalActionOrigins(controller, actionSet, action, origins);
  }
  int GetAnalogActionOrigins(uint64_t controller, uint64_t actionSet, uint64_t action, int32_t* origins) override {
    return m_input->GetAnalogActionOrigins(controller, actionSet, action, origins);
  }
  uint64_t GetCurrentActionSet(uint64_t controller) override { return m_input->GetCurrentActionSet(controller); }
  uint64_t GetDigitalActionHandle(const char* name) override { return m_input->GetDigitalActionHandle(name); }
  uint64_t GetAnalogActionHandle(const char* name) override { return m_input->GetAnalogActionHandle(name); }
  uint64_t GetActionSetHandle(const char* name) override { return m_input->GetActionSetHandle(name); }
  void ActivateActionSet(uint64_t controller, uint64_t actionSet) override {
    m_input->ActivateActionSet(controller, actionSet);
  }
  int32_t GetGamepadIndexForController(uint64_t controller) override {
    return m_input->GetGamepadIndexForController(controller);
  }
  uint64_t GetControllerForGamepadIndex(int32_t index) override { return m_input->GetControllerForGamepadIndex(index); }
  TSteamAnalogActionData GetAnalogActionData(uint64_t controller, uint64_t action) override {
    const steam_abi::InputAnalogActionData_t data = m_input->GetAnalogActionData(controller, action);
    // Filled by position: mode, x, y, then the active flag, so this order must follow the members
    // of TSteamAnalogActionData.
    return {data.eMode, data.x, data.y, data.bActive};
  }
  TSteamDigitalActionData GetDigitalActionData(uint64_t controller, uint64_t action) override {
    const steam_abi::InputDigitalActionData_t data = m_input->GetDigitalActionData(controller, action);
    // The state comes before the active flag. Swapping the two would still compile and make an
    // idle but bound action look pressed.
    return {data.bState, data.bActive};
  }
  TSteamMotionData GetMotionData(uint64_t controller) override {
    const steam_abi::InputMotionData_t m = m_input->GetMotionData(controller);
    // Filled by position: the rotation quaternion as x, y, z, w, then the acceleration, then the
    // rotation velocity. A member moved in TSteamMotionData has to be moved here too.
    return {m.rotQuatX,  m.rotQuatY,  m.rotQuatZ,  m.rotQuatW, m.posAccelX,
            m.posAccelY, m.posAccelZ, m.rotVelX, m.rotVelY, m.rotVelZ};
  }
  bool ShowBindingPanel(uint64_t controller) override { return m_input->ShowBindingPanel(controller); }

 private:
  steam_abi::ISteamInput* m_input;
};

class TAppsAdapter : public TSteamApps {
 public:
  explicit TAppsAdapter(steam_abi::ISteamApps* apps) : m_apps(apps) {}
  const char* GetCurrentGameLanguage() override { return m_apps->GetCurrentGameLanguage(); }

 private:
  steam_abi::ISteamApps* m_apps;
};

class TUserAdapter : public TSteamUser {
 public:
  explicit TUserAdapter(steam_abi::ISteamUser* user) : m_user(user) {}
  uint64_t GetSteamID() override { return m_user->GetSteamID(); }

 private:
  steam_abi::ISteamUser* m_user;
};

// A null interface gives a null adapter, so the script table can test its own pointer and never
// reaches an adapter with nothing behind it. After a successful InitApi this matters for utils and
// apps, the two that are not required there.
template <class TAdapter, class TInterface>
std::unique_ptr<TAdapter> AdapterOf(TInterface* interface) {
  return interface != nullptr ? std::make_unique<TAdapter>(interface) : nullptr;
}

// Read by the client's context-init callback, a plain function: set right
// before SteamInternal_ContextInit is called (main thread only).
decltype(&SteamInternal_CreateInterface) g_createInterface = nullptr;

// Runs inside SteamInternal_ContextInit and writes the client interface into the slot it is given.
// Without a creation function, or when Steam refuses the version, the slot becomes null, which
// InitApi reads as an inactive client.
void OnClientContextInit(void* interfaceSlot) {
  *static_cast<void**>(interfaceSlot) =
      g_createInterface != nullptr ? g_createInterface(steam_abi::kClientVersion) : nullptr;
}

}  // namespace

// Owns the adapters whose bare pointers lie in m_interfaces, so it has to live as long as those
// are used. It stands outside the unnamed namespace because the header declares it by name for its
// unique_ptr member.
class TSteamAdapters {
 public:
  std::unique_ptr<TUtilsAdapter> utils;
  std::unique_ptr<TRemotePlayAdapter> remotePlay;
  std::unique_ptr<TInputAdapter> input;
  std::unique_ptr<TAppsAdapter> apps;
  std::unique_ptr<TUserAdapter> user;
};

// ---------------------------------------------------------------------------
// [SECTION] Start
// ---------------------------------------------------------------------------

TSteamSDK::TSteamSDK() {
  // Each early return leaves m_userStats null, and IsActive and the operations go by that. A
  // missing library therefore gives a wrapper that can still be called and answers with failures.
  if (!m_library.Load(u"steam_api64", u"libsteam_api.so", u"Loaded steam library.")) return;
  if (!ResolveEntryPoints()) return;
  if (!InitApi()) {
    // InitApi can fail after some interfaces were stored. If remote storage is refused, for
    // example, m_userStats is already set, and without this call IsActive would answer true for a
    // start that failed.
    DropInterfaces();
    return;
  }
  m_adapters = std::make_unique<TSteamAdapters>();
  m_adapters->utils = AdapterOf<TUtilsAdapter>(m_utils);
  m_adapters->remotePlay = AdapterOf<TRemotePlayAdapter>(m_remotePlay);
  m_adapters->input = AdapterOf<TInputAdapter>(m_input);
  m_adapters->apps = AdapterOf<TAppsAdapter>(m_apps);
  m_adapters->user = AdapterOf<TUserAdapter>(m_user);
  // Bare pointers in the member order of TSteamInterfaces; m_adapters keeps the ownership. An
  // entry is null where AdapterOf was given no interface.
  m_interfaces = {m_adapters->utils.get(), m_adapters->remotePlay.get(), m_adapters->input.get(),
                  m_adapters->apps.get(), m_adapters->user.get()};
}

TSteamSDK::~TSteamSDK() {
  // A wrapper whose API never started is not shut down.
  if (m_userStats != nullptr && m_api.shutdown != nullptr) m_api.shutdown();
  m_library.Keep();
}

// Looks up all seven functions before judging any, so one run logs each missing name instead of
// stopping at the first.
bool TSteamSDK::ResolveEntryPoints() {
  const bool found[7] = {
      m_library.Resolve(m_api.init, u"SteamAPI_Init"),
      m_library.Resolve(m_api.shutdown, u"SteamAPI_Shutdown"),
      m_library.Resolve(m_api.contextInit, u"SteamInternal_ContextInit"),
      m_library.Resolve(m_api.createInterface, u"SteamInternal_CreateInterface"),
      m_library.Resolve(m_api.getPipe, u"SteamAPI_GetHSteamPipe"),
      m_library.Resolve(m_api.getUser, u"SteamAPI_GetHSteamUser"),
      m_library.Resolve(m_api.runCallbacks, u"SteamAPI_RunCallbacks"),
  };
  // Runs parallel to found: message i belongs to lookup i, so a function added to one list needs
  // its place in the other and a new count in both sizes and the loop.
  static const char16_t* const kMissing[7] = {
      u"SteamAPI_Init not found in: %s",
      u"SteamAPI_Shutdown not found in: %s",
      u"SteamInternal_ContextInit not found in: %s",
      u"SteamInternal_CreateInterface not found in: %s",
      u"SteamAPI_GetHSteamPipe not found in: %s",
      u"SteamAPI_GetHSteamUser not found in: %s",
      u"SteamAPI_RunCallbacks not found in: %s",
  };
  // Indices 0 to 5 are required and index 6 is optional. With only SteamAPI_RunCallbacks missing,
  // the error is logged, the result stays true and m_api.runCallbacks stays null, which InitApi
  // checks before calling it.
  bool required = true;
  for (int i = 0; i < 7; ++i) {
    if (found[i]) continue;
    LOG_ERR(kMissing[i], m_library.GetPath());
    // SteamAPI_RunCallbacks, the last, is not required.
    if (i < 6) required = false;
  }
  return required;
}

// Goes from the API to the client, then to the pipe and user handles, then to the interfaces, as
// each step needs the one before. It stops at the first required thing that is missing and leaves
// the pointers stored so far for the caller to drop.
bool TSteamSDK::InitApi() {
  if (!m_api.init()) {
    LOG_WARN(u"Failed to initialize Steam API.");
    return false;
  }
  // The callback receives nothing but the slot, so the creation function reaches it through this
  // global. It is cleared right after the call, and a later run of the callback would then store
  // null.
  g_createInterface = m_api.createInterface;
  m_clientContext = {&OnClientContextInit, 0, nullptr};
  void* slot = m_api.contextInit(&m_clientContext);
  g_createInterface = nullptr;
  // There are two levels here: contextInit returns the address of the slot, and the slot holds the
  // client. Either may be null, and both cases end as a null m_client.
  m_client = slot != nullptr ? *static_cast<steam_abi::ISteamClient**>(slot) : nullptr;
  if (m_client == nullptr) {
    LOG_INF(u"Steam client not active.");
    return false;
  }
  m_pipe = m_api.getPipe();
  m_userHandle = m_api.getUser();
  if (m_pipe == -1 || m_userHandle == -1) {
    LOG_INF(u"Steam: No connection possible");
    return false;
  }
  using namespace steam_abi;
  // From here to Steam Input each interface is required, and the first null one ends the start.
  if (!(m_userStats = m_client->GetISteamUserStats(m_userHandle, m_pipe, kUserStatsVersion))) return false;
  if (!(m_remoteStorage = m_client->GetISteamRemoteStorage(m_userHandle, m_pipe, kRemoteStorageVersion))) {
    return false;
  }
  if (!(m_friends = m_client->GetISteamFriends(m_userHandle, m_pipe, kFriendsVersion))) return false;
  if (!(m_user = m_client->GetISteamUser(m_userHandle, m_pipe, kUserVersion))) return false;
  if (!(m_remotePlay = m_client->GetISteamRemotePlay(m_userHandle, m_pipe, kRemotePlayVersion))) return false;
  if (!(m_input = m_client->GetISteamInput(m_userHandle, m_pipe, kInputVersion))) return false;
  // Not checked, like the apps interface below: without it the wrapper is still active and the
  // script table merely gets a null entry.
  m_utils = m_client->GetISteamUtils(m_pipe, kUtilsVersion);
  // Steam Input is initialised before its first frame; the later frames come from
  // TSteamSDK::RunFrame.
  m_input->Init(false);
  m_input->RunFrame(true);
  if (m_api.runCallbacks != nullptr) m_api.runCallbacks();
  m_apps = m_client->GetISteamApps(m_userHandle, m_pipe, kAppsVersion);
  // Not logged on, or no current statistics: still active.
  if (!m_user->BLoggedOn() || !m_userStats->RequestCurrentStats()) LOG_ERR(u"Steam: RequestCurrentStats failed");
  return true;
}

// Returns the wrapper to the inactive state. No adapter is left pointing at a dropped interface,
// since the adapters are made after InitApi has succeeded.
void TSteamSDK::DropInterfaces() {
  m_client = nullptr;
  m_user = nullptr;
  m_userStats = nullptr;
  m_remoteStorage = nullptr;
  m_friends = nullptr;
  m_remotePlay = nullptr;
  m_input = nullptr;
  m_utils = nullptr;
  m_apps = nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] Operations
// ---------------------------------------------------------------------------

bool TSteamSDK::IsActive() { return m_userStats != nullptr; }

void TSteamSDK::RunFrame() {
  if (m_input != nullptr) m_input->RunFrame(true);
}

// Steam's return value tells whether the name could be read and the flag tells whether it is
// achieved. A locked achievement and an unknown name both give false.
bool TSteamSDK::GetAchievement(const WString& apiName) {
  if (m_userStats == nullptr) return false;
  bool achieved = false;
  if (!m_userStats->GetAchievement(WStringToUtf8(apiName).c_str(), &achieved)) return false;
  return achieved;
}

// A statistic whose real value is -1 cannot be told from a failed read.
int32_t TSteamSDK::GetStat(const WString& apiName) {
  if (m_userStats == nullptr) return -1;
  int32_t value = -1;
  // A refused name may still have written into the value.
  return m_userStats->GetStat(WStringToUtf8(apiName).c_str(), &value) ? value : -1;
}

// The && keeps StoreStats from running after a refused change. It uses m_userStats unchecked, so
// callers test that pointer first; they need it anyway to make the change that yields the
// argument.
bool TSteamSDK::StoreAfter(bool accepted) { return accepted && m_userStats->StoreStats(); }

bool TSteamSDK::SetAchievement(const WString& apiName) {
  if (m_userStats == nullptr) return false;
  return StoreAfter(m_userStats->SetAchievement(WStringToUtf8(apiName).c_str()));
}

bool TSteamSDK::ClearAchievement(const WString& apiName) {
  if (m_userStats == nullptr) return false;
  return StoreAfter(m_userStats->ClearAchievement(WStringToUtf8(apiName).c_str()));
}

bool TSteamSDK::SetStat(const WString& apiName, int32_t value) {
  if (m_userStats == nullptr) return false;
  return StoreAfter(m_userStats->SetStat(WStringToUtf8(apiName).c_str(), value));
}

// With achievementsToo false only the statistics are reset; either way the reset is stored like
// any other change.
bool TSteamSDK::ResetStats(bool achievementsToo) {
  if (m_userStats == nullptr) return false;
  return StoreAfter(m_userStats->ResetAllStats(achievementsToo));
}

bool TSteamSDK::OpenOverlayWebPage(const WString& url) {
  if (m_friends == nullptr) return false;
  m_friends->ActivateGameOverlayToWebPage(WStringToUtf8(url).c_str(), steam_abi::kOverlayToWebPageDefault);
  return true;
}

bool TSteamSDK::DeleteRemoteFile(const WString& path) {
  if (m_remoteStorage == nullptr) return false;
  // Normalising works in place, so it gets a copy of the const path. It comes before the UTF-8
  // conversion because Steam finds the file by its exact name.
  WString name = path;
  NormalizePathSeparators(name);
  if (m_remoteStorage->FileDelete(WStringToUtf8(name).c_str())) return true;
  LOG_WARN(u"Delete savegame from steam cloud failed");
  return false;
}
