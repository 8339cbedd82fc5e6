// What the widgets share: the text background a text is drawn over (the
// nearest ancestor that sets one), the text colour kept and put back, the
// click handlers and enabled query of the simpler widgets, texts broken into
// lines (wrapped or at line breaks) and drawn one cache slot a line, and a
// few rectangle and point operations.
//
// Every widget class combines Component with CssSkinnedObject (and, for the
// widgets with a tooltip, TooltipHolder) in one fixed base order:
//   style-first            CssSkinnedObject, Component, TooltipHolder
//                          (Label, LabelWithRightText, Button, Bitmap, CheckBox)
//   style-first, no tip    CssSkinnedObject, Component (ItemStyle, ScrollBar)
//   style-first container  CssSkinnedObject, Container (StatusBar)
//   component-first        Component, CssSkinnedObject (ProgressBar, ResizerHandle,
//                          TabButton, Tooltip, Viewport; RadioButton adds TooltipHolder)
//   container-first        Container, CssSkinnedObject (CssContainer, StaticBox,
//                          TabBar, RadioButtonCollector)
//   plain                  Component (EmptySpace, StaticLine, Slider, SwitchableComponent)
//   plain container        Container (Bar, Notebook)
// The tree holds, sizes and routes the Component part; each half finds the
// other by a checked cast (SkinOf, ComponentOf).
//
// [SECTION] Text background and colour
// [SECTION] Click handlers and the enabled query
// [SECTION] Text lines
// [SECTION] Rectangles and points
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/CallbackList.h"
#include "base/Geometry.h"
#include "render/RenderTypes.h"
#include "ui/skin/TextCacheSlot.h"

class Component;
class CssSkinnedObject;
class Event;
class TFreetypeFont;

// ---------------------------------------------------------------------------
// [SECTION] Text background and colour
// ---------------------------------------------------------------------------

// From the component up through its parents, at most 5 - depth + 1 of them:
// the first skinned one with a set text background gives the font's text
// background. Callers pass depth 1 (five components).
void FindInheritedTextBackground(Component* component, TFreetypeFont& font, int depth);
// The text background of a widget's text: `from`'s own when it is skinned
// and sets one (`from` is the widget's parent, or a button itself), else
// the nearest of the five components above `from` that sets one; otherwise
// the font keeps the background it had.
void ApplyTextBackgroundFrom(Component* from, TFreetypeFont& font);
// Keeps the font's colour in its saved-colour field and sets the widget's
// text colour; RestoreTextColour puts the kept one back.
void SetWidgetTextColour(const CssSkinnedObject& widget, TFreetypeFont& font);
void RestoreTextColour(TFreetypeFont& font);

// ---------------------------------------------------------------------------
// [SECTION] Click handlers and the enabled query
// ---------------------------------------------------------------------------

// The click handlers of the simpler widgets (what counts as a click is each
// widget's) and the optional query that enables or greys the widget out at
// the start of every draw.
class TWidgetActions {
 public:
  void AddClickHandler(std::function<void()> handler) { m_clickHandlers.push_back(std::move(handler)); }
  bool HasClickHandlers() const { return !m_clickHandlers.empty(); }
  void RunClickHandlers() const { InvokeCallbacks(m_clickHandlers); }
  void SetEnabledQuery(std::function<bool()> query) {
    m_enabledQuery = std::move(query);
    m_hasEnabledQuery = m_enabledQuery != nullptr;
  }
  // Sets the widget's enabled flag from the query, when there is one.
  void ApplyEnabledQuery(Component& widget) const;

 private:
  TCallbackList m_clickHandlers;
  std::function<bool()> m_enabledQuery;
  bool m_hasEnabledQuery = false;
};

// ---------------------------------------------------------------------------
// [SECTION] Text lines
// ---------------------------------------------------------------------------

// One displayed line: a byte range of the text, with the line break, space
// or tab that ended it.
struct TTextLine {
  int64_t offset = 0;
  int64_t length = 0;
  bool operator==(const TTextLine&) const = default;
};

// At most this many lines are kept of a text.
inline constexpr size_t kMaxTextLines = 101;

// Whether lines also end where the text reaches the available width.
enum class TLineWrap { AtWidth, AtLineBreaksOnly };

// Breaks the text into lines: at line feeds and NUL bytes, and with AtWidth
// before a character when the line is already wider than `width` (at the
// line's last space or tab after its start, else after the character that
// did not fit). A text ending in a line feed gets an empty last line. At
// most kMaxTextLines lines.
std::vector<TTextLine> BreakTextLines(TFreetypeFont& font, const std::string& text, int width, TLineWrap wrap);

// One text cache slot per line, made while drawing and kept.
class TLineSlots {
 public:
  // The slot of line i, made when missing.
  TextCacheSlot* At(size_t line);
  void InvalidateAll();
  size_t Count() const { return m_slots.size(); }

 private:
  std::vector<std::unique_ptr<TextCacheSlot>> m_slots;
};

// Line i at (x, y + i * step) in the font's colour, with slot i.
void DrawTextLines(TFreetypeFont& font, const std::string& text, const std::vector<TTextLine>& lines, TLineSlots& slots,
                   float x, float y, float step);

// ---------------------------------------------------------------------------
// [SECTION] Rectangles and points
// ---------------------------------------------------------------------------

// Both edges inclusive: x <= px <= x + width, likewise y.
bool RectContains(const TRectF& rect, const TPointF& point);
// x and y move out by n, width and height grow by 2n; Deflate the reverse.
TRectF RectInflate(const TRectF& rect, float n);
TRectF RectDeflate(const TRectF& rect, float n);
// Moves the left or top edge out to a point before it (the size kept), then
// widens or heightens the rectangle to a point beyond it.
void RectExtendTo(TRectF& rect, int32_t x, int32_t y);
// The event's mouse position.
TPointF EventPosition(const Event& event);
TPointF PointSum(const TPointF& a, const TPointF& b);
TPointF PointDifference(const TPointF& a, const TPointF& b);
// a before b: a.x < b.x, or the same x and a.y <= b.y.
bool PointBefore(const TPoint& a, const TPoint& b);
