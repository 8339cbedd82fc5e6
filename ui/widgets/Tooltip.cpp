// The tooltip box (wrapping, fitting inside the root, drawing) and the
// holder that shows it after the mouse rests on its owner.
#include "ui/widgets/Tooltip.h"

#include <algorithm>
#include <cmath>

#include "media/fonts/TFreetypeFont.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"

// ---------------------------------------------------------------------------
// Tooltip
// ---------------------------------------------------------------------------

Tooltip::Tooltip() : Component("tooltip") {
  // The holder keeps its tooltip as a plain member, so the root must not take ownership of it when
  // it is added.
  SetOwnedByRoot(false);
  SetMouseTransparent(true);
}

bool Tooltip::HandleEvent(Event*) { return false; }

void Tooltip::SetText(const std::string& utf8) {
  m_text = utf8;
  // The lines are byte ranges into m_text, so they have to be broken anew whenever the text
  // changes.
  WrapText();
}

void Tooltip::WrapText() {
  // Slots go by line number, not by text: without this a line could be drawn from what was cached
  // for the old text.
  m_lineSlots.InvalidateAll();
  const int width = kWrapWidth - int(m_padding.left) - int(m_padding.right);
  m_lines = BreakTextLines(*m_font, m_text, width, TLineWrap::AtWidth);
}

float Tooltip::LineStep() { return float(m_font->GetLineHeight() + m_lineHeight); }

void Tooltip::FitToScreen() {
  Layout();
  if (m_parent == nullptr) return;
  // An empty text still gets the height of one line. Three lines at a step of 18 with paddings of
  // 6 and 6 give 3 * 18 + 12 = 66.
  const float height = float(std::max<size_t>(1, m_lines.size())) * LineStep() + m_padding.top + m_padding.bottom;
  float width = 0;
  if (m_lines.size() < 2) {
    width = float(m_font->GetTextWidth(m_text)) + m_padding.left + m_padding.right;
  } else {
    for (const TTextLine& line : m_lines) {
      const char* begin = m_text.data() + line.offset;
      width =
          std::max(width, float(m_font->GetRangeWidth(begin, begin + line.length)) + m_padding.left + m_padding.right);
    }
  }
  m_fittedWidth = int32_t(width);
  m_fittedHeight = int32_t(height);
  SetSize(float(m_fittedWidth), float(m_fittedHeight));
  if (BaseContainer* root = GetRoot()) {
    // With x at 700, a width of 150 and a root 800 wide, the right edge would be at 850, so x
    // becomes 650.
    if (m_x + float(m_fittedWidth) >= root->GetWidth()) m_x = root->GetWidth() - float(m_fittedWidth);
    if (m_y + float(m_fittedHeight) >= root->GetHeight()) m_y = root->GetHeight() - float(m_fittedHeight);
  }
}

void Tooltip::Draw() {
  const TPointF origin = g_drawOrigin;
  DrawSkin(TRectF(origin.x, origin.y, float(m_fittedWidth), float(m_fittedHeight)), TSkinState::Normal);
  SetWidgetTextColour(*this, *m_font);
  DrawTextLines(*m_font, m_text, m_lines, m_lineSlots, origin.x + m_padding.left, origin.y + m_padding.top, LineStep());
}

// ---------------------------------------------------------------------------
// TooltipHolder
// ---------------------------------------------------------------------------

TooltipHolder::~TooltipHolder() {
  if (m_shown) {
    if (BaseContainer* root = LiveRoot()) root->RemoveComponent(&m_tooltip);
  }
  // Still parented only while its root is being destroyed: the tooltip's
  // own destructor then takes it out of the root's windows.
}

// m_shownIn may point to a root that is gone, so it is compared here but not dereferenced, and
// handed out once the current root and the tooltip's parent both match it.
BaseContainer* TooltipHolder::LiveRoot() const {
  // A root destroyed meanwhile has left its windows unparented.
  return m_shownIn != nullptr && m_shownIn == GetRootContainer() && m_tooltip.GetParent() == m_shownIn ? m_shownIn
                                                                                                       : nullptr;
}

void TooltipHolder::SetTooltip(const std::string& utf8) {
  m_tooltipText = utf8;
  m_tooltip.SetText(utf8);
}

bool TooltipHolder::HandleEvent(Event* event) {
  switch (event->kind) {
    case kEventMouseMove:
      // Measured from where the rest began, not from the previous event, so a slow drift adds up:
      // from 100, moves to 102 and 104 still rest, 105 starts again.
      if (std::fabs(float(event->x) - m_lastMouseX) > float(kRestSlack) ||
          std::fabs(float(event->y) - m_lastMouseY) > float(kRestSlack)) {
        m_hoverFrames = 0;
        m_lastMouseX = float(event->x);
        m_lastMouseY = float(event->y);
      }
      break;
    case kEventMouseLeave:
      HideTooltip();
      m_hovering = false;
      break;
    case kEventMouseEnter:
      m_hovering = true;
      break;
    default:
      break;
  }
  return false;
}

void TooltipHolder::Tick() {
  if (!m_hovering || m_tooltipText.empty()) return;
  ++m_hoverFrames;
  // The count is raised first, so the 31st call shows the tooltip. When the owner has no root,
  // Show leaves m_shown false and the next Tick tries again.
  if (m_hoverFrames < kRestFrames || m_shown) return;
  if (Component* owner = dynamic_cast<Component*>(this)) Show(*owner);
}

void TooltipHolder::ShowNow() {
  if (m_shown) return;
  // No hover, rest or text is asked for here, unlike in Tick. The cast goes sideways from the
  // holder to the Component half of the same widget.
  if (Component* owner = dynamic_cast<Component*>(this)) Show(*owner);
}

void TooltipHolder::Show(Component& owner) {
  BaseContainer* root = owner.GetRoot();
  if (root == nullptr) return;
  m_shownIn = root;
  // Has to come before FitToScreen, which returns without measuring while the tooltip has no
  // parent.
  root->AddComponent(&m_tooltip);
  int x = int(m_lastMouseX);
  int y = int(m_lastMouseY);
  owner.LocalToScreen(x, y);
  m_tooltip.SetText(m_tooltipText);
  m_tooltip.SetBounds(TRectF(float(x), float(y), 0, 0));
  m_tooltip.FitToScreen();
  m_shown = true;
}

void TooltipHolder::HideTooltip() {
  if (m_shown) {
    if (BaseContainer* root = LiveRoot()) root->RemoveComponent(&m_tooltip);
  }
  // Cleared even when the root is gone, so that a later Show can add the tooltip to a new one.
  m_shown = false;
  m_hoverFrames = 0;
}
