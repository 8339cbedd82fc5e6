// TGameClientSDK: the store holder that the game control owns, with its
// three wrappers in the order Steam, GOG Galaxy, Epic Online Services. All
// three always exist, whether their libraries lie beside the player or not;
// whether a platform is usable is asked of its wrapper (TSteamSDK::IsActive,
// TGalaxySDK::IsLoaded, TEosSDK::IsLoaded).
#pragma once

#include <memory>

#include "platforms/TEosSDK.h"
#include "platforms/TGalaxySDK.h"
#include "platforms/TSteamSDK.h"

class TGameClientSDK {
 public:
  TGameClientSDK();
  ~TGameClientSDK();
  TGameClientSDK(const TGameClientSDK&) = delete;
  TGameClientSDK& operator=(const TGameClientSDK&) = delete;

  TSteamSDK& GetSteam() { return *m_steam; }
  TGalaxySDK& GetGalaxy() { return *m_galaxy; }
  TEosSDK& GetEos() { return *m_eos; }

  // Puts a wrapper in place of the one held (tests give recording ones); a
  // null one leaves the held one.
  void SetSteam(std::unique_ptr<TSteamSDK> steam);
  void SetGalaxy(std::unique_ptr<TGalaxySDK> galaxy);
  void SetEos(std::unique_ptr<TEosSDK> eos);

 private:
  std::unique_ptr<TSteamSDK> m_steam;
  std::unique_ptr<TGalaxySDK> m_galaxy;
  std::unique_ptr<TEosSDK> m_eos;
};
