// Finding an installed font file by a font name ("Arial"), through
// fontconfig. The fallback font of a FreeType font and the developer tools'
// interface font use it.
#pragma once

#include <string>

// UTF-8 name in, UTF-8 path out. In order: fontconfig's best match for the
// family when its family or full name begins with the name (ASCII letters of
// either case); else the first installed font, in file-path order, whose
// family or full name begins with it; else the best match itself, so a name
// that is not installed finds fontconfig's stand-in. Empty only when no font
// is installed.
std::string FindSystemFontFile(const std::string& name);
