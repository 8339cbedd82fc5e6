// The holder of the three store wrappers that the game control owns. Each
// wrapper is made at once and loads its library when it is present.
#pragma once

#include "platforms/TEosSDK.h"
#include "platforms/TGalaxySDK.h"
#include "platforms/TSteamSDK.h"

class TGameClientSDK {
 public:
  // Makes Steam, Galaxy and EOS, in this order.
  TGameClientSDK();
  // Deletes Steam, Galaxy and EOS, in this order, loaded or not.
  virtual ~TGameClientSDK();
  TGameClientSDK(const TGameClientSDK&) = delete;
  TGameClientSDK& operator=(const TGameClientSDK&) = delete;

  TSteamSDK* GetSteam() const { return m_steam; }
  TGalaxySDK* GetGalaxy() const { return m_galaxy; }
  TEosSDK* GetEos() const { return m_eos; }

 private:
  TSteamSDK* m_steam = nullptr;
  TGalaxySDK* m_galaxy = nullptr;
  TEosSDK* m_eos = nullptr;
};
