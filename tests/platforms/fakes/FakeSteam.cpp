// The fake Steam library: the seven flat entry points and the interfaces of
// platforms/abi/steam.h over TFakeSteamState. Built with FAKE_STEAM_NO_RUN_CALLBACKS
// it lacks SteamAPI_RunCallbacks.
#include <algorithm>
#include <string>

#include "platforms/abi/steam.h"
#include "platforms/fakes/FakeStores.h"

using namespace steam_abi;

namespace {

TFakeSteamState g_state;

void Record(const std::string& line) { g_state.log.Add(line); }

bool Refused(const char* name) {
  return std::find(g_state.refusedNames.begin(), g_state.refusedNames.end(), name) != g_state.refusedNames.end();
}

const char* Text(bool value) { return value ? "true" : "false"; }

class TUserStats : public ISteamUserStats {
 public:
  bool GetAchievement(const char* name, bool* achieved) override {
    Record(std::string("UserStats.GetAchievement ") + name);
    if (Refused(name)) return false;
    *achieved = g_state.achievements[name];
    return true;
  }
  bool SetAchievement(const char* name) override {
    Record(std::string("UserStats.SetAchievement ") + name);
    if (Refused(name)) return false;
    g_state.achievements[name] = true;
    return true;
  }
  bool ClearAchievement(const char* name) override {
    Record(std::string("UserStats.ClearAchievement ") + name);
    if (Refused(name)) return false;
    g_state.achievements[name] = false;
    return true;
  }
  bool GetStat(const char* name, int32_t* value) override {
    Record(std::string("UserStats.GetStat ") + name);
    if (Refused(name)) {
      *value = 99;
      return false;
    }
    *value = g_state.stats[name];
    return true;
  }
  bool SetStat(const char* name, int32_t value) override {
    Record(std::string("UserStats.SetStat ") + name + " " + std::to_string(value));
    if (Refused(name)) return false;
    g_state.stats[name] = value;
    return true;
  }
  bool StoreStats() override {
    Record("UserStats.StoreStats");
    return g_state.storeSucceeds;
  }
  bool ResetAllStats(bool achievementsToo) override {
    Record(std::string("UserStats.ResetAllStats ") + Text(achievementsToo));
    return g_state.resetSucceeds;
  }
  bool RequestCurrentStats() override {
    Record("UserStats.RequestCurrentStats");
    return g_state.currentStatsRequested;
  }
};

class TRemoteStorage : public ISteamRemoteStorage {
 public:
  bool FileDelete(const char* file) override {
    Record(std::string("RemoteStorage.FileDelete ") + file);
    return g_state.fileDeleteSucceeds;
  }
};

class TFriends : public ISteamFriends {
 public:
  void ActivateGameOverlayToWebPage(const char* url, int32_t mode) override {
    Record(std::string("Friends.ActivateGameOverlayToWebPage ") + url + " " + std::to_string(mode));
  }
};

class TUser : public ISteamUser {
 public:
  bool BLoggedOn() override {
    Record("User.BLoggedOn");
    return g_state.loggedOn;
  }
  uint64_t GetSteamID() override { return 76561197960287930ull; }
};

class TRemotePlay : public ISteamRemotePlay {
 public:
  uint32_t GetSessionCount() override { return 1; }
  uint32_t GetSessionID(int sessionIndex) override { return 100 + sessionIndex; }
  int32_t GetSessionClientFormFactor(uint32_t) override { return 3; }
};

class TInput : public ISteamInput {
 public:
  bool Init(bool explicitlyCallRunFrame) override {
    Record(std::string("Input.Init ") + Text(explicitlyCallRunFrame));
    return true;
  }
  void RunFrame(bool reservedValue) override { Record(std::string("Input.RunFrame ") + Text(reservedValue)); }
  int GetConnectedControllers(InputHandle* handles) override {
    handles[0] = 7;
    return 1;
  }
  const char* GetStringForActionOrigin(EInputActionOrigin) override { return "A Button"; }
  const char* GetGlyphForActionOrigin(EInputActionOrigin) override { return "/glyphs/a.png"; }
  int GetDigitalActionOrigins(InputHandle, InputActionSetHandle, InputDigitalActionHandle,
                              EInputActionOrigin* origins) override {
    origins[0] = 4;
    return 1;
  }
  int GetAnalogActionOrigins(InputHandle, InputActionSetHandle, InputAnalogActionHandle,
                             EInputActionOrigin*) override {
    return 0;
  }
  InputActionSetHandle GetCurrentActionSet(InputHandle) override { return 11; }
  InputDigitalActionHandle GetDigitalActionHandle(const char*) override { return 12; }
  InputAnalogActionHandle GetAnalogActionHandle(const char*) override { return 13; }
  InputActionSetHandle GetActionSetHandle(const char*) override { return 14; }
  void ActivateActionSet(InputHandle controller, InputActionSetHandle actionSet) override {
    Record("Input.ActivateActionSet " + std::to_string(controller) + " " + std::to_string(actionSet));
  }
  int32_t GetGamepadIndexForController(InputHandle) override { return 0; }
  InputHandle GetControllerForGamepadIndex(int32_t) override { return 7; }
  InputAnalogActionData_t GetAnalogActionData(InputHandle, InputAnalogActionHandle) override {
    return {1, 0.5f, -0.25f, true};
  }
  InputDigitalActionData_t GetDigitalActionData(InputHandle, InputDigitalActionHandle) override {
    return {true, true};
  }
  InputMotionData_t GetMotionData(InputHandle) override { return {0, 0, 0, 1, 0, 0, 9.8f, 0, 0, 0}; }
  bool ShowBindingPanel(InputHandle) override { return true; }
};

class TUtils : public ISteamUtils {
 public:
  bool IsSteamRunningOnSteamDeck() override { return true; }
};

class TApps : public ISteamApps {
 public:
  const char* GetCurrentGameLanguage() override { return "german"; }
};

TUserStats g_userStats;
TRemoteStorage g_remoteStorage;
TFriends g_friends;
TUser g_user;
TRemotePlay g_remotePlay;
TInput g_input;
TUtils g_utils;
TApps g_apps;

template <class T>
T* Asked(T* interface, HSteamUser user, HSteamPipe pipe, const char* version) {
  Record(std::string("Client.Get ") + version + " " + std::to_string(user) + " " + std::to_string(pipe));
  return g_state.missingInterface == version ? nullptr : interface;
}

class TClient : public ISteamClient {
 public:
  ISteamUser* GetISteamUser(HSteamUser user, HSteamPipe pipe, const char* version) override {
    return Asked(&g_user, user, pipe, version);
  }
  ISteamFriends* GetISteamFriends(HSteamUser user, HSteamPipe pipe, const char* version) override {
    return Asked(&g_friends, user, pipe, version);
  }
  ISteamUtils* GetISteamUtils(HSteamPipe pipe, const char* version) override {
    return Asked(&g_utils, -1, pipe, version);
  }
  ISteamUserStats* GetISteamUserStats(HSteamUser user, HSteamPipe pipe, const char* version) override {
    return Asked(&g_userStats, user, pipe, version);
  }
  ISteamApps* GetISteamApps(HSteamUser user, HSteamPipe pipe, const char* version) override {
    return Asked(&g_apps, user, pipe, version);
  }
  ISteamRemoteStorage* GetISteamRemoteStorage(HSteamUser user, HSteamPipe pipe, const char* version) override {
    return Asked(&g_remoteStorage, user, pipe, version);
  }
  ISteamInput* GetISteamInput(HSteamUser user, HSteamPipe pipe, const char* version) override {
    return Asked(&g_input, user, pipe, version);
  }
  ISteamRemotePlay* GetISteamRemotePlay(HSteamUser user, HSteamPipe pipe, const char* version) override {
    return Asked(&g_remotePlay, user, pipe, version);
  }
};

TClient g_client;
// The library's own context counter: a record behind it gets its init call.
constexpr uintptr_t kContextCounter = 1;

}  // namespace

extern "C" {

TFakeSteamState* CorvFakeSteamState() { return &g_state; }

bool SteamAPI_Init() {
  Record("SteamAPI_Init");
  return g_state.initSucceeds;
}

void SteamAPI_Shutdown() { Record("SteamAPI_Shutdown"); }

void* SteamInternal_ContextInit(void* contextInitRecord) {
  Record("SteamInternal_ContextInit");
  auto* record = static_cast<ContextInitRecord*>(contextInitRecord);
  if (record->counter != kContextCounter) {
    record->counter = kContextCounter;
    record->init(&record->interfaceSlot);
  }
  return &record->interfaceSlot;
}

void* SteamInternal_CreateInterface(const char* version) {
  Record(std::string("SteamInternal_CreateInterface ") + version);
  return g_state.clientActive && std::string(version) == kClientVersion ? &g_client : nullptr;
}

HSteamPipe SteamAPI_GetHSteamPipe() { return g_state.pipe; }

HSteamUser SteamAPI_GetHSteamUser() { return g_state.user; }

#ifndef FAKE_STEAM_NO_RUN_CALLBACKS
void SteamAPI_RunCallbacks() { Record("SteamAPI_RunCallbacks"); }
#endif

}  // extern "C"
