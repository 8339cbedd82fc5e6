// The font manager before the fonts exist: nothing is loaded and its signal
// entry answers nothing.

#include "media/fonts/TFontManager.h"

void TFontManager::LoadFonts(const std::vector<TCorObjRef>&) {}

void TFontManager::HandleSignal(const TSignalMessage& /*message*/, TSignalMessage& reply) { reply.code = 0; }
