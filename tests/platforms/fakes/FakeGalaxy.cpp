// The fake GOG Galaxy library: the functions of galaxy::api declared in
// platforms/abi/galaxy.h (exported under the names g++ gives them) and their
// interfaces over TFakeGalaxyState. Listener notifications wait for
// ProcessData.
#include <string>

#include "platforms/abi/galaxy.h"
#include "platforms/fakes/FakeStores.h"

using namespace galaxy::api;

namespace {

TFakeGalaxyState g_state;

void Record(const std::string& line) { g_state.log.Add(line); }

template <class TListener>
TListener* Registered(ListenerType type) {
  const auto found = g_state.listeners.find(type);
  return found != g_state.listeners.end() ? static_cast<TListener*>(static_cast<IGalaxyListener*>(found->second))
                                          : nullptr;
}

class TRegistrar : public IListenerRegistrar {
 public:
  void Register(ListenerType type, IGalaxyListener* listener) override {
    Record("Registrar.Register " + std::to_string(type));
    g_state.listeners[type] = listener;
    if (type == kOverlayInitializationStateChangeListener) {
      g_state.pending.push_back([type] {
        if (auto* overlay = Registered<IOverlayInitializationStateChangeListener>(type)) {
          overlay->OnOverlayStateChanged(g_state.overlayState);
        }
      });
    }
  }
  void Unregister(ListenerType type, IGalaxyListener* listener) override {
    Record("Registrar.Unregister " + std::to_string(type));
    if (g_state.listeners[type] == listener) g_state.listeners.erase(type);
  }
};

class TUser : public IUser {
 public:
  bool SignedIn() override {
    Record("User.SignedIn");
    return g_state.signedIn;
  }
  void SignInGalaxy(bool requireOnline, IAuthListener* listener) override {
    Record(std::string("User.SignInGalaxy ") + (requireOnline ? "online" : "offline"));
    g_state.pending.push_back([listener] {
      if (g_state.authFailure >= 0) {
        listener->OnAuthFailure(static_cast<AuthFailureReason>(g_state.authFailure));
      } else {
        g_state.signedIn = true;
        listener->OnAuthSuccess();
      }
    });
  }
};

class TStats : public IStats {
 public:
  void RequestUserStatsAndAchievements(GalaxyID userID, IUserStatsAndAchievementsRetrieveListener*) override {
    Record("Stats.RequestUserStatsAndAchievements " + std::to_string(userID.value));
    g_state.pending.push_back([userID] {
      auto* listener = Registered<IUserStatsAndAchievementsRetrieveListener>(kUserStatsAndAchievementsRetrieveListener);
      if (listener == nullptr) return;
      if (g_state.statsRetrieved) {
        listener->OnUserStatsAndAchievementsRetrieveSuccess(userID);
      } else {
        listener->OnUserStatsAndAchievementsRetrieveFailure(userID, 0);
      }
    });
  }
  int32_t GetStatInt(const char* name, GalaxyID userID) override {
    Record(std::string("Stats.GetStatInt ") + name + " " + std::to_string(userID.value));
    return g_state.stats[name];
  }
  void SetStatInt(const char* name, int32_t value) override {
    Record(std::string("Stats.SetStatInt ") + name + " " + std::to_string(value));
    g_state.stats[name] = value;
  }
  void GetAchievement(const char* name, bool& unlocked, uint32_t& unlockTime, GalaxyID userID) override {
    Record(std::string("Stats.GetAchievement ") + name + " " + std::to_string(userID.value));
    unlocked = g_state.achievements[name];
    unlockTime = unlocked ? 1700000000u : 0u;
  }
  void SetAchievement(const char* name) override {
    Record(std::string("Stats.SetAchievement ") + name);
    g_state.achievements[name] = true;
  }
  void ClearAchievement(const char* name) override {
    Record(std::string("Stats.ClearAchievement ") + name);
    g_state.achievements[name] = false;
  }
  void StoreStatsAndAchievements(IStatsAndAchievementsStoreListener* listener) override {
    Record(std::string("Stats.StoreStatsAndAchievements") + (listener ? " listener" : ""));
  }
  void ResetStatsAndAchievements(IStatsAndAchievementsStoreListener* listener) override {
    Record(std::string("Stats.ResetStatsAndAchievements") + (listener ? " listener" : ""));
    g_state.stats.clear();
    g_state.achievements.clear();
  }
};

class TUtils : public IUtils {
 public:
  int32_t GetOverlayState() override { return g_state.overlayState; }
  void ShowOverlayWithWebPage(const char* url) override { Record(std::string("Utils.ShowOverlayWithWebPage ") + url); }
};

class TApps : public IApps {
 public:
  const char* GetCurrentGameLanguage(uint64_t productID) override {
    Record("Apps.GetCurrentGameLanguage " + std::to_string(productID));
    return g_state.language.c_str();
  }
};

class TError : public IError {
 public:
  const char* GetName() const override { return g_state.errorName.c_str(); }
  const char* GetMsg() const override { return g_state.errorMessage.c_str(); }
};

TRegistrar g_registrar;
TUser g_user;
TStats g_stats;
TUtils g_utils;
TApps g_apps;
TError g_error;

}  // namespace

extern "C" TFakeGalaxyState* CorvFakeGalaxyState() { return &g_state; }

namespace galaxy {
namespace api {

void Init(const InitOptions& initOptions) {
  Record(std::string("Init ") + (initOptions.clientID ? initOptions.clientID : "-") + " " +
         (initOptions.clientSecret ? initOptions.clientSecret : "-") + " " +
         (initOptions.configFilePath ? initOptions.configFilePath : "-") + " " + std::to_string(initOptions.port) +
         (initOptions.storagePath || initOptions.host || initOptions.galaxyAllocator ? " options" : ""));
}

void Shutdown() { Record("Shutdown"); }

void ProcessData() {
  Record("ProcessData");
  std::vector<std::function<void()>> due;
  due.swap(g_state.pending);
  for (const std::function<void()>& notify : due) notify();
}

IListenerRegistrar* ListenerRegistrar() { return &g_registrar; }

IUser* User() { return g_state.userMissing ? nullptr : &g_user; }

IStats* Stats() { return &g_stats; }

IUtils* Utils() { return &g_utils; }

IApps* Apps() { return &g_apps; }

const IError* GetError() { return g_state.raiseError ? &g_error : nullptr; }

}  // namespace api
}  // namespace galaxy
