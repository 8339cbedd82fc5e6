// The fonts of the skin: how a font family of the sheet becomes a font file
// (a ".ttf" name in the skin folder, else a system font), how skin fonts are
// loaded and finished (sub-pixel glyphs over white, line metrics measured
// once and then frozen), the bold companion of a "DINPro" face, and the
// process-wide cache that shares one font per family and size among all
// styled widgets. Main thread only.
#pragma once

#include <string>

class TFreetypeFont;

// The size of a skin font that no declaration gave.
inline constexpr double kDefaultSkinFontSize = 12.0;

// The text every skin font is measured with (65 bytes, two of them single
// Latin-1 bytes), which loads its glyphs and line metrics.
extern const char kFontMeasuringText[];

// family ".ttf" files: the skin folder followed directly by the family;
// other families through the system fonts ("Arial" for an empty one).
std::string SkinFontFile(const std::string& family);
// Loads with the skin's arguments: white, no border (size 10, colour
// 0xFF0000), no shadow, offset (1, 1). A size that is no positive number of
// at most 1000 pixels is logged and replaced by 12. False when it does not
// load.
bool LoadSkinFont(TFreetypeFont& font, const std::string& utf8Path, double size);
// A new bold companion loaded from the path with every "DINPro-Light"
// replaced by "DINPro-Medium", when the path names a "DINPro" face; null
// otherwise.
TFreetypeFont* MakeBoldCompanion(const std::string& utf8Path, double size);
// Background 0xFFFFFF, sub-pixel glyphs, measured, line metrics frozen.
void FinishSkinFont(TFreetypeFont& font);

// --- the cache, keyed "family;size" ---
TFreetypeFont* FindStyleFont(const std::string& key);
// For a key not cached yet; the cache owns the font from now on.
void AddStyleFont(const std::string& key, TFreetypeFont* font);
int StyleFontCount();
// Releases and deletes every cached font: at the end of the overlay, when
// no styled widget is left and before the renderer goes (a font's glyph
// page is a device texture).
void ReleaseStyleFonts();
