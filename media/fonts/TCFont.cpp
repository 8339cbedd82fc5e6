// TCFont: construction from the font object (FreeType, bitmap or referring
// font), the kerning table, reloading on field changes, the bitmap glyph
// atlas, the per-frame update and resolving "FontFont" chains.
//
// [SECTION] Construction
// [SECTION] Kerning
// [SECTION] Field changes and update
// [SECTION] Bitmap atlas
// [SECTION] Resolving
#include "media/fonts/TCFont.h"

#include <algorithm>

#include "base/Log.h"
#include "data/schema/SchemaIds.h"
#include "media/fonts/TFontManager.h"
#include "media/fonts/TFreetypeFont.h"
#include "render/RenderTypes.h"
#include "render/TRenderer.h"
#include "render/TexturePages.h"

namespace F = SchemaId;

namespace {

// The letters measured at load, which settle the line height and are the
// most common glyphs.
constexpr char kLetterSet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!?:.";

// The log calls format names as wide strings, hence the conversion.
WString NameOf(const TCorObjRef& object) { return MakeWideString(object.GetNameBuffer().CStr()); }

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Construction
// ---------------------------------------------------------------------------

TCFont::TCFont(const TCorObjRef& fontObject, TFontManager* manager) : TCorObjRef(fontObject), m_manager(manager) {
  // The font's kind is settled here, and the first that applies wins: a link makes it referring,
  // then the TrueType flag makes it FreeType, and otherwise it is a bitmap font. The early returns
  // leave the picture, glyphs and kerning of the other kinds empty.
  m_letterSpacing = GetInt(F::FontLetterSpacing);
  const TCorObjRef link = GetLink(F::FontFont);
  if (!link.IsEmpty()) {
    m_referredFont = link;
    return;
  }
  if (GetBool(F::FontTrueTypeFont)) {
    AttachRuntimeObject(this, false);
    // Remembered so that the destructor detaches only a font that was attached.
    m_listening = true;
    m_freetype = new TFreetypeFont();
    LoadFreetype();
    return;
  }

  GetRects(F::FontLetters, m_atlasRects);
  const WString alphabet = GetStringW(F::FontAlphabet);
  m_picture.Assign(GetSprite(F::FontSprite));
  // m_sourceRects keeps the places in the picture, because BuildAtlas refills m_atlasRects with
  // places in the atlas.
  m_sourceRects = m_atlasRects;
  // Letters and rectangles are paired by index and the surplus of the longer list is ignored. A
  // letter that occurs twice in the alphabet keeps its last rectangle.
  const size_t pairs = std::min(alphabet.size(), m_atlasRects.size());
  for (size_t i = 0; i < pairs; ++i) {
    const TRect& r = m_atlasRects[i];
    m_glyphs[alphabet[i]] = TFontGlyph{alphabet[i], r, int8_t(r.width), 0, 0};
  }
  if (alphabet.size() != m_atlasRects.size()) {
    LOG_INF(u"Font \"%s\" (Id: %d): Number of font characters does not match with alphabet. Alphabet has %d "
            u"characters, but there are %d characters in the font picture.",
            NameOf(*this), GetKey().objectId, int(alphabet.size()), int(m_atlasRects.size()));
  }
  if (m_atlasRects.empty()) {
    LOG_INF(u"Font '%s' (id: %d) does not have a single character.", NameOf(*this), GetKey().objectId);
    m_lineHeight = 0;
  } else {
    // The first rectangle's height stands for the whole font.
    m_lineHeight = m_atlasRects[0].height;
  }
  // Set after the loop, so the configured space width replaces that of a space listed in the
  // alphabet.
  m_glyphs[32] = TFontGlyph{32, TRect(), int8_t(GetInt(F::FontSpaceWidth)), 0, 0};
  ReadKerning();
}

TCFont::~TCFont() {
  if (m_listening) DetachRuntimeObject(this);
  delete m_freetype;
  if (m_atlas != nullptr) {
    m_atlas->Release();
    // The texture is destroyed only when this was its last reference and the renderer still
    // exists.
    if (m_atlas->GetRefCount() <= 0 && g_renderer != nullptr) g_renderer->DestroyTexture(m_atlas);
    m_atlas = nullptr;
  }
}

// The pending flag is cleared first and set again only after a successful load, so GetFreetypeFont
// does not start measuring a font whose load failed.
bool TCFont::LoadFreetype() {
  m_metricsPending = false;
  const WString path = GetPath(F::FontTrueTypeFontPath);
  const TFontEffects effects =
      FlagIf(GetBool(F::FontBorder), TFontEffects::Border) | FlagIf(GetBool(F::FontShadow), TFontEffects::Shadow);
  const bool loaded =
      m_freetype->LoadFont(path, GetFloat(F::FontSize), GetInt(F::FontColor), effects, GetFloat(F::FontBorderSize),
                           GetInt(F::FontBorderColor), GetPoint(F::FontShadowOffset));
  if (!loaded) {
    LOG_ERR(u"Failed to create Freetype font '%s' (id: %d) with font file '%s'", NameOf(*this), GetKey().objectId,
            path);
    return false;
  }
  m_freetype->SetLetterSpacing(GetInt(F::FontLetterSpacing));
  m_metricsPending = true;
  return true;
}

// Runs from a const getter, so it may change only the mutable flag and the object behind
// m_freetype. The width returned by GetTextWidth is dropped: the call is made for the metrics that
// measuring leaves in the font, which are open to change during it and fixed again afterwards.
void TCFont::SettleFreetypeMetrics() const {
  m_metricsPending = false;
  m_freetype->SetFixedMetrics(false);
  m_freetype->GetTextWidth(kLetterSet);
  m_freetype->SetFixedMetrics(true);
}

// ---------------------------------------------------------------------------
// [SECTION] Kerning
// ---------------------------------------------------------------------------

void TCFont::ReadKerning() {
  // The table reads like "AV=2|T=1". "AV" is stored under 65 + 86 * 65536 = 5636161 and "T" under
  // 84, each with its number. GetSpacing builds the same keys and negates the value, so a positive
  // number pulls the characters together.
  const WString table = GetStringW(F::FontKerning);
  for (const WString& entry : SplitWString(table, u'|')) {
    const std::vector<WString> parts = SplitWString(entry, u'=');
    // An entry without exactly one "=" discards the whole table, including the entries already
    // read, whereas a key of the wrong length below skips only its own entry.
    if (parts.size() != 2) {
      LOG_WARN(u"Invalid kerning for font '%s' (id: %d). Kerning is ignored.", NameOf(*this), GetKey().objectId);
      m_kerning.clear();
      return;
    }
    const WString& key = parts[0];
    if (key.size() != 1 && key.size() != 2) {
      LOG_WARN(u"Invalid kerning value in font '%s' (id: %d) for '%s'.", NameOf(*this), GetKey().objectId, entry);
      continue;
    }
    long value = 0;
    WStringToLong(parts[1], &value, 10);
    // The first character goes in the low 16 bits and the second in the high 16 bits; GetSpacing
    // depends on this order.
    const int32_t code = key.size() == 1 ? int32_t(key[0]) : int32_t(uint32_t(key[0]) + uint32_t(key[1]) * 65536u);
    m_kerning[code] = int32_t(value);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Field changes and update
// ---------------------------------------------------------------------------

void TCFont::OnFieldChanged(int, TCorvantineObject*) {
  // While a link is set, Resolve goes past this font, so its FreeType font is kept but not
  // reloaded. Once the link is empty everything is read again, whichever field changed.
  m_referredFont = GetLink(F::FontFont);
  if (!m_referredFont.IsEmpty()) return;
  if (m_freetype == nullptr) m_freetype = new TFreetypeFont();
  LoadFreetype();
}

void TCFont::Update() {
  // A FreeType font that was later given a link still holds m_freetype and is still updated.
  if (m_freetype != nullptr) m_freetype->Update();
}

// ---------------------------------------------------------------------------
// [SECTION] Bitmap atlas
// ---------------------------------------------------------------------------

void TCFont::BuildAtlas() {
  if (m_atlasBuilt || g_renderer == nullptr) return;
  // Returning before m_atlasBuilt is set is what allows another try at the next drawing.
  if (!m_picture.LoadFile(m_picture.GetPath(), TPictureLoadMode::kDecodeOnly)) return;
  const int width = m_picture.GetPixelWidth();
  const int height = m_picture.GetPixelHeight();
  // The picture as top-down RGBA, whatever its layout; 3-byte pixels are opaque.
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
  for (int row = 0; row < height; ++row) {
    // A row the picture cannot supply keeps the initial 255 in all channels.
    const uint8_t* at = m_picture.GetRow(row);
    uint8_t* out = &rgba[size_t(row) * size_t(width) * 4];
    for (int x = 0; at != nullptr && x < width; ++x, out += 4) {
      at = m_picture.ReadPixel(at, out[0], out[1], out[2], out[3]);
    }
  }
  // From here on the copy in rgba is used, so the decoded pixels need not stay in memory.
  m_picture.FreePixels();
  m_picture.SetExternalBlock(nullptr);

  const WString alphabet = GetStringW(F::FontAlphabet);
  TRectPacker packer;
  packer.Init(kBitmapAtlasWidth, kBitmapAtlasHeight, false);
  m_atlasHeight = 0;
  m_atlasRects.clear();
  std::vector<TRect> copies;  // trimmed source rectangle of each placed glyph, then its place
  for (size_t i = 0; i < m_sourceRects.size() && i < alphabet.size(); ++i) {
    TRect source = m_sourceRects[i];
    // A rectangle reaching outside the picture is cut to it.
    TRect inside;
    IntersectRects(source, TRect(0, 0, width, height), inside);
    int dx = 0;
    int dy = 0;
    int w = inside.width;
    int h = inside.height;
    // The trim reports its shift relative to the cut rectangle; the next two lines make it
    // relative to the original one. With a source x of -2 cut to 0 and three transparent columns,
    // dx is 3 + 2 = 5 and the stored source x becomes -2 + 5 = 3.
    if (w > 0 && h > 0) TrimTransparentBorderAt(rgba.data(), width, inside.x, inside.y, dx, dy, w, h);
    dx += inside.x - source.x;
    dy += inside.y - source.y;
    m_sourceRects[i] = TRect(source.x + dx, source.y + dy, w, h);
    TRect place;
    if (w > 0 && h > 0) {
      int bestY = 0;
      int bestX = 0;
      place = packer.FindPosition(w, h, bestY, bestX);
      if (place.width > 0) {
        packer.PlaceRect(place);
        copies.push_back(m_sourceRects[i]);
        copies.push_back(place);
      } else {
        // A glyph that finds no room gets an empty rectangle. It is still appended below, as is a
        // fully transparent one, so m_atlasRects stays parallel to the alphabet.
        place = TRect();
      }
    }
    // Tracks the lowest row in use, so the texture is only as tall as its content and not the
    // packer's full 4096 rows.
    m_atlasHeight = std::max(m_atlasHeight, place.y + place.height);
    m_atlasRects.push_back(place);
    // The advance is left alone: it still comes from the untrimmed width, and the offsets put the
    // trimmed image back where it stood, so trimming does not move the text.
    TFontGlyph& glyph = m_glyphs[alphabet[i]];
    glyph.code = alphabet[i];
    glyph.offsetX = int8_t(dx);
    glyph.offsetY = int8_t(dy);
    glyph.rect = place;
  }
  // Set before the height test, so a picture without a visible glyph is not decoded again at each
  // drawing.
  m_atlasBuilt = true;
  if (m_atlasHeight <= 0) return;
  std::vector<uint8_t> atlas(size_t(kBitmapAtlasWidth) * size_t(m_atlasHeight) * 4, 0);
  // copies holds pairs, the source at k and its place at k + 1, both of the same size.
  for (size_t k = 0; k + 1 < copies.size(); k += 2) {
    const TRect& from = copies[k];
    const TRect& to = copies[k + 1];
    for (int row = 0; row < from.height; ++row) {
      const uint8_t* src = &rgba[(size_t(from.y + row) * size_t(width) + size_t(from.x)) * 4];
      // Four bytes per pixel: a glyph placed at x 10, y 2 starts at byte (2 * 512 + 10) * 4 =
      // 4136.
      uint8_t* dst = &atlas[(size_t(to.y + row) * kBitmapAtlasWidth + size_t(to.x)) * 4];
      std::copy(src, src + size_t(from.width) * 4, dst);
    }
  }
  TRenderTexture* texture = nullptr;
  g_renderer->CreateTextureFromPixels(texture, atlas.data(), kBitmapAtlasWidth, m_atlasHeight, 4,
                                      kBitmapAtlasWidth * 4, false);
  m_atlas = texture;
}

// ---------------------------------------------------------------------------
// [SECTION] Resolving
// ---------------------------------------------------------------------------

TCFont* TCFont::Resolve() {
  // The colour and transform results matter only for drawing and are dropped here.
  int colour = kFontOwnColour;
  bool transform = false;
  return ResolveForDrawing(colour, transform);
}

TCFont* TCFont::ResolveForDrawing(int& colour, bool& transformInFont) {
  TCFont* font = this;
  std::vector<const TCFont*> passed;
  while (font->IsReferring()) {
    passed.push_back(font);
    TCFont* next = m_manager != nullptr ? m_manager->FindFont(font->m_referredFont) : nullptr;
    // Each font is followed once: a chain that comes back resolves to nothing.
    if (next == nullptr || std::find(passed.begin(), passed.end(), next) != passed.end()) return nullptr;
    // Each referring font overwrites the colour, so the last one wins: with A referring to B and B
    // to C, the text is drawn by C in B's colour. Without any reference the caller's colour and
    // transform flag stay as they were.
    colour = font->GetInt(F::FontColor);
    transformInFont = false;
    font = next;
  }
  return font;
}
