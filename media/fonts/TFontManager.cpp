// The font manager before fonts exist: no font is current.

#include "media/fonts/TFontManager.h"

void TFontManager::SelectFont(const TCorObjRef&, bool) {}
TPoint TFontManager::MeasureText(const WString&) { return TPoint(); }
void TFontManager::DrawText(const TMatrix3&, const WString&, int, const TPoint&, float, int) {}
