// Drawing UTF-8 text with a TFreetypeFont: glyph quads laid out from the
// font's glyph records (right-to-left runs shaped), uploaded through a ring
// of ten vertex buffers and drawn with the renderer's textured, outline or
// subpixel text shader or a script's font shader; with a drop shadow, colour
// ranges, the alternate font inside ranges and caller-owned vertex caches.
// Called while a frame is painted (main thread).
#pragma once

#include <cstdint>
#include <vector>

class TBuffer;
class TFreetypeFont;
class TSpritePartTexture;
struct TMatrix3;

// Characters [first, end) of a longer text (counted in code points) in a
// colour of their own (0x00BBGGRR), optionally from the alternate font.
struct TextColorRange {
  uint64_t first = 0;
  uint64_t end = 0;
  uint32_t colour = 0;
  bool alternateFont = false;
};

// The vertices of one drawn text, kept by the caller and reused on every
// later draw until the caller empties it (count 0). It also counts as empty
// once the page it points into has been emptied or made again.
struct TextVertexCache {
  TBuffer* buffer = nullptr;  // owned by the cache's owner (ReleaseTextVertexCache)
  int32_t count = 0;          // position floats held, 8 per quad; 0: empty
  const TSpritePartTexture* page = nullptr;
  uint32_t pageGeneration = 0;
};

void ReleaseTextVertexCache(TextVertexCache& cache);

// x, y: the top-left of the first line in target pixels. scale multiplies
// sizes, bearings, advances, letter spacing, line height and the shadow
// offset. ranges (may be null) colour characters counted from rangeBase,
// the index of begin's character in the longer text. singleLine ignores line
// breaks. transform, when given, is applied to the glyphs before the
// projection.
void DrawFontText(TFreetypeFont& font, float x, float y, const char* begin, const char* end, float scale,
                  const std::vector<TextColorRange>* ranges, int rangeBase, TextVertexCache* cache, bool singleLine,
                  const TMatrix3* transform);

// The ring buffers and the staging area of the text drawing, made by the
// first draw; released when the last font file goes (the next draw makes
// them again).
void ReleaseTextDrawingResources();
bool HasTextDrawingResources();
