// The engine's scalable font: a font file opened with FreeType at one pixel
// size (the file's bytes shared by every font of the same path), whose glyphs
// are rendered on demand (plain, for LCD subpixels, or with a stroked
// border) into one 1024 x 1024 RGBA atlas page and found again through two
// hash tables. Texts arrive as UTF-8: left-to-right text is laid out glyph by
// glyph, Arabic text is cut into right-to-left runs and shaped with HarfBuzz.
// A character the face lacks can come from a fallback font made from a
// system font. Main thread only; page textures are made and filled under the
// render lock.
//
// [SECTION] Records
// [SECTION] TFreetypeFont
// [SECTION] Direction runs and shared files
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Flags.h"
#include "base/Geometry.h"
#include "base/HashMap.h"
#include "base/WString.h"
#include "media/fonts/TSpritePartTexture.h"

struct FT_FaceRec_;
struct hb_font_t;
struct TMatrix3;
class TBuffer;
struct TextVertexCache;
struct TextColorRange;

// ---------------------------------------------------------------------------
// [SECTION] Records
// ---------------------------------------------------------------------------

// One cached glyph: its place on the page (x0..x1, y0..y1; the image is
// stored bottom-up, the glyph's top row at y1 - 1) and its metrics in whole
// pixels. Index -1 is the empty glyph and the synthetic space, -2 the
// synthetic tab.
struct TGlyphInfo {
  int32_t glyphIndex = -1;
  int32_t x0 = 0;
  int32_t x1 = 0;
  int32_t y0 = 0;
  int32_t y1 = 0;
  int32_t bearingX = 0;
  int32_t bearingY = 0;
  int32_t advance = 0;
};

// The effects LoadFont gives the glyphs: an outline of borderSize pixels in
// borderColour, a shadow at shadowOffset.
enum class TFontEffects : uint8_t { None = 0, Border = 1, Shadow = 2 };
CORV_FLAGS(TFontEffects)

// How RenderGlyph takes a glyph: from the fallback font's face (when there
// is one), and without a copy of its record in the owner's table.
enum class TGlyphSource : uint8_t { None = 0, Fallback = 1, NoOwnerCopy = 2 };
CORV_FLAGS(TGlyphSource)

// Directions of a text run.
constexpr int32_t kRunNeutral = -1;      // no strong character seen yet
constexpr int32_t kRunLeftToRight = 0;
constexpr int32_t kRunRightToLeft = 1;   // Arabic, shaped
constexpr int32_t kRunLineBreaks = -2;   // drawn as line breaks only; the splitter never makes it

struct TextRun {
  WString text;
  int32_t direction = kRunNeutral;
};

// One glyph of a shaped right-to-left run, in visual order (left to right).
// Pixel values are HarfBuzz's 26.6 values divided by 64, truncated.
struct TShapedGlyph {
  uint32_t glyphIndex = 0;
  uint32_t cluster = 0;  // the run's UTF-16 unit the glyph starts at
  int32_t xAdvance = 0;
  int32_t yAdvance = 0;
  int32_t xOffset = 0;
  int32_t yOffset = 0;
};

// ---------------------------------------------------------------------------
// [SECTION] TFreetypeFont
// ---------------------------------------------------------------------------

class TFreetypeFont {
 public:
  static constexpr int kAtlasSize = 1024;
  static constexpr uint32_t kTableBuckets = 1024;
  static constexpr float kDefaultSize = 30.0f;
  static constexpr int kDefaultColour = 0xFFFFFF;

  // Unloaded, line height 30, no page texture.
  TFreetypeFont();
  // Loads the file at size 30, white, without border and shadow.
  explicit TFreetypeFont(const std::string& utf8Path);
  // Unloaded, with that line height.
  explicit TFreetypeFont(int lineHeight);
  // The shaping fonts go first, then the face, then the shared file.
  virtual ~TFreetypeFont();
  TFreetypeFont(const TFreetypeFont&) = delete;
  TFreetypeFont& operator=(const TFreetypeFont&) = delete;

  // Opens the file (the mounted containers first, then the disk) at a
  // pixel size. Every load starts with an empty glyph cache, line height =
  // (int)size, no letter spacing and the metrics free to grow; the old page
  // pixels are erased. False for a missing, empty or unreadable file: the
  // font then stays unloaded, measures 0 and draws nothing.
  bool LoadFont(const WString& path, float size, int colour, TFontEffects effects, float borderSize, int borderColour,
                const TPoint& shadowOffset);
  // Gives up the file, the face, the glyphs, the page texture and the
  // fallback font (the next glyph makes a new texture).
  void ReleaseFont();
  // Once per main-loop pass: empties the page and the glyph tables when the
  // page is over 90 % used or a glyph did not fit.
  void Update();

  // --- glyphs (never null; unloaded fonts answer the empty glyph) ---
  TGlyphInfo* GetGlyph(uint32_t codePoint);
  // From the alternate font onto this font's page; GetGlyph without one.
  TGlyphInfo* GetAlternateGlyph(uint32_t codePoint);
  // A glyph index that shaping produced, from the fallback's face when asked
  // and the font has a loaded fallback.
  TGlyphInfo* GetGlyphByIndex(uint32_t glyphIndex, bool useFallback);
  // Makes sure the code point has a record; owner is the font whose page
  // gets the image (null: this one); noOwnerCopy keeps the record out of the
  // owner's table. False for line breaks and characters no face gives.
  bool CacheCharacter(uint32_t codePoint, TFreetypeFont* owner, bool noOwnerCopy);
  // Renders one glyph and stores its record. Always true.
  bool RenderGlyph(uint32_t glyphIndex, TFreetypeFont* owner, TGlyphSource source);

  // --- measuring (0, or start for GetOffsetAtX, while unloaded) ---
  // The widest line.
  int GetTextWidth(const std::string& utf8);
  int GetRangeWidth(const char* begin, const char* end);
  // The width through direction runs, right-to-left runs shaped.
  int GetShapedTextWidth(const char* begin, const char* end);
  // The caret byteCount bytes after start, in the range start..start+last
  // (inclusive); edges gets run edge positions when given.
  int64_t GetCaretX(const std::string& text, size_t start, size_t last, int byteCount, std::vector<int>* edges);
  // The byte offset of the character under x in [start, start + length).
  size_t GetOffsetAtX(const std::string& text, size_t start, size_t length, int x);
  // Caches the digit zero by measuring zeros.
  void PrecacheDigits(int maxValue);
  // Shapes a right-to-left run (with the fallback's face when the fallback
  // is loaded).
  void ShapeRightToLeft(const WString& run, std::vector<TShapedGlyph>& out);

  // --- drawing ---
  // DrawFontText of the whole text without colour ranges, when loaded.
  void DrawString(float x, float y, const std::string& text, float scale, TextVertexCache* cache, bool singleLine,
                  const TMatrix3* transform);

  // --- state and settings ---
  bool IsLoaded() const { return m_loaded; }
  int GetSize() const { return m_size; }
  int GetLineHeight() const { return m_lineHeight; }
  int GetMaxBearing() const { return m_maxBearing; }
  int GetLetterSpacing() const { return m_letterSpacing; }
  void SetLetterSpacing(int spacing) { m_letterSpacing = spacing; }
  bool IsFixedMetrics() const { return m_fixedMetrics; }
  void SetFixedMetrics(bool fixed) { m_fixedMetrics = fixed; }
  bool IsSubpixel() const { return m_subpixel; }
  void SetSubpixel(bool subpixel) { m_subpixel = subpixel; }
  int GetSubpixelBackground() const { return m_subpixelBackground; }
  void SetSubpixelBackground(int colour) { m_subpixelBackground = colour; }
  float GetAlpha() const { return m_alpha; }
  void SetAlpha(float alpha) { m_alpha = alpha; }
  int GetTextColour() const { return m_textColour; }
  void SetTextColour(int colour) { m_textColour = colour; }
  // A colour a caller keeps with the font: the widgets put the text colour
  // they replace here and take it back after drawing. The font never reads it.
  int GetSavedColour() const { return m_savedColour; }
  void SetSavedColour(int colour) { m_savedColour = colour; }
  int GetBorderColour() const { return m_borderColour; }
  bool HasBorder() const { return m_border; }
  float GetBorderSize() const { return m_borderSize; }
  bool HasShadow() const { return m_shadow; }
  TPoint GetShadowOffset() const { return TPoint(m_shadowX, m_shadowY); }
  bool IsResetRequested() const { return m_resetRequested; }
  const std::string& GetFontPath() const { return m_fontPath; }
  TSpritePartTexture& GetPage() { return m_page; }
  // Owned; glyphs of colour ranges that ask for it come from it.
  void SetAlternateFont(TFreetypeFont* font);
  TFreetypeFont* GetAlternateFont() const { return m_alternate; }
  TFreetypeFont* GetFallbackFont() const { return m_fallback; }
  // Cached records (own glyphs and those of the fallback rendered here).
  int GetCachedGlyphCount() const { return m_glyphs.Count(); }

 private:
  friend void DrawFontText(TFreetypeFont& font, float x, float y, const char* begin, const char* end, float scale,
                           const std::vector<TextColorRange>* ranges, int rangeBase, TextVertexCache* cache,
                           bool singleLine, const TMatrix3* transform);

  // Empties this font's tables and those of its fallback and alternate
  // fonts, whose records point into this font's page.
  void ClearTables();
  void CloseFace();
  void ReleaseSharedFile();
  hb_font_t* ShapingFont();
  // The synthetic space and tab rules of GetGlyph over a font's tables.
  TGlyphInfo* FixSpaceOrTab(TFreetypeFont& tables, uint32_t codePoint);
  void StoreRecord(const TGlyphInfo& record, TFreetypeFont* owner, bool noOwnerCopy);

  int32_t m_atlasWidth = kAtlasSize;
  int32_t m_atlasHeight = kAtlasSize;
  TSpritePartTexture m_page;
  TBucketHashMap<uint32_t, uint32_t> m_charMap{kTableBuckets};
  TBucketHashMap<uint32_t, TGlyphInfo> m_glyphs{kTableBuckets};
  int32_t m_lineHeight = 30;
  int32_t m_maxBearing = 0;
  float m_alpha = 1.0f;
  float m_borderSize = 0;
  bool m_border = false;
  bool m_shadow = false;
  int32_t m_borderColour = 0;
  int32_t m_textColour = kDefaultColour;
  int32_t m_savedColour = kDefaultColour;
  int32_t m_subpixelBackground = 0;
  int32_t m_shadowX = 0;
  int32_t m_shadowY = 0;
  int32_t m_letterSpacing = 0;
  bool m_loaded = false;
  bool m_subpixel = false;
  bool m_fixedMetrics = false;
  bool m_resetRequested = false;
  FT_FaceRec_* m_face = nullptr;
  int32_t m_size = 0;
  TFreetypeFont* m_fallback = nullptr;   // owned
  TFreetypeFont* m_alternate = nullptr;  // owned
  std::string m_fontPath;
  hb_font_t* m_shapingFont = nullptr;
  struct SharedFontFile* m_sharedFile = nullptr;
  // The records of ASCII code points found through the character map, in
  // front of the two hash lookups; emptied with the tables.
  TGlyphInfo* m_asciiGlyphs[128] = {};
};

// ---------------------------------------------------------------------------
// [SECTION] Direction runs and shared files
// ---------------------------------------------------------------------------

// Cuts the text (up to its first NUL unit) into runs: Arabic (U+0600 to
// U+06FF, U+0750 to U+077F) makes right-to-left runs, Latin letters and
// digits left-to-right ones, line breaks runs of their own; a digit group
// inside Arabic text is put in visual order with the Arabic runs around it.
std::vector<TextRun> SplitDirectionRuns(const WString& text);
bool IsArabicChar(char16_t unit);
bool IsLatinLetter(char16_t unit);
// One code point at a UTF-8 cursor, which moves past it; -1 for a malformed
// or truncated sequence.
int NextUtf8CodePoint(const char*& cursor, const char* end);

// The references of the font file loaded for that exact path (0: none).
int GetSharedFontFileReferences(const WString& path);
// The number of font files held.
int GetSharedFontFileCount();
