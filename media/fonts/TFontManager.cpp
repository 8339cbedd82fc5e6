// The font manager before fonts exist: nothing is loaded.

#include "media/fonts/TFontManager.h"

void TFontManager::LoadFonts(const std::vector<TCorObjRef>&) {}
