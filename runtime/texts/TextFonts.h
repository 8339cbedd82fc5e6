// What dialog choices, interfaces and texts use of the game's fonts: make
// the font of a Fonts row current, its line height, measuring, line
// breaking and drawing (a text or a block of lines) with the current font. One small interface over the
// font manager, so layouts can be tested with a font of fixed metrics.
//
// The font manager installs its implementation when it exists; until then
// the installed fonts are the empty ones: no font is ever current, texts
// measure 0 x 0, wrap into nothing new and draw nothing. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Flags.h"
#include "base/Geometry.h"
#include "base/WString.h"

// How DrawLines places its lines: kept inside the screen, and with the
// position left untransformed (only the glyphs are).
enum class TTextLinesFlags : uint8_t { None = 0, KeepOnScreen = 1, UntransformedPosition = 2 };
CORV_FLAGS(TTextLinesFlags)

class TCorObjRef;
struct TMatrix3;

class TTextFonts {
 public:
  virtual ~TTextFonts() = default;
  // create: load a font that is not loaded yet; without it such a font
  // leaves no font current.
  virtual void SelectFont(const TCorObjRef& font, bool create);
  // Of the current font; 0 when none is current.
  virtual int GetLineHeight();
  // Width and height in the current font; 0 x 0 when none is current.
  virtual TPoint MeasureText(const WString& text);
  // Replaces every text by the lines the current font breaks it into (at
  // line feeds and carriage returns, and where the next character would
  // pass the width); a text of fewer than two lines stays as it is.
  virtual void WrapLines(std::vector<WString>& texts, int width);
  // Draws a non-empty text at position through the transform (untransformed
  // position: the position is not transformed, only the glyphs).
  virtual void DrawText(const TMatrix3& transform, const WString& text, int alignment, const TPoint& position,
                        float alpha, bool untransformedPosition);
  // The widest line's width and the lines' heights together, in the current
  // font; 0 x 0 when none is current. Here: from MeasureText of each line.
  virtual TPoint MeasureLines(const std::vector<WString>& lines);
  // The lines one below the other from position (alignment 0 left, 1 right,
  // 2 centred about it), with KeepOnScreen each moved inside the screen.
  // Here: DrawText of each line, one line height apart; widths and
  // KeepOnScreen wait for the font manager's own.
  virtual void DrawLines(const TMatrix3& transform, const std::vector<WString>& lines, const std::vector<int>& widths,
                         int alignment, const TPoint& position, float alpha, TTextLinesFlags flags);
};

// Installs the fonts (not owned); null puts back the empty ones. Returns the
// fonts installed before (null for the empty ones).
TTextFonts* InstallTextFonts(TTextFonts* fonts);
TTextFonts& GetTextFonts();
