// The text operations of TCFont: glyph lookup and spacing of bitmap fonts,
// measuring, line breaking, alignment and drawing, each in a FreeType form
// (through TFreetypeFont) and a bitmap form (through the glyph map and atlas).
//
// [SECTION] Glyphs and alignment
// [SECTION] Measuring
// [SECTION] Line breaking
// [SECTION] Drawing
#include <algorithm>
#include <cstdint>

#include "base/NumberCast.h"
#include "data/schema/SchemaIds.h"
#include "graphicslib/Matrix.h"
#include "media/fonts/TCFont.h"
#include "media/fonts/TFreetypeFont.h"
#include "media/fonts/TextSettings.h"
#include "render/TRenderer.h"

namespace F = SchemaId;

namespace {

bool IsBreak(char16_t u) { return u == 13 || u == 10; }

std::string Utf8(const WString& text) { return WStringToUtf8(text); }

// from and to are byte offsets, to exclusive. They must lie on character boundaries, which holds
// for the cursor positions and spaces that WrapToWidth passes.
WString Wide(const std::string& text, size_t from, size_t to) {
  return Utf8StdStringToWString(text.substr(from, to - from));
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Glyphs and alignment
// ---------------------------------------------------------------------------

// The anchor comes of the text's matrix, which a game's scale can carry far
// past the int range: the place saturates there, and so does the sum.
int GetAlignedX(int alignment, float x, int lineWidth, int blockWidth) {
  // Held in 64 bits, so adding or subtracting int widths cannot overflow before the result is
  // clamped on return.
  const int64_t ix = SaturatingFloatToInt(x);
  switch (alignment) {
    case eAlignLeft:
      return SaturatingToInt(ix);
    case eAlignRight:
      return SaturatingToInt(ix - lineWidth);
    case eAlignCentered:
      return SaturatingToInt(ix - (lineWidth >> 1));
    case eAlignLeftWithCenterPos:
      return SaturatingToInt(ix - (blockWidth >> 1));
    case eAlignRightWithCenterPos:
      // With x 100, a block of 80 and a line of 50 the line starts at 100 + 40 - 50 = 90 and ends
      // at 140, the block's right edge.
      return SaturatingToInt(ix + (blockWidth >> 1) - lineWidth);
    case eAlignCenteredWithLeftPos:
      // The difference is negative when the line is wider than the block, and the shift then
      // rounds down: (10 - 13) >> 1 is -2, where a division by 2 would give -1.
      return SaturatingToInt(ix + ((int64_t{blockWidth} - lineWidth) >> 1));
    default:
      return 0;
  }
}

TFontGlyph TCFont::GetGlyph(uint16_t code) const {
  auto it = m_glyphs.find(code);
  if (it != m_glyphs.end()) return it->second;
  // With no glyphs at all the result is a default glyph with code 0, no advance and an empty
  // rectangle, so callers need no check.
  return m_glyphs.empty() ? TFontGlyph() : m_glyphs.begin()->second;
}

int TCFont::GetAdvance(uint16_t code) const { return GetGlyph(code).advance; }

// A kerning value replaces the letter spacing rather than adding to it: a stored 3 gives a gap of
// -3 whatever the spacing is. The pair is looked up before the single previous character, so the
// more specific entry wins.
int TCFont::GetSpacing(uint16_t current, uint16_t previous) const {
  if (m_kerning.empty()) return m_letterSpacing;
  auto pair = m_kerning.find(int32_t(uint32_t(previous) + uint32_t(current) * 65536u));
  if (pair != m_kerning.end()) return -pair->second;
  auto single = m_kerning.find(int32_t(previous));
  if (single != m_kerning.end()) return -single->second;
  return m_letterSpacing;
}

// Reads this font's own fields without following a reference, so it has to be called on a resolved
// font. Going through GetFreetypeFont makes sure the line height has been measured.
int TCFont::LinePitch() {
  return GetInt(F::VerticalLetterSpacing) + (IsFreetype() ? GetFreetypeFont()->GetLineHeight() : m_lineHeight);
}

int TCFont::GetLineHeight() {
  TCFont* font = Resolve();
  return font != nullptr ? font->LinePitch() : 0;
}

void TCFont::AnchorPosition(const TMatrix3& matrix, const TPoint& anchor, bool transformInFont, float& x,
                            float& y) const {
  x = float(anchor.x);
  y = float(anchor.y);
  // The matrix is then handed to the FreeType drawing with the glyphs; applying it here as well
  // would transform the position twice.
  if (transformInFont) return;
  // The third component is 1 so that the matrix's translation takes effect.
  const float p[3] = {x, y, 1};
  float out[3];
  matrix.TransformVector(p, out);
  x = out[0];
  y = out[1];
}

// ---------------------------------------------------------------------------
// [SECTION] Measuring
// ---------------------------------------------------------------------------

void TCFont::MeasureBitmap(const WString& text, TTextSize& size) {
  // Bitmap fonts are not attached to their object's changes, so the spacing is read again before
  // each measuring or drawing. GetSpacing uses the stored value.
  m_letterSpacing = GetInt(F::FontLetterSpacing);
  const int lineGap = GetInt(F::VerticalLetterSpacing) + m_lineHeight;
  // Starts at one line, so an empty text is still one line high. With a line height of 20 and a
  // vertical spacing of 4, two lines give 20 + 24 = 44.
  int height = m_lineHeight;
  int line = 0;
  int widest = 0;
  bool hasPrevious = false;
  uint16_t previous = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (IsBreak(u)) {
      widest = std::max(widest, line);
      height += lineGap;
      line = 0;
      // No gap is counted before the first character of a line; DrawBitmapRun starts each line the
      // same way.
      hasPrevious = false;
      // CR LF and LF CR count as one break, while LF LF counts as two and leaves an empty line
      // between.
      if (i + 1 < text.size() && IsBreak(text[i + 1]) && text[i + 1] != u) ++i;
      continue;
    }
    if (hasPrevious) line += GetSpacing(u, previous);
    line += GetAdvance(u);
    previous = u;
    hasPrevious = true;
  }
  // The last line has no break after it, so it is compared here.
  size.width = std::max(widest, line);
  size.height = height;
}

void TCFont::MeasureText(const WString& text, TTextSize& size) {
  TCFont* font = Resolve();
  if (font == nullptr) return;
  if (font->IsFreetype()) {
    const std::string utf8 = Utf8(text);
    // The pointers refer to the local utf8 string, which has to live through the call.
    size.width = font->GetFreetypeFont()->GetShapedTextWidth(utf8.data(), utf8.data() + utf8.size());
    size.height = font->LinePitch();
    return;
  }
  font->MeasureBitmap(text, size);
}

void TCFont::MeasureLines(const std::vector<WString>& lines, TTextSize& size) {
  // Checked up front, because the sums below would otherwise overwrite the outputs with zeros.
  if (Resolve() == nullptr) return;
  int width = 0;
  int height = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    TTextSize line;
    MeasureText(lines[i], line);
    width = std::max(width, line.width);
    height += line.height;
    if (i > 0) height += GetInt(F::VerticalLetterSpacing);
  }
  size.width = width;
  size.height = height;
}

// ---------------------------------------------------------------------------
// [SECTION] Line breaking
// ---------------------------------------------------------------------------

void TCFont::WrapText(const WString& text, std::vector<WString>& lines) {
  // Both fields are read from this font, even when it refers to another; WrapToWidth then measures
  // with the font it resolves to.
  WrapToWidth(text, lines, GetBool(F::FontAutoLineBreak) ? GetInt(F::FontLineWidth) : -1);
}

void TCFont::WrapToWidth(const WString& text, std::vector<WString>& lines, int maxWidth) {
  TCFont* font = Resolve();
  if (font == nullptr) return;
  constexpr size_t kNone = size_t(-1);
  if (font->IsFreetype()) {
    TFreetypeFont& ft = *font->GetFreetypeFont();
    const std::string utf8 = Utf8(text);
    const char* base = utf8.data();
    const char* end = base + utf8.size();
    size_t start = 0;
    int width = 0;
    size_t space = kNone;
    // The loop has no step of its own: NextUtf8CodePoint moves the cursor on, and a wrap moves it
    // back.
    for (const char* cursor = base; cursor < end;) {
      const size_t offset = size_t(cursor - base);
      const int codePoint = NextUtf8CodePoint(cursor, end);
      width += ft.GetLetterSpacing() + ft.GetGlyph(uint32_t(codePoint))->advance;
      // A line is broken only when it has reached maxWidth and holds a space to break at. With
      // maxWidth 100, a width of 99 goes on and a width of 100 wraps; without a space the word
      // runs on past the limit.
      if (width < maxWidth || maxWidth == -1 || space == kNone) {
        if (codePoint == 13 || codePoint == 10) {
          lines.push_back(Wide(utf8, start, offset));
          start = offset + 1;
          width = 0;
          space = kNone;
        } else if (codePoint == 32) {
          // Keeps the byte offset of the latest space, so a wrap fills the line as far as
          // possible.
          space = offset;
        }
      } else {
        lines.push_back(Wide(utf8, start, space));
        start = space + 1;
        // Goes back to just after the space, so the characters already read past it are measured
        // again as the start of the new line. The space itself is dropped. As start moves forward
        // at each wrap, the loop comes to an end.
        cursor = base + start;
        width = 0;
        space = kNone;
      }
    }
    // The remainder is appended even when empty, so an empty text gives one empty line and a final
    // break gives an empty last line.
    lines.push_back(Wide(utf8, start, utf8.size()));
    return;
  }

  font->m_letterSpacing = font->GetInt(F::FontLetterSpacing);
  size_t start = 0;
  int width = 0;
  bool hasPrevious = false;
  uint16_t previous = 0;
  size_t space = kNone;
  size_t i = 0;
  // The same breaking rule as for FreeType, but on UTF-16 units, with kerning between neighbours
  // and the index i in place of the cursor.
  while (i < text.size()) {
    const char16_t u = text[i];
    if (hasPrevious) width += font->GetSpacing(u, previous);
    width += font->GetAdvance(u);
    if (width < maxWidth || maxWidth == -1 || space == kNone) {
      size_t next = i + 1;
      if (IsBreak(u)) {
        lines.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && IsBreak(text[i + 1])) next = i + 2;
        space = kNone;
        hasPrevious = false;
        width = 0;
        start = next;
      } else {
        if (u == u' ') space = i;
        previous = u;
        hasPrevious = true;
      }
      i = next;
    } else {
      lines.push_back(text.substr(start, space - start));
      // Both indices restart behind the space, and the width and previous character are reset so
      // that the new line begins without a gap.
      start = i = space + 1;
      width = 0;
      hasPrevious = false;
      space = kNone;
    }
  }
  // start equals the text's size after a final break, which yields an empty last line.
  lines.push_back(text.substr(std::min(start, text.size())));
}

// ---------------------------------------------------------------------------
// [SECTION] Drawing
// ---------------------------------------------------------------------------

void TCFont::DrawBitmapRun(const WString& text, size_t from, size_t to, float pen, float y, float alpha,
                           int colour) {
  // Red is in the lowest byte: colour 0x102030 gives red 0x30, green 0x20 and blue 0x10.
  uint8_t rgb[4] = {uint8_t(colour & 0xFF), uint8_t((colour >> 8) & 0xFF), uint8_t((colour >> 16) & 0xFF), 255};
  // The font's own colour means no tint, so the glyphs keep the colours of the picture.
  const uint8_t* tint = colour == kFontOwnColour ? nullptr : rgb;
  // The matrix has already been applied to the anchor by AnchorPosition, so the glyphs are drawn
  // without one.
  const TMatrix3 identity;
  bool hasPrevious = false;
  uint16_t previous = 0;
  for (size_t i = from; i < to; ++i) {
    const char16_t u = text[i];
    const TFontGlyph g = GetGlyph(u);
    // The gap and the advance are added in the same way as in MeasureBitmap; the two have to agree
    // or aligned lines would be misplaced.
    if (hasPrevious) pen += float(GetSpacing(u, previous));
    // Tests the glyph found and not the character asked for, so a missing character that falls
    // back to the space draws nothing but still moves the pen.
    if (g.code != 32) {
      // Whole pixels, toward zero; beyond the int range its nearest end.
      const float gx = float(SaturatingFloatToInt(pen + float(g.offsetX)));
      const float gy = float(SaturatingFloatToInt(y + float(g.offsetY)));
      g_renderer->DrawTexture(m_atlas, identity, g.rect, TRectF(gx, gy, float(g.rect.width), float(g.rect.height)),
                              alpha, tint, nullptr, TDrawFlags::None);
    }
    pen += float(g.advance);
    previous = u;
    hasPrevious = true;
  }
}

void TCFont::DrawText(const TMatrix3& matrix, const WString& text, int alignment, const TPoint& anchor, float alpha,
                      int colour, bool transformInFont) {
  // Replaces colour and transformInFont in place, so everything below must use the resolved font
  // with these values and not the caller's.
  TCFont* font = ResolveForDrawing(colour, transformInFont);
  if (font == nullptr) return;
  float x = 0;
  float y = 0;
  font->AnchorPosition(matrix, anchor, transformInFont, x, y);
  if (font->IsFreetype()) {
    TFreetypeFont& ft = *font->GetFreetypeFont();
    // The FreeType font can be shared by several referring fonts, so the colour is put back to its
    // own FontColor after drawing. The alpha needs no such step because each drawing sets it
    // first.
    if (colour != kFontOwnColour) ft.SetTextColour(colour);
    ft.SetAlpha(alpha);
    const std::string utf8 = Utf8(text);
    const int length = ft.GetShapedTextWidth(utf8.data(), utf8.data() + utf8.size());
    if (alignment == eAlignCentered) {
      // Whole pixels: a length of 15 moves the start by 7.
      x -= float(length / 2);
    } else if (alignment == eAlignRight) {
      x -= float(length);
    }
    ft.DrawString(x, y, utf8, 1.0f, nullptr, false, transformInFont ? &matrix : nullptr);
    ft.SetTextColour(font->GetInt(F::FontColor));
    return;
  }
  if (g_renderer == nullptr) return;
  // Has to come before the drawing, because it turns the glyph rectangles from places in the
  // picture into places in the atlas.
  font->BuildAtlas();
  font->m_letterSpacing = font->GetInt(F::FontLetterSpacing);
  // The lines between CR, LF, CR LF and LF CR, each measured when aligned.
  std::vector<std::pair<size_t, size_t>> lineSpans;
  {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (!IsBreak(text[i])) continue;
      lineSpans.emplace_back(start, i);
      // Pairs are skipped by the same rule as in MeasureBitmap, so the lines drawn match the
      // height measured.
      if (i + 1 < text.size() && IsBreak(text[i + 1]) && text[i + 1] != text[i]) ++i;
      start = i + 1;
    }
    lineSpans.emplace_back(start, text.size());
  }
  std::vector<int> widths(lineSpans.size(), 0);
  int block = 0;
  // Left alignment uses neither the line width nor the block width, so both measurings are saved.
  if (alignment != eAlignLeft) {
    TTextSize whole;
    // Measuring the whole text gives its widest line, the block width that GetAlignedX needs.
    font->MeasureBitmap(text, whole);
    block = whole.width;
    for (size_t k = 0; k < lineSpans.size(); ++k) {
      TTextSize line;
      font->MeasureBitmap(text.substr(lineSpans[k].first, lineSpans[k].second - lineSpans[k].first), line);
      widths[k] = line.width;
    }
  }
  const float lineGap = float(font->GetInt(F::VerticalLetterSpacing) + font->m_lineHeight);
  g_renderer->BeginBatch();
  for (size_t k = 0; k < lineSpans.size(); ++k) {
    const float pen = float(GetAlignedX(alignment, x, widths[k], block));
    font->DrawBitmapRun(text, lineSpans[k].first, lineSpans[k].second, pen, y, alpha, colour);
    y += lineGap;
  }
  g_renderer->EndBatch();
}

void TCFont::DrawLines(const TMatrix3& matrix, const std::vector<WString>& lines, const std::vector<int>& widths,
                       int alignment, const TPoint& anchor, float alpha, int colour, TLineDrawFlags flags) {
  const bool keepOnScreen = HasFlag(flags, TLineDrawFlags::KeepOnScreen);
  bool transformInFont = HasFlag(flags, TLineDrawFlags::TransformInFont);
  TCFont* font = ResolveForDrawing(colour, transformInFont);
  if (font == nullptr) return;
  float x = 0;
  float y = 0;
  font->AnchorPosition(matrix, anchor, transformInFont, x, y);
  // A widths list shorter than the lines draws only the lines it covers.
  const size_t count = std::min(lines.size(), widths.size());

  if (keepOnScreen && g_sceneDrawing && g_textMatrix.size() == 9 && g_renderer != nullptr) {
    const float right = float(g_renderer->GetRenderWidth());
    const float bottom = float(g_renderer->GetRenderHeight());
    // All lines share one anchor, so a shift made for one line moves the whole block, and the
    // following widths are tested against the moved anchor.
    for (size_t i = 0; i < widths.size(); ++i) {
      const float w = float(widths[i]);
      if (alignment == eAlignCentered) {
        // With a target 800 wide and a centred line of 200 at x 750, the right end would be 850,
        // so x becomes 700. The left edge is tested second and therefore wins when a line is wider
        // than the target.
        if (x + w * 0.5f > right) x = right - w * 0.5f;
        if (x - w * 0.5f < 0) x = w * 0.5f;
      } else if (alignment == eAlignLeft) {
        if (x + w > right) x = right - w;
        if (x < 0) x = 0;
      } else if (alignment == eAlignRight) {
        if (x > right) x = right;
        if (x - w < 0) x = w;
      }
      if (y < 0) y = 0;
      // With a target 600 high and a line pitch of 24, an anchor at 650 moves to 576.
      if (y > bottom) y = bottom - float(font->GetLineHeight());
    }
  }

  int block = 0;
  // Only the lines that will be drawn count towards the block width.
  for (size_t i = 0; i < count; ++i) block = std::max(block, widths[i]);
  if (font->IsFreetype()) {
    TFreetypeFont& ft = *font->GetFreetypeFont();
    if (colour != kFontOwnColour) ft.SetTextColour(colour);
    ft.SetAlpha(alpha);
    const float lineGap = float(font->GetInt(F::VerticalLetterSpacing));
    for (size_t i = 0; i < count; ++i) {
      // The widths come from the caller and are not measured again, so the alignment is right only
      // if they were measured with this font.
      ft.DrawString(float(GetAlignedX(alignment, x, widths[i], block)), y, Utf8(lines[i]), 1.0f, nullptr, true,
                    transformInFont ? &matrix : nullptr);
      y += lineGap + float(ft.GetLineHeight());
    }
    ft.SetTextColour(font->GetInt(F::FontColor));
    return;
  }
  if (g_renderer == nullptr) return;
  font->BuildAtlas();
  font->m_letterSpacing = font->GetInt(F::FontLetterSpacing);
  // The first row is cut to a whole pixel, and since lineGap is whole too, the following rows keep
  // to whole pixels.
  float row = float(SaturatingFloatToInt(y));
  const float lineGap = float(font->GetInt(F::VerticalLetterSpacing) + font->m_lineHeight);
  g_renderer->BeginBatch();
  for (size_t i = 0; i < count; ++i) {
    // Each line is drawn as a single run without looking for breaks, so the text has to be split
    // beforehand, as WrapToWidth does.
    font->DrawBitmapRun(lines[i], 0, lines[i].size(), float(GetAlignedX(alignment, x, widths[i], block)), row, alpha,
                        colour);
    row += lineGap;
  }
  g_renderer->EndBatch();
}
