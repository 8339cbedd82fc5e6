// Labels: line breaking for the label's width, measuring, drawing with the
// inherited text background, and click handling.
#include "ui/widgets/Label.h"

#include <algorithm>

#include "media/fonts/TFreetypeFont.h"
#include "ui/core/Container.h"
#include "ui/core/EventKinds.h"
#include "ui/skin/Skin.h"

namespace {

// The tooltip sees the event first; a left button release runs the click
// handlers; every event is taken, also by a disabled label.
bool HandleLabelEvent(TooltipHolder& holder, const TWidgetActions& actions, Event* event) {
  holder.HandleEvent(event);
  if (event->kind == kEventLeftUp) actions.RunClickHandlers();
  return true;
}

// What both labels draw first: the tooltip's frame, the enabled query, the
// text background of the parent, and the skin (hovered only as a link).
template <class L>
void DrawLabelSkin(L& label, TWidgetActions& actions) {
  label.Tick();
  actions.ApplyEnabledQuery(label);
  ApplyTextBackgroundFrom(label.GetParent(), *label.GetFont());
  const bool hovered = actions.HasClickHandlers() && label.IsHovered();
  const TRectF rect(g_drawOrigin.x, g_drawOrigin.y, label.GetWidth(), label.GetHeight());
  // The label's own flag: a label greys itself, not for its parents.
  label.DrawSkin(rect, FlagIf(!label.IsOwnEnabled(), TSkinState::Disabled) | FlagIf(hovered, TSkinState::Hovered));
  label.DrawGlyph(rect, TSkinGlyph::Checked);
}

}  // namespace

// ---------------------------------------------------------------------------
// Label
// ---------------------------------------------------------------------------

Label::Label(const std::string& text, const std::string& name) : Component(name), m_text(text) {
  m_bestWidth = 10;
  m_bestHeight = float(m_font->GetLineHeight());
  m_minHeight = kUnsetSize;
  m_minWidth = float(m_font->GetTextWidth(m_text));
  WrapLines();
}

bool Label::HandleEvent(Event* event) { return HandleLabelEvent(*this, m_actions, event); }

float Label::LineStep() const { return float(m_font->GetLineHeight() + m_lineHeight); }

void Label::WrapLines() {
  if (m_width == 0) return;
  m_lineSlots.InvalidateAll();
  const int width = int(m_width - m_padding.left - m_padding.right);
  m_lines = BreakTextLines(*m_font, m_text, width, m_wrap ? TLineWrap::AtWidth : TLineWrap::AtLineBreaksOnly);
}

void Label::Layout() {
  ApplyStyle();
  WrapLines();
}

void Label::CalculateMinSize() {
  if (m_fixedSize) return;
  m_minHeight = float(std::max<size_t>(1, m_lines.size())) * LineStep() + m_padding.top + m_padding.bottom;
  const float width = m_fixedWidth != -1 ? float(m_fixedWidth) : float(m_font->GetTextWidth(m_text));
  m_minWidth = width + m_padding.left + m_padding.right;
}

void Label::SetText(const std::string& utf8) {
  m_text = utf8;
  WrapLines();
  if (m_fixedSize) return;
  m_minHeight = float(m_font->GetLineHeight());
  m_minWidth = float(m_font->GetTextWidth(m_text));
}

void Label::SetFixedWidth(int pixels) { m_fixedWidth = int32_t(float(pixels) * GetUiScale()); }

void Label::Draw() {
  DrawLabelSkin(*this, m_actions);
  SetWidgetTextColour(*this, *m_font);
  DrawTextLines(*m_font, m_text, m_lines, m_lineSlots, g_drawOrigin.x + m_padding.left, g_drawOrigin.y + m_padding.top,
                LineStep());
}

// ---------------------------------------------------------------------------
// LabelWithRightText
// ---------------------------------------------------------------------------

LabelWithRightText::LabelWithRightText(const std::string& text, const std::string& rightText)
    : Component("label"), m_text(text), m_rightText(rightText) {
  m_bestWidth = 10;
  m_bestHeight = float(m_font->GetLineHeight());
  m_minHeight = kUnsetSize;
  m_minWidth = float(m_font->GetTextWidth(m_text));
}

bool LabelWithRightText::HandleEvent(Event* event) { return HandleLabelEvent(*this, m_actions, event); }

void LabelWithRightText::CalculateMinSize() {
  if (m_fixedSize) return;
  m_minHeight = float(m_font->GetLineHeight() + m_lineHeight) + m_padding.top + m_padding.bottom;
  m_minWidth = 20 * GetUiScale() + float(m_font->GetTextWidth(m_text)) + float(m_font->GetTextWidth(m_rightText)) +
               m_padding.left + m_padding.right;
}

void LabelWithRightText::Draw() {
  DrawLabelSkin(*this, m_actions);
  const float x = g_drawOrigin.x;
  const float y = g_drawOrigin.y + m_padding.top;
  // The left text in the colour the skin set, the right one dimmed.
  m_font->DrawString(x + m_padding.left, y, m_text, 1.0f, m_leftSlot.Cache(), false, nullptr);
  m_font->SetSavedColour(m_font->GetTextColour());
  m_font->SetTextColour(int(m_disabledTextColor & 0xFFFFFFu));
  const float rightX = x + m_width - float(m_font->GetTextWidth(m_rightText)) - m_padding.left;
  m_font->DrawString(rightX, y, m_rightText, 1.0f, m_rightSlot.Cache(), false, nullptr);
}
