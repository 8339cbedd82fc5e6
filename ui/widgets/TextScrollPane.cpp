// The text scroll pane: layout, drawing (background, clipped text, pictures,
// scrollbar), nine-slice drawing and the mouse.
//
// Scrollbar geometry: innerRight = inner x + inner width; upH and downH are
// the heights of the up and down pictures; track = inner height - upH -
// downH; thumbLength = inner height / content height x track and
// thumbOffset = scroll position / content height x track, in floats and
// truncated. Drawing keeps the thumb inside the track; the mouse uses the
// unclamped length. Without a track or content the thumb is not there.

#include "ui/widgets/TextScrollPane.h"

#include <algorithm>

#include "base/CompilerWarnings.h"
#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TSprite.h"
#include "data/hooks/TextLanguageHooks.h"
#include "data/schema/SchemaIds.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "media/fonts/TCFont.h"
#include "media/fonts/TFontManager.h"
#include "render/TRenderTexture.h"
#include "render/TRenderer.h"

namespace {

namespace F = SchemaId;

const uint8_t kOpaqueWhite[4] = {255, 255, 255, 255};

// The result can have a negative size: a width of 50 with a padding of 30 gives -10. Draw raises
// such sizes to 0 for the scissor, and MeasureScrollbar then finds no usable track.
TRect InnerOf(const TRect& rect, int32_t padding) {
  return TRect(rect.x + padding, rect.y + padding, rect.width - 2 * padding, rect.height - 2 * padding);
}

bool InsideInner(const TRect& inner, const TPoint& point) { return inner.Contains(point); }

void DrawPart(TRenderTexture* texture, int sx, int sy, int sw, int sh, float dx, float dy, float dw, float dh) {
  // Lets DrawNineSlice pass zero insets or a collapsed centre without testing each part.
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  static const TMatrix3 identity;
  g_renderer->DrawTexture(texture, identity, TRect(sx, sy, sw, sh), TRectF{dx, dy, dw, dh}, 1.0f, kOpaqueWhite, nullptr,
                          TDrawFlags::None);
}

// A whole picture at its own size.
void DrawWhole(TPictureIO& picture, float x, float y) {
  // The caller must have had success from EnsurePaneTexture, as the texture is used unchecked. The
  // source is measured in texture pixels and the destination in the picture's own size, so the two
  // may differ.
  TRenderTexture* texture = picture.GetTexture();
  DrawPart(texture, 0, 0, texture->GetWidth(), texture->GetHeight(), x, y, (float)picture.GetWidth(),
           (float)picture.GetHeight());
}

}  // namespace

bool EnsurePaneTexture(TPictureIO& picture) {
  // Drawing code calls this on every pass, so a picture marked as failed is turned away here
  // instead of being loaded again.
  if (picture.IsEmpty() || picture.HasLoadFailed() || g_renderer == nullptr) return false;
  return picture.EnsureTexture(TPictureLoadMode::kCachedTexture) && picture.GetTexture() != nullptr;
}

void DrawNineSlice(TPictureIO& picture, const TRect& insets, const TRect& dest) {
  if (!EnsurePaneTexture(picture)) return;
  TRenderTexture* texture = picture.GetTexture();
  const int w = texture->GetWidth();
  const int h = texture->GetHeight();
  const int l = insets.x;
  const int t = insets.y;
  const int r = insets.width;
  const int b = insets.height;
  // The right column takes what the left inset and the centre leave. With insets of 10 and a width
  // of 100, cw is 80 and rw is 10. With a width of 15, cw is 0 and rw is 5, so the right part is
  // squeezed to end at the destination's edge. The rows work the same way.
  const int cw = std::max(dest.width - l - r, 0);
  const int ch = std::max(dest.height - t - b, 0);
  const int xr = dest.x + l + cw;
  const int rw = dest.x + dest.width - xr;
  const int yb = dest.y + t + ch;
  const int bh = dest.y + dest.height - yb;
  // Negative when the insets together exceed the texture; DrawPart then skips the centre parts.
  const int centreW = w - l - r;
  const int centreH = h - t - b;
  const float x0 = (float)dest.x;
  const float y0 = (float)dest.y;
  DrawPart(texture, 0, 0, l, t, x0, y0, (float)l, (float)t);
  DrawPart(texture, l, 0, centreW, t, x0 + (float)l, y0, (float)cw, (float)t);
  DrawPart(texture, w - r, 0, r, t, (float)xr, y0, (float)rw, (float)t);
  DrawPart(texture, 0, t, l, centreH, x0, y0 + (float)t, (float)l, (float)ch);
  DrawPart(texture, l, t, centreW, centreH, x0 + (float)l, y0 + (float)t, (float)cw, (float)ch);
  DrawPart(texture, w - r, t, r, centreH, (float)xr, y0 + (float)t, (float)rw, (float)ch);
  DrawPart(texture, 0, h - b, l, b, x0, (float)yb, (float)l, (float)bh);
  DrawPart(texture, l, h - b, centreW, b, x0 + (float)l, (float)yb, (float)cw, (float)bh);
  DrawPart(texture, w - r, h - b, r, b, (float)xr, (float)yb, (float)rw, (float)bh);
}

TextScrollPane::TextScrollPane(TPaneFontSource fonts) : m_fonts(fonts) {
  m_scroll.SetKeepBorders(true);
  m_bg.SetKeepBorders(true);
  m_scrollHover.SetKeepBorders(true);
}

void TextScrollPane::AddText(const TCorObjRef& text, const TCorObjRef& font, int32_t colour, int32_t indent,
                             int32_t spacingBefore, const WString& picturePath, const TPoint& pictureOffset,
                             int32_t alignment) {
  auto entry = std::make_unique<TextScrollPaneEntry>();
  entry->text = text;
  entry->font = font;
  entry->colour = colour;
  entry->indent = indent;
  entry->spacingBefore = spacingBefore;
  entry->pictureOffset = pictureOffset;
  entry->alignment = alignment;
  // Without a path the picture stays empty and EnsurePaneTexture refuses it. The entry's lines are
  // empty too, which is what makes the next Layout wrap it.
  if (!picturePath.empty()) entry->picture = TSprite(picturePath);
  m_entries.push_back(std::move(entry));
}

TPictureIO* TextScrollPane::PictureByName(std::string_view name) {
  if (name == "bg") return &m_bg;
  if (name == "scroll") return &m_scroll;
  if (name == "scrollUp") return &m_scrollUp;
  if (name == "scrollDown") return &m_scrollDown;
  if (name == "scrollHover") return &m_scrollHover;
  if (name == "scrollUpHover") return &m_scrollUpHover;
  if (name == "scrollDownHover") return &m_scrollDownHover;
  return nullptr;
}

// Looked up on every call and not kept, so the pane follows a change of font manager. On null,
// layout, height and drawing all skip the entry, which keeps them in agreement.
TCFont* TextScrollPane::FontOf(const TextScrollPaneEntry& entry) const {
  TFontManager* fonts = m_fonts != nullptr ? m_fonts() : nullptr;
  return fonts != nullptr && !entry.font.IsEmpty() ? fonts->FindFont(entry.font) : nullptr;
}

int32_t TextScrollPane::LineHeightOf(const TextScrollPaneEntry& entry, TCFont* font) const {
  // The font's pitch already holds the vertical spacing once; the pane adds
  // it again.
  return entry.font.GetInt(F::VerticalLetterSpacing) + font->GetLineHeight();
}

// Can be called repeatedly: an entry that has lines is left alone, and one whose font was missing
// gets another chance. Wrapped lines are therefore not redone when the rectangle, the padding or
// the language changes later.
void TextScrollPane::Layout() {
  for (const std::unique_ptr<TextScrollPaneEntry>& entry : m_entries) {
    TCFont* font = FontOf(*entry);
    if (font == nullptr || !entry->lines.empty()) continue;
    WString text = GetTextInCurrentLanguage(entry->text);
    // Each five-character tag becomes one line break before wrapping, and the search resumes just
    // after it: "a<br/>b" turns into two lines.
    for (size_t at = text.find(u"<br/>"); at != WString::npos; at = text.find(u"<br/>", at + 1)) {
      CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
      text.replace(at, 5, u"\n");
      CORV_IGNORE_STRING_OVERLAP_END
    }
    EnsurePaneTexture(m_scroll);
    // Room for the scrollbar is kept whether or not it is shown, so the wrapping does not depend
    // on the content height. A rectangle 300 wide with padding 10, indent 20 and a thumb picture
    // 16 wide leaves 244 for the text.
    const int32_t width = m_rect.width - 2 * m_padding - entry->indent - m_scroll.GetWidth();
    font->WrapToWidth(text, entry->lines, width);
    for (const WString& line : entry->lines) {
      TTextSize size;
      font->MeasureText(line, size);
      // One width per line in the same order, since Draw reads both vectors with one index.
      entry->lineWidths.push_back(size.width);
    }
  }
}

int32_t TextScrollPane::GetContentHeight() {
  int32_t height = 0;
  for (const std::unique_ptr<TextScrollPaneEntry>& entry : m_entries) {
    TCFont* font = FontOf(*entry);
    if (font == nullptr) continue;
    // An entry not yet laid out adds only its spacing, so Layout has to run first for a full
    // height. A spacing of 5 and three lines of 20 make 65; the padding and the entry pictures are
    // not counted.
    height += entry->spacingBefore + LineHeightOf(*entry, font) * (int32_t)entry->lines.size();
  }
  return height;
}

// The unit of scrolling: the wheel and the buttons move by three of these. When it is 0 they move
// nothing.
int32_t TextScrollPane::GetFirstLineHeight() {
  if (m_entries.empty()) return 0;
  TCFont* font = FontOf(*m_entries.front());
  return font != nullptr ? LineHeightOf(*m_entries.front(), font) : 0;
}

void TextScrollPane::ClampScrollPosition() {
  Layout();
  // With content 500, padding 10 and a rectangle 200 high, the last position is 320. For short
  // content the end is negative, so the upper limit is applied first and the 0 last; in the other
  // order the position could end up below 0.
  const int32_t end = GetContentHeight() + 2 * m_padding - m_rect.height;
  m_scrollPosition = std::max(0, std::min(m_scrollPosition, end));
}

void TextScrollPane::ScrollBy(int32_t delta) {
  m_scrollPosition += delta;
  ClampScrollPosition();
}

TPaneScrollbar TextScrollPane::MeasureScrollbar(bool forDrawing) {
  TPaneScrollbar bar;
  bar.inner = InnerOf(m_rect, m_padding);
  bar.innerRight = bar.inner.x + bar.inner.width;
  bar.upHeight = m_scrollUp.GetHeight();
  bar.downHeight = m_scrollDown.GetHeight();
  bar.track = bar.inner.height - bar.downHeight - bar.upHeight;
  bar.contentHeight = GetContentHeight();
  // Guards the divisions below and those of the mouse code, which divides by the track. When
  // false, the thumb's length and offset stay 0.
  bar.usable = bar.track > 0 && bar.contentHeight > 0;
  if (!bar.usable) return bar;
  const float content = (float)bar.contentHeight;
  const float track = (float)bar.track;
  // With an inner height of 200, buttons of 20 each and content of 800, the track is 160 and the
  // thumb 40 long; a scroll position of 200 puts it 40 down the track.
  bar.thumbLength = (int32_t)((float)bar.inner.height / content * track);
  bar.thumbOffset = (int32_t)((float)m_scrollPosition / content * track);
  if (forDrawing) bar.thumbLength = std::min(bar.thumbLength, bar.track);
  // SetScrollPosition stores its value unclamped, so the offset is limited here. In the example
  // above it cannot exceed 120, where the thumb's end meets the track's end.
  bar.thumbOffset = std::min(bar.thumbOffset, bar.track - bar.thumbLength);
  return bar;
}

void TextScrollPane::Draw() {
  if (g_renderer == nullptr || gGraphicsSubSystem == nullptr) return;
  // Drawn before the scissor is set, because the background fills the whole rectangle and not just
  // the inner one.
  DrawNineSlice(m_bg, m_bg9R, m_rect);
  Layout();
  g_renderer->UpdateProjection(0, 0);
  const TRect inner = InnerOf(m_rect, m_padding);
  const int32_t innerBottom = inner.y + inner.height;
  // The scissor's y is counted from the bottom: with a render height of 1080 and an inner
  // rectangle at y 100 that is 200 high, it is 780.
  gGraphicsSubSystem->EnableScissor(inner.x, g_renderer->GetRenderHeight() - inner.y - inner.height,
                                    std::max(inner.width, 0), std::max(inner.height, 0));
  EnsurePaneTexture(m_scroll);
  const int32_t scrollWidth = m_scroll.GetWidth();
  static const TMatrix3 identity;
  int32_t cursor = m_rect.y + m_padding - m_scrollPosition;
  for (const std::unique_ptr<TextScrollPaneEntry>& entry : m_entries) {
    TCFont* font = FontOf(*entry);
    if (font == nullptr) continue;
    cursor += entry->spacingBefore;
    if (EnsurePaneTexture(entry->picture)) {
      // The indent is the picture's room: with an indent of 40, a picture 32 wide starts 8 from
      // the inner left edge and ends where left-aligned text begins. It does not move the cursor,
      // so a tall picture does not push the text down.
      DrawWhole(entry->picture, (float)(inner.x + entry->indent - entry->picture.GetWidth() + entry->pictureOffset.x),
                (float)(cursor + entry->pictureOffset.y));
    }
    const int32_t lineHeight = LineHeightOf(*entry, font);
    for (size_t i = 0; i < entry->lines.size(); ++i) {
      const int32_t top = cursor;
      // Lines below the inner bottom: the rest of the entry is not drawn.
      if (top > innerBottom) break;
      // Advanced before the skip below, so that lines scrolled out at the top still take up their
      // height. Lines partly inside are drawn and cut by the scissor.
      cursor = top + lineHeight;
      if (top + lineHeight < inner.y) continue;
      const int32_t lineWidth = i < entry->lineWidths.size() ? entry->lineWidths[i] : 0;
      int32_t x = inner.x + entry->indent;
      if (entry->alignment == kPaneAlignCentre) {
        // Both alignments leave the scrollbar's width free. With an inner width of 300, indent 20,
        // scrollbar 16 and a line of 100, centred text starts at 102 from the inner left edge, and
        // right-aligned text starts at 184 and ends at 284.
        x += (inner.width - entry->indent - scrollWidth) / 2 - lineWidth / 2;
      } else if (entry->alignment == kPaneAlignRight) {
        x += inner.width - entry->indent - lineWidth - scrollWidth;
      }
      font->DrawText(identity, entry->lines[i], 0, TPoint(x, top), 1.0f, entry->colour, false);
    }
  }
  // Has to be undone on the way out, or whatever is drawn next would be clipped to this pane.
  gGraphicsSubSystem->DisableScissor();
  if (inner.height < GetContentHeight() || m_alwaysShowScrollbar) DrawScrollbar();
}

void TextScrollPane::DrawScrollbar() {
  EnsurePaneTexture(m_scrollHover);
  EnsurePaneTexture(m_scrollUpHover);
  EnsurePaneTexture(m_scrollDownHover);
  const TPaneScrollbar bar = MeasureScrollbar(true);
  if (EnsurePaneTexture(m_scrollUp)) {
    // The hover picture is drawn at the normal picture's place and size, so the button does not
    // shift or grow under the mouse.
    TPictureIO& shown = m_upHovered ? m_scrollUpHover : m_scrollUp;
    if (shown.GetTexture() != nullptr) {
      DrawPart(shown.GetTexture(), 0, 0, shown.GetTexture()->GetWidth(), shown.GetTexture()->GetHeight(),
               (float)(bar.innerRight - m_scrollUp.GetWidth()), (float)bar.inner.y, (float)m_scrollUp.GetWidth(),
               (float)m_scrollUp.GetHeight());
    }
  }
  if (EnsurePaneTexture(m_scrollDown)) {
    TPictureIO& shown = m_downHovered ? m_scrollDownHover : m_scrollDown;
    if (shown.GetTexture() != nullptr) {
      DrawPart(shown.GetTexture(), 0, 0, shown.GetTexture()->GetWidth(), shown.GetTexture()->GetHeight(),
               (float)(bar.innerRight - m_scrollDown.GetWidth()),
               (float)(bar.inner.y + bar.inner.height - m_scrollDown.GetHeight()), (float)m_scrollDown.GetWidth(),
               (float)m_scrollDown.GetHeight());
    }
  }
  // The buttons above are drawn even when there is no thumb, for example in an empty pane that
  // always shows its scrollbar.
  if (!bar.usable) return;
  EnsurePaneTexture(m_scroll);
  const int32_t scrollWidth = m_scroll.GetWidth();
  DrawNineSlice(m_thumbHovered ? m_scrollHover : m_scroll, m_scroll9R,
                TRect(bar.innerRight - scrollWidth, bar.inner.y + bar.upHeight + bar.thumbOffset, scrollWidth,
                      bar.thumbLength));
}

void TextScrollPane::ClearHover() {
  m_thumbHovered = false;
  m_upHovered = false;
  m_downHovered = false;
}

bool TextScrollPane::HandleMouseEvent(TMouseKind kind, const TPoint& point) {
  // While the thumb is dragged, events outside the rectangle are still handled, so the drag goes
  // on when the mouse slips off the pane.
  if (!m_rect.Contains(point) && !m_dragging) {
    ClearHover();
    return false;
  }
  const int32_t step = GetFirstLineHeight();
  // Measures the lines as they were last wrapped; this call does not lay out by itself.
  const TPaneScrollbar bar = MeasureScrollbar(false);
  const int32_t scrollWidth = m_scroll.GetWidth();
  // Covers the scrollbar's whole column, buttons included; the Move case tells the parts apart by
  // y.
  const bool overTrack = InsideInner(bar.inner, point) && point.x > bar.innerRight - scrollWidth;
  switch (kind) {
    case TMouseKind::Move:
      if (m_dragging) {
        if (bar.usable) {
          // The anchor is where the mouse would be at thumb offset 0, so the thumb keeps its place
          // under the mouse. With a track of 100 and content of 400, a press at y 60 on a thumb at
          // offset 25 gives the anchor 35; moving to y 70 scrolls to 140.
          m_scrollPosition =
              (int32_t)((float)(point.y - m_dragAnchor.y) / (float)bar.track * (float)bar.contentHeight);
          ClampScrollPosition();
        }
        break;
      }
      // At most one flag is set per move, and the button cases rely on it later. The thumb is
      // tested before the up button because at offset 0 both claim the row where they meet.
      ClearHover();
      if (!overTrack) break;
      if (point.y >= bar.inner.y + bar.inner.height - bar.downHeight) {
        m_downHovered = true;
      } else if (bar.usable && point.y >= bar.inner.y + bar.upHeight + bar.thumbOffset &&
                 point.y <= bar.inner.y + bar.upHeight + bar.thumbOffset + bar.thumbLength) {
        m_thumbHovered = true;
      } else if (point.y <= bar.inner.y + bar.upHeight) {
        m_upHovered = true;
      }
      break;
    case TMouseKind::LeftButtonDoubleClick:
      if (m_downHovered) {
        ScrollBy(3 * step);
      } else if (m_upHovered) {
        ScrollBy(-3 * step);
      }
      break;
    case TMouseKind::LeftButtonDown:
      if (m_thumbHovered && bar.usable) {
        m_dragAnchor = TPoint(point.x, point.y - bar.thumbOffset);
        m_dragging = true;
      }
      break;
    case TMouseKind::LeftButtonUp:
    case TMouseKind::LeftButtonHold:
      // The drag ends first, whatever lies under the mouse. The hover flags were not touched
      // during the drag, so the thumb still counts as hovered and the release does not page.
      m_dragging = false;
      if (m_downHovered) {
        ScrollBy(3 * step);
      } else if (m_upHovered) {
        ScrollBy(-3 * step);
      } else if (m_thumbHovered) {
        // The drag has ended; nothing more.
      } else if (overTrack && bar.usable) {
        // A page is the content that the thumb stands for, about one inner height: a thumb of 40
        // on a track of 160 with content of 800 gives 200. A click above the thumb goes back, one
        // below it goes forward.
        const int32_t page =
            (int32_t)((float)bar.thumbLength / (float)bar.track * (float)bar.contentHeight);
        ScrollBy(point.y < bar.inner.y + bar.upHeight + bar.thumbOffset ? -page : page);
      }
      break;
    // The wheel works anywhere over the pane, not only over the scrollbar.
    case TMouseKind::WheelUp:
      ScrollBy(-3 * step);
      break;
    case TMouseKind::WheelDown:
      ScrollBy(3 * step);
      break;
    default:
      // Other kinds of event are reported as not taken, even with the mouse over the pane.
      return false;
  }
  return true;
}
