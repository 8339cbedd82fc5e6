// The GOG Galaxy wrapper: loads the platform library when it is present
// beside the player. The Galaxy layer comes with the store platforms; until
// then the library is never loaded.
#pragma once

class TGalaxySDK {
 public:
  TGalaxySDK() = default;
  virtual ~TGalaxySDK() = default;
  TGalaxySDK(const TGalaxySDK&) = delete;
  TGalaxySDK& operator=(const TGalaxySDK&) = delete;

  bool IsLoaded() const { return false; }
};
