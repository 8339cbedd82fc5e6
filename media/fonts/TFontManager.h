// The one registry of the game's fonts, as its callers reach it so far: the
// loading of the game's Fonts rows, the per-frame update, the current font
// with its measuring and drawing, and a signal slot that draws subtitle
// lines (signal 8196: the text, the anchor in value1 and value2, the font
// object's id in value3). Fonts, measuring and drawing come with the font
// code; until then nothing is loaded, measured or drawn and no signal is
// answered.
#pragma once

#include <vector>

#include "base/Geometry.h"
#include "base/TSignalSlot.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "graphicslib/Matrix.h"

inline constexpr int kSignalDrawSubtitle = 8196;

// While set, texts are drawn through the current text matrix (the frame
// painter sets it for the part of the frame the scene shader covers).
extern bool g_textMatrixEnabled;

class TFontManager : public TSignalSlot {
 public:
  TFontManager() = default;
  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;
  ~TFontManager() override = default;

  // Loads the Fonts rows, in the order given.
  void LoadFonts(const std::vector<TCorObjRef>& fonts);
  // The per-frame update of every font, once per main-loop pass.
  void UpdateFonts();
  // Makes the font of the Fonts row current; a font not loaded yet is
  // loaded with createIfMissing, else no font is current.
  void SelectFont(const TCorObjRef& font, bool createIfMissing);
  // The text's width and line height in the current font; {0, 0} without one.
  TPoint MeasureText(const WString& text);
  // Draws the text in the current font at the anchor, through the matrix
  // when transformInFont is set; nothing without a current font.
  void DrawText(const TMatrix3& matrix, const WString& text, int alignment, const TPoint& anchor, float alpha,
                bool transformInFont);
  // Leaves the reply's code at 0.
  void HandleSignal(const TSignalMessage& message, TSignalMessage& reply) override;
};
