// Direction runs, right-to-left shaping and the measuring operations of
// TFreetypeFont: text and range widths, the width through runs, the caret
// position and the character under a pixel position.
//
// [SECTION] Code points and runs
// [SECTION] Shaping
// [SECTION] Measuring
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>

#include "base/NumberCast.h"
#include "media/fonts/TFreetypeFont.h"

// ---------------------------------------------------------------------------
// [SECTION] Code points and runs
// ---------------------------------------------------------------------------

namespace {

// Cuts UTF-8 text into runs of one direction and measures them in pixels. The measuring operations
// widen their byte range to UTF-16, split it with SplitDirectionRuns and walk the runs in visual
// order, adding glyph advances plus letter spacing for left-to-right text and HarfBuzz advances
// for right-to-left text. A range that yields a single run that is not right-to-left is walked by
// code point instead. GetRangeWidth stays outside this path: it neither splits nor shapes, and it
// returns the widest line. Before the font is loaded, widths and caret positions are 0 and
// GetOffsetAtX returns its start.
bool IsLineBreak(char16_t u) { return u == 10 || u == 13; }
// ASCII digits only: the Arabic-Indic digits U+0660 to U+0669 fall into the range of IsArabicChar
// and count as right-to-left.
bool IsDigit(char16_t u) { return u >= '0' && u <= '9'; }

// The range as UTF-16 without writing into the caller's text.
WString WidenRange(const char* begin, const char* end) {
  WString out;
  if (begin == nullptr || end <= begin) return out;
  const size_t bytes = size_t(end - begin);
  // The first call has no buffer and only asks for the number of UTF-16 units; the second fills
  // the string, which is then cut to what was really written.
  const int needed = Utf8ToUtf16Buffer(begin, bytes, nullptr, 0);
  if (needed <= 0) return out;
  out.resize(size_t(needed));
  const int written = Utf8ToUtf16Buffer(begin, bytes, out.data(), out.size());
  out.resize(written > 0 ? size_t(written) : 0);
  return out;
}

}  // namespace

// Both ranges encode in UTF-8 with lead bytes 0xD8 to 0xDD, the bytes EndsPlainMeasuring looks
// for. A range added here needs its lead bytes there too, or GetShapedTextWidth would measure such
// text without shaping it.
bool IsArabicChar(char16_t unit) { return (unit >= 0x0600 && unit <= 0x06FF) || (unit >= 0x0750 && unit <= 0x077F); }

bool IsLatinLetter(char16_t unit) { return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z'); }

// Needs cursor < end, because the lead byte is read before any check. The cursor moves past the
// bytes consumed, so callers can loop on it alone.
int NextUtf8CodePoint(const char*& cursor, const char* end) {
  const auto lead = static_cast<unsigned char>(*cursor++);
  if (lead < 0x80) return lead;
  const auto* c = reinterpret_cast<const unsigned char*>(cursor);
  const int codePoint = Utf8DecodeCodePoint(lead, c, reinterpret_cast<const unsigned char*>(end));
  cursor = reinterpret_cast<const char*>(c);
  return codePoint;
}

// Arabic characters, Latin letters and ASCII digits set the direction; everything else joins the
// run it stands in. Digits after Arabic text open a group whose runs are finally reversed into
// visual order. With Arabic letters written as A to D, "AB 12 CD" is cut into "AB ", "12 ", "CD"
// and comes out as "CD", " 12", "AB ".
std::vector<TextRun> SplitDirectionRuns(const WString& source) {
  const size_t nul = source.find(char16_t(0));
  const std::u16string_view text(source.data(), nul == WString::npos ? source.size() : nul);
  std::vector<TextRun> runs;
  auto emit = [&](size_t from, size_t to, int32_t direction) {
    runs.push_back(TextRun{WString(text.substr(from, to - from)), direction});
  };
  auto reverseFrom = [&](size_t first) { std::reverse(runs.begin() + std::ptrdiff_t(first), runs.end()); };
  constexpr size_t kNone = size_t(-1);
  int32_t d = kRunNeutral;
  size_t s = 0;
  size_t g = kNone;
  size_t p = 0;
  while (p < text.size()) {
    const char16_t u = text[p];
    if (IsLineBreak(u)) {
      // Directed text before a break becomes a run of its own; neutral text stays in the run of
      // the break, since s has not moved. Successive breaks share one run, so "ab\r\n\ncd" gives
      // "ab", "\r\n\n" and "cd".
      if (d != kRunNeutral) {
        emit(s, p, d);
        s = p;
      }
      size_t after = p;
      while (after < text.size() && IsLineBreak(text[after])) ++after;
      emit(s, after, d);
      d = kRunNeutral;
      s = after;
      p = after;
      continue;
    }
    if (IsArabicChar(u)) {
      if (d == kRunLeftToRight) {
        emit(s, p, kRunLeftToRight);
        s = p;
      }
      d = kRunRightToLeft;
    } else if (IsLatinLetter(u)) {
      if (d == kRunRightToLeft) {
        if (g != kNone) {
          reverseFrom(g);
          g = kNone;
        }
        emit(s, p, kRunRightToLeft);
        s = p;
      }
      d = kRunLeftToRight;
    } else if (IsDigit(u)) {
      if (d == kRunRightToLeft) {
        // The group starts at the right-to-left run about to be stored, so g is taken before emit
        // adds it.
        if (g == kNone) g = runs.size();
        emit(s, p, kRunRightToLeft);
        s = p;
      }
      d = kRunLeftToRight;
    }
    ++p;
  }
  // Unconditional, so the result is never empty: empty text gives one empty neutral run, which the
  // callers' test for a single run relies on.
  emit(s, text.size(), d);
  if (g != kNone) {
    reverseFrom(g);
    // A space that ended a left-to-right run in logical order leads it in
    // the visual order of the reversed group.
    for (size_t i = g; i < runs.size(); ++i) {
      TextRun& run = runs[i];
      if (run.direction == kRunLeftToRight && !run.text.empty() && run.text.back() == u' ') {
        run.text.pop_back();
        run.text.insert(run.text.begin(), u' ');
      }
    }
  }
  return runs;
}

// ---------------------------------------------------------------------------
// [SECTION] Shaping
// ---------------------------------------------------------------------------

void TFreetypeFont::ShapeRightToLeft(const WString& run, std::vector<TShapedGlyph>& out) {
  out.clear();
  // A loaded fallback font takes precedence for right-to-left text. Without a shaping font the
  // list stays empty and the run measures 0.
  const bool viaFallback = m_fallback != nullptr && m_fallback->m_loaded;
  hb_font_t* font = viaFallback ? m_fallback->ShapingFont() : ShapingFont();
  if (font == nullptr) return;
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_set_direction(buffer, HB_DIRECTION_RTL);
  hb_buffer_set_script(buffer, HB_SCRIPT_ARABIC);
  hb_buffer_set_language(buffer, hb_language_from_string("ar", 2));
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(run.data()), int(run.size()), 0, -1);
  hb_shape(font, buffer, nullptr, 0);
  unsigned int count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  out.reserve(count);
  // After shaping, codepoint holds a glyph index and cluster the UTF-16 position within the run.
  // Right-to-left glyphs come in visual order, so clusters fall from left to right. Advances are
  // divided by 64 and lose their fraction: 650 becomes 10. The arrays belong to the buffer and
  // must be copied before it is destroyed.
  for (unsigned int i = 0; i < count; ++i) {
    out.push_back(TShapedGlyph{infos[i].codepoint, infos[i].cluster, positions[i].x_advance / 64,
                               positions[i].y_advance / 64, positions[i].x_offset / 64, positions[i].y_offset / 64});
  }
  hb_buffer_destroy(buffer);
}

// ---------------------------------------------------------------------------
// [SECTION] Measuring
// ---------------------------------------------------------------------------

int TFreetypeFont::GetTextWidth(const std::string& utf8) {
  return GetRangeWidth(utf8.data(), utf8.data() + utf8.size());
}

int TFreetypeFont::GetRangeWidth(const char* begin, const char* end) {
  if (!m_loaded || begin == nullptr || end < begin) return 0;
  int w = 0;
  int m = 0;
  for (const char* cursor = begin; cursor < end;) {
    const int codePoint = NextUtf8CodePoint(cursor, end);
    const int a = GetGlyph(uint32_t(codePoint))->advance;
    // A line feed closes the line, and its own advance and spacing begin the next one. A carriage
    // return is measured like any other character.
    if (codePoint == 10) {
      m = std::max(m, w);
      w = a + m_letterSpacing;
    } else if (codePoint == 32 && a == 0) {
      // A font whose space has no advance gets a substitute of size / 4.2, about 10 pixels at size
      // 42.
      w = SaturatingFloatToInt(double(m_size) / 4.2 + double(m_letterSpacing) + double(w));
    } else {
      w += a + m_letterSpacing;
    }
  }
  return std::max(m, w);
}

namespace {

// Bytes after which a text no longer measures as its code points: Arabic
// lead bytes (0xD8 to 0xDD) make right-to-left runs, sequences beyond the
// Basic Multilingual Plane (0xF0 and up) count two UTF-16 units in runs,
// and runs end at a NUL.
bool EndsPlainMeasuring(unsigned char byte) { return byte == 0 || (byte >= 0xD8 && byte <= 0xDD) || byte >= 0xF0; }

}  // namespace

int TFreetypeFont::GetShapedTextWidth(const char* begin, const char* end) {
  if (!m_loaded || begin == nullptr || end <= begin) return 0;
  // Text without those bytes is left to right throughout: its runs measure
  // exactly as its code points do, without splitting it.
  {
    int width = 0;
    const int spacing = m_letterSpacing;
    const char* cursor = begin;
    while (cursor < end) {
      const auto byte = static_cast<unsigned char>(*cursor);
      if (byte < 0x80 && byte != 0) {
        const TGlyphInfo* glyph = m_asciiGlyphs[byte];
        if (glyph == nullptr) glyph = GetGlyph(byte);
        width += glyph->advance + spacing;
        ++cursor;
        continue;
      }
      if (EndsPlainMeasuring(byte)) break;
      width += GetGlyph(uint32_t(NextUtf8CodePoint(cursor, end)))->advance + spacing;
    }
    // If the loop stopped early, its partial sum is dropped and the whole range is measured again
    // through the runs.
    if (cursor >= end) return width;
  }
  const std::vector<TextRun> runs = SplitDirectionRuns(WidenRange(begin, end));
  if (runs.size() == 1 && runs[0].direction != kRunRightToLeft) {
    int width = 0;
    for (const char* cursor = begin; cursor < end;) {
      // Decoding code points gives a character beyond the Basic Multilingual Plane one glyph; the
      // run's UTF-16 text would count it as two units.
      width += GetGlyph(uint32_t(NextUtf8CodePoint(cursor, end)))->advance + m_letterSpacing;
    }
    return width;
  }
  float width = 0;
  std::vector<TShapedGlyph> shaped;
  for (const TextRun& run : runs) {
    if (run.direction == kRunRightToLeft) {
      ShapeRightToLeft(run.text, shaped);
      // Shaped glyphs get no letter spacing, which would tear joined letters apart.
      for (const TShapedGlyph& g : shaped) width += float(g.xAdvance);
    } else if (run.direction != kRunLineBreaks) {
      for (char16_t unit : run.text) width += float(GetGlyph(unit)->advance + m_letterSpacing);
    }
  }
  return SaturatingFloatToInt(width);
}

// `last` is relative to `start` and inclusive: start 5 and last 3 cover bytes 5 to 8. `byteCount`
// is the caret's distance from `start` in bytes. `edges` is filled only when the text goes through
// runs.
int64_t TFreetypeFont::GetCaretX(const std::string& text, size_t start, size_t last, int byteCount,
                                 std::vector<int>* edges) {
  if (!m_loaded || start >= text.size()) return 0;
  const char* begin = text.data() + start;
  const char* end = text.data() + std::min(text.size(), start + last + 1);
  const std::vector<TextRun> runs = SplitDirectionRuns(WidenRange(begin, end));
  if (runs.size() == 1 && runs[0].direction != kRunRightToLeft) {
    if (byteCount <= 0) return 0;
    int64_t x = 0;
    for (const char* cursor = begin; cursor < end;) {
      x += GetGlyph(uint32_t(NextUtf8CodePoint(cursor, end)))->advance + m_letterSpacing;
      // Tested after adding, so a byteCount that ends inside a multi-byte character counts that
      // character whole.
      if (cursor - begin >= byteCount) break;
    }
    return x;
  }
  // From here the caret is a character index i, compared with n, the UTF-16 units of the runs
  // already passed.
  int64_t i = 0;
  for (const char* p = begin; p < begin + std::max(byteCount, 0) && p < end;) {
    p += std::max(1, Utf8SequenceLength(static_cast<unsigned char>(*p)));
    ++i;
  }
  int64_t n = 0;
  float x = 0;
  std::vector<TShapedGlyph> shaped;
  for (const TextRun& run : runs) {
    if (run.direction == kRunRightToLeft) {
      ShapeRightToLeft(run.text, shaped);
      const int64_t length = int64_t(run.text.size());
      const float before = x;
      float u = -1;
      bool placed = false;
      // A caret after the run's last character sits at its left edge, one pixel in. If it lies
      // beyond the run, placed is set so that no glyph claims it.
      if (i == n + length) {
        u = x + 1;
        placed = true;
      } else {
        placed = i > n + length;
      }
      for (const TShapedGlyph& g : shaped) {
        x += float(g.xAdvance);
        const int64_t b = n + int64_t(g.cluster);
        // A right-to-left character begins at its glyph's right edge, hence x after the advance. A
        // character merged into a ligature has no cluster of its own, so the first glyph with a
        // lower cluster takes it: for position 2 among clusters 4, 3, 1, 0 that is the third
        // glyph.
        if (i == b || (i > b && !placed)) {
          u = x;
          placed = true;
        }
      }
      // Edges go in reading order: right then left here, left then right for left-to-right runs.
      if (edges != nullptr) {
        edges->push_back(SaturatingFloatToInt(x));
        edges->push_back(SaturatingFloatToInt(before));
      }
      if (u != -1) return int64_t(u);
      n += length;
      if (n == i) break;
    } else if (run.direction != kRunLineBreaks) {
      if (edges != nullptr) edges->push_back(SaturatingFloatToInt(x));
      if (n >= i) break;
      size_t passed = 0;
      for (char16_t unit : run.text) {
        x += float(GetGlyph(unit)->advance + m_letterSpacing);
        ++n;
        ++passed;
        if (n >= i) break;
      }
      if (edges != nullptr) edges->push_back(SaturatingFloatToInt(x));
      // The caret inside this run: later runs would count from the wrong character.
      if (passed < run.text.size()) break;
    }
  }
  return int64_t(x);
}

// Returns a byte offset into the whole text, not relative to `start`. A position beyond the text
// gives start + length.
size_t TFreetypeFont::GetOffsetAtX(const std::string& text, size_t start, size_t length, int x) {
  if (!m_loaded || x <= 0 || start >= text.size()) return start;
  length = std::min(length, text.size() - start);
  const char* base = text.data();
  const char* begin = base + start;
  const char* end = begin + length;
  const char* lastByte = end - 1;
  const std::vector<TextRun> runs = SplitDirectionRuns(WidenRange(begin, end));
  if (runs.size() == 1 && runs[0].direction != kRunRightToLeft) {
    int total = 0;
    for (const char* cursor = begin; cursor < end;) {
      const char* at = cursor;
      const int codePoint = NextUtf8CodePoint(cursor, end);
      total += GetGlyph(uint32_t(codePoint))->advance + m_letterSpacing;
      // The first character whose right edge lies beyond x wins: with advances of 10, x = 10 gives
      // the second character. A line feed in the last byte is returned itself, so the result stays
      // before it.
      if (total > x || (codePoint == 10 && at == lastByte)) return size_t(at - base);
    }
    return start + length;
  }
  float total = 0;
  const char* cursor = begin;
  std::vector<TShapedGlyph> shaped;
  for (const TextRun& run : runs) {
    if (run.direction == kRunLineBreaks) continue;
    if (run.direction == kRunRightToLeft) {
      ShapeRightToLeft(run.text, shaped);
      if (total >= float(x)) return size_t(cursor - base);
      int64_t h = -1;
      // The loop goes on after the hit, because total must cover the whole run before the next one
      // is measured.
      for (size_t k = 0; k < shaped.size(); ++k) {
        total += float(shaped[k].xAdvance);
        if (h < 0 && total > float(x)) h = int64_t(k);
      }
      // The first character in the text is the rightmost glyph, so glyphs are counted down while
      // the cursor moves forward, one code point per glyph. With four glyphs and h = 1, k runs 3,
      // 2, 1 and the third character is returned.
      for (int64_t k = int64_t(shaped.size()) - 1; k >= 0 && cursor < end; --k) {
        const char* at = cursor;
        const int codePoint = NextUtf8CodePoint(cursor, end);
        if (k == h || (codePoint == 10 && at == lastByte)) return size_t(at - base);
      }
      continue;
    }
    for (char16_t unit : run.text) {
      if (cursor >= end) break;
      const char* at = cursor;
      const int codePoint = NextUtf8CodePoint(cursor, end);
      total += float(GetGlyph(unit)->advance + m_letterSpacing);
      if (total > float(x) || (codePoint == 10 && at == lastByte)) return size_t(at - base);
    }
  }
  return start + length;
}

// The widths are dropped; the calls matter only for the glyph lookups they cause.
void TFreetypeFont::PrecacheDigits(int maxValue) {
  if (!m_loaded) return;
  GetTextWidth("0");
  std::string zeros = "00";
  // One zero is added for each power of ten below maxValue, so 999 measures "0000". The 64-bit
  // power can reach 10,000,000,000, which a large maxValue needs to end the loop.
  for (int64_t power = 10; maxValue > power; power *= 10) zeros += '0';
  GetTextWidth(zeros);
}
