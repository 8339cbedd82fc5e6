// The runtime font of one object of the game's Fonts table: a FreeType font
// (a font file at a size, with colour, border and shadow), a bitmap font (a
// picture holding the characters, one rectangle each, with letter spacing, a
// space width and a kerning table; its glyphs are packed into an atlas the
// first time it draws) or a referring font ("FontFont": it measures and
// draws with the font it names, in its own colour). It measures, wraps,
// aligns and draws wide text (line breaks CR and LF only). The font manager
// creates, owns and deletes the fonts. Main thread only.
//
// [SECTION] Records
// [SECTION] TCFont
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/Flags.h"
#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "media/pictures/TPictureIO.h"

class TFontManager;
class TFreetypeFont;
class TRenderTexture;
struct TMatrix3;

// ---------------------------------------------------------------------------
// [SECTION] Records
// ---------------------------------------------------------------------------

// A measured width and height in pixels.
struct TTextSize {
  int32_t width = 0;
  int32_t height = 0;
};

// How a line of width w in a block whose widest line is W starts, drawn at
// anchor x (the values scripts use).
enum TTextAlignment : int32_t {
  eAlignLeft = 0,                  // x
  eAlignRight = 1,                 // x - w
  eAlignCentered = 2,              // x - w/2
  eAlignLeftWithCenterPos = 3,     // x - W/2
  eAlignRightWithCenterPos = 4,    // x + W/2 - w
  eAlignCenteredWithLeftPos = 5,   // x + (W - w)/2
};
// The start of such a line: x truncated first, halves rounded towards minus
// infinity; 0 for any other alignment value.
int GetAlignedX(int alignment, float x, int lineWidth, int blockWidth);

// One glyph of a bitmap font. Advance and offsets are signed bytes: a glyph
// wider than 127 pixels keeps only the low 8 bits of its width.
struct TFontGlyph {
  uint16_t code = 0;
  TRect rect;  // in the picture until the atlas is built, in the atlas after
  int8_t advance = 0;
  int8_t offsetX = 0;
  int8_t offsetY = 0;
};

// The colour argument's "the font's own colour".
constexpr int kFontOwnColour = -1;
// The bitmap atlas: 512 pixels wide, at most 4096 rows.
constexpr int kBitmapAtlasWidth = 512;
constexpr int kBitmapAtlasHeight = 4096;

// ---------------------------------------------------------------------------
// [SECTION] TCFont
// ---------------------------------------------------------------------------

// How DrawLines places its lines: kept inside the render target while the
// scene is drawn, and with the glyphs rather than the anchor transformed.
enum class TLineDrawFlags : uint8_t { None = 0, KeepOnScreen = 1, TransformInFont = 2 };
CORV_FLAGS(TLineDrawFlags)

// The base handle holds the font object.
class TCFont : public TEventHandlerInterface, public TCorObjRef {
 public:
  TCFont(const TCorObjRef& fontObject, TFontManager* manager);
  ~TCFont() override;
  TCFont(const TCFont&) = delete;
  TCFont& operator=(const TCFont&) = delete;

  // Any change of the font object (FreeType fonts without a reference at
  // construction listen): the "FontFont" link is read again; without one
  // the FreeType font is loaded again from the object's fields.
  void OnFieldChanged(int fieldId, TCorvantineObject* linked) override;
  // A bitmap font's glyphs, trimmed and packed into the atlas texture, the
  // first time it is needed (a picture that fails to decode is tried again
  // at the next drawing).
  void BuildAtlas();
  // Once per main-loop pass: the FreeType font's page policy.
  void Update();

  // --- glyphs and metrics (bitmap fonts) ---
  // The glyph of the code unit, else the one with the smallest code (the
  // space, unless the alphabet holds characters below it).
  TFontGlyph GetGlyph(uint16_t code) const;
  int GetAdvance(uint16_t code) const;
  // The gap before current after previous: the letter spacing, or minus a
  // kerning value of the pair or of the previous character.
  int GetSpacing(uint16_t current, uint16_t previous) const;
  // The line pitch ("VerticalLetterSpacing" plus the line height) of the
  // font this one resolves to; 0 when it resolves to nothing.
  int GetLineHeight();

  // --- text (a font that resolves to nothing leaves the outputs alone) ---
  // The widest line and the text's height (a FreeType text measures one line).
  void MeasureText(const WString& text, TTextSize& size);
  void MeasureLines(const std::vector<WString>& lines, TTextSize& size);
  // WrapToWidth at "FontLineWidth" when "FontAutoLineBreak" is set, else
  // without a limit.
  void WrapText(const WString& text, std::vector<WString>& lines);
  // Appends the lines; maxWidth -1 breaks only at line breaks. A line breaks
  // at its last space, so a longer word stays whole.
  void WrapToWidth(const WString& text, std::vector<WString>& lines, int maxWidth);
  // transformInFont false: the anchor goes through the matrix; true: the
  // FreeType glyphs do (bitmap glyphs ignore it). colour -1: the font's own.
  void DrawText(const TMatrix3& matrix, const WString& text, int alignment, const TPoint& anchor, float alpha,
                int colour, bool transformInFont);
  // One width per line (a shorter list draws only as many lines);
  // KeepOnScreen keeps the lines inside the render target while the scene is
  // drawn and the text matrix has nine values; TransformInFont as DrawText's.
  void DrawLines(const TMatrix3& matrix, const std::vector<WString>& lines, const std::vector<int>& widths,
                 int alignment, const TPoint& anchor, float alpha, int colour, TLineDrawFlags flags);

  // The font standing at the end of the "FontFont" chain; null when a font
  // on the way is not registered or the chain loops.
  TCFont* Resolve();

  // --- state ---
  // Settles the metrics first when they are still to be measured.
  TFreetypeFont* GetFreetypeFont() const {
    if (m_metricsPending) SettleFreetypeMetrics();
    return m_freetype;
  }
  bool IsReferring() const { return !m_referredFont.IsEmpty(); }
  const TCorObjRef& GetReferredFont() const { return m_referredFont; }
  const std::map<uint16_t, TFontGlyph>& GetGlyphs() const { return m_glyphs; }
  const std::map<int32_t, int32_t>& GetKerning() const { return m_kerning; }
  const std::vector<TRect>& GetAtlasRects() const { return m_atlasRects; }
  const std::vector<TRect>& GetSourceRects() const { return m_sourceRects; }
  int GetAtlasHeight() const { return m_atlasHeight; }
  TRenderTexture* GetAtlasTexture() const { return m_atlas; }
  int GetBitmapLineHeight() const { return m_lineHeight; }

 private:
  // Resolves for drawing: colour becomes the "FontColor" of the last
  // referring font passed, and a followed reference ends transformInFont.
  TCFont* ResolveForDrawing(int& colour, bool& transformInFont);
  bool IsFreetype() const { return m_freetype != nullptr; }
  bool LoadFreetype();
  // The line height and highest bearing of a FreeType font come from the
  // letter set, measured (and cached into the font's page) at the font's
  // first use rather than at its load: most fonts of a game are not drawn in
  // its first frames.
  void SettleFreetypeMetrics() const;
  void ReadKerning();
  int LinePitch();
  void AnchorPosition(const TMatrix3& matrix, const TPoint& anchor, bool transformInFont, float& x, float& y) const;
  // Draws the bitmap glyphs of units [from, to) of the line at pen x, y.
  void DrawBitmapRun(const WString& text, size_t from, size_t to, float pen, float y, float alpha, int colour);
  void MeasureBitmap(const WString& text, TTextSize& size);

  TFreetypeFont* m_freetype = nullptr;  // owned
  mutable bool m_metricsPending = false;
  TCorObjRef m_referredFont;
  TPictureIO m_picture;
  std::map<uint16_t, TFontGlyph> m_glyphs;
  std::vector<TRect> m_sourceRects;
  std::vector<TRect> m_atlasRects;
  int32_t m_atlasHeight = 0;
  int32_t m_letterSpacing = 0;
  int32_t m_lineHeight = 0;
  std::map<int32_t, int32_t> m_kerning;
  TFontManager* m_manager = nullptr;
  // The atlas texture (owned: never shared through the sprite cache, where
  // the picture's own texture would be found under the same key).
  TRenderTexture* m_atlas = nullptr;
  bool m_atlasBuilt = false;
  bool m_listening = false;
};
