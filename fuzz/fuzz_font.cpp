// libFuzzer target of the font reader: the input becomes a font file in a
// private folder (gone again after the input, FuzzInputFile.h); a FreeType
// font loads it (the table check runs), measures Latin and Arabic texts
// (glyphs loaded, shaped through HarfBuzz, rendered into its page) and does
// it again with a border.
#include <string>

#include "FuzzInputFile.h"
#include "base/Log.h"
#include "data/PlayerActive.h"
#include "media/fonts/TFreetypeFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFuzzInputFolder folder("corv-fuzz-font", "input.ttf");
  static const bool setUp = [] {
    SetLogLevel(-1);
    // No fallback face from the system: the input alone is read.
    SetPlayerActive(true);
    return true;
  }();
  (void)setUp;
  ForgetLoggedKeys();
  const TFuzzInputFile input(folder, data, size);
  if (input.Path().empty()) return 0;
  for (TFontEffects effects : {TFontEffects::None, TFontEffects::Border}) {
    TFreetypeFont font;
    if (!font.LoadFont(Utf8StdStringToWString(input.Path()), 18, 0xFFFFFF, effects, 1.5f, 0, TPoint())) return 0;
    font.GetTextWidth("AV To fi \xC3\xA9\xE2\x82\xAC");
    font.GetTextWidth("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7");
  }
  return 0;
}
