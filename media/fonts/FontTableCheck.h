// What FreeType and HarfBuzz leave out of a font file without a word: a
// table they refuse, or tables that disagree so that glyphs, advances,
// kerning or shaping go missing, and glyphs that cannot be loaded. Font
// files are outside input: each finding is warned about once per file.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "base/WString.h"

// FreeType's words for an error ("invalid table", ...), "error N" for a
// code it does not name.
WString FreetypeErrorText(FT_Error error);

// Looks at the tables of a face FreeType opened from the file.
void CheckFontTables(FT_Face face, const WString& path);

// A glyph of the file that FreeType could not load.
void WarnUnloadableGlyph(const WString& path, uint32_t glyphIndex, FT_Error error);
