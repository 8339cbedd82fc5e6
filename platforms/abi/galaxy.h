// Our own declarations of the parts of the GOG Galaxy library that the Galaxy
// wrapper and the galaxy script table use: the functions of galaxy::api, the
// interfaces they return and the three listeners the wrapper registers.
// Written from what the wrapper needs, not from the Galaxy headers; only the
// calls used are declared, so agreement with the real library (the order of
// the interface functions in particular) cannot be checked here.
#pragma once

#include <cstdint>

namespace galaxy {
namespace api {

// A Galaxy user; 0 is the signed-in user.
struct GalaxyID {
  uint64_t value = 0;
};

// The numbers listeners are registered with.
using ListenerType = int32_t;
inline constexpr ListenerType kUserStatsAndAchievementsRetrieveListener = 11;
inline constexpr ListenerType kAuthListener = 7;
inline constexpr ListenerType kOverlayInitializationStateChangeListener = 38;

// IUtils::GetOverlayState once the overlay can show pages.
inline constexpr int32_t kOverlayStateInitialized = 4;

struct InitOptions {
  const char* clientID = nullptr;
  const char* clientSecret = nullptr;
  const char* configFilePath = nullptr;
  const char* storagePath = nullptr;
  void* galaxyAllocator = nullptr;
  void* galaxyThreadFactory = nullptr;
  const char* host = nullptr;
  uint16_t port = 0;
};

class IGalaxyListener {
 public:
  virtual ~IGalaxyListener() = default;
};

template <ListenerType type>
class GalaxyTypeAwareListener : public IGalaxyListener {
 public:
  static constexpr ListenerType GetListenerType() { return type; }
};

// Auth failure reasons the wrapper names.
enum class AuthFailureReason : int32_t {
  Undefined = 0,
  GalaxyServiceNotAvailable = 1,
  GalaxyServiceNotSignedIn = 2,
  ConnectionFailure = 3,
  NoLicense = 4,
  InvalidCredentials = 5,
};

class IAuthListener : public GalaxyTypeAwareListener<kAuthListener> {
 public:
  virtual void OnAuthSuccess() = 0;
  virtual void OnAuthFailure(AuthFailureReason reason) = 0;
  virtual void OnAuthLost() = 0;
};

class IUserStatsAndAchievementsRetrieveListener
    : public GalaxyTypeAwareListener<kUserStatsAndAchievementsRetrieveListener> {
 public:
  virtual void OnUserStatsAndAchievementsRetrieveSuccess(GalaxyID userID) = 0;
  virtual void OnUserStatsAndAchievementsRetrieveFailure(GalaxyID userID, int32_t reason) = 0;
};

class IOverlayInitializationStateChangeListener
    : public GalaxyTypeAwareListener<kOverlayInitializationStateChangeListener> {
 public:
  virtual void OnOverlayStateChanged(int32_t overlayState) = 0;
};

// Stores and resets take a listener of their own; the wrapper passes none.
class IStatsAndAchievementsStoreListener : public IGalaxyListener {};

class IListenerRegistrar {
 public:
  virtual void Register(ListenerType type, IGalaxyListener* listener) = 0;
  virtual void Unregister(ListenerType type, IGalaxyListener* listener) = 0;
};

class IUser {
 public:
  virtual bool SignedIn() = 0;
  virtual void SignInGalaxy(bool requireOnline, IAuthListener* listener) = 0;
};

class IStats {
 public:
  virtual void RequestUserStatsAndAchievements(GalaxyID userID, IUserStatsAndAchievementsRetrieveListener* listener) = 0;
  virtual int32_t GetStatInt(const char* name, GalaxyID userID) = 0;
  virtual void SetStatInt(const char* name, int32_t value) = 0;
  virtual void GetAchievement(const char* name, bool& unlocked, uint32_t& unlockTime, GalaxyID userID) = 0;
  virtual void SetAchievement(const char* name) = 0;
  virtual void ClearAchievement(const char* name) = 0;
  virtual void StoreStatsAndAchievements(IStatsAndAchievementsStoreListener* listener) = 0;
  virtual void ResetStatsAndAchievements(IStatsAndAchievementsStoreListener* listener) = 0;
};

class IUtils {
 public:
  virtual int32_t GetOverlayState() = 0;
  virtual void ShowOverlayWithWebPage(const char* url) = 0;
};

class IApps {
 public:
  // productID 0 is the game itself.
  virtual const char* GetCurrentGameLanguage(uint64_t productID) = 0;
};

// The last error of a Galaxy call on this thread; null when the call
// succeeded.
class IError {
 public:
  virtual const char* GetName() const = 0;
  virtual const char* GetMsg() const = 0;
};

// The entry points. The player never links them: the wrapper looks them up
// in the loaded library (by the names g++ gives these declarations, then by
// the library's Windows decorations) and calls them through pointers.
void Init(const InitOptions& initOptions);
void Shutdown();
void ProcessData();
IListenerRegistrar* ListenerRegistrar();
IUser* User();
IStats* Stats();
IUtils* Utils();
IApps* Apps();
const IError* GetError();

}  // namespace api
}  // namespace galaxy
