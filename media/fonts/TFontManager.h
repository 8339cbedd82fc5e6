// The one registry of the game's fonts, as its callers reach it so far: a
// signal slot that draws subtitle lines (signal 8196: the text, the anchor
// in value1 and value2, the font object's id in value3). Fonts, measuring
// and drawing come with the font code; until then nothing is drawn and no
// signal is answered.
#pragma once

#include "base/TSignalSlot.h"

inline constexpr int kSignalDrawSubtitle = 8196;

class TFontManager : public TSignalSlot {
 public:
  TFontManager() = default;
  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;
  ~TFontManager() override = default;

  // Leaves the reply's code at 0.
  void HandleSignal(const TSignalMessage& message, TSignalMessage& reply) override;
};
