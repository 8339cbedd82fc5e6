// The one FreeType library of the process: made during static
// initialisation with the default LCD filter, released at exit. Fonts that
// outlive it (process-wide fonts destroyed at exit) skip closing their face.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// Null only when FT_Init_FreeType failed (logged when first asked for).
FT_Library GetFreetypeLibrary();
// False before static initialisation made the library and after exit freed it.
bool IsFreetypeLibraryAlive();
