// The Steam interfaces that the steam script table asks, as the Steam
// wrapper holds them once its set-up obtained them: utilities, remote play,
// Steam Input, apps and user. Our own declarations with exactly the calls
// the table makes; the platform layer implements them over the library.
#pragma once

#include <cstdint>

inline constexpr int kSteamMaxControllers = 16;
inline constexpr int kSteamMaxOrigins = 8;

class TSteamUtils {
 public:
  virtual ~TSteamUtils() = default;
  virtual bool IsSteamRunningOnSteamDeck() = 0;
};

class TSteamRemotePlay {
 public:
  virtual ~TSteamRemotePlay() = default;
  virtual uint32_t GetSessionCount() = 0;
  virtual uint32_t GetSessionID(int sessionIndex) = 0;
  virtual int32_t GetSessionClientFormFactor(uint32_t sessionId) = 0;
};

struct TSteamAnalogActionData {
  int32_t mode = 0;  // the source mode
  float x = 0;
  float y = 0;
  bool active = false;
};

struct TSteamDigitalActionData {
  bool state = false;
  bool active = false;
};

struct TSteamMotionData {
  float rotQuatX = 0, rotQuatY = 0, rotQuatZ = 0, rotQuatW = 0;
  float posAccelX = 0, posAccelY = 0, posAccelZ = 0;
  float rotVelX = 0, rotVelY = 0, rotVelZ = 0;
};

// Handles are Steam's unsigned 64-bit controller, action-set and action
// handles; 0 is no handle.
class TSteamInput {
 public:
  virtual ~TSteamInput() = default;
  // Fills up to kSteamMaxControllers handles; the count.
  virtual int GetConnectedControllers(uint64_t* handles) = 0;
  // Null when Steam has no text.
  virtual const char* GetStringForActionOrigin(int32_t origin) = 0;
  virtual const char* GetGlyphForActionOrigin(int32_t origin) = 0;
  // Fill up to kSteamMaxOrigins origins; the count.
  virtual int GetDigitalActionOrigins(uint64_t controller, uint64_t actionSet, uint64_t action, int32_t* origins) = 0;
  virtual int GetAnalogActionOrigins(uint64_t controller, uint64_t actionSet, uint64_t action, int32_t* origins) = 0;
  virtual uint64_t GetCurrentActionSet(uint64_t controller) = 0;
  virtual uint64_t GetDigitalActionHandle(const char* name) = 0;
  virtual uint64_t GetAnalogActionHandle(const char* name) = 0;
  virtual uint64_t GetActionSetHandle(const char* name) = 0;
  virtual void ActivateActionSet(uint64_t controller, uint64_t actionSet) = 0;
  virtual int32_t GetGamepadIndexForController(uint64_t controller) = 0;
  virtual uint64_t GetControllerForGamepadIndex(int32_t index) = 0;
  virtual TSteamAnalogActionData GetAnalogActionData(uint64_t controller, uint64_t action) = 0;
  virtual TSteamDigitalActionData GetDigitalActionData(uint64_t controller, uint64_t action) = 0;
  virtual TSteamMotionData GetMotionData(uint64_t controller) = 0;
  virtual bool ShowBindingPanel(uint64_t controller) = 0;
};

class TSteamApps {
 public:
  virtual ~TSteamApps() = default;
  virtual const char* GetCurrentGameLanguage() = 0;
};

class TSteamUser {
 public:
  virtual ~TSteamUser() = default;
  virtual uint64_t GetSteamID() = 0;
};

// The five interfaces, each null until obtained (the set-up stops at the
// first it cannot get).
struct TSteamInterfaces {
  TSteamUtils* utils = nullptr;
  TSteamRemotePlay* remotePlay = nullptr;
  TSteamInput* input = nullptr;
  TSteamApps* apps = nullptr;
  TSteamUser* user = nullptr;
};
