// The Epic Online Services wrapper: the platform's start and the user's
// login, achievements and int statistics (changes complete later through
// the platform's callbacks, so they answer false), usable while IsLoaded.
// Loading the library comes with the store platforms; until then the
// wrapper is never loaded and every call answers as a failed one.
#pragma once

#include <cstdint>

#include "base/WString.h"

class TEosSDK {
 public:
  TEosSDK();
  virtual ~TEosSDK() = default;
  TEosSDK(const TEosSDK&) = delete;
  TEosSDK& operator=(const TEosSDK&) = delete;

  // The library's entry points were resolved.
  virtual bool IsLoaded();
  // The platform's tick, once per frame while loaded.
  virtual void Tick();
  // The platform exists and, with wantReady, the wrapper is ready.
  virtual bool IsInitialized(bool wantReady);
  // Creates the platform and starts the login; always false (the login
  // completes later).
  virtual bool Init(const WString& clientId, const WString& clientSecret, const WString& productId,
                    const WString& sandboxId, const WString& deploymentId);
  // From the cached lists of the logged-in user; false and -1 without one.
  virtual bool GetAchievement(const WString& apiName);
  virtual int32_t GetStat(const WString& apiName);
  // Requests only: always false.
  virtual bool SetAchievement(const WString& apiName);
  virtual bool SetStat(const WString& apiName, int32_t value);
  // Not offered by the platform: false.
  virtual bool ClearAchievement(const WString& apiName);
  virtual bool ResetStats();
  // The platform has no web overlay: false.
  virtual bool OpenOverlayWebPage(const WString& url);

  // Tests: wrappers made from now on count as loaded.
  static void SetLoadedForTests(bool loaded);

 private:
  bool m_loaded = false;
};
