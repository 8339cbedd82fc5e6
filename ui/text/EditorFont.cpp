// The script editors' shared font and its file's path.
#include "ui/text/EditorFont.h"

#include "media/fonts/TFreetypeFont.h"

std::string g_editorFontPath;

TFreetypeFont& EditorFont() {
  // Never destroyed: its page texture may belong to a device gone by exit.
  static TFreetypeFont* font = new TFreetypeFont();
  return *font;
}
