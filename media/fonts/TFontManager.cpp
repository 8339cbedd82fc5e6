// The font manager's signal entry before the fonts exist: it answers nothing.

#include "media/fonts/TFontManager.h"

void TFontManager::HandleSignal(const TSignalMessage& /*message*/, TSignalMessage& reply) { reply.code = 0; }
