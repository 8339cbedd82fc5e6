// The font manager before the fonts exist: nothing is loaded and its signal
// entry answers nothing.

#include "media/fonts/TFontManager.h"

bool g_textMatrixEnabled = false;

void TFontManager::LoadFonts(const std::vector<TCorObjRef>&) {}
void TFontManager::UpdateFonts() {}
void TFontManager::SelectFont(const TCorObjRef&, bool) {}
TPoint TFontManager::MeasureText(const WString&) { return TPoint(); }
void TFontManager::DrawText(const TMatrix3&, const WString&, int, const TPoint&, float, bool) {}

void TFontManager::HandleSignal(const TSignalMessage& /*message*/, TSignalMessage& reply) { reply.code = 0; }
