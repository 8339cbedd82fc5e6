// The widgets' shared pieces: inherited text backgrounds, kept text
// colours, the enabled query, line breaking and line drawing, rectangles.
#include "ui/widgets/WidgetBasics.h"

#include "base/WString.h"
#include "files/UiEvent.h"
#include "media/fonts/TFreetypeFont.h"
#include "media/fonts/TextDrawing.h"
#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"

// ---------------------------------------------------------------------------
// [SECTION] Text background and colour
// ---------------------------------------------------------------------------

namespace {

constexpr int kTextBackgroundDepth = 5;

// The component's own text background when it is skinned and sets one.
bool OwnTextBackground(Component* component, uint32_t& colour) {
  const CssSkinnedObject* skinned = SkinOf(component);
  // On false the caller's colour is left untouched, which lets the search go on to the parent.
  if (skinned == nullptr || skinned->GetTextBackground() == kUnsetColor) return false;
  colour = skinned->GetTextBackground();
  return true;
}

}  // namespace

void FindInheritedTextBackground(Component* component, TFreetypeFont& font, int depth) {
  for (; depth <= kTextBackgroundDepth && component != nullptr; ++depth) {
    uint32_t colour = 0;
    if (OwnTextBackground(component, colour)) {
      // The mask drops the top byte: 0xFF203040 is passed on as 0x203040.
      font.SetSubpixelBackground(int(colour & 0xFFFFFFu));
      return;
    }
    component = component->GetParent();
  }
}

void ApplyTextBackgroundFrom(Component* from, TFreetypeFont& font) {
  if (from == nullptr) return;
  uint32_t colour = 0;
  // This check does not count towards the depth limit, so with the five above it up to six
  // components are looked at.
  if (OwnTextBackground(from, colour)) {
    font.SetSubpixelBackground(int(colour & 0xFFFFFFu));
    return;
  }
  FindInheritedTextBackground(from->GetParent(), font, 1);
}

void SetWidgetTextColour(const CssSkinnedObject& widget, TFreetypeFont& font) {
  // The colour has to be saved before it is replaced. The font is given one saved colour, so a
  // second call before RestoreTextColour saves the first widget's colour over the original.
  font.SetSavedColour(font.GetTextColour());
  font.SetTextColour(int(widget.GetTextColor()));
}

void RestoreTextColour(TFreetypeFont& font) { font.SetTextColour(font.GetSavedColour()); }

// ---------------------------------------------------------------------------
// [SECTION] Click handlers and the enabled query
// ---------------------------------------------------------------------------

void TWidgetActions::ApplyEnabledQuery(Component& widget) const {
  if (m_hasEnabledQuery) widget.SetEnabled(m_enabledQuery());
}

// ---------------------------------------------------------------------------
// [SECTION] Text lines
// ---------------------------------------------------------------------------

std::vector<TTextLine> BreakTextLines(TFreetypeFont& font, const std::string& text, int width, TLineWrap wrap) {
  std::vector<TTextLine> lines;
  const size_t size = text.size();
  size_t pos = 0;
  // Text beyond the last permitted line is left out of the result.
  while (pos < size && lines.size() < kMaxTextLines) {
    const size_t start = pos;
    size_t lastBlank = std::string::npos;
    int sum = 0;
    while (pos < size) {
      const char c = text[pos];
      if (c == '\n' || c == '\0') {
        ++pos;  // the separator belongs to its line
        break;
      }
      // A line holds at least one character, however narrow the width.
      if (wrap == TLineWrap::AtWidth && pos > start && sum > width) {
        // The width is tested before the next character is added, so the one that crossed it is
        // already in the sum. With width 30 and characters 10 wide, "ab cdef" stops at d with a
        // sum of 40, goes back behind the blank and gives "ab "; "abcdef" has no blank and gives
        // "abcd".
        if (lastBlank != std::string::npos && lastBlank > start) pos = lastBlank + 1;
        break;
      }
      size_t length = size_t(Utf8SequenceLength(static_cast<unsigned char>(c)));
      // A byte that starts no valid sequence, or a sequence cut off by the end of the text, counts
      // as one byte. The loop so moves on each time and stays inside the text.
      if (length == 0 || length > size - pos) length = 1;
      if (c == ' ' || c == '\t') lastBlank = pos;
      if (wrap == TLineWrap::AtWidth) sum += font.GetRangeWidth(text.data() + pos, text.data() + pos + length);
      pos += length;
    }
    lines.push_back({int64_t(start), int64_t(pos - start)});
  }
  // The empty line after a final line feed, when the text was read to its end.
  if (pos == size && size > 0 && text[size - 1] == '\n' && lines.size() < kMaxTextLines) {
    // The empty line points at the line feed itself: "a\n" gives (0, 2) and then (1, 0).
    lines.push_back({int64_t(size - 1), 0});
  }
  return lines;
}

// Asking for slot 3 of an empty list makes slots 0 to 3. The slots are held by pointer, so those
// handed out earlier stay where they are when the list grows.
TextCacheSlot* TLineSlots::At(size_t line) {
  while (m_slots.size() <= line) m_slots.push_back(std::make_unique<TextCacheSlot>());
  return m_slots[line].get();
}

void TLineSlots::InvalidateAll() {
  for (const std::unique_ptr<TextCacheSlot>& slot : m_slots) slot->Invalidate();
}

void DrawTextLines(TFreetypeFont& font, const std::string& text, const std::vector<TTextLine>& lines, TLineSlots& slots,
                   float x, float y, float step) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const char* begin = text.data() + lines[i].offset;
    // The offsets and the slot number fit only the text the lines were broken from; after a text
    // change the lines must be broken again and the slots invalidated first.
    DrawFontText(font, x, y + float(i) * step, begin, begin + lines[i].length, 1.0f, nullptr, 0, slots.At(i)->Cache(),
                 true, nullptr);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Rectangles and points
// ---------------------------------------------------------------------------

bool RectContains(const TRectF& rect, const TPointF& point) {
  return rect.x <= point.x && point.x <= rect.x + rect.width && rect.y <= point.y && point.y <= rect.y + rect.height;
}

TRectF RectInflate(const TRectF& rect, float n) {
  // Both sides move by n, hence twice n on the size: (10, 10, 20, 20) with n 3 becomes (7, 7, 26,
  // 26).
  return TRectF(rect.x - n, rect.y - n, rect.width + 2 * n, rect.height + 2 * n);
}

TRectF RectDeflate(const TRectF& rect, float n) { return RectInflate(rect, -n); }

void RectExtendTo(TRectF& rect, int32_t x, int32_t y) {
  // The width stays as it is, so the right edge moves too: x 10 and width 20 with a point at 4
  // become 4 and 20, ending at 24 instead of 30.
  if (float(x) < rect.x) rect.x = float(x);
  if (float(y) < rect.y) rect.y = float(y);
  if (float(x) > rect.x + rect.width) rect.width = float(x) - rect.x;
  if (float(y) > rect.y + rect.height) rect.height = float(y) - rect.y;
}

TPointF EventPosition(const Event& event) { return TPointF{float(event.x), float(event.y)}; }

TPointF PointSum(const TPointF& a, const TPointF& b) { return TPointF{a.x + b.x, a.y + b.y}; }

TPointF PointDifference(const TPointF& a, const TPointF& b) { return TPointF{a.x - b.x, a.y - b.y}; }

// Equal points count as before each other, so this is not the strict order that std::sort
// requires.
bool PointBefore(const TPoint& a, const TPoint& b) { return a.x < b.x || (a.x == b.x && a.y <= b.y); }
