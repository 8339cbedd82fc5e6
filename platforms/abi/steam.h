// Our own declarations of the parts of the Steamworks library that the Steam
// wrapper and the steam script table use: the seven flat entry points, the
// context-init record and the interfaces by the versions the wrapper asks for.
// Written from what the wrapper needs, not from the Steamworks headers; only
// the calls used are declared, so agreement with the real library (the order
// of the interface functions in particular) cannot be checked here.
#pragma once

#include <cstdint>

namespace steam_abi {

using HSteamPipe = int32_t;
using HSteamUser = int32_t;
using InputHandle = uint64_t;
using InputActionSetHandle = uint64_t;
using InputDigitalActionHandle = uint64_t;
using InputAnalogActionHandle = uint64_t;
using EInputActionOrigin = int32_t;

inline constexpr int kMaxControllers = 16;
inline constexpr int kMaxOrigins = 8;

// The interface versions asked for.
inline constexpr const char* kClientVersion = "SteamClient020";
inline constexpr const char* kUserVersion = "SteamUser021";
inline constexpr const char* kUserStatsVersion = "STEAMUSERSTATS_INTERFACE_VERSION012";
inline constexpr const char* kRemoteStorageVersion = "STEAMREMOTESTORAGE_INTERFACE_VERSION016";
inline constexpr const char* kFriendsVersion = "SteamFriends017";
inline constexpr const char* kRemotePlayVersion = "STEAMREMOTEPLAY_INTERFACE_VERSION001";
inline constexpr const char* kInputVersion = "SteamInput006";
inline constexpr const char* kUtilsVersion = "SteamUtils010";
inline constexpr const char* kAppsVersion = "STEAMAPPS_INTERFACE_VERSION008";

// The overlay's default mode for ActivateGameOverlayToWebPage.
inline constexpr int32_t kOverlayToWebPageDefault = 0;

class ISteamUserStats {
 public:
  virtual bool GetAchievement(const char* name, bool* achieved) = 0;
  virtual bool SetAchievement(const char* name) = 0;
  virtual bool ClearAchievement(const char* name) = 0;
  virtual bool GetStat(const char* name, int32_t* value) = 0;
  virtual bool SetStat(const char* name, int32_t value) = 0;
  virtual bool StoreStats() = 0;
  virtual bool ResetAllStats(bool achievementsToo) = 0;
  virtual bool RequestCurrentStats() = 0;
};

class ISteamRemoteStorage {
 public:
  virtual bool FileDelete(const char* file) = 0;
};

class ISteamFriends {
 public:
  virtual void ActivateGameOverlayToWebPage(const char* url, int32_t mode) = 0;
};

class ISteamUser {
 public:
  virtual bool BLoggedOn() = 0;
  virtual uint64_t GetSteamID() = 0;
};

class ISteamRemotePlay {
 public:
  virtual uint32_t GetSessionCount() = 0;
  virtual uint32_t GetSessionID(int sessionIndex) = 0;
  virtual int32_t GetSessionClientFormFactor(uint32_t sessionId) = 0;
};

struct InputAnalogActionData_t {
  int32_t eMode;
  float x;
  float y;
  bool bActive;
};

struct InputDigitalActionData_t {
  bool bState;
  bool bActive;
};

struct InputMotionData_t {
  float rotQuatX, rotQuatY, rotQuatZ, rotQuatW;
  float posAccelX, posAccelY, posAccelZ;
  float rotVelX, rotVelY, rotVelZ;
};

class ISteamInput {
 public:
  virtual bool Init(bool explicitlyCallRunFrame) = 0;
  virtual void RunFrame(bool reservedValue) = 0;
  // Fills up to kMaxControllers handles; the count.
  virtual int GetConnectedControllers(InputHandle* handles) = 0;
  virtual const char* GetStringForActionOrigin(EInputActionOrigin origin) = 0;
  virtual const char* GetGlyphForActionOrigin(EInputActionOrigin origin) = 0;
  // Fill up to kMaxOrigins origins; the count.
  virtual int GetDigitalActionOrigins(InputHandle controller, InputActionSetHandle actionSet,
                                      InputDigitalActionHandle action, EInputActionOrigin* origins) = 0;
  virtual int GetAnalogActionOrigins(InputHandle controller, InputActionSetHandle actionSet,
                                     InputAnalogActionHandle action, EInputActionOrigin* origins) = 0;
  virtual InputActionSetHandle GetCurrentActionSet(InputHandle controller) = 0;
  virtual InputDigitalActionHandle GetDigitalActionHandle(const char* name) = 0;
  virtual InputAnalogActionHandle GetAnalogActionHandle(const char* name) = 0;
  virtual InputActionSetHandle GetActionSetHandle(const char* name) = 0;
  virtual void ActivateActionSet(InputHandle controller, InputActionSetHandle actionSet) = 0;
  virtual int32_t GetGamepadIndexForController(InputHandle controller) = 0;
  virtual InputHandle GetControllerForGamepadIndex(int32_t index) = 0;
  virtual InputAnalogActionData_t GetAnalogActionData(InputHandle controller, InputAnalogActionHandle action) = 0;
  virtual InputDigitalActionData_t GetDigitalActionData(InputHandle controller, InputDigitalActionHandle action) = 0;
  virtual InputMotionData_t GetMotionData(InputHandle controller) = 0;
  virtual bool ShowBindingPanel(InputHandle controller) = 0;
};

class ISteamUtils {
 public:
  virtual bool IsSteamRunningOnSteamDeck() = 0;
};

class ISteamApps {
 public:
  virtual const char* GetCurrentGameLanguage() = 0;
};

// Each getter gives null when Steam has no such interface.
class ISteamClient {
 public:
  virtual ISteamUser* GetISteamUser(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamFriends* GetISteamFriends(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUtils* GetISteamUtils(HSteamPipe pipe, const char* version) = 0;
  virtual ISteamUserStats* GetISteamUserStats(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamApps* GetISteamApps(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamRemoteStorage* GetISteamRemoteStorage(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamInput* GetISteamInput(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual ISteamRemotePlay* GetISteamRemotePlay(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
};

// The record handed to SteamInternal_ContextInit: three pointer-sized words.
// The library calls init with the address of the interface slot when the
// record's counter is behind its own, and returns that address.
struct ContextInitRecord {
  void (*init)(void* interfaceSlot);
  uintptr_t counter;
  void* interfaceSlot;
};

}  // namespace steam_abi

// The flat entry points, by their C names. The player never links them: the
// wrapper looks them up in the loaded library and calls them through
// pointers of these types.
extern "C" {
bool SteamAPI_Init();
void SteamAPI_Shutdown();
// Calls the record's init when its counter is behind; the slot's address.
void* SteamInternal_ContextInit(void* contextInitRecord);
void* SteamInternal_CreateInterface(const char* version);
steam_abi::HSteamPipe SteamAPI_GetHSteamPipe();
steam_abi::HSteamUser SteamAPI_GetHSteamUser();
void SteamAPI_RunCallbacks();
}
