// The developer overlay's default font: the font of every skinned widget
// that has no font of its own and of the layout inspector's texts. Skin
// loading fills it; until then it is unloaded and draws nothing.
#pragma once

class TFreetypeFont;

// Made on first use and kept for the rest of the process. Whoever loads it
// releases it (TFreetypeFont::ReleaseFont) before the renderer goes, since
// its glyph page is a texture of the graphics device.
TFreetypeFont& SkinDefaultFont();
// The default font's bold companion (its alternate font) when the skin's
// font is a "DINPro" face; null otherwise.
TFreetypeFont* SkinBoldFont();
