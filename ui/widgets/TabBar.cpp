// Tabs and tab bars: measuring, drawing with the pin and close icons, and
// the press that runs the pin, close or click handlers.
#include "ui/widgets/TabBar.h"

#include <algorithm>

#include "media/fonts/TFreetypeFont.h"
#include "ui/core/EventKinds.h"
#include "ui/core/Sizer.h"
#include "ui/skin/Skin.h"

namespace {

// The grey handed to DrawImage for a pin or close icon: the lighter one marks the icon under the
// mouse.
constexpr uint32_t kIconHovered = 0x999999;
constexpr uint32_t kIconNormal = 0x555555;

// The parent's text background when the parent is skinned and sets one.
bool ParentTextBackground(const Component& component, uint32_t& colour) {
  // Only the direct parent is asked, not the ancestors above it. When the result is false, colour
  // is left untouched, so a caller must test the result before using it.
  const CssSkinnedObject* parent = SkinOf(component.GetParent());
  if (parent == nullptr || parent->GetTextBackground() == kUnsetColor) return false;
  colour = parent->GetTextBackground();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// TabButton
// ---------------------------------------------------------------------------

TabButton::TabButton(const std::string& label, const std::string& name, std::function<void()> onClick,
                     int32_t extraWidth)
    : Component(name), m_label(label), m_extraWidth(extraWidth) {
  // Calling an empty std::function throws, so an empty onClick is not put in the list.
  if (onClick) m_clickHandlers.push_back(std::move(onClick));
}

// May run many times. The sizes are computed afresh on each run, while the extra width is added
// onto the existing margin and therefore needs m_extraApplied: 10 extra pixels at a UI scale of
// 1.5 add 15 once, not 15 per measuring. The extra goes into the margin, not into the minimum
// width.
void TabButton::CalculateMinSize() {
  m_bestWidth = m_minWidth = float(m_font->GetTextWidth(m_label)) + m_padding.left + m_padding.right;
  m_bestHeight = m_minHeight = float(m_font->GetLineHeight()) + m_padding.top + m_padding.bottom;
  if (m_extraWidth > 0 && !m_extraApplied) {
    m_margin.left += float(m_extraWidth) * GetUiScale();
    m_extraApplied = true;
  }
}

void TabButton::Draw() {
  const TPointF origin = g_drawOrigin;
  DrawSkin(TRectF(origin.x, origin.y, m_width, m_height), FlagIf(IsHovered(), TSkinState::Hovered) |
                                                              FlagIf(m_selected, TSkinState::Pressed) |
                                                              FlagIf(IsFocused(), TSkinState::Active));
  // A text background set on the tab itself takes precedence; the parent's is looked up only when
  // the tab has none, and its top byte is masked off.
  uint32_t background = 0;
  if (m_textBackground == kUnsetColor && ParentTextBackground(*this, background)) {
    m_font->SetSubpixelBackground(int(background & 0xFFFFFFu));
  }
  m_font->SetTextColour(int(GetTextColor()));
  m_font->DrawString(origin.x + m_padding.left, origin.y + m_padding.top, m_label, 1.0f, m_labelSlot.Cache(), false,
                     nullptr);
  if (g_skin == nullptr) return;
  if (m_closeEnabled) {
    g_skin->DrawImage("close_small.png", TPointF{origin.x + m_width - kCloseFromRight, origin.y + kIconTop},
                      m_closeHovered ? kIconHovered : kIconNormal);
  }
  if (m_pinEnabled) {
    g_skin->DrawImage("pin_small.png", TPointF{origin.x + m_width - kPinFromRight, origin.y + kIconTop},
                      m_pinHovered ? kIconHovered : kIconNormal);
  }
}

bool TabButton::HandleEvent(Event* event) {
  switch (event->kind) {
    case kEventMouseEnter:
      Invalidate();
      break;
    case kEventMouseLeave:
      Invalidate();
      m_pinHovered = m_closeHovered = false;
      break;
    case kEventMouseMove: {
      const auto x = float(event->x);
      // The event's x is compared as a distance from the tab's left edge. On a tab 100 wide, the
      // close area is x above 87 and the pin area lies between 76 and 87. Both flags are set even
      // when the icons are disabled, so users of the flags also check the enabled flags.
      m_closeHovered = x > m_width - kCloseFromRight;
      m_pinHovered = x > m_width - kPinFromRight && x < m_width - kCloseFromRight;
      break;
    }
    // The handler list is chosen by the hover flags of the last mouse move, not by the position in
    // this event. With the pin disabled, a press in the pin area falls through to the click
    // handlers.
    case kEventLeftDown:
      if (m_pinEnabled && m_pinHovered) {
        InvokeCallbacks(m_pinHandlers);
      } else if (m_closeEnabled && m_closeHovered) {
        InvokeCallbacks(m_closeHandlers);
      } else {
        InvokeCallbacks(m_clickHandlers);
      }
      break;
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TabBar
// ---------------------------------------------------------------------------

TabBar::TabBar(int32_t orientation, const std::string& name, const std::string& buttonStyle)
    : Container(name), m_orientation(orientation), m_buttonStyle(buttonStyle) {
  if (orientation == kTabColumn) {
    m_bestWidth = m_minWidth = kThickness;
  } else {
    m_bestHeight = m_minHeight = kThickness;
  }
  SetSizer(new AlignSizer(orientation == kTabColumn ? kSizerColumn : kSizerRow));
}

void TabBar::AddTab(TabButton* tab) {
  // Taken before the tab is added, so it equals the tab's own position. The handler captures it by
  // value together with the bar, and it changes only m_selectedIndex; the pressed look depends on
  // the tab's own SetSelected.
  const auto index = int32_t(m_children.size());
  tab->AddClickHandler([this, index] { m_selectedIndex = index; });
  if (auto* sizer = dynamic_cast<AlignSizer*>(m_sizer)) {
    sizer->AddComponent(tab, index, 0);
    sizer->CalcMin();
  } else {
    AppendChild(tab);
  }
}

void TabBar::CalculateMinSize() {
  // An empty bar keeps its current sizes, at first the kThickness set by the constructor. The
  // return also protects the front() calls below.
  if (m_children.empty()) return;
  ApplyStyles();
  for (Component* tab : m_children) tab->CalculateMinSize();
  // The first tab's margins stand for those of all tabs: with a widest tab of 80 and side margins
  // of 4 each, a column becomes 88 wide.
  const TSkinEdges margins = SkinMarginsOf(m_children.front());
  if (m_orientation == kTabColumn) {
    float widest = 0;
    for (Component* tab : m_children) widest = std::max(widest, tab->GetMinWidth());
    m_minWidth = widest + margins.left + margins.right;
    m_minHeight = kUnsetSize;
  } else {
    m_minHeight = m_children.front()->GetMinHeight() + margins.top + margins.bottom;
    m_minWidth = kUnsetSize;
  }
}

void TabBar::Draw() {
  DrawSkin(TRectF(g_drawOrigin.x, g_drawOrigin.y, m_width, m_height), TSkinState::Normal);
  uint32_t background = 0;
  // Stored in the bar before the children are drawn, because a tab looks for the colour only on
  // its direct parent. Once stored, it counts as the bar's own, and the bar's parent is not asked
  // again.
  if (m_textBackground == kUnsetColor && ParentTextBackground(*this, background)) m_textBackground = background;
  Container::Draw();
}
