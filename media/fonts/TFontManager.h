// The registry of the game's fonts that texts, savegame captions and the
// developer tools draw with. Loading, measuring and drawing come with the
// fonts; until then the manager holds no font: measuring gives 0 x 0 and
// drawing draws nothing.
#pragma once

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"

struct TMatrix3;

class TFontManager {
 public:
  TFontManager() = default;
  virtual ~TFontManager() = default;
  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;

  // Makes the font (a Fonts row) current, creating it when asked.
  void SelectFont(const TCorObjRef& font, bool create);
  // The line's width and height in the current font.
  TPoint MeasureText(const WString& line);
  // One text in the current font at the position through the transform.
  void DrawText(const TMatrix3& transform, const WString& text, int alignment, const TPoint& position, float alpha,
                int flags);
};
