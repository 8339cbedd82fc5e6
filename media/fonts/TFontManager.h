// The registry of the game's fonts that texts, interfaces and the developer
// tools draw with. Loading, measuring and drawing come with the fonts; until
// then the manager holds no font.
#pragma once

#include <vector>

#include "data/TCorObjRef.h"

class TFontManager {
 public:
  TFontManager() = default;
  virtual ~TFontManager() = default;
  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;

  // Loads the Fonts rows, in the order given.
  void LoadFonts(const std::vector<TCorObjRef>& fonts);
};
