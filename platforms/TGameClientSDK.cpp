// The store holder: its three wrappers, made at construction in this order,
// each loading its library before the next.
#include "platforms/TGameClientSDK.h"

TGameClientSDK::TGameClientSDK()
    : m_steam(std::make_unique<TSteamSDK>()),
      m_galaxy(std::make_unique<TGalaxySDK>()),
      m_eos(std::make_unique<TEosSDK>()) {}

// Steam, Galaxy and EOS go in this order, usable or not; each wrapper shuts
// its platform down only when it is usable.
TGameClientSDK::~TGameClientSDK() {
  m_steam.reset();
  m_galaxy.reset();
  m_eos.reset();
}

void TGameClientSDK::SetSteam(std::unique_ptr<TSteamSDK> steam) {
  if (steam) m_steam = std::move(steam);
}

void TGameClientSDK::SetGalaxy(std::unique_ptr<TGalaxySDK> galaxy) {
  if (galaxy) m_galaxy = std::move(galaxy);
}

void TGameClientSDK::SetEos(std::unique_ptr<TEosSDK> eos) {
  if (eos) m_eos = std::move(eos);
}
