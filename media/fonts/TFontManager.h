// The one registry of the game's fonts, as its callers reach it so far: the
// loading of the game's Fonts rows, and a signal slot that draws subtitle
// lines (signal 8196: the text, the anchor in value1 and value2, the font
// object's id in value3). Fonts, measuring and drawing come with the font
// code; until then nothing is loaded or drawn and no signal is answered.
#pragma once

#include <vector>

#include "base/TSignalSlot.h"
#include "data/TCorObjRef.h"

inline constexpr int kSignalDrawSubtitle = 8196;

class TFontManager : public TSignalSlot {
 public:
  TFontManager() = default;
  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;
  ~TFontManager() override = default;

  // Loads the Fonts rows, in the order given.
  void LoadFonts(const std::vector<TCorObjRef>& fonts);
  // Leaves the reply's code at 0.
  void HandleSignal(const TSignalMessage& message, TSignalMessage& reply) override;
};
