// The process-wide FreeType library and its alive flag.
#include "media/fonts/FreetypeLibrary.h"

#include FT_LCD_FILTER_H

#include "base/Log.h"

namespace {

// Constant-initialised, so fonts destroyed in any order at exit read it safely.
constinit bool g_libraryAlive = false;
constinit FT_Library g_library = nullptr;
constinit FT_Error g_initError = 0;

class TFreetypeLibrary {
 public:
  TFreetypeLibrary() {
    g_libraryAlive = true;
    g_initError = FT_Init_FreeType(&g_library);
    if (g_initError != 0) {
      g_library = nullptr;
      return;
    }
    // A FreeType built without subpixel filtering answers "unimplemented
    // feature" and renders LCD glyphs unfiltered: nothing to do about it.
    FT_Library_SetLcdFilter(g_library, FT_LCD_FILTER_DEFAULT);
  }
  ~TFreetypeLibrary() {
    g_libraryAlive = false;
    if (g_library != nullptr) FT_Done_FreeType(g_library);
    g_library = nullptr;
  }
  TFreetypeLibrary(const TFreetypeLibrary&) = delete;
  TFreetypeLibrary& operator=(const TFreetypeLibrary&) = delete;
};

TFreetypeLibrary g_freetypeLibrary;

}  // namespace

FT_Library GetFreetypeLibrary() {
  if (g_library == nullptr && g_initError != 0) {
    LOG_ERR(u"FreeType could not be initialised (error %d)", int(g_initError));
    g_initError = 0;
  }
  return g_library;
}

bool IsFreetypeLibraryAlive() { return g_libraryAlive && g_library != nullptr; }
