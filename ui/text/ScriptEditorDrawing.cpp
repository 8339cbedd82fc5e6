// Drawing the script editor: the background, the rows in view with their
// line highlight, diagnostics, line number and coloured text, the caret and
// selection, the translucent highlights, the markers and the hint box.
#include <algorithm>
#include <string>
#include <vector>

#include "base/Utf8Words.h"
#include "media/fonts/TFreetypeFont.h"
#include "media/fonts/TextDrawing.h"
#include "render/TRenderer.h"
#include "ui/core/BaseContainer.h"
#include "ui/skin/Skin.h"
#include "ui/text/ScriptEditor.h"

namespace {

inline constexpr uint32_t kOutlineColour = 0x111111;
inline constexpr uint32_t kLineNumberColour = 0xAAAAAA;
inline constexpr uint32_t kHintColour = 0xFFCC88;
inline constexpr uint32_t kMarkerTint = 0xFFFFFF;
// Highlights are painted over the finished text, which has to show through them.
inline constexpr float kHighlightAlpha = 0.5f;
inline constexpr int32_t kUnderlineHeight = 4;
// Markers this far above or below the editor are still drawn.
inline constexpr int32_t kMarkerSlack = 20;

uint32_t NamedColour(const char* name) { return g_skin != nullptr ? uint32_t(g_skin->GetNamedColor(name)) : 0; }

// Needs a renderer, so callers check g_renderer first. Position and size are each cut to whole
// pixels.
void Fill(float x, float y, float width, float height, uint32_t colour, float alpha) {
  g_renderer->FillRect(TRect(int(x), int(y), int(width), int(height)), colour, alpha);
}

// The colour ranges of a row's characters from the ordered spans, counted
// in the row's characters; `first` moves past the spans that ended before
// the row (rows come in order).
void RowRanges(const std::string& text, const std::vector<TextSpan>& spans, size_t& first, int64_t rowStart,
               int64_t rowEnd, std::vector<TextColorRange>& out) {
  out.clear();
  while (first < spans.size() && spans[first].end <= rowStart) ++first;
  const char* t = text.c_str();
  // A separate index walks the spans, because one that continues into the next row must still be
  // found from `first` there. Stopping at the first span behind the row depends on the order by
  // start.
  for (size_t j = first; j < spans.size() && spans[j].start < rowEnd; ++j) {
    const TextSpan& span = spans[j];
    // Edits can collapse a span to zero length when its text is removed; such spans colour
    // nothing.
    if (span.end <= rowStart || span.end <= span.start) continue;
    const int64_t from = std::max(span.start, rowStart);
    const int64_t to = std::min(span.end, rowEnd);
    // Offsets are bytes but the drawing counts characters. In a row "é = 1" the "=" is byte 3, as
    // "é" takes two bytes, and so becomes the range 2..3.
    const int64_t firstChar = Utf8CharsInBytes(t, uint64_t(rowStart), from - rowStart);
    const int64_t endChar = firstChar + Utf8CharsInBytes(t, uint64_t(from), to - from);
    out.push_back({uint64_t(firstChar), uint64_t(endChar), span.color, false});
  }
}

}  // namespace

void ScriptEditor::Draw() {
  // Kept because drawing the children may move the global origin; it is put back before the
  // overlays, which read it again.
  const TPointF origin = g_drawOrigin;
  const bool clipped = m_parent != nullptr;
  ClipToSelf();
  const uint32_t background = NamedColour("background");
  const uint32_t foreground = NamedColour("foreground");
  if (g_renderer != nullptr) {
    const TRect whole(int(origin.x), int(origin.y), int(m_width), int(m_height));
    g_renderer->FillRect(whole, background, 1.0f);
    g_renderer->DrawRect(whole, kOutlineColour, 1.0f);
  }
  TFreetypeFont& font = *m_textFont;
  font.SetSubpixelBackground(int(background & 0xFFFFFFu));
  font.SetTextColour(int(foreground));
  const int32_t h = LineHeight();
  const float g = float(m_gutterWidth);
  const int32_t digitWidth = font.GetTextWidth("0");
  const char* text = m_text.c_str();

  // Counted in 64 bits, so that many rows times the row height cannot overflow.
  int64_t y = int64_t(m_scrollY) + 2;
  size_t diagnostic = 0;  // the first one not finished
  size_t span = 0;
  std::vector<TextColorRange> ranges;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const TextRow& row = m_rows[i];
    const int64_t rowStart = row.offset;
    const int64_t rowEnd = row.offset + row.length;
    // Stops at the first diagnostic reaching past the row. With rows 0..30 and 30..60, a range
    // 10..50 stays current after the first row, is drawn on both and is passed after the second.
    const auto passFinished = [&] {
      while (diagnostic < m_diagnostics.size() && m_diagnostics[diagnostic].end <= rowEnd) ++diagnostic;
    };
    // With rows 20 high, a row at -20 is wholly hidden and skipped, while one at -19 still shows a
    // pixel. Diagnostics are advanced even for hidden rows; colour spans catch up at the next
    // drawn row.
    if (y <= -int64_t(h)) {
      passFinished();
      y += h;
      continue;
    }
    if (y >= int64_t(m_height)) break;
    const float top = origin.y + float(y);
    if (g_renderer != nullptr) {
      const TextLine* line = size_t(row.line) < m_lines.size() ? &m_lines[size_t(row.line)] : nullptr;
      if (line != nullptr && line->highlighted) {
        Fill(origin.x + g, top, m_width - g, float(h), line->highlight_color, 1.0f);
      }
      // Painted before the row's text, so that filled ranges lie behind the letters. The loop
      // leaves `diagnostic` alone, since a range may go on in the next row.
      for (size_t k = diagnostic; k < m_diagnostics.size() && m_diagnostics[k].start < rowEnd; ++k) {
        const ScriptDiagnostic& d = m_diagnostics[k];
        if (d.end <= rowStart || d.end <= d.start) continue;
        // Cut to this row: for a row 30..60, a diagnostic 25..40 is drawn as 30..40, starting at
        // the text's left edge.
        const int64_t from = std::max(d.start, rowStart);
        const int64_t to = std::min(d.end, rowEnd);
        const float x = origin.x + g + float(font.GetRangeWidth(text + rowStart, text + from));
        const float width = float(font.GetRangeWidth(text + from, text + to));
        if (d.underline != 0) {
          Fill(x, top + float(h - kUnderlineHeight), width, float(kUnderlineHeight), d.color, 1.0f);
        } else {
          Fill(x, top, width, float(h), d.color, 1.0f);
        }
      }
    }
    passFinished();
    // Only the first row of a logical line carries its number; wrapped continuation rows have
    // none.
    if (i == 0 || row.line != m_rows[i - 1].line) {
      const std::string number = std::to_string(int64_t(row.line) + 1);
      font.SetTextColour(int(kLineNumberColour));
      // Right-aligned, one digit's width before the text: with a gutter of 60 and digits 8 wide,
      // "12" starts at 60 - 3 * 8 = 36.
      font.DrawString(origin.x + g - float(int64_t(number.size() + 1) * digitWidth), top, number, 1.0f, nullptr,
                      false, nullptr);
    }
    // The number changed the font's colour, and characters outside any span use this one.
    font.SetTextColour(int(foreground));
    RowRanges(m_text, m_colorSpans, span, rowStart, rowEnd, ranges);
    DrawFontText(font, origin.x + g, top, text + rowStart, text + rowEnd, 1.0f, ranges.empty() ? nullptr : &ranges, 0,
                 RowCache(i)->Cache(), false, nullptr);
    y += h;
  }

  DrawCaretsAndSelection(NamedColour("caret"));
  Container::Draw();
  g_drawOrigin = origin;
  if (g_renderer != nullptr) {
    DrawHighlights(h);
    DrawMarkers(h);
    DrawHint(h);
  }
  if (clipped) {
    if (BaseContainer* root = GetRoot()) root->PopClipRect();
  }
}

void ScriptEditor::DrawHighlights(int32_t h) {
  const TPointF origin = g_drawOrigin;
  const float g = float(m_gutterWidth);
  const char* text = m_text.c_str();
  for (const TextSpan& highlight : m_highlights) {
    if (highlight.end <= highlight.start) continue;
    const uint64_t firstRow = RowIndexOf(uint64_t(highlight.start));
    const uint64_t lastRow = RowIndexOf(uint64_t(highlight.end));
    // A highlight 5..25 over rows 0..10, 10..20 and 20..30 is painted as 5..10, 10..20 and 20..25.
    // The clamps keep its ends inside the first and last row.
    for (uint64_t r = firstRow; r <= lastRow && r < m_rows.size(); ++r) {
      const TextRow& row = m_rows[r];
      const int64_t rowEnd = row.offset + row.length;
      const int64_t from = r == firstRow ? std::clamp(highlight.start, row.offset, rowEnd) : row.offset;
      const int64_t to = r == lastRow ? std::clamp(highlight.end, row.offset, rowEnd) : rowEnd;
      // Later rows begin at the text's left edge.
      const float left = origin.x + g + float(m_textFont->GetRangeWidth(text + row.offset, text + from));
      const float right = origin.x + g + float(m_textFont->GetRangeWidth(text + row.offset, text + to));
      Fill(left, origin.y + float(int64_t(r) * h + m_scrollY), right - left, float(h), highlight.color,
           kHighlightAlpha);
    }
  }
}

void ScriptEditor::DrawMarkers(int32_t h) {
  if (g_skin == nullptr) return;
  const TPointF origin = g_drawOrigin;
  for (const LineMarker& marker : m_markers) {
    const int64_t y = int64_t(m_scrollY) + int64_t(RowOfLine(uint32_t(std::max(marker.line, 0)))) * h;
    if (y < -kMarkerSlack || y > int64_t(m_height) + kMarkerSlack) continue;
    const TPointF at{origin.x + 5, origin.y + float(y)};
    if (!marker.image.empty()) g_skin->DrawImage(marker.image, at, kMarkerTint);
    if (!marker.image2.empty()) g_skin->DrawImage(marker.image2, at, kMarkerTint);
  }
}

void ScriptEditor::DrawHint(int32_t h) {
  if (m_hint.empty()) return;
  // The caret's offset is used to find a row and to measure text, so it is brought into range
  // first.
  ClampCarets();
  const TPointF origin = g_drawOrigin;
  const uint64_t position = m_carets[0].position;
  const uint64_t r = RowIndexOf(position);
  const TextRow& row = m_rows[r];
  const char* text = m_text.c_str();
  const int64_t before = std::clamp(int64_t(position), row.offset, row.offset + row.length);
  const float x = origin.x + float(m_gutterWidth) + float(m_textFont->GetRangeWidth(text + row.offset, text + before));
  // The box sits one row below the caret: for row 3, height 20 and scroll -40 that is 60 - 40 + 20
  // = 40.
  const float y = origin.y + float(int64_t(r) * h + m_scrollY + h);
  Fill(x, y, float(m_textFont->GetTextWidth(m_hint) + 10), float(h), kHintColour, 1.0f);
  m_textFont->DrawString(x, y, m_hint, 1.0f, nullptr, false, nullptr);
}
