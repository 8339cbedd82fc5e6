// TextScrollPane: a scrollable list of texts that a script builds and shows
// over the game ("Corvantine.TextScrollPane"). Each entry is a Texts object
// in the current language, in a font and colour, wrapped to the pane's
// width, aligned, with an optional picture beside it. The pane draws an
// optional nine-sliced background, clips its text to its inner rectangle
// and shows a scrollbar (up and down buttons and a nine-sliced thumb, each
// with a hover picture) when the text is taller than the pane; the mouse
// scrolls it with the wheel, the buttons, the track and the thumb.
//
// Everything is in game coordinates. A pane stands alone (the frame painter
// draws the shown panes without an owner) or is bound to an interface
// button, whose entities draw it; the game keeps the list of shown panes.
// The pane finds its fonts through the font manager it is given. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/schema/SchemaValues.h"
#include "media/pictures/TPictureIO.h"

class TCFont;
class TFontManager;

// Where a pane finds its fonts when it lays out and draws: the font manager
// of the moment, null for none.
using TPaneFontSource = TFontManager* (*)();

// Entry alignments; any other value aligns left.
inline constexpr int32_t kPaneAlignLeft = 0;
inline constexpr int32_t kPaneAlignCentre = 1;
inline constexpr int32_t kPaneAlignRight = 2;

struct TextScrollPaneEntry {
  int32_t indent = 0;         // pixels between the inner left edge and the text
  int32_t spacingBefore = 0;  // pixels above the entry
  int32_t colour = 0;         // 0x00BBGGRR
  TPoint pictureOffset;
  std::vector<WString> lines;  // empty until laid out
  std::vector<int32_t> lineWidths;
  int32_t alignment = kPaneAlignLeft;
  TCorObjRef font;  // a Fonts object
  TCorObjRef text;  // a Texts object
  TPictureIO picture;
};

// The scrollbar's measures for one state of the pane (see TextScrollPane).
struct TPaneScrollbar {
  TRect inner;
  int32_t innerRight = 0;
  int32_t upHeight = 0;
  int32_t downHeight = 0;
  int32_t track = 0;
  int32_t thumbLength = 0;
  int32_t thumbOffset = 0;  // from the track's top
  int32_t contentHeight = 0;
  // A track and a content height to measure against: without them there is
  // no thumb, no paging and no dragging.
  bool usable = false;
};

class TextScrollPane {
 public:
  // Keep-borders set on the thumb, background and thumb-hover pictures
  // (nine-sliced pictures need their full size). Without a font source no
  // entry has a font.
  explicit TextScrollPane(TPaneFontSource fonts = nullptr);
  TextScrollPane(const TextScrollPane&) = delete;
  TextScrollPane& operator=(const TextScrollPane&) = delete;

  // picturePath: wide, "corpath:" already removed and separators normalised.
  void AddText(const TCorObjRef& text, const TCorObjRef& font, int32_t colour, int32_t indent, int32_t spacingBefore,
               const WString& picturePath, const TPoint& pictureOffset, int32_t alignment);

  void Draw();
  // point in game coordinates; true when the pane took the event.
  bool HandleMouseEvent(TMouseKind kind, const TPoint& point);

  // Lays out, then keeps the scroll position within 0 .. content height +
  // 2 x padding - rect height.
  void ClampScrollPosition();
  // Wraps and measures the entries that have a font and no lines yet.
  void Layout();
  // Spacing and lines of the entries whose font is known.
  int32_t GetContentHeight();
  // The first entry's line height; 0 without entries or its font.
  int32_t GetFirstLineHeight();
  TPaneScrollbar MeasureScrollbar(bool forDrawing);

  // ---- the fields scripts set and read ----------------------------------------
  // The button the pane is bound to; empty for a pane of its own.
  const TCorObjRef& GetOwner() const { return m_button; }
  void SetOwner(const TCorObjRef& button) { m_button = button; }
  int32_t GetScrollPosition() const { return m_scrollPosition; }
  void SetScrollPosition(int32_t position) { m_scrollPosition = position; }
  int32_t GetPadding() const { return m_padding; }
  void SetPadding(int32_t padding) { m_padding = padding; }
  bool GetAlwaysShowScrollbar() const { return m_alwaysShowScrollbar; }
  void SetAlwaysShowScrollbar(bool on) { m_alwaysShowScrollbar = on; }
  TRect& Rect() { return m_rect; }
  TRect& BackgroundInsets() { return m_bg9R; }
  TRect& ThumbInsets() { return m_scroll9R; }
  // "bg", "scroll", "scrollUp", "scrollDown", "scrollHover",
  // "scrollUpHover", "scrollDownHover"; null for another name.
  TPictureIO* PictureByName(std::string_view name);
  const std::vector<std::unique_ptr<TextScrollPaneEntry>>& GetEntries() const { return m_entries; }
  bool IsDragging() const { return m_dragging; }
  bool IsThumbHovered() const { return m_thumbHovered; }
  bool IsUpHovered() const { return m_upHovered; }
  bool IsDownHovered() const { return m_downHovered; }

 private:
  TCFont* FontOf(const TextScrollPaneEntry& entry) const;
  int32_t LineHeightOf(const TextScrollPaneEntry& entry, TCFont* font) const;
  void ScrollBy(int32_t delta);
  void DrawScrollbar();
  void ClearHover();

  TPaneFontSource m_fonts = nullptr;
  bool m_dragging = false;
  bool m_thumbHovered = false;
  bool m_upHovered = false;
  bool m_downHovered = false;
  bool m_alwaysShowScrollbar = false;
  int32_t m_scrollPosition = 0;
  int32_t m_padding = 0;
  TPoint m_dragAnchor;
  TRect m_rect;
  TCorObjRef m_button;
  TPictureIO m_scroll;
  TPictureIO m_bg;
  TPictureIO m_scrollDown;
  TPictureIO m_scrollUp;
  TPictureIO m_scrollHover;
  TPictureIO m_scrollDownHover;
  TPictureIO m_scrollUpHover;
  TRect m_scroll9R;  // insets: left (x), top (y), right (width), bottom (height)
  TRect m_bg9R;
  std::vector<std::unique_ptr<TextScrollPaneEntry>> m_entries;  // in insertion order
};

// Makes sure the picture's texture exists; false for a picture without a
// path, one that failed to load or without a texture afterwards.
bool EnsurePaneTexture(TPictureIO& picture);

// The picture in nine parts into dest: corners unscaled, edges stretched
// along, the centre both ways (insets as TextScrollPane keeps them).
// Nothing when the picture's texture cannot be had.
void DrawNineSlice(TPictureIO& picture, const TRect& insets, const TRect& dest);
