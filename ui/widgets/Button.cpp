// Push buttons and check boxes: captions, measuring, drawing and their
// mouse and key handling.
#include "ui/widgets/Button.h"

#include "media/fonts/TFreetypeFont.h"
#include "ui/core/Container.h"
#include "ui/core/EventKinds.h"

namespace {

// In unscaled units, and only a starting value: CalculateMinSize() overwrites it with the measured
// height, which may be smaller.
constexpr float kButtonMinHeight = 30;

// Valid only while the component is being drawn, because the position comes from the global
// g_drawOrigin.
TRectF OwnRect(const Component& component) {
  return TRectF(g_drawOrigin.x, g_drawOrigin.y, component.GetWidth(), component.GetHeight());
}

}  // namespace

// Needs a widget that already has its font, as the pointer is dereferenced unchecked. A text 80
// wide with line height 16 and paddings of 4 on every side gives 88 x 24.
TPointF OneLineMinimum(CssSkinnedObject& widget, const std::string& text) {
  const TSkinEdges& padding = widget.GetPaddings();
  TFreetypeFont& font = *widget.GetFont();
  return TPointF{float(font.GetTextWidth(text)) + padding.left + padding.right,
                 float(font.GetLineHeight()) + padding.top + padding.bottom};
}

// ---------------------------------------------------------------------------
// Button
// ---------------------------------------------------------------------------

Button::Button(const std::string& caption) : Component("button") {
  m_minHeight = kButtonMinHeight;
  StoreCaption(caption);
}

// "&OK" is stored as "OK", while the two-byte "&A" stays whole; an "&" further inside is kept too.
void Button::StoreCaption(const std::string& utf8) {
  m_caption = utf8.size() > 2 && utf8[0] == '&' ? utf8.substr(1) : utf8;
}

void Button::SetCaption(const std::string& utf8) {
  // Draw() hands this slot's cache to DrawString, so it must be dropped with the old caption. The
  // minimum size is not measured again here.
  m_captionSlot.Invalidate();
  StoreCaption(utf8);
}

void Button::CalculateMinSize() {
  if (m_fixedSize) return;
  const TPointF minimum = OneLineMinimum(*this, m_caption);
  m_minWidth = minimum.x;
  m_minHeight = minimum.y;
}

void Button::Draw() {
  Tick();
  // Comes before the skin flags are built, so that they read the enabled state it leaves behind.
  m_actions.ApplyEnabledQuery(*this);
  DrawSkin(OwnRect(*this), FlagIf(!IsEnabled(), TSkinState::Disabled) | FlagIf(IsHovered(), TSkinState::Hovered) |
                               FlagIf(IsFocused(), TSkinState::Active));
  // A button's own text background comes first.
  ApplyTextBackgroundFrom(this, *m_font);
  SetWidgetTextColour(*this, *m_font);
  // Centred in whole pixels without regard to the paddings: width 101 and text 40 give 50 - 20 =
  // 30. A text wider than the button gets a negative offset and starts left of it.
  const int x = int(m_width) / 2 - m_font->GetTextWidth(m_caption) / 2;
  const int y = int(m_height) / 2 - m_font->GetLineHeight() / 2;
  m_font->DrawString(g_drawOrigin.x + float(x), g_drawOrigin.y + float(y), m_caption, 1.0f, m_captionSlot.Cache(),
                     false, nullptr);
}

bool Button::HandleEvent(Event* event) {
  TooltipHolder::HandleEvent(event);
  // A click needs no earlier press on this button. It ends here, so Component::HandleEvent() does
  // not see that release; every other event goes on to it.
  if (event->kind == kEventLeftUp && IsEnabled()) {
    m_actions.RunClickHandlers();
    return true;
  }
  return Component::HandleEvent(event);
}

// ---------------------------------------------------------------------------
// CheckBox
// ---------------------------------------------------------------------------

CheckBox::CheckBox() : Component("checkbox") { m_bestHeight = m_minHeight = kButtonMinHeight; }

CheckBox::CheckBox(const std::string& label) : Component("checkbox"), m_label(label) {}

void CheckBox::CalculateMinSize() {
  const TPointF minimum = OneLineMinimum(*this, m_label);
  m_bestWidth = m_minWidth = minimum.x;
  m_bestHeight = m_minHeight = minimum.y;
}

// With a label 60 wide and a left padding of 20, x = 79 is over the label and x = 80 is not.
bool CheckBox::OverLabel(int32_t x) { return float(x) < float(m_font->GetTextWidth(m_label)) + m_padding.left; }

void CheckBox::Toggle() {
  m_pressed = false;
  // Flipped before the handlers run, so a handler that calls IsChecked() finds the new state.
  m_checked = !m_checked;
  InvokeBoolCallbacks(m_changedHandlers, m_checked);
  Invalidate();
}

void CheckBox::Draw() {
  Tick();
  // Hover shows only over the part that takes clicks, judged by the x of the last mouse move.
  const bool hovered = IsHovered() && OverLabel(m_mouseX);
  const TRectF rect = OwnRect(*this);
  DrawSkin(rect, FlagIf(!IsEnabled(), TSkinState::Disabled) | FlagIf(hovered, TSkinState::Hovered) |
                     FlagIf(m_pressed, TSkinState::Pressed) | FlagIf(IsFocused(), TSkinState::Active));
  if (m_checked) DrawGlyph(rect, TSkinGlyph::Checked);
  ApplyTextBackgroundFrom(m_parent, *m_font);
  SetWidgetTextColour(*this, *m_font);
  // Starts at the paddings, not centred, which is what OverLabel() relies on for its right limit.
  m_font->DrawString(rect.x + m_padding.left, rect.y + m_padding.top, m_label, 1.0f, nullptr, false, nullptr);
  RestoreTextColour(*m_font);
}

bool CheckBox::HandleEvent(Event* event) {
  TooltipHolder::HandleEvent(event);
  const bool enabled = IsEnabled();
  switch (event->kind) {
    case kEventKeyDown:
      if (event->key == kKeySpace && enabled) m_pressed = true;
      break;
    case kEventKeyUp:
      if (event->key != kKeySpace) break;
      // A disabled box does not change (the rule is at HandleEvent in Button.h).
      if (enabled) {
        Toggle();
      } else {
        // The box may have been disabled while the key was down; the press must not stay drawn.
        m_pressed = false;
      }
      break;
    case kEventLeftDown:
      if (enabled && OverLabel(event->x)) m_pressed = true;
      Invalidate();
      break;
    case kEventLeftUp:
      // Does not ask for m_pressed, which only affects the drawing and IsPressed(); the release
      // position alone decides.
      if (enabled && OverLabel(event->x)) Toggle();
      break;
    case kEventMouseMove:
      m_mouseX = event->x;
      break;
    case kEventMouseEnter:
    case kEventMouseLeave:
      Invalidate();
      m_pressed = false;
      break;
    default:
      break;
  }
  return true;
}
