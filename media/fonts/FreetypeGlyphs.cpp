// Glyph rasterising and the glyph cache of TFreetypeFont: a code point is
// test-loaded, rendered by glyph index (plain coverage, LCD subpixels, or
// fill and stroked border spans), converted to RGBA bottom-up, placed on the
// page and recorded; characters the face lacks may come from a fallback
// font made from a system font while the player is not active.
//
// [SECTION] Spans
// [SECTION] Rendering
// [SECTION] Lookups
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/NumberCast.h"
#include "data/PlayerActive.h"
#include "media/fonts/FontTableCheck.h"
#include "media/fonts/FreetypeLibrary.h"
#include "media/fonts/SystemFonts.h"
#include "media/fonts/TFreetypeFont.h"

namespace {

// Records of glyphs a fallback font rendered for its owner are kept in the
// owner's table under this bit, apart from the owner's own glyph indices
// (the two faces number their glyphs independently).
constexpr uint32_t kFallbackGlyphKey = 0x40000000u;
// Keys for records that FixSpaceOrTab makes up when the table has no glyph for space or tab. They
// sit at the top of the range, far from a face's glyph indices, which count up from 0.
constexpr uint32_t kSpaceKey = 0xFFFFFFFFu;  // -1
constexpr uint32_t kTabKey = 0xFFFFFFFEu;    // -2

// ---------------------------------------------------------------------------
// [SECTION] Spans
// ---------------------------------------------------------------------------

struct GlyphSpan {
  int x;
  int y;  // grows upward
  int width;
  int coverage;
};

// FreeType calls this while it rasterises, with a batch of spans for one scanline. The spans are
// copied because the array belongs to the rasteriser, and several calls append to the same list.
void CollectGlyphSpans(int y, int count, const FT_Span* spans, void* user) {
  auto* list = static_cast<std::vector<GlyphSpan>*>(user);
  for (int i = 0; i < count; ++i) list->push_back({spans[i].x, y, spans[i].len, spans[i].coverage});
}

void RenderOutlineSpans(FT_Library library, FT_Outline* outline, std::vector<GlyphSpan>& spans) {
  FT_Raster_Params params{};
  // The direct flag makes FreeType hand spans to the callback instead of drawing, so no target
  // bitmap is set.
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
  params.gray_spans = CollectGlyphSpans;
  params.user = &spans;
  FT_Outline_Render(library, outline, &params);
}

// FreeType metrics count 64 units to the pixel. The division cuts toward zero: 100 gives 1 and
// -100 gives -1.
int Pixels(FT_Pos value) { return int(value / 64); }

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Rendering
// ---------------------------------------------------------------------------

void TFreetypeFont::StoreRecord(const TGlyphInfo& record, TFreetypeFont* owner, bool noOwnerCopy) {
  m_glyphs.GetOrAdd(uint32_t(record.glyphIndex)) = record;
  if (owner != nullptr && !noOwnerCopy) {
    const uint32_t key = owner->m_fallback == this ? uint32_t(record.glyphIndex) | kFallbackGlyphKey
                                                   : uint32_t(record.glyphIndex);
    owner->m_glyphs.GetOrAdd(key) = record;
  }
}

// Here c supplies the face and settings, while pageFont supplies the page that takes the image.
// The result is true on every path, so callers find out what happened from the record in m_glyphs.
bool TFreetypeFont::RenderGlyph(uint32_t glyphIndex, TFreetypeFont* owner, TGlyphSource source) {
  bool noOwnerCopy = HasFlag(source, TGlyphSource::NoOwnerCopy);
  TFreetypeFont* c = this;
  if (HasFlag(source, TGlyphSource::Fallback) && m_fallback != nullptr) {
    owner = this;
    // The copy is forced because GetGlyphByIndex afterwards reads the record from this font's
    // table under the fallback key.
    noOwnerCopy = false;
    c = m_fallback;
  }
  if (c->m_face == nullptr) return true;
  TFreetypeFont* pageFont = owner != nullptr ? owner : c;
  TSpritePartTexture& page = pageFont->m_page;
  FT_Face face = c->m_face;
  FT_GlyphSlot slot = face->glyph;

  // A glyph that does not load leaves the slot empty: it is stored so.
  FT_Error error = 0;
  // LCD and border rendering start from the outline, so embedded bitmaps are refused; plain glyphs
  // are rendered during loading and may use them.
  if (c->m_subpixel) {
    error = FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_BITMAP);
    if (error == 0) FT_Render_Glyph(slot, FT_RENDER_MODE_LCD);
  } else if (c->m_border) {
    error = FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_BITMAP);
  } else {
    error = FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER);
  }
  if (error != 0) WarnUnloadableGlyph(MakeWideString(c->m_fontPath.c_str()), glyphIndex, error);
  TGlyphInfo record;
  record.glyphIndex = int32_t(glyphIndex);
  const int bearingX = Pixels(slot->metrics.horiBearingX);
  const int bearingY = Pixels(slot->metrics.horiBearingY);
  const int advance = Pixels(slot->metrics.horiAdvance);
  int imageHeight = 0;

  if (c->m_border) {
    FT_Library library = GetFreetypeLibrary();
    std::vector<GlyphSpan> fill;
    std::vector<GlyphSpan> border;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) RenderOutlineSpans(library, &slot->outline, fill);
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(library, &stroker) == 0) {
      // The radius is in 1/64 pixel as well: a border size of 2 becomes 128.
      FT_Stroker_Set(stroker, FT_Fixed(SaturatingFloatToInt(double(c->m_borderSize) * 64.0)), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                     0);
      FT_Glyph glyph = nullptr;
      if (FT_Get_Glyph(slot, &glyph) == 0) {
        // The 0 picks the outer border. The 1 lets FreeType free the unstroked glyph and put the
        // stroked one in its place, so one FT_Done_Glyph is enough. The slot's own outline is
        // untouched, as FT_Get_Glyph made a copy.
        FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
        if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
          RenderOutlineSpans(library, &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline, border);
        }
        FT_Done_Glyph(glyph);
      }
      FT_Stroker_Done(stroker);
    }
    if (fill.empty()) {
      // Stored before bearings and advance are filled in, as for a blank glyph. FixSpaceOrTab
      // later gives space and tab a width when their advance is 0.
      c->StoreRecord(record, owner, noOwnerCopy);
      return true;
    }
    float left = float(fill[0].x);
    float bottom = float(fill[0].y);
    float right = left;
    float top = bottom;
    for (const std::vector<GlyphSpan>* list : {&fill, &border}) {
      for (const GlyphSpan& s : *list) {
        left = std::min(left, float(s.x));
        bottom = std::min(bottom, float(s.y));
        // One spare column stays on the right: a span at x 3 with width 4 covers 3 to 6 but sets
        // right to 8.
        right = std::max(right, float(s.x + s.width + 1));
        top = std::max(top, float(s.y + 1));
      }
    }
    const int w = int(right - left);
    const int h = int(top - bottom);
    std::vector<uint8_t> image(size_t(w) * size_t(h) * 4, 0);
    const int64_t pixels = int64_t(w) * int64_t(h);
    auto pixelOf = [&](const GlyphSpan& s, int j) -> uint8_t* {
      // Row 0 is the lowest because y grows upward, so no flip is needed. With left -1, bottom -2
      // and w 10, the span x 3, y 0 at j 1 gives 2 * 10 + 3 + 1 + 1 = 25: row 2, column 5.
      const int64_t n = int64_t((float(s.y) - bottom) * float(w) + float(s.x) - left + float(j));
      return n >= 0 && n < pixels ? &image[size_t(n) * 4] : nullptr;
    };
    // The border goes first, since the fill pass reads its green value and reduces it. Red ends up
    // as fill coverage, green as visible border and alpha as both together.
    for (const GlyphSpan& s : border) {
      for (int j = 0; j < s.width; ++j) {
        if (uint8_t* p = pixelOf(s, j)) {
          p[0] = 0;
          p[1] = uint8_t(s.coverage);
          p[2] = 0;
          p[3] = uint8_t(s.coverage);
        }
      }
    }
    for (const GlyphSpan& s : fill) {
      for (int j = 0; j < s.width; ++j) {
        if (uint8_t* p = pixelOf(s, j)) {
          // Where both cover a pixel the fill displaces the border: fill 128 over border 255
          // leaves green 127, red 128 and alpha capped at 255.
          p[1] = uint8_t((255 - s.coverage) * p[1] / 255);
          p[0] = uint8_t(s.coverage);
          p[3] = uint8_t(std::min(p[3] + s.coverage, 255));
        }
      }
    }
    const TRectF r = page.AddImage(w, h, image.data());
    // A rectangle of zero width asks for a reset of the font that owns the page; the record is
    // stored all the same.
    if (r.width == 0) pageFont->m_resetRequested = true;
    record.x0 = int(r.x);
    record.x1 = int(float(w) + r.x);
    record.y0 = int(r.y);
    record.y1 = int(float(h) + r.y);
    imageHeight = h;
  } else {
    const FT_Bitmap& bitmap = slot->bitmap;
    const int rows = int(bitmap.rows);
    const int sourceWidth = int(bitmap.width);
    // An LCD bitmap holds three samples per pixel, so a width of 30 means 10 pixels.
    const int w = c->m_subpixel ? sourceWidth / 3 : sourceWidth;
    const int pitch = std::abs(bitmap.pitch);
    std::vector<uint8_t> image(size_t(w) * size_t(rows) * 4);
    for (int r = 0; r < rows; ++r) {
      const uint8_t* s = bitmap.buffer + size_t(r) * size_t(pitch);
      // FreeType's rows are taken from the top here and written from the bottom, matching the
      // border image: with 10 rows, row 0 lands in row 9.
      uint8_t* d = &image[size_t(rows - 1 - r) * size_t(w) * 4];
      for (int j = 0; j < w; ++j, d += 4) {
        if (c->m_subpixel) {
          d[0] = s[3 * j];
          d[1] = s[3 * j + 1];
          d[2] = s[3 * j + 2];
          // Alpha is the mean of the three samples: 90, 120 and 150 give 120.
          d[3] = uint8_t((s[3 * j] + s[3 * j + 1] + s[3 * j + 2]) / 3);
        } else {
          d[0] = d[1] = d[2] = d[3] = s[j];
        }
      }
    }
    TRectF r;
    // A glyph without pixels, such as a space, takes no room on the page and must not trigger a
    // reset.
    if (rows * sourceWidth != 0) {
      r = page.AddImage(w, rows, image.data());
      if (r.width == 0) pageFont->m_resetRequested = true;
    }
    record.x0 = int(r.x);
    record.x1 = int(float(w) + r.x);
    record.y0 = int(r.y);
    record.y1 = int(float(rows) + r.y);
    imageHeight = rows;
  }
  record.bearingX = bearingX;
  record.bearingY = bearingY;
  record.advance = advance;
  // Unless metrics are fixed, the font's largest bearing and line height grow with the glyphs
  // rendered, so they depend on what has been cached so far. They belong to the font supplying the
  // face, not to the owner.
  if (!c->m_fixedMetrics && bearingY > c->m_maxBearing) c->m_maxBearing = bearingY;
  c->StoreRecord(record, owner, noOwnerCopy);
  if (imageHeight + 1 > c->m_lineHeight && !c->m_fixedMetrics) c->m_lineHeight = imageHeight + 1;
  return true;
}

// On success the code point is in the character map of this font or of its fallback, which is what
// GetGlyph's loop searches next. At most two turns run: this face, then the fallback's.
bool TFreetypeFont::CacheCharacter(uint32_t codePoint, TFreetypeFont* owner, bool noOwnerCopy) {
  if (codePoint == 10 || codePoint == 13) return false;
  TFreetypeFont* f = this;
  bool fallbackTried = false;
  for (;;) {
    if (!f->m_loaded) return false;
    // With an owner the image goes to the owner's page, so this font needs none.
    if (owner == nullptr && !f->m_page.Exists()) f->m_page.Create(f->m_atlasWidth, f->m_atlasHeight);
    FT_Face face = f->m_face;
    FT_Error error = 0;
    if (f->m_subpixel) {
      error = FT_Load_Char(face, codePoint, FT_LOAD_NO_BITMAP);
      error |= FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LCD);
    } else if (f->m_border) {
      error = FT_Load_Char(face, codePoint, FT_LOAD_NO_BITMAP);
    } else {
      error = FT_Load_Char(face, codePoint, FT_LOAD_RENDER);
    }
    // FreeType loads glyph 0 without an error for a character the face lacks, so the index, not
    // the error, tells whether it exists.
    const uint32_t index = FT_Get_Char_Index(face, codePoint);
    if (error != 0 && index != 0) WarnUnloadableGlyph(MakeWideString(f->m_fontPath.c_str()), index, error);
    // Several characters can share a glyph; then just the mapping is added and nothing is rendered
    // twice.
    if (index != 0 && f->m_glyphs.Contains(index)) {
      f->m_charMap.GetOrAdd(codePoint) = index;
      return true;
    }
    if (error == 0 && index != 0) {
      f->RenderGlyph(index, owner, FlagIf(noOwnerCopy, TGlyphSource::NoOwnerCopy));
      f->m_charMap.GetOrAdd(codePoint) = index;
      return true;
    }
    // A font working for an owner does not go on to a fallback, which also keeps a fallback from
    // creating one of its own.
    if (owner != nullptr || fallbackTried || IsPlayerActive()) return false;
    if (f->m_fallback == nullptr) {
      // The object stays even when no font file is found, so the next missing character does not
      // search the system again.
      f->m_fallback = new TFreetypeFont();
      std::string path = FindSystemFontFile("Arial Unicode MS");
      if (path.empty()) path = FindSystemFontFile("Arial");
      if (!path.empty()) {
        WString widePath;
        Utf8ToWString(widePath, path.c_str());
        f->m_fallback->LoadFont(widePath, float(f->m_size), f->m_textColour,
                                FlagIf(f->m_border, TFontEffects::Border) | FlagIf(f->m_shadow, TFontEffects::Shadow),
                                f->m_borderSize, f->m_borderColour, f->GetShadowOffset());
      }
    }
    if (!f->m_fallback->m_loaded) return false;
    fallbackTried = true;
    // The second turn uses the fallback's face but draws on this font's page, and StoreRecord
    // files the owner's copy under the fallback key.
    owner = f;
    f = f->m_fallback;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Lookups
// ---------------------------------------------------------------------------

namespace {
// One blank record for each lookup method, shared by all fonts. It is reset before each return
// because callers get a writable pointer, and its content lasts until that method next fails.
TGlyphInfo g_emptyGlyph;
TGlyphInfo g_emptyAlternateGlyph;
TGlyphInfo g_emptyIndexGlyph;
}  // namespace

// The record comes from tables, which may be the alternate font, but size and letter spacing come
// from this font. An advance other than 0 is left alone.
TGlyphInfo* TFreetypeFont::FixSpaceOrTab(TFreetypeFont& tables, uint32_t codePoint) {
  const uint32_t key = codePoint == 32 ? kSpaceKey : kTabKey;
  const uint32_t* mapped = tables.m_charMap.Find(codePoint);
  const uint32_t index = mapped != nullptr ? *mapped : key;
  TGlyphInfo* record = tables.m_glyphs.Find(index);
  if (record == nullptr) {
    record = &tables.m_glyphs.GetOrAdd(key);
    *record = TGlyphInfo();
    // Mapping the made-up key lets the next lookup find it. This also happens when a fallback
    // supplied the character, so this font's own record is used from then on.
    tables.m_charMap.GetOrAdd(codePoint) = key;
  }
  if (record->advance == 0) {
    if (codePoint == 32) {
      record->advance = SaturatingFloatToInt(double(m_size) / 4.2 + double(m_letterSpacing));
    } else {
      // A tab is two spaces plus the letter spacing: a space of 6 and a spacing of 1 give 13.
      // GetGlyph may call back here for the space, which needs no further lookup.
      record->advance = 2 * GetGlyph(32)->advance + m_letterSpacing;
    }
  }
  return record;
}

TGlyphInfo* TFreetypeFont::GetGlyph(uint32_t codePoint) {
  // This shortcut holds pointers into m_glyphs, so it must be cleared whenever those records are
  // removed or moved.
  if (codePoint < 128 && m_loaded && m_asciiGlyphs[codePoint] != nullptr) return m_asciiGlyphs[codePoint];
  while (m_loaded) {
    if (const uint32_t* index = m_charMap.Find(codePoint)) {
      TGlyphInfo* record = &m_glyphs.GetOrAdd(*index);
      if (codePoint < 128) m_asciiGlyphs[codePoint] = record;
      return record;
    }
    if (m_fallback != nullptr) {
      if (const uint32_t* index = m_fallback->m_charMap.Find(codePoint)) {
        return &m_glyphs.GetOrAdd(*index | kFallbackGlyphKey);
      }
    }
    // Success returns no record; the loop turns again and finds the new mapping in one of the two
    // maps above.
    if (!CacheCharacter(codePoint, nullptr, false)) {
      g_emptyGlyph = TGlyphInfo();
      return &g_emptyGlyph;
    }
    if (codePoint == 32 || codePoint == 9) FixSpaceOrTab(*this, codePoint);
  }
  g_emptyGlyph = TGlyphInfo();
  return &g_emptyGlyph;
}

TGlyphInfo* TFreetypeFont::GetAlternateGlyph(uint32_t codePoint) {
  if (m_alternate == nullptr) return GetGlyph(codePoint);
  while (m_loaded) {
    if (const uint32_t* index = m_alternate->m_charMap.Find(codePoint)) {
      return &m_alternate->m_glyphs.GetOrAdd(*index);
    }
    // The alternate's face draws on this font's page, but the record stays in the alternate's
    // table, where the next turn reads it.
    if (!m_alternate->CacheCharacter(codePoint, this, true)) {
      g_emptyAlternateGlyph = TGlyphInfo();
      return &g_emptyAlternateGlyph;
    }
    if (codePoint == 32 || codePoint == 9) FixSpaceOrTab(*m_alternate, codePoint);
  }
  g_emptyAlternateGlyph = TGlyphInfo();
  return &g_emptyAlternateGlyph;
}

TGlyphInfo* TFreetypeFont::GetGlyphByIndex(uint32_t glyphIndex, bool useFallback) {
  if (!m_loaded) {
    g_emptyIndexGlyph = TGlyphInfo();
    return &g_emptyIndexGlyph;
  }
  // Shaped with the fallback's face, the index is the fallback's.
  const bool fromFallback = useFallback && m_fallback != nullptr && m_fallback->m_loaded;
  const uint32_t key = fromFallback ? glyphIndex | kFallbackGlyphKey : glyphIndex;
  if (TGlyphInfo* record = m_glyphs.Find(key)) return record;
  if (!fromFallback && m_fallback != nullptr) {
    if (TGlyphInfo* record = m_fallback->m_glyphs.Find(glyphIndex)) return record;
  }
  // This path does not pass through CacheCharacter, so the page has to be created here before
  // rendering.
  if (!m_page.Exists()) m_page.Create(m_atlasWidth, m_atlasHeight);
  RenderGlyph(glyphIndex, nullptr, FlagIf(fromFallback, TGlyphSource::Fallback));
  // Returns the record just stored, or a new entry when RenderGlyph had no face and stored
  // nothing.
  return &m_glyphs.GetOrAdd(key);
}
