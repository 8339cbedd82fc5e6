// The text box: construction, the layout of the text into lines and rows,
// hit-testing, scrolling, highlights, measuring and drawing.
//
// [SECTION] Construction and text
// [SECTION] Layout
// [SECTION] Offsets and scrolling
// [SECTION] Drawing
#include "ui/text/TextBox.h"

#include <algorithm>
#include <cstring>

#include "base/Utf8Words.h"
#include "media/fonts/TFreetypeFont.h"
#include "media/fonts/TextDrawing.h"
#include "render/TRenderer.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/ScrollPane.h"
#include "ui/skin/Skin.h"
#include "ui/skin/SkinDefaultFont.h"
#include "ui/text/LangInterface.h"

// ---------------------------------------------------------------------------
// [SECTION] Construction and text
// ---------------------------------------------------------------------------

TextBox::TextBox() : Container("textbox"), m_textFont(&SkinDefaultFont()) {
  m_bestWidth = 200;
  Mark();
  m_carets.push_back(TextBoxCaret{});
  m_lines.push_back(TextLine{});
  m_rows.push_back(TextRow{});
  m_rowOfOffset.assign(1, 0);
  m_rowOfLine.assign(1, 0);
  SetCursorKind(kCursorText);
  m_blink.Restart();
}

TextBox::~TextBox() {
  // The selection child only points here; it is no child of the list.
  m_selectionStyle.SetParent(nullptr);
}

void TextBox::SetText(const std::string& utf8) {
  m_text = utf8;
  m_lines.clear();  // a new text has none of the old lines' highlights
  Relayout();
}

void TextBox::SetPlaceholder(const std::string& utf8) {
  m_placeholder = utf8;
  m_placeholderSlot.Invalidate();
}

void TextBox::SetPreferredWidth(int32_t n) { m_preferredWidth = int32_t(float(n) * GetUiScale()); }

void TextBox::EnableWrap() {
  m_wrap = true;
  Relayout();
}

void TextBox::DisableWrap() {
  m_wrap = false;
  Relayout();
}

void TextBox::SetEnabledQuery(std::function<bool()> query) {
  m_enabledQuery = std::move(query);
  m_hasEnabledQuery = m_enabledQuery != nullptr;
}

void TextBox::OnTextEdited(int32_t position, int32_t delta) {
  TextEdit edit;
  edit.removed = delta < 0;
  edit.position = position;
  edit.delta = delta;
  const size_t size = m_text.size();
  const size_t from = std::min(size_t(std::max(position, 0)), size);
  const size_t count = size_t(delta < 0 ? -int64_t(delta) : int64_t(delta));
  edit.text = m_text.substr(from, std::min(count, size - from));
  // Copied: a listener may add listeners.
  const std::vector<TEditListener> listeners = m_editListeners;
  for (const TEditListener& listener : listeners) {
    if (listener) listener(edit);
  }
}

void TextBox::SetLineHighlight(int32_t line, uint32_t colour) {
  if (line < 0 || size_t(line) >= m_lines.size()) return;
  m_lines[size_t(line)].highlight_color = colour;
  m_lines[size_t(line)].highlighted = true;
}

void TextBox::ClearLineHighlights() {
  for (TextLine& line : m_lines) {
    line.highlight_color = 0;
    line.highlighted = false;
  }
}

void TextBox::HighlightAll(const std::string& needle) {
  m_highlights.clear();
  if (needle.empty()) return;
  constexpr uint32_t kGreen = 0x00FF00;
  for (size_t i = m_text.find(needle); i != std::string::npos; i = m_text.find(needle, i + 1)) {
    m_highlights.push_back({int64_t(i), int64_t(i + needle.size()), kGreen, false});
  }
}

WString TextBox::HoverTextAt(float x, float y) const {
  if (m_lang == nullptr) return WString();
  std::string text;
  m_lang->HoverText(text, int32_t(OffsetAt(int32_t(x), int32_t(y))));
  return Utf8StdStringToWString(text);
}

Component* TextBox::ComponentAt(float, float) { return this; }

// ---------------------------------------------------------------------------
// [SECTION] Layout
// ---------------------------------------------------------------------------

void TextBox::Relayout() {
  for (const std::unique_ptr<TextCacheSlot>& slot : m_rowCaches) slot->Invalidate();
  // A layout keeps the highlights of the lines by their index (a marked
  // error line stays marked when the box is laid out for a new width).
  std::vector<std::pair<size_t, uint32_t>> highlighted;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (m_lines[i].highlighted) highlighted.emplace_back(i, m_lines[i].highlight_color);
  }
  m_rows.clear();
  m_lines.clear();
  m_rowOfLine.clear();
  const int64_t size = int64_t(m_text.size());
  // Every byte gets its row below; the entry after the last byte only
  // when a final empty row stands there.
  m_rowOfOffset.resize(size_t(size) + 1);
  m_rowOfOffset[size_t(size)] = -1;
  const int available = int(m_width - m_padding.left - float(m_gutterWidth) - m_padding.right);
  const char* text = m_text.c_str();  // text[size] is the NUL every walk stops at

  int64_t q = 0;
  int64_t lineStart = 0;
  while (q < size) {
    int64_t p = q;
    int64_t lastBlank = q;
    int64_t rowWidth = 0;
    int64_t g = 1;
    if (text[q] != '\n') {
      if (!m_wrap) {
        // Nothing is measured: the row runs to the next line feed or NUL.
        const void* feed = std::memchr(text + q, '\n', size_t(size - q));
        const int64_t feedAt = feed != nullptr ? static_cast<const char*>(feed) - text : size;
        const void* nul = std::memchr(text + q, '\0', size_t(feedAt - q));
        p = nul != nullptr ? static_cast<const char*>(nul) - text : feedAt;
      } else {
        while (text[p] != '\0') {
          if (rowWidth >= available) break;
          if (text[p] == ' ' || text[p] == '\t') lastBlank = p;
          // A sequence cut by the text's end is measured up to the end.
          g = std::min<int64_t>(Utf8CharLength(text + p), size - p);
          rowWidth += m_textFont->GetShapedTextWidth(text + p, text + p + g);
          p += g;
          if (text[p] == '\n') break;
        }
        if (rowWidth > available && p > q) {
          // The row breaks after its last blank, else before the character
          // that did not fit. (A box narrower than its gutter and paddings
          // walks nothing: its rows take a character each below.)
          p = lastBlank > q ? lastBlank : p - g;
        }
      }
    }
    bool endsLine = text[p] == '\n' || text[p] == '\0';
    if (p < size && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n')) ++p;
    if (p == q) {
      // A row holds at least one character (never half of one); one that
      // reaches the text's end ends the last line.
      p = q + std::max<int64_t>(1, std::min<int64_t>(Utf8CharLength(text + q), size - q));
      endsLine = endsLine || p >= size;
    }
    const int32_t rowIndex = int32_t(m_rows.size());
    m_rows.push_back({q, p - q, int32_t(m_lines.size())});
    std::fill(m_rowOfOffset.begin() + q, m_rowOfOffset.begin() + p, rowIndex);
    if (endsLine) {
      m_lines.push_back({lineStart, p - lineStart, 0, false});
      m_rowOfLine.push_back(rowIndex);
      lineStart = p;
    }
    q = p;
    if (m_rows.size() > kMaxRows) break;
  }
  if (q < size) {
    // Stopped at the row limit: the rest of the text has no rows. A line
    // cut there keeps the rows it has, so that there is always a line.
    std::fill(m_rowOfOffset.begin() + q, m_rowOfOffset.begin() + size, -1);
    if (lineStart < q) {
      m_lines.push_back({lineStart, q - lineStart, 0, false});
      m_rowOfLine.push_back(int32_t(m_rows.size()) - 1);
    }
  } else if (size == 0 || text[size - 1] == '\n') {
    // An empty text, or one ending with a line feed: an empty row and line
    // at its end.
    const int32_t rowIndex = int32_t(m_rows.size());
    m_rows.push_back({size, 0, int32_t(m_lines.size())});
    m_lines.push_back({size, 0, 0, false});
    m_rowOfLine.push_back(rowIndex);
    m_rowOfOffset[size_t(size)] = rowIndex;
  }
  for (const auto& [line, colour] : highlighted) SetLineHighlight(int32_t(line), colour);
}

void TextBox::StyleSelection() {
  m_selectionStyle.SetParent(this);
  m_selectionStyle.Layout();
  m_selectionColor = m_selectionStyle.GetStyle().color;
  m_selectionOpacity = m_selectionStyle.GetStyle().opacity;
}

void TextBox::Layout() {
  ApplyStyle();
  StyleSelection();
  if (m_wrap) Relayout();
}

void TextBox::CalculateMinSize() {
  const int32_t lineHeight = m_textFont->GetLineHeight();
  if (m_scrollOwner != nullptr) m_scrollOwner->SetWheelStep(lineHeight + m_lineHeight);
  Component::Layout();
  StyleSelection();
  if (m_fixedSize) return;
  if (m_wrap) {
    m_minWidth = float(m_preferredWidth);
    m_minHeight = float(m_rows.size()) * float(lineHeight + m_lineHeight) + m_padding.top + m_padding.bottom;
    return;
  }
  const float height =
      std::max(float(lineHeight) + m_padding.bottom + m_padding.top, float(m_styleMinHeight));
  m_minHeight = m_bestHeight = height;
  m_minWidth = m_bestWidth = float(m_preferredWidth);
}

// ---------------------------------------------------------------------------
// [SECTION] Offsets and scrolling
// ---------------------------------------------------------------------------

uint64_t TextBox::RowIndexOf(uint64_t offset) const {
  if (m_rows.empty()) return 0;
  if (offset < m_rowOfOffset.size()) {
    const int32_t row = m_rowOfOffset[size_t(offset)];
    // An empty row holds no offset: only the final one is mapped, and it is
    // also the last row.
    if (row >= 0 && size_t(row) < m_rows.size()) return uint64_t(row);
  }
  return m_rows.size() - 1;
}

uint64_t TextBox::LineIndexOf(uint64_t offset) const {
  if (m_lines.empty()) return 0;
  if (offset < m_rowOfOffset.size()) {
    const int32_t row = m_rowOfOffset[size_t(offset)];
    if (row >= 0 && size_t(row) < m_rows.size()) {
      const int32_t line = m_rows[size_t(row)].line;
      if (line >= 0 && size_t(line) < m_lines.size()) return uint64_t(line);
    }
  }
  return m_lines.size() - 1;
}

int32_t TextBox::RowOfLine(uint32_t line) const { return line < m_rowOfLine.size() ? m_rowOfLine[line] : 0; }

int32_t TextBox::RowOfOffset(uint64_t offset) const {
  return offset < m_rowOfOffset.size() ? m_rowOfOffset[size_t(offset)] : -1;
}

int32_t TextBox::CaretRow() const { return std::max(RowOfOffset(m_carets[0].position), 0); }

int32_t TextBox::LineHeight() const { return std::max(m_textFont->GetLineHeight(), 1); }

int64_t TextBox::OffsetAt(int32_t x, int32_t y) const {
  if (m_rows.empty()) return 0;
  const int32_t left = m_noPadding ? 0 : int32_t(m_padding.left);
  const int32_t top = m_noPadding ? 0 : int32_t(m_padding.top);
  const int64_t row = std::clamp<int64_t>((int64_t(y) - m_scrollY - top) / LineHeight(), 0,
                                          int64_t(m_rows.size()) - 1);
  const TextRow& r = m_rows[size_t(row)];
  return int64_t(m_textFont->GetOffsetAtX(m_text, size_t(r.offset), size_t(r.length), x - m_gutterWidth - left));
}

void TextBox::SetVerticalOffset(int32_t offset) {
  m_scrollY = offset;
  if (m_scrollOwner != nullptr) m_scrollOwner->ScrollTo(-1, -offset);
}

void TextBox::ScrollToRow(int32_t row) {
  const int32_t h = LineHeight();
  int32_t offset = (int32_t(m_height) / h - row - 2) * h;
  offset = std::min(offset, m_scrollY);
  offset = std::max(offset, -row * h);
  offset = std::min(offset, 0);
  SetVerticalOffset(offset);
}

void TextBox::EnsureCaretVisible() {
  const uint64_t position = m_carets[0].position;
  if (RowOfOffset(position) >= 0) ScrollToRow(RowOfOffset(position));
  if (position == m_text.size()) ScrollToRow(int32_t(m_rows.size()) - 1);
}

void TextBox::CenterRow(int32_t row) {
  const int32_t h = LineHeight();
  SetVerticalOffset(std::min(h * ((int32_t(m_height) / 2) / h - row), 0));
}

// ---------------------------------------------------------------------------
// [SECTION] Drawing
// ---------------------------------------------------------------------------

TextCacheSlot* TextBox::RowCache(size_t row) {
  while (m_rowCaches.size() <= row) m_rowCaches.push_back(std::make_unique<TextCacheSlot>());
  return m_rowCaches[row].get();
}

int64_t TextBox::CaretXInRow(const TextRow& row, int64_t count, std::vector<int>* edges) const {
  if (row.length <= 0 || count <= 0) return 0;
  return m_textFont->GetCaretX(m_text, size_t(row.offset), size_t(row.length - 1), int(count), edges);
}

void TextBox::ClampCarets() {
  const uint64_t size = m_text.size();
  for (TextBoxCaret& caret : m_carets) {
    caret.position = std::min(caret.position, size);
    caret.selection_start = std::min(caret.selection_start, size);
    caret.selection_end = std::min(caret.selection_end, size);
  }
}

void TextBox::Draw() {
  Tick();
  if (m_hasEnabledQuery) SetEnabled(m_enabledQuery());
  const TPointF origin = g_drawOrigin;
  DrawSkin(TRectF(origin.x, origin.y, m_width, m_height),
           FlagIf(!IsEnabled(), TSkinState::Disabled) | FlagIf(IsFocused(), TSkinState::Active));
  const bool clipped = m_parent != nullptr;
  ClipToSelf();
  TFreetypeFont& font = *m_textFont;
  font.SetSubpixelBackground(int(m_textBackground & 0xFFFFFFu));
  font.SetTextColour(int(GetTextColor()));

  const float x = origin.x + m_padding.left + float(m_gutterWidth);
  const float top = origin.y + m_padding.top;
  const float h = float(font.GetLineHeight());
  const char* text = m_text.c_str();
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const TextRow& row = m_rows[i];
    int64_t length = std::min(row.length, kMaxDrawnRowBytes);
    // Cut at a character's start, not inside it.
    while (length < row.length && length > 0 && (uint8_t(text[row.offset + length]) & 0xC0u) == 0x80u) --length;
    DrawFontText(font, x, top + float(m_scrollY) + 2 + float(i) * h, text + row.offset, text + row.offset + length,
                 1.0f, nullptr, 0, RowCache(i)->Cache(), false, nullptr);
  }
  if (!IsFocused() && m_text.empty() && !m_placeholder.empty()) {
    font.DrawString(x, top, m_placeholder, 1.0f, m_placeholderSlot.Cache(), false, nullptr);
  }
  font.SetTextColour(int(g_skin != nullptr ? g_skin->GetTextBoxColor() : 0));
  DrawCaretsAndSelection(m_selectionColor);
  if (clipped) {
    if (BaseContainer* root = GetRoot()) root->PopClipRect();
  }
}

namespace {

// The selection of one row through the runs of mixed direction whose x
// edges the end's measure gave (two per run; an unpaired last edge pairs
// with the end x): from the run holding the start x to the one holding the
// end x.
void FillRunByRun(const std::vector<int>& edges, int64_t startX, int64_t endX, float left, float top, int height,
                  uint32_t colour, float opacity) {
  auto fill = [&](int64_t a, int64_t b) {
    const int64_t lo = std::min(a, b);
    const int64_t hi = std::max(a, b);
    g_renderer->FillRect(TRect(int(left + float(lo)), int(top), int(hi - lo), height), colour, opacity);
  };
  auto encloses = [](int64_t e1, int64_t e2, int64_t x) { return x >= std::min(e1, e2) && x <= std::max(e1, e2); };
  bool inside = false;
  for (size_t k = 0; k < edges.size(); k += 2) {
    const int64_t first = edges[k];
    const int64_t second = k + 1 < edges.size() ? edges[k + 1] : endX;
    if (!inside) {
      if (!encloses(first, second, startX)) continue;
      if (encloses(first, second, endX)) {
        fill(startX, endX);
        return;
      }
      fill(startX, second);
      inside = true;
    } else if (encloses(first, second, endX)) {
      fill(first, endX);
      return;
    } else {
      fill(first, second);
    }
  }
}

}  // namespace

void TextBox::DrawCaretsAndSelection(uint32_t caretColour) {
  if (!IsFocused() || g_renderer == nullptr || m_rows.empty()) return;
  // What the next event would do to offsets beyond the text.
  ClampCarets();
  const float left = g_drawOrigin.x + (m_noPadding ? 0 : m_padding.left) + float(m_gutterWidth);
  const float top = g_drawOrigin.y + (m_noPadding ? 0 : m_padding.top) + float(m_scrollY);
  const int32_t h = m_textFont->GetLineHeight();
  for (const TextBoxCaret& caret : m_carets) {
    const uint64_t r = RowIndexOf(caret.position);
    const TextRow& row = m_rows[r];
    const int64_t x = CaretXInRow(row, int64_t(caret.position) - row.offset, nullptr);
    if (m_blink.ElapsedMs() > 1000) m_blink.Restart();
    if (IsEnabled() && m_blink.ElapsedMs() < 500) {
      g_renderer->DrawRect(TRect(int(left + float(x)), int(top + float(int64_t(r) * h)), 1, h), caretColour, 1.0f);
    }
    if (caret.selection_start == caret.selection_end) continue;
    const uint64_t start = std::min(caret.selection_start, caret.selection_end);
    const uint64_t end = std::max(caret.selection_start, caret.selection_end);
    const uint64_t firstRow = RowIndexOf(start);
    const uint64_t lastRow = RowIndexOf(end);
    for (uint64_t i = firstRow; i <= lastRow && i < m_rows.size(); ++i) {
      const TextRow& sel = m_rows[i];
      const int64_t startX = i == firstRow ? CaretXInRow(sel, int64_t(start) - sel.offset, nullptr) : 0;
      std::vector<int> edges;
      const int64_t endX = CaretXInRow(sel, i == lastRow ? int64_t(end) - sel.offset : sel.length, &edges);
      const float rowTop = top + float(int64_t(i) * h);
      if (!edges.empty()) {
        FillRunByRun(edges, startX, endX, left, rowTop, h, m_selectionColor, m_selectionOpacity);
        continue;
      }
      const int64_t lo = std::min(startX, endX);
      const int64_t hi = std::max(startX, endX);
      g_renderer->FillRect(TRect(int(left + float(lo)), int(rowTop), int(hi - lo), h), m_selectionColor,
                           m_selectionOpacity);
    }
  }
}
