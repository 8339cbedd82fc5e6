// The Epic Online Services wrapper: loads the platform library when it is
// present beside the player. While it is loaded the game load leaves the
// renderer and the window to the game-data load, after the game's "EOS"
// scripts have set the platform up. The EOS layer comes with the store
// platforms; until then the library is loaded only by the test switch.
#pragma once

class TEosSDK {
 public:
  TEosSDK();
  virtual ~TEosSDK() = default;
  TEosSDK(const TEosSDK&) = delete;
  TEosSDK& operator=(const TEosSDK&) = delete;

  bool IsLoaded() const { return m_loaded; }

  // Tests: wrappers made from now on count as loaded.
  static void SetLoadedForTests(bool loaded);

 private:
  bool m_loaded = false;
};
