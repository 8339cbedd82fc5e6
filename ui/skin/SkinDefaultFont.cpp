// The default font object, made once and never destroyed: at exit the
// device its page texture belonged to may be gone already.
#include "ui/skin/SkinDefaultFont.h"

#include "media/fonts/TFreetypeFont.h"

TFreetypeFont& SkinDefaultFont() {
  static TFreetypeFont* const font = new TFreetypeFont();
  return *font;
}

TFreetypeFont* SkinBoldFont() { return SkinDefaultFont().GetAlternateFont(); }
