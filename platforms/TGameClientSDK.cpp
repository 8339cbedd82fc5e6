// The store wrappers' holder: their creation and deletion order.

#include "platforms/TGameClientSDK.h"

TGameClientSDK::TGameClientSDK() {
  m_steam = new TSteamSDK();
  m_galaxy = new TGalaxySDK();
  m_eos = new TEosSDK();
}

TGameClientSDK::~TGameClientSDK() {
  // A wrapper whose library is not loaded holds nothing, but it is deleted
  // all the same: nothing else would.
  delete m_steam;
  m_steam = nullptr;
  delete m_galaxy;
  m_galaxy = nullptr;
  delete m_eos;
  m_eos = nullptr;
}
